// Words, select all, copy and go to line; the undo groups of a command and its edits.
#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"
#include "platform/codepage.h"

namespace qm {

int32_t CTextViewLogic::WordStart(int32_t line, int32_t x) const { return WordStartOf(LineText(line), x); }

int32_t CTextViewLogic::WordEnd(int32_t line, int32_t x) const { return WordEndOf(LineText(line), x); }

void CTextViewLogic::SelectAll() {
  caret_ = TextEnd();
  SetSelection(TextPos(0, 0), caret_);
  UpdateCaret();
  EndTypingGroup();
}

void CTextViewLogic::Copy() {
  EndTypingGroup();
  if (IsSelectionEmpty()) return;
  TextPos s, e;
  Selection(s, e);
  std::string text;
  CopyRange(s, e, text);
  PutTextToClipboard(text);
}

void CTextViewLogic::GoToLine(int32_t number) {
  if (number < 1 || number > LineCount()) return;
  const TextPos pos(0, number - 1);
  caret_ = pos;
  idealColumn_ = 0;
  EndTypingGroup();
  if (buffer_ != nullptr && buffer_->LineCount() > 0) buffer_->ChangeLineFlag(pos.y, kFlagHitLine, true, true);
  UpdateCaret();
  scroller_.EnsureVisibleCentred(pos);
}

void CTextViewLogic::OpenGroup(bool merge) {
  groupEdited_ = false;
  if (buffer_ != nullptr) buffer_->OpenUndoGroup(merge);
}

void CTextViewLogic::CloseGroup() {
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
  if (end < start) std::swap(start, end);
  if (!buffer_->RemoveRange(this, start.y, start.x, end.y, end.x, action)) return false;
  groupEdited_ = true;
  return true;
}

}  // namespace qm
