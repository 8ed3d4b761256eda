// The caret and the selection of a text view: the caret and the column it keeps on vertical
// moves, the anchor, the two ends of the selection and the part of it being dragged out, and
// whether caret and selection are shown (focus, a drop under way, an inactive selection shown).
#pragma once

#include <cstdint>

#include "editor/model/text_pos.h"

namespace qm {

class CTextViewLogic;
class PositionAdjuster;

class ViewSelection {
 public:
  // The caret and the selection of view, shown through its Host.
  explicit ViewSelection(CTextViewLogic& view) : view_(view) {}

  // Everything at the start of the text, nothing selected, no ideal column, no inactive selection.
  void Reset();
  // A buffer change moved the text: the caret, the selection, the anchor and, while it is
  // dragged out, the dragged text follow it.
  void Adjust(const PositionAdjuster& adjuster, bool draggingOut);

  void SetSelection(TextPos start, TextPos end);
  void Selection(TextPos& start, TextPos& end) const;  // ends in order
  bool IsSelectionEmpty() const { return selStart_ == selEnd_; }
  bool IsInsideSelection(TextPos pos) const;
  // Also ends the typing group: a caret that moves starts a new undo step for what is typed next.
  void SetCaret(TextPos pos);
  TextPos Caret() const { return caret_; }
  TextPos Anchor() const { return anchor_; }
  void SetAnchor(TextPos pos) { anchor_ = pos; }
  int32_t IdealColumn() const { return idealColumn_; }
  // The steps of a move that ends in UpdateCaret and SetSelection: the caret as it is (neither
  // clamped nor snapped, the ideal column kept, the typing group left alone).
  void PutCaret(TextPos pos) { caret_ = pos; }
  void SetIdealColumn(int32_t column) { idealColumn_ = column; }
  void UpdateCaret();
  // The place-caret step that ends a command: anchor, empty selection, caret, scrolled into view.
  void PlaceCaret(TextPos pos);
  // PlaceCaret for the caret after a typed character: the typing group goes on.
  void PlaceTypedCaret(TextPos pos);
  void SelectAll();

  void ShowCaretAgain();
  void HideCaretForDrop();
  void SetShowInactiveSelection(bool show);
  bool IsSelectionShown() const { return focused_ || showInactiveSelection_; }
  bool IsFocused() const { return focused_; }
  void OnSetFocus();
  void OnKillFocus();

  void DisableDragDrop(bool disabled) { dragDropDisabled_ = disabled; }
  bool IsDragDropDisabled() const { return dragDropDisabled_; }
  // The selection a drag takes out: kept as it is while the drag runs, moved by the edits.
  void KeepDraggedRange() { Selection(dragStart_, dragEnd_); }
  void DraggedRange(TextPos& start, TextPos& end) const {
    start = dragStart_;
    end = dragEnd_;
  }

 private:
  // Shows the caret in the window at its display column (measured once per move: it walks the line).
  void ShowCaretAt(int32_t column);

  CTextViewLogic& view_;
  TextPos caret_;
  TextPos anchor_;
  TextPos selStart_;
  TextPos selEnd_;
  TextPos dragStart_;
  TextPos dragEnd_;
  int32_t idealColumn_ = -1;
  bool caretHidden_ = false;
  bool focused_ = false;
  bool showInactiveSelection_ = false;
  bool dragDropDisabled_ = false;
  bool placingTypedCaret_ = false;  // the caret follows a typed character: the typing group goes on
};

}  // namespace qm
