// Copy; the undo groups of a command and its edits.
#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"
#include "platform/codepage.h"

namespace qm {

// Puts the selected text on the clipboard and changes the buffer inside undo groups. A command
// calls OpenGroup, then Insert and Remove, then CloseGroup; a successful edit sets groupEdited_,
// which both group calls clear.
void CTextViewLogic::Copy() {
  EndTypingGroup();
  if (sel_.IsSelectionEmpty()) return;
  TextPos s, e;
  sel_.Selection(s, e);
  std::string text;
  CopyRange(s, e, text);
  PutTextToClipboard(text);
}

void CTextViewLogic::OpenGroup(bool merge) {
  groupEdited_ = false;
  if (buffer_ != nullptr) buffer_->OpenUndoGroup(merge);
}

void CTextViewLogic::CloseGroup() {
  // The buffer gets this view when an edit succeeded since OpenGroup, otherwise null, so the flag
  // must be read before it is cleared.
  if (buffer_ != nullptr) buffer_->CloseUndoGroup(groupEdited_ ? this : nullptr);
  groupEdited_ = false;
}

bool CTextViewLogic::Insert(TextPos pos, std::string_view text, int32_t action, TextPos& end, bool fromThisView) {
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
  // Callers may pass the ends in either order; the buffer gets the earlier one first.
  if (end < start) std::swap(start, end);
  if (!buffer_->RemoveRange(this, start.y, start.x, end.y, end.x, action)) return false;
  groupEdited_ = true;
  return true;
}

}  // namespace qm
