// The editable text view without its window: typing, overtype, Enter with auto indent, Delete,
// Backspace, Tab and Shift+Tab, cut, paste, undo, redo, dragging text in and out, and the
// replacement step of the replace dialog. Every change goes through the buffer's InsertAt and
// RemoveRange, so it is undoable and every view of the buffer follows it.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/view_model/text_view_logic.h"

namespace qm {

class CTextEditViewLogic : public CTextViewLogic {
 public:
  explicit CTextEditViewLogic(ViewHost* host = nullptr);

  void ResetState() override;
  DropEffects AllowedDropEffects() const override { return kDropCopy | kDropMove; }
  void DragSourceFinished(DropEffect effect) override;
  void OnBufferChanged(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                       int32_t line) override;
  void AfterEditGroup(int32_t action, std::string_view text) override;
  // A buffer is attached and it is not read-only.
  virtual bool IsEditable() const;

  // --- commands ---
  bool DeleteSelection();
  void TypeChar(unsigned char c);
  void DeleteForward();
  void DeleteBack();
  void IndentOrTab();
  void UnindentOrBackTab();
  void ToggleOvertype() {
    overtype_ = !overtype_;
    EndTypingGroup();
  }
  bool IsOvertype() const { return overtype_; }
  bool IsAutoIndent() const { return autoIndent_; }
  void Cut();
  void Paste();
  // Middle-click: text goes in at the clicked place, the caret after it; false when nothing went in.
  bool PasteAt(std::string_view text, ViewPoint point);
  bool CanCut() const { return !sel_.IsSelectionEmpty(); }
  bool CanPaste() { return ClipboardHasText(); }
  bool CanUndo() const { return buffer_ != nullptr && buffer_->History().HasUndo(); }
  bool CanRedo() const { return buffer_ != nullptr && buffer_->History().HasRedo(); }
  bool Undo();
  bool Redo();
  // Replaces a non-empty selection with text and selects the new text.
  bool ReplaceSelection(std::string_view text);
  // Text an input method committed: one insertion that one undo takes back, over the selection
  // or, in overtype mode, over as many characters of the line.
  void InsertComposedText(std::string_view text);
  // Runs edits (ReplaceSelection and the like) as one undo step, however many they are.
  template <class Edits>
  void EditAsOneStep(Edits&& edits) {
    OpenGroup(false);
    edits();
    CloseGroup();
  }

  // --- dropping text in (the window checks that plain text is offered) ---
  DropEffect OnDragEnter(ViewPoint point, bool ctrl);
  DropEffect OnDragOver(ViewPoint point, bool ctrl);
  void OnDragLeave();
  bool OnDrop(std::string_view text, ViewPoint point);
  DropEffect OnDragScroll(ViewPoint point, bool ctrl);
  bool DropText(std::string_view text, ViewPoint point);
  bool IsDropIndicatorShown() const { return dropIndicatorShown_; }

  // --- the selection kept while the replace dialog is up ---
  void SaveReplaceSelection();
  bool HasSavedReplaceSelection() const { return replaceSelectionSaved_; }
  TextPos SavedReplaceBegin() const { return savedBegin_; }
  TextPos SavedReplaceEnd() const { return savedEnd_; }
  void SetSavedReplaceEnd(TextPos end) { savedEnd_ = end; }
  // Selects the saved selection again and forgets it.
  void RestoreReplaceSelection();

 private:
  void SetBlockRange(int32_t& firstLine, int32_t& lastLine);
  // A change can join stray bytes on either side of the caret into one character (an invalid
  // UTF-8 run, a lone lead byte); the caret then goes after that character.
  void KeepCaretOnCharacter();
  void ShowDropIndicator(ViewPoint point);
  void HideDropIndicator();

  bool overtype_ = false;
  bool autoIndent_ = true;
  // Bytes still to come of a multi-byte character typed in overtype mode, and where they come:
  // they join the new character instead of replacing more of the text.
  int32_t overtypeTrailBytes_ = 0;
  TextPos overtypeNext_;
  bool dropIndicatorShown_ = false;
  bool replaceSelectionSaved_ = false;
  TextPos savedBegin_;
  TextPos savedEnd_;
};

}  // namespace qm
