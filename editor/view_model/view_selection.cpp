/*
 * Holds the caret, the anchor and the two selection ends, and turns each change of them into lines
 * to repaint and a caret placed in the window. A command that ends at one position goes through
 * PlaceCaret, which sets all of them and then scrolls; the other routes change the fields and
 * finish with UpdateCaret. The ends are kept in the order they were given, so code that needs them
 * sorted calls Selection.
 */
#include "editor/view_model/view_selection.h"

#include <algorithm>

#include "editor/view_model/text_view_logic.h"

namespace qm {

void ViewSelection::Reset() {
  idealColumn_ = -1;
  anchor_ = caret_ = selStart_ = selEnd_ = TextPos();
  showInactiveSelection_ = false;
}

void ViewSelection::Adjust(const PositionAdjuster& adjuster, bool draggingOut) {
  adjuster.AdjustPoint(caret_);
  adjuster.AdjustPoint(selStart_);
  adjuster.AdjustPoint(selEnd_);
  adjuster.AdjustPoint(anchor_);
  if (draggingOut) {
    adjuster.AdjustPoint(dragStart_);
    adjuster.AdjustPoint(dragEnd_);
  }
}

void ViewSelection::SetSelection(TextPos start, TextPos end) {
  ViewScroller& scroller = view_.Scroller();
  if (start == selStart_) {
    if (end != selEnd_) scroller.InvalidateLines(end.y, selEnd_.y);
  } else {
    scroller.InvalidateLines(start.y, end.y);
    scroller.InvalidateLines(selStart_.y, selEnd_.y);
  }
  selStart_ = start;
  selEnd_ = end;
}

void ViewSelection::Selection(TextPos& start, TextPos& end) const {
  start = std::min(selStart_, selEnd_);
  end = std::max(selStart_, selEnd_);
}

bool ViewSelection::IsInsideSelection(TextPos pos) const {
  TextPos s, e;
  Selection(s, e);
  if (pos.y < s.y || pos.y > e.y) return false;
  if (s.y < pos.y && pos.y < e.y) return true;
  // The end is exclusive: with columns 3 to 7 selected on one line, 3 is inside and 7 is not, so
  // an empty selection contains nothing.
  if (s.y == e.y) return s.x <= pos.x && pos.x < e.x;
  if (pos.y == e.y) return pos.x < e.x;
  return pos.x >= s.x;
}

void ViewSelection::SetCaret(TextPos pos) {
  // Positions from outside (a search hit, a stored place) may be stale: keep the caret on the
  // text. It is not snapped: between the bytes of a character being typed it must stay put.
  pos = view_.Layout().ClampToText(pos);
  caret_ = pos;
  idealColumn_ = view_.Layout().DisplayColumn(pos.y, pos.x);
  if (view_.HasWindow()) ShowCaretAt(idealColumn_);
  if (!placingTypedCaret_) view_.EndTypingGroup();
}

void ViewSelection::UpdateCaret() {
  if (view_.HasWindow()) ShowCaretAt(view_.Layout().DisplayColumn(caret_.y, caret_.x));
}

void ViewSelection::ShowCaretAt(int32_t column) {
  // A caret scrolled off to the left is hidden here, since its column lies before the horizontal
  // offset.
  const bool visible = focused_ && !caretHidden_ && column >= view_.Scroller().HorizontalOffset();
  view_.Host().PlaceCaret(visible, view_.Layout().ColumnToClient(caret_.y, column));
}

void ViewSelection::PlaceCaret(TextPos pos) {
  anchor_ = pos;
  SetSelection(pos, pos);
  SetCaret(pos);
  view_.Scroller().EnsureVisible(pos);
}

void ViewSelection::PlaceTypedCaret(TextPos pos) {
  // SetCaret reads this flag, so it has to be set before the call and cleared right after, or
  // later moves would no longer end the typing group.
  placingTypedCaret_ = true;
  PlaceCaret(pos);
  placingTypedCaret_ = false;
}

void ViewSelection::SelectAll() {
  // Set directly and not by SetCaret: the anchor and the ideal column stay as they were and
  // nothing scrolls, which is why the typing group is ended by hand below.
  caret_ = view_.Layout().TextEnd();
  SetSelection(TextPos(0, 0), caret_);
  UpdateCaret();
  view_.EndTypingGroup();
}

void ViewSelection::ShowCaretAgain() {
  caretHidden_ = false;
  UpdateCaret();
}

void ViewSelection::HideCaretForDrop() {
  caretHidden_ = true;
  UpdateCaret();
}

void ViewSelection::SetShowInactiveSelection(bool show) {
  if (show == showInactiveSelection_) return;
  showInactiveSelection_ = show;
  if (!IsSelectionEmpty()) view_.Scroller().InvalidateLines(selStart_.y, selEnd_.y);
}

void ViewSelection::OnSetFocus() {
  focused_ = true;
  if (!IsSelectionEmpty()) view_.Scroller().InvalidateLines(selStart_.y, selEnd_.y);
  UpdateCaret();
}

void ViewSelection::OnKillFocus() {
  // Cleared before UpdateCaret, which hides the caret because of it.
  focused_ = false;
  view_.EndTypingGroup();  // what comes next may be typed in another view
  UpdateCaret();
  if (!IsSelectionEmpty()) view_.Scroller().InvalidateLines(selStart_.y, selEnd_.y);
  if (view_.Mouse().IsMouseSelecting()) view_.Mouse().EndMouseSelection();
}

}  // namespace qm
