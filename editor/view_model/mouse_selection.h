// Selecting with the mouse in a text view: by characters, words (Ctrl, double click) or lines
// (the margin), scrolling while the pointer is outside the window, and dragging the selection
// out.
#pragma once

#include <cstdint>

#include "editor/model/text_pos.h"
#include "editor/view_model/view_host.h"

namespace qm {

class CTextViewLogic;

// The mouse-selection timer.
inline constexpr int32_t kSelectionTimerId = 1001;
inline constexpr int32_t kSelectionTimerMs = 100;

class MouseSelection {
 public:
  // Moves the caret and the selection of view.
  explicit MouseSelection(CTextViewLogic& view) : view_(view) {}

  void OnLeftButtonDown(ViewPoint point, KeyModifiers keys);
  void OnMouseMove(ViewPoint point);
  void OnLeftButtonUp(ViewPoint point);
  void OnLeftButtonDoubleClick(ViewPoint point);
  // pointer: where the mouse is now, in client coordinates.
  void OnTimer(int32_t id, ViewPoint pointer);
  void OnRightButtonDown(ViewPoint point);
  bool IsMouseSelecting() const { return selecting_; }
  bool IsDraggingOut() const { return draggingOut_; }
  // The view lost the focus: a selection in progress ends where it is.
  void EndMouseSelection();
  void Reset() { selecting_ = false; }
  // The pointer's shape over point. False when the view sets none (over the selection while drag
  // and drop is off): the window keeps whatever pointer it has.
  bool CursorAt(ViewPoint point, CursorShape& shape);

 private:
  TextPos HitPoint(ViewPoint point);
  void SelectionFromMouse(TextPos hit, bool inMargin, bool finalStep);
  TextPos LineSelectionEnd(int32_t line) const;
  void StartDragOut();

  CTextViewLogic& view_;
  bool preDrag_ = false;
  bool draggingOut_ = false;
  bool selecting_ = false;
  bool wordMode_ = false;
  bool lineMode_ = false;
};

}  // namespace qm
