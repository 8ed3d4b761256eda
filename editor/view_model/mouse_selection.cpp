#include "editor/view_model/mouse_selection.h"

#include <algorithm>
#include <string>

#include "editor/view_model/text_view_logic.h"

namespace qm {

TextPos MouseSelection::HitPoint(ViewPoint point) {
  point.x += view_.Scroller().CharWidth() / 2;
  return view_.ClientToText(point);
}

TextPos MouseSelection::LineSelectionEnd(int32_t line) const {
  return line < view_.LineCount() - 1 ? TextPos(0, line + 1) : TextPos(view_.LineLength(line), line);
}

void MouseSelection::EndMouseSelection() {
  view_.Host().SetMouseCapture(false);
  view_.Host().StopTimer(kSelectionTimerId);
  selecting_ = false;
}

void MouseSelection::OnLeftButtonDown(ViewPoint point, KeyModifiers keys) {
  TextPos start, end;
  const TextPos hit = HitPoint(point);
  if (point.x < view_.Scroller().MarginWidth()) {
    if (keys.ctrl) {
      view_.SelectAll();
      return;
    }
    view_.SetCaret(TextPos(0, hit.y));
    if (!keys.shift) view_.SetAnchor(view_.Caret());
    start = LineSelectionEnd(view_.Anchor().y);
    end = view_.Caret();
    wordMode_ = false;
    lineMode_ = true;
  } else {
    if (view_.IsInsideSelection(view_.ClientToText(point)) && !view_.IsDragDropDisabled()) {
      preDrag_ = true;
      return;
    }
    view_.SetCaret(hit);
    if (!keys.shift) view_.SetAnchor(view_.Caret());
    if (keys.ctrl) {
      TextPos a = std::min(view_.Anchor(), view_.Caret()), b = std::max(view_.Anchor(), view_.Caret());
      start = TextPos(view_.WordStart(a.y, a.x), a.y);
      end = TextPos(view_.WordEnd(b.y, b.x), b.y);
      view_.SetCaret(end);
    } else {
      start = view_.Anchor();
      end = view_.Caret();
    }
    wordMode_ = keys.ctrl;
    lineMode_ = false;
  }
  view_.UpdateCaret();
  view_.Scroller().EnsureVisible(view_.Caret());
  view_.SetSelection(start, end);
  view_.Host().SetMouseCapture(true);
  view_.Host().StartTimer(kSelectionTimerId, kSelectionTimerMs);
  selecting_ = true;
}

// The selection a mouse position gives while selecting; the last step (button up) puts the caret
// of a line selection at the far end of the lines.
void MouseSelection::SelectionFromMouse(TextPos hit, bool inMargin, bool finalStep) {
  TextPos start, end, caret;
  if (lineMode_ && inMargin) {
    const TextPos anchorLine(0, view_.Anchor().y);
    if (hit < anchorLine) {
      start = TextPos(0, hit.y);
      end = LineSelectionEnd(view_.Anchor().y);
      caret = start;
    } else {
      start = LineSelectionEnd(hit.y);
      end = anchorLine;
      caret = finalStep ? start : TextPos(0, hit.y);
    }
  } else {
    if (lineMode_) {
      view_.Host().SetCursorShape(CursorShape::IBeam);
      lineMode_ = wordMode_ = false;
    }
    if (wordMode_) {
      TextPos a = std::min(view_.Anchor(), hit), b = std::max(view_.Anchor(), hit);
      start = TextPos(view_.WordStart(a.y, a.x), a.y);
      end = TextPos(view_.WordEnd(b.y, b.x), b.y);
      caret = end;
    } else {
      start = view_.Anchor();
      end = hit;
      caret = hit;
    }
  }
  view_.PutCaret(caret);
  view_.SetIdealColumn(view_.DisplayColumn(caret.y, caret.x));
  if (finalStep) view_.Scroller().EnsureVisible(caret);
  view_.UpdateCaret();
  view_.SetSelection(start, end);
}

void MouseSelection::OnMouseMove(ViewPoint point) {
  if (selecting_) SelectionFromMouse(HitPoint(point), point.x < view_.Scroller().MarginWidth(), false);
  if (preDrag_) {
    preDrag_ = false;
    StartDragOut();
  }
}

void MouseSelection::OnLeftButtonUp(ViewPoint point) {
  if (selecting_) {
    SelectionFromMouse(HitPoint(point), point.x < view_.Scroller().MarginWidth(), true);
    EndMouseSelection();
  }
  if (preDrag_) {
    preDrag_ = false;
    view_.SetCaret(HitPoint(point));
    view_.Scroller().EnsureVisible(view_.Caret());
    view_.UpdateCaret();
    view_.SetSelection(view_.Caret(), view_.Caret());
  }
}

void MouseSelection::OnLeftButtonDoubleClick(ViewPoint point) {
  if (selecting_) return;
  const TextPos hit = HitPoint(point);
  view_.SetAnchor(hit);
  const TextPos start(view_.WordStart(hit.y, hit.x), hit.y);
  view_.SetCaret(TextPos(view_.WordEnd(hit.y, hit.x), hit.y));
  view_.UpdateCaret();
  view_.Scroller().EnsureVisible(view_.Caret());
  view_.SetSelection(start, view_.Caret());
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
  offset = std::clamp(offset, 0, std::max(0, view_.WidestLine() - 1));
  if (offset != view_.Scroller().HorizontalOffset()) {
    view_.Scroller().ScrollToColumn(offset, true);
    view_.UpdateCaret();
    view_.SyncSiblingScroll(false);
    changed = true;
  }
  if (!changed) return;
  view_.SetCaret(HitPoint(pointer));
  view_.SetSelection(view_.Anchor(), view_.Caret());
}

void MouseSelection::OnRightButtonDown(ViewPoint point) {
  const TextPos hit = HitPoint(point);
  if (view_.IsInsideSelection(hit)) return;
  view_.SetCaret(hit);
  view_.SetAnchor(hit);
  view_.SetSelection(hit, hit);
  view_.Scroller().EnsureVisible(hit);
  view_.UpdateCaret();
}

void MouseSelection::StartDragOut() {
  std::string text;
  view_.PrepareDragText(text);
  if (text.empty()) return;
  view_.OpenGroup(false);
  draggingOut_ = true;
  DropEffect effect = view_.Host().RunDragLoop(text, view_.AllowedDropEffects());
  view_.DragSourceFinished(effect);
  draggingOut_ = false;
  view_.CloseGroup();
}

}  // namespace qm
