/*
 * Turns mouse events into caret, anchor and selection changes of the view. A button press either
 * starts a selection, which takes the mouse capture and a timer, or, on selected text, waits to
 * see whether a drag or a plain click follows. While selecting, moves and the final button up go
 * through SelectionFromMouse, and the timer scrolls when the pointer is outside the window.
 * wordMode_ and lineMode_ decide how far the ends are stretched.
 */
#include "editor/view_model/mouse_selection.h"

#include <algorithm>
#include <string>

#include "editor/view_model/text_view_logic.h"

namespace qm {

TextPos MouseSelection::HitPoint(ViewPoint point) {
  // Shifting by half a character makes the nearer gap win: with 8-pixel characters, a point 5
  // pixels into one becomes 9 and lands after it.
  point.x += view_.Scroller().CharWidth() / 2;
  return view_.Layout().ClientToText(point);
}

// The start of the next line, so that the line break is selected too; the last line has none and
// ends at its length.
TextPos MouseSelection::LineSelectionEnd(int32_t line) const {
  return line < view_.LineCount() - 1 ? TextPos(0, line + 1) : TextPos(view_.LineLength(line), line);
}

void MouseSelection::EndMouseSelection() {
  view_.Host().SetMouseCapture(false);
  view_.Host().StopTimer(kSelectionTimerId);
  selecting_ = false;
}

bool MouseSelection::CursorAt(ViewPoint point, CursorShape& shape) {
  if (point.x < view_.Scroller().MarginWidth()) {
    shape = CursorShape::Margin;
    return true;
  }
  // The unshifted point is used here, because the question is which character lies under the
  // pointer, not which gap is nearest.
  if (view_.Sel().IsInsideSelection(view_.Layout().ClientToText(point))) {
    if (view_.Sel().IsDragDropDisabled()) return false;
    shape = CursorShape::Arrow;
    return true;
  }
  shape = CursorShape::IBeam;
  return true;
}

void MouseSelection::OnLeftButtonDown(ViewPoint point, KeyModifiers keys) {
  TextPos start, end;
  const TextPos hit = HitPoint(point);
  if (point.x < view_.Scroller().MarginWidth()) {
    if (keys.ctrl) {
      // Everything is selected at once, so no capture or timer is started and later moves change
      // nothing.
      view_.Sel().SelectAll();
      return;
    }
    view_.Sel().SetCaret(TextPos(0, hit.y));
    if (!keys.shift) view_.Sel().SetAnchor(view_.Sel().Caret());
    start = LineSelectionEnd(view_.Sel().Anchor().y);
    end = view_.Sel().Caret();
    wordMode_ = false;
    lineMode_ = true;
  } else {
    if (view_.Sel().IsInsideSelection(view_.Layout().ClientToText(point)) && !view_.Sel().IsDragDropDisabled()) {
      // A press on selected text may begin a drag or be a simple click. The selection is left
      // alone until OnMouseMove or OnLeftButtonUp settles it.
      preDrag_ = true;
      return;
    }
    view_.Sel().SetCaret(hit);
    if (!keys.shift) view_.Sel().SetAnchor(view_.Sel().Caret());
    if (keys.ctrl) {
      // With Shift the anchor may lie after the caret, so the two are ordered first; the earlier
      // one grows to its word start and the later one to its word end.
      TextPos a = std::min(view_.Sel().Anchor(), view_.Sel().Caret()), b = std::max(view_.Sel().Anchor(), view_.Sel().Caret());
      start = TextPos(view_.Layout().WordStart(a.y, a.x), a.y);
      end = TextPos(view_.Layout().WordEnd(b.y, b.x), b.y);
      view_.Sel().SetCaret(end);
    } else {
      start = view_.Sel().Anchor();
      end = view_.Sel().Caret();
    }
    wordMode_ = keys.ctrl;
    lineMode_ = false;
  }
  view_.Sel().UpdateCaret();
  view_.Scroller().EnsureVisible(view_.Sel().Caret());
  view_.Sel().SetSelection(start, end);
  view_.Host().SetMouseCapture(true);
  view_.Host().StartTimer(kSelectionTimerId, kSelectionTimerMs);
  selecting_ = true;
}

// The selection a mouse position gives while selecting; the last step (button up) puts the caret
// of a line selection at the far end of the lines.
void MouseSelection::SelectionFromMouse(TextPos hit, bool inMargin, bool finalStep) {
  TextPos start, end, caret;
  if (lineMode_ && inMargin) {
    const TextPos anchorLine(0, view_.Sel().Anchor().y);
    if (hit < anchorLine) {
      start = TextPos(0, hit.y);
      end = LineSelectionEnd(view_.Sel().Anchor().y);
      caret = start;
    } else {
      start = LineSelectionEnd(hit.y);
      end = anchorLine;
      caret = finalStep ? start : TextPos(0, hit.y);
    }
  } else {
    // Leaving the margin turns a line selection into a character selection for the rest of the
    // gesture; going back into the margin does not restore it.
    if (lineMode_) {
      view_.Host().SetCursorShape(CursorShape::IBeam);
      lineMode_ = wordMode_ = false;
    }
    if (wordMode_) {
      TextPos a = std::min(view_.Sel().Anchor(), hit), b = std::max(view_.Sel().Anchor(), hit);
      start = TextPos(view_.Layout().WordStart(a.y, a.x), a.y);
      end = TextPos(view_.Layout().WordEnd(b.y, b.x), b.y);
      caret = end;
    } else {
      start = view_.Sel().Anchor();
      end = hit;
      caret = hit;
    }
  }
  view_.Sel().PutCaret(caret);
  view_.Sel().SetIdealColumn(view_.Layout().DisplayColumn(caret.y, caret.x));
  // Scrolling to the caret waits for the last step; during the drag it is left to OnTimer.
  if (finalStep) view_.Scroller().EnsureVisible(caret);
  view_.Sel().UpdateCaret();
  view_.Sel().SetSelection(start, end);
}

void MouseSelection::OnMouseMove(ViewPoint point) {
  if (selecting_) SelectionFromMouse(HitPoint(point), point.x < view_.Scroller().MarginWidth(), false);
  if (preDrag_) {
    // Cleared before the drag runs, so that later mouse events do not start or finish the same
    // pending drag again.
    preDrag_ = false;
    StartDragOut();
  }
}

void MouseSelection::OnLeftButtonUp(ViewPoint point) {
  if (selecting_) {
    SelectionFromMouse(HitPoint(point), point.x < view_.Scroller().MarginWidth(), true);
    EndMouseSelection();
  }
  // The button came up without a move, so the press was a click: the caret goes there and the
  // selection collapses.
  if (preDrag_) {
    preDrag_ = false;
    view_.Sel().SetCaret(HitPoint(point));
    view_.Scroller().EnsureVisible(view_.Sel().Caret());
    view_.Sel().UpdateCaret();
    view_.Sel().SetSelection(view_.Sel().Caret(), view_.Sel().Caret());
  }
}

void MouseSelection::OnLeftButtonDoubleClick(ViewPoint point) {
  if (selecting_) return;
  const TextPos hit = HitPoint(point);
  // The anchor is the clicked place, not the word start, so that a drag in either direction keeps
  // the word whole. Clicking column 6 of a word at 4 to 9 and dragging left into a word at 0 to 3
  // selects 0 to 9.
  view_.Sel().SetAnchor(hit);
  const TextPos start(view_.Layout().WordStart(hit.y, hit.x), hit.y);
  view_.Sel().SetCaret(TextPos(view_.Layout().WordEnd(hit.y, hit.x), hit.y));
  view_.Sel().UpdateCaret();
  view_.Scroller().EnsureVisible(view_.Sel().Caret());
  view_.Sel().SetSelection(start, view_.Sel().Caret());
  view_.Host().SetMouseCapture(true);
  view_.Host().StartTimer(kSelectionTimerId, kSelectionTimerMs);
  wordMode_ = true;
  lineMode_ = false;
  selecting_ = true;
}

void MouseSelection::OnTimer(int32_t id, ViewPoint pointer) {
  if (id != kSelectionTimerId || !selecting_) return;
  const ViewPoint size = view_.Host().ClientSize();
  const int32_t height = view_.Scroller().LineHeight();
  int32_t top = view_.Scroller().TopLine();
  if (pointer.y < 0) {
    // Farther than one line height outside scrolls three lines per tick, nearer one: with a height
    // of 16, y = -20 gives 3 and y = -10 gives 1.
    top -= pointer.y < -height ? 3 : 1;
  } else if (pointer.y >= size.y) {
    top += pointer.y - size.y > height ? 3 : 1;
  }
  top = std::clamp(top, 0, view_.LineCount() - 1);
  bool changed = false;
  if (top != view_.Scroller().TopLine()) {
    view_.Scroller().ScrollToLine(top, true);
    view_.SyncSiblingScroll(true);
    changed = true;
  }
  int32_t offset = view_.Scroller().HorizontalOffset();
  if (pointer.x < 0) {
    --offset;
  } else if (pointer.x >= size.x) {
    ++offset;
  }
  // The inner max keeps the upper bound at 0 when the widest line is empty, since std::clamp needs
  // its bounds in order.
  offset = std::clamp(offset, 0, std::max(0, view_.Layout().WidestLine() - 1));
  if (offset != view_.Scroller().HorizontalOffset()) {
    view_.Scroller().ScrollToColumn(offset, true);
    view_.Sel().UpdateCaret();
    view_.SyncSiblingScroll(false);
    changed = true;
  }
  // With nothing scrolled, the text under the pointer is the same and OnMouseMove has handled it
  // already.
  if (!changed) return;
  view_.Sel().SetCaret(HitPoint(pointer));
  view_.Sel().SetSelection(view_.Sel().Anchor(), view_.Sel().Caret());
}

void MouseSelection::OnRightButtonDown(ViewPoint point) {
  const TextPos hit = HitPoint(point);
  // A right click on the selection keeps it; elsewhere caret and anchor both move to the click.
  if (view_.Sel().IsInsideSelection(hit)) return;
  view_.Sel().SetCaret(hit);
  view_.Sel().SetAnchor(hit);
  view_.Sel().SetSelection(hit, hit);
  view_.Scroller().EnsureVisible(hit);
  view_.Sel().UpdateCaret();
}

void MouseSelection::StartDragOut() {
  std::string text;
  view_.PrepareDragText(text);
  if (text.empty()) return;
  // The group spans the drag loop and DragSourceFinished, so a move within this text, an insertion
  // and a removal, is undone in one step. draggingOut_ stays set meanwhile so that a drop can tell
  // the text came from this view.
  view_.OpenGroup(false);
  draggingOut_ = true;
  DropEffect effect = view_.Host().RunDragLoop(text, view_.AllowedDropEffects());
  view_.DragSourceFinished(effect);
  draggingOut_ = false;
  view_.CloseGroup();
}

}  // namespace qm
