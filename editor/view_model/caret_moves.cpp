// Caret movement, selection with keys and mouse, select all and copy.
#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"
#include "platform/codepage.h"

namespace qm {

int32_t CTextViewLogic::WordStart(int32_t line, int32_t x) const { return WordStartOf(LineText(line), x); }

int32_t CTextViewLogic::WordEnd(int32_t line, int32_t x) const { return WordEndOf(LineText(line), x); }

// Ends a move that sets a new column: the caret's display column becomes the one that later moves
// up and down aim for. caret_ must have its final value before the call.
void CTextViewLogic::FinishMove(bool select) {
  idealColumn_ = DisplayColumn(caret_.y, caret_.x);
  FinishVerticalMove(select);
}

// Leaves idealColumn_ alone, so a run of vertical moves across short lines comes back to the
// column it began in. Without select the anchor joins the caret first, which makes the selection
// empty.
void CTextViewLogic::FinishVerticalMove(bool select) {
  EndTypingGroup();
  EnsureVisible(caret_);
  UpdateCaret();
  if (!select) anchor_ = caret_;
  SetSelection(anchor_, caret_);
}

// True means the caret was put at the earlier end of a selection being given up. MoveLeft then
// goes no further, while MoveUp ignores the answer and goes up a line from there.
bool CTextViewLogic::CollapseLeft(bool select) {
  if (select || IsSelectionEmpty()) return false;
  caret_ = std::min(selStart_, selEnd_);
  return true;
}

bool CTextViewLogic::CollapseRight(bool select) {
  if (select || IsSelectionEmpty()) return false;
  caret_ = std::max(selStart_, selEnd_);
  return true;
}

void CTextViewLogic::MoveLeft(bool select) {
  if (!CollapseLeft(select)) {
    if (caret_.x > 0) {
      caret_.x = CharStartBefore(LineText(caret_.y), caret_.x);
    } else if (caret_.y > 0) {
      --caret_.y;
      caret_.x = LineLength(caret_.y);
    }
  }
  FinishMove(select);
}

void CTextViewLogic::MoveRight(bool select) {
  if (!CollapseRight(select)) {
    if (caret_.x >= LineLength(caret_.y)) {
      if (caret_.y < LineCount() - 1) caret_ = TextPos(0, caret_.y + 1);
    } else {
      caret_.x = CharEndAt(LineText(caret_.y), caret_.x);
    }
  }
  FinishMove(select);
}

void CTextViewLogic::MoveWordLeft(bool select) {
  if (CollapseLeft(select)) {
    FinishMove(false);
    return;
  }
  if (caret_.x > 0) {
    int32_t x = WordStart(caret_.y, caret_.x);
    // A caret already at a word start would stay where it is, so the search is repeated from the
    // character before it.
    if (x == caret_.x) x = WordStart(caret_.y, CharStartBefore(LineText(caret_.y), caret_.x));
    caret_.x = x;
  } else if (caret_.y > 0) {
    --caret_.y;
    caret_.x = LineLength(caret_.y);
  }
  FinishMove(select);
}

void CTextViewLogic::MoveWordRight(bool select) {
  if (CollapseRight(select)) {
    FinishMove(false);
    return;
  }
  if (caret_.x >= LineLength(caret_.y)) {
    if (caret_.y < LineCount() - 1) caret_ = TextPos(0, caret_.y + 1);
  } else {
    caret_.x = WordEnd(caret_.y, caret_.x);
  }
  FinishMove(select);
}

void CTextViewLogic::MoveUp(bool select) {
  CollapseLeft(select);
  if (caret_.y > 0) {
    // A negative idealColumn_ holds no column, so it is taken from the caret while caret_.y is
    // still the old line.
    if (idealColumn_ < 0) idealColumn_ = DisplayColumn(caret_.y, caret_.x);
    --caret_.y;
    // The column is turned back into a byte offset of the new line, since tabs and double-byte
    // characters put the same column at different offsets there. The min keeps it within a shorter
    // line.
    caret_.x = std::min(SnapToChar(caret_.y, NearestOffset(caret_.y, idealColumn_)), LineLength(caret_.y));
  }
  FinishVerticalMove(select);
}

void CTextViewLogic::MoveDown(bool select) {
  CollapseRight(select);
  if (caret_.y < LineCount() - 1) {
    if (idealColumn_ < 0) idealColumn_ = DisplayColumn(caret_.y, caret_.x);
    ++caret_.y;
    caret_.x = std::min(SnapToChar(caret_.y, NearestOffset(caret_.y, idealColumn_)), LineLength(caret_.y));
  }
  FinishVerticalMove(select);
}

// A page is the screen less one line, and at least one line even in a window that shows one
// line or none.
void CTextViewLogic::MovePageUp(bool select) {
  const int32_t step = std::max(1, ScreenLines() - 1);
  int32_t top = std::max(0, topLine_ - step);
  if (top != topLine_) {
    ScrollToLine(top, true);
    SyncSiblingScroll(true);
  }
  caret_.y = std::max(0, caret_.y - step);
  // The byte offset is carried over here, not the display column. It can lie past the end of the
  // new line or inside one of its characters, hence the min and the snap.
  caret_.x = SnapToChar(caret_.y, std::min(caret_.x, LineLength(caret_.y)));
  FinishMove(select);
}

void CTextViewLogic::MovePageDown(bool select) {
  const int32_t step = std::max(1, ScreenLines() - 1);
  const int32_t last = LineCount() - 1;
  // The last line may become the top one, so the view can scroll until just that line is left in
  // it.
  int32_t top = std::min(last, topLine_ + step);
  if (top != topLine_) {
    ScrollToLine(top, true);
    SyncSiblingScroll(true);
  }
  caret_.y = std::min(last, caret_.y + step);
  caret_.x = SnapToChar(caret_.y, std::min(caret_.x, LineLength(caret_.y)));
  FinishMove(select);
}

// Switches between the first character that is not a space and offset 0. With two spaces before
// "ab", a caret at 4 goes to 2, the next call takes it to 0, and another back to 2. An empty or
// blank line gives 0.
void CTextViewLogic::MoveLineHome(bool select) {
  std::string_view text = LineText(caret_.y);
  int32_t first = 0;
  while (static_cast<size_t>(first) < text.size() && IsSpaceByte(text[static_cast<size_t>(first)])) ++first;
  bool allSpaces = static_cast<size_t>(first) == text.size();
  caret_.x = (allSpaces || caret_.x == first) ? 0 : first;
  FinishMove(select);
}

void CTextViewLogic::MoveLineEnd(bool select) {
  caret_.x = LineLength(caret_.y);
  FinishMove(select);
}

void CTextViewLogic::MoveTextStart(bool select) {
  caret_ = TextPos(0, 0);
  FinishMove(select);
}

void CTextViewLogic::MoveTextEnd(bool select) {
  caret_ = TextEnd();
  FinishMove(select);
}

void CTextViewLogic::ScrollLineUp() {
  if (topLine_ <= 0) return;
  ScrollToLine(topLine_ - 1, true);
  SyncSiblingScroll(true);
}

void CTextViewLogic::ScrollLineDown() {
  if (topLine_ >= LineCount() - 1) return;
  ScrollToLine(topLine_ + 1, true);
  SyncSiblingScroll(true);
}

void CTextViewLogic::SelectAll() {
  caret_ = TextEnd();
  SetSelection(TextPos(0, 0), caret_);
  UpdateCaret();
  EndTypingGroup();
}

void CTextViewLogic::Copy() {
  EndTypingGroup();
  // Leaving here keeps the clipboard's content when nothing is selected.
  if (IsSelectionEmpty()) return;
  TextPos s, e;
  Selection(s, e);
  std::string text;
  CopyRange(s, e, text);
  PutTextToClipboard(text);
}

// ---------------------------------------------------------------------------------------------
// Mouse

TextPos CTextViewLogic::HitPoint(ViewPoint point) {
  // Half a character is added so that a click on the right half of a character lands behind it:
  // with a width of 8, x = 5 is looked up as 9. The point is a copy, so callers still compare
  // their own x with the margin.
  point.x += CharWidth() / 2;
  return ClientToText(point);
}

// The end is the start of the next line, which takes the line break into the selection. The last
// line has no next one and ends at its own length.
TextPos CTextViewLogic::LineSelectionEnd(int32_t line) const {
  return line < LineCount() - 1 ? TextPos(0, line + 1) : TextPos(LineLength(line), line);
}

void CTextViewLogic::EndMouseSelection() {
  host_->SetMouseCapture(false);
  host_->StopTimer(kSelectionTimerId);
  mouseSelecting_ = false;
}

void CTextViewLogic::OnLeftButtonDown(ViewPoint point, KeyModifiers keys) {
  TextPos start, end;
  const TextPos hit = HitPoint(point);
  if (point.x < marginWidth_) {
    if (keys.ctrl) {
      SelectAll();
      return;
    }
    SetCaret(TextPos(0, hit.y));
    if (!keys.shift) anchor_ = caret_;
    start = LineSelectionEnd(anchor_.y);
    end = caret_;
    wordMode_ = false;
    lineMode_ = true;
  } else {
    // A press inside the selection may begin a drag, so caret and selection stay untouched until
    // OnMouseMove starts the drag or OnLeftButtonUp treats the press as a click.
    if (IsInsideSelection(ClientToText(point)) && !dragDropDisabled_) {
      preDrag_ = true;
      return;
    }
    SetCaret(hit);
    if (!keys.shift) anchor_ = caret_;
    if (keys.ctrl) {
      // The ends are put in text order first, so that the earlier one grows back to a word start
      // and the later one forward to a word end.
      TextPos a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
      start = TextPos(WordStart(a.y, a.x), a.y);
      end = TextPos(WordEnd(b.y, b.x), b.y);
      SetCaret(end);
    } else {
      start = anchor_;
      end = caret_;
    }
    wordMode_ = keys.ctrl;
    lineMode_ = false;
  }
  UpdateCaret();
  EnsureVisible(caret_);
  SetSelection(start, end);
  // Capture keeps mouse events coming when the pointer leaves the window, and the timer lets
  // OnTimer scroll while it rests there. EndMouseSelection undoes both.
  host_->SetMouseCapture(true);
  host_->StartTimer(kSelectionTimerId, kSelectionTimerMs);
  mouseSelecting_ = true;
}

// The selection a mouse position gives while selecting; the last step (button up) puts the caret
// of a line selection at the far end of the lines.
void CTextViewLogic::SelectionFromMouse(TextPos hit, bool inMargin, bool finalStep) {
  TextPos start, end;
  if (lineMode_ && inMargin) {
    const TextPos anchorLine(0, anchor_.y);
    // Above the anchor line the selection runs from the start of the hit line to the end of the
    // anchor line, so the anchor line stays selected.
    if (hit < anchorLine) {
      start = TextPos(0, hit.y);
      end = LineSelectionEnd(anchor_.y);
      caret_ = start;
    } else {
      start = LineSelectionEnd(hit.y);
      end = anchorLine;
      caret_ = finalStep ? start : TextPos(0, hit.y);
    }
  } else {
    if (lineMode_) {
      host_->SetCursorShape(CursorShape::IBeam);
      // Leaving the margin ends line mode for the rest of this drag; going back into the margin
      // then selects by character.
      lineMode_ = wordMode_ = false;
    }
    if (wordMode_) {
      TextPos a = std::min(anchor_, hit), b = std::max(anchor_, hit);
      start = TextPos(WordStart(a.y, a.x), a.y);
      end = TextPos(WordEnd(b.y, b.x), b.y);
      caret_ = end;
    } else {
      start = anchor_;
      end = hit;
      caret_ = hit;
    }
  }
  idealColumn_ = DisplayColumn(caret_.y, caret_.x);
  if (finalStep) EnsureVisible(caret_);
  UpdateCaret();
  SetSelection(start, end);
}

void CTextViewLogic::OnMouseMove(ViewPoint point) {
  if (mouseSelecting_) SelectionFromMouse(HitPoint(point), point.x < marginWidth_, false);
  if (preDrag_) {
    // Cleared before the drag loop runs, so a mouse move handled during the loop does not start a
    // second drag.
    preDrag_ = false;
    StartDragOut();
  }
}

void CTextViewLogic::OnLeftButtonUp(ViewPoint point) {
  if (mouseSelecting_) {
    SelectionFromMouse(HitPoint(point), point.x < marginWidth_, true);
    EndMouseSelection();
  }
  // The button came up before a move started a drag, so the press was a plain click and the old
  // selection is dropped.
  if (preDrag_) {
    preDrag_ = false;
    SetCaret(HitPoint(point));
    EnsureVisible(caret_);
    UpdateCaret();
    SetSelection(caret_, caret_);
  }
}

void CTextViewLogic::OnLeftButtonDoubleClick(ViewPoint point) {
  if (mouseSelecting_) return;
  const TextPos hit = HitPoint(point);
  // The anchor stays at the clicked point, not at the word's start, so a drag in word mode can
  // extend from this word in either direction.
  anchor_ = hit;
  const TextPos start(WordStart(hit.y, hit.x), hit.y);
  SetCaret(TextPos(WordEnd(hit.y, hit.x), hit.y));
  UpdateCaret();
  EnsureVisible(caret_);
  SetSelection(start, caret_);
  host_->SetMouseCapture(true);
  host_->StartTimer(kSelectionTimerId, kSelectionTimerMs);
  wordMode_ = true;
  lineMode_ = false;
  mouseSelecting_ = true;
}

void CTextViewLogic::OnTimer(int32_t id, ViewPoint pointer) {
  if (id != kSelectionTimerId || !mouseSelecting_) return;
  const ViewPoint size = host_->ClientSize();
  const int32_t height = LineHeight();
  int32_t top = topLine_;
  if (pointer.y < 0) {
    // Three lines a tick once the pointer is more than a line height away, otherwise one: with a
    // height of 16, y = -20 scrolls three lines and y = -10 one.
    top -= pointer.y < -height ? 3 : 1;
  } else if (pointer.y >= size.y) {
    top += pointer.y - size.y > height ? 3 : 1;
  }
  top = std::clamp(top, 0, LineCount() - 1);
  bool changed = false;
  if (top != topLine_) {
    ScrollToLine(top, true);
    SyncSiblingScroll(true);
    changed = true;
  }
  int32_t offset = offsetChar_;
  if (pointer.x < 0) {
    --offset;
  } else if (pointer.x >= size.x) {
    ++offset;
  }
  offset = std::clamp(offset, 0, std::max(0, WidestLine() - 1));
  if (offset != offsetChar_) {
    ScrollToColumn(offset, true);
    UpdateCaret();
    SyncSiblingScroll(false);
    changed = true;
  }
  // If nothing scrolled, the same text is still under the pointer and the selection from the last
  // mouse move stands.
  if (!changed) return;
  SetCaret(HitPoint(pointer));
  SetSelection(anchor_, caret_);
}

void CTextViewLogic::OnRightButtonDown(ViewPoint point) {
  const TextPos hit = HitPoint(point);
  if (IsInsideSelection(hit)) return;
  SetCaret(hit);
  anchor_ = hit;
  SetSelection(hit, hit);
  EnsureVisible(hit);
  UpdateCaret();
}

// ---------------------------------------------------------------------------------------------
// Dragging the selection out

void CTextViewLogic::StartDragOut() {
  std::string text;
  PrepareDragText(text);
  if (text.empty()) return;
  // The undo group spans the drag loop and DragSourceFinished, so what they change in this buffer
  // is grouped together.
  OpenGroup(false);
  draggingOut_ = true;
  DropEffect effect = host_->RunDragLoop(text, AllowedDropEffects());
  DragSourceFinished(effect);
  draggingOut_ = false;
  CloseGroup();
}

void CTextViewLogic::OpenGroup(bool merge) {
  groupEdited_ = false;
  if (buffer_ != nullptr) buffer_->OpenUndoGroup(merge);
}

void CTextViewLogic::CloseGroup() {
  // The view is passed only if Insert or Remove changed the buffer since the group was opened;
  // otherwise the buffer gets null.
  if (buffer_ != nullptr) buffer_->CloseUndoGroup(groupEdited_ ? this : nullptr);
  groupEdited_ = false;
}

bool CTextViewLogic::Insert(TextPos pos, std::string_view text, int32_t action, TextPos& end, bool fromThisView) {
  // Set before the checks, so a failed insertion leaves end at pos.
  end = pos;
  if (buffer_ == nullptr || buffer_->LineCount() == 0) return false;
  int32_t endLine = pos.y, endX = pos.x;
  if (!buffer_->InsertAt(fromThisView ? this : nullptr, pos.y, pos.x, text, endLine, endX, action)) return false;
  groupEdited_ = true;
  end = TextPos(endX, endLine);
  return true;
}

bool CTextViewLogic::Remove(TextPos start, TextPos end, int32_t action) {
  if (buffer_ == nullptr || buffer_->LineCount() == 0 || start == end) return false;
  // The range may come in either order; RemoveRange gets the earlier end first.
  if (end < start) std::swap(start, end);
  if (!buffer_->RemoveRange(this, start.y, start.x, end.y, end.x, action)) return false;
  groupEdited_ = true;
  return true;
}

}  // namespace qm
