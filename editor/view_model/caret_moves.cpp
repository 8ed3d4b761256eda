/*
 * Turns caret and scroll commands into changes of the view's selection, layout and scroll state. A
 * caret move reads the current caret, works out a new position and hands it to a finishing step,
 * which places the caret, scrolls to it and updates the selection. Horizontal and page moves
 * finish through FinishMove, which also records the display column reached; line-up and line-down
 * moves skip that, so a run of them keeps aiming for the same column. The line-scroll commands
 * leave out the finishing step altogether.
 */
#include "editor/view_model/caret_moves.h"

#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"
#include "platform/codepage.h"

namespace qm {

void CaretMoves::FinishMove(TextPos caret, bool select) {
  view_.Sel().SetIdealColumn(view_.Layout().DisplayColumn(caret.y, caret.x));
  FinishVerticalMove(caret, select);
}

// Leaves the ideal column as it is. Without select the anchor joins the caret, so the selection
// set last is empty; with select the old anchor stays and the selection stretches from it to the
// caret.
void CaretMoves::FinishVerticalMove(TextPos caret, bool select) {
  view_.Sel().PutCaret(caret);
  view_.EndTypingGroup();
  view_.Scroller().EnsureVisible(caret);
  view_.Sel().UpdateCaret();
  if (!select) view_.Sel().SetAnchor(caret);
  view_.Sel().SetSelection(view_.Sel().Anchor(), caret);
}

// On false, caret is left untouched, so callers load it with the current position first.
bool CaretMoves::CollapseLeft(bool select, TextPos& caret) const {
  if (select || view_.Sel().IsSelectionEmpty()) return false;
  TextPos end;
  view_.Sel().Selection(caret, end);
  return true;
}

bool CaretMoves::CollapseRight(bool select, TextPos& caret) const {
  if (select || view_.Sel().IsSelectionEmpty()) return false;
  TextPos start;
  view_.Sel().Selection(start, caret);
  return true;
}

// Collapsing a selection uses up the key press: the caret goes to the selection's start and no
// further. At the start of a line it steps to the end of the line above, and at the text's start
// it stays put.
void CaretMoves::MoveLeft(bool select) {
  TextPos caret = view_.Sel().Caret();
  if (!CollapseLeft(select, caret)) {
    if (caret.x > 0) {
      caret.x = CharStartBefore(view_.LineText(caret.y), caret.x);
    } else if (caret.y > 0) {
      --caret.y;
      caret.x = view_.LineLength(caret.y);
    }
  }
  FinishMove(caret, select);
}

void CaretMoves::MoveRight(bool select) {
  TextPos caret = view_.Sel().Caret();
  if (!CollapseRight(select, caret)) {
    if (caret.x >= view_.LineLength(caret.y)) {
      if (caret.y < view_.LineCount() - 1) caret = TextPos(0, caret.y + 1);
    } else {
      caret.x = CharEndAt(view_.LineText(caret.y), caret.x);
    }
  }
  FinishMove(caret, select);
}

void CaretMoves::MoveWordLeft(bool select) {
  TextPos caret = view_.Sel().Caret();
  if (CollapseLeft(select, caret)) {
    FinishMove(caret, false);
    return;
  }
  if (caret.x > 0) {
    int32_t x = view_.Layout().WordStart(caret.y, caret.x);
    // A caret already at a word's start would get its own position back, so the search is repeated
    // from the character before it.
    if (x == caret.x) x = view_.Layout().WordStart(caret.y, CharStartBefore(view_.LineText(caret.y), caret.x));
    caret.x = x;
  } else if (caret.y > 0) {
    --caret.y;
    caret.x = view_.LineLength(caret.y);
  }
  FinishMove(caret, select);
}

void CaretMoves::MoveWordRight(bool select) {
  TextPos caret = view_.Sel().Caret();
  if (CollapseRight(select, caret)) {
    FinishMove(caret, false);
    return;
  }
  // The line end is a stop of its own: a word step from there goes to the start of the next line,
  // whatever that line begins with.
  if (caret.x >= view_.LineLength(caret.y)) {
    if (caret.y < view_.LineCount() - 1) caret = TextPos(0, caret.y + 1);
  } else {
    caret.x = view_.Layout().WordEnd(caret.y, caret.x);
  }
  FinishMove(caret, select);
}

void CaretMoves::MoveUp(bool select) {
  TextPos caret = view_.Sel().Caret();
  // The result is ignored on purpose of the move itself: unlike MoveLeft, the caret still goes up
  // a line, starting from the selection's start.
  CollapseLeft(select, caret);
  if (caret.y > 0) {
    // A negative ideal column means none is set, so it is taken from the caret before the line
    // changes.
    if (view_.Sel().IdealColumn() < 0) view_.Sel().SetIdealColumn(view_.Layout().DisplayColumn(caret.y, caret.x));
    --caret.y;
    caret.x = std::min(view_.Layout().SnapToChar(caret.y, view_.Layout().NearestOffset(caret.y, view_.Sel().IdealColumn())), view_.LineLength(caret.y));
  }
  FinishVerticalMove(caret, select);
}

void CaretMoves::MoveDown(bool select) {
  TextPos caret = view_.Sel().Caret();
  CollapseRight(select, caret);
  if (caret.y < view_.LineCount() - 1) {
    if (view_.Sel().IdealColumn() < 0) view_.Sel().SetIdealColumn(view_.Layout().DisplayColumn(caret.y, caret.x));
    ++caret.y;
    caret.x = std::min(view_.Layout().SnapToChar(caret.y, view_.Layout().NearestOffset(caret.y, view_.Sel().IdealColumn())), view_.LineLength(caret.y));
  }
  FinishVerticalMove(caret, select);
}

// A page is the screen less one line, and at least one line even in a window that shows one
// line or none.
void CaretMoves::MovePageUp(bool select) {
  TextPos caret = view_.Sel().Caret();
  const int32_t step = std::max(1, view_.Scroller().ScreenLines() - 1);
  int32_t top = std::max(0, view_.Scroller().TopLine() - step);
  if (top != view_.Scroller().TopLine()) {
    view_.Scroller().ScrollToLine(top, true);
    view_.SyncSiblingScroll(true);
  }
  caret.y = std::max(0, caret.y - step);
  // The byte offset is carried over, cut to the new line's length and snapped to a character, as
  // the same offset may fall inside a multi-byte one.
  caret.x = view_.Layout().SnapToChar(caret.y, std::min(caret.x, view_.LineLength(caret.y)));
  FinishMove(caret, select);
}

void CaretMoves::MovePageDown(bool select) {
  TextPos caret = view_.Sel().Caret();
  const int32_t step = std::max(1, view_.Scroller().ScreenLines() - 1);
  const int32_t last = view_.LineCount() - 1;
  // The limit is the last line itself, so paging can bring it to the top of the window.
  int32_t top = std::min(last, view_.Scroller().TopLine() + step);
  if (top != view_.Scroller().TopLine()) {
    view_.Scroller().ScrollToLine(top, true);
    view_.SyncSiblingScroll(true);
  }
  caret.y = std::min(last, caret.y + step);
  caret.x = view_.Layout().SnapToChar(caret.y, std::min(caret.x, view_.LineLength(caret.y)));
  FinishMove(caret, select);
}

void CaretMoves::MoveLineHome(bool select) {
  TextPos caret = view_.Sel().Caret();
  std::string_view text = view_.LineText(caret.y);
  int32_t first = 0;
  while (static_cast<size_t>(first) < text.size() && IsSpaceByte(text[static_cast<size_t>(first)])) ++first;
  bool allSpaces = static_cast<size_t>(first) == text.size();
  // Repeated presses toggle: in a line with two leading spaces, a caret at 4 goes to 2, then to 0,
  // then to 2 again. A blank line always gives 0.
  caret.x = (allSpaces || caret.x == first) ? 0 : first;
  FinishMove(caret, select);
}

void CaretMoves::MoveLineEnd(bool select) {
  TextPos caret = view_.Sel().Caret();
  caret.x = view_.LineLength(caret.y);
  FinishMove(caret, select);
}

void CaretMoves::MoveTextStart(bool select) {
  TextPos caret = view_.Sel().Caret();
  caret = TextPos(0, 0);
  FinishMove(caret, select);
}

void CaretMoves::MoveTextEnd(bool select) {
  TextPos caret = view_.Sel().Caret();
  caret = view_.Layout().TextEnd();
  FinishMove(caret, select);
}

void CaretMoves::ScrollLineUp() {
  if (view_.Scroller().TopLine() <= 0) return;
  view_.Scroller().ScrollToLine(view_.Scroller().TopLine() - 1, true);
  view_.SyncSiblingScroll(true);
}

void CaretMoves::ScrollLineDown() {
  if (view_.Scroller().TopLine() >= view_.LineCount() - 1) return;
  view_.Scroller().ScrollToLine(view_.Scroller().TopLine() + 1, true);
  view_.SyncSiblingScroll(true);
}

}  // namespace qm
