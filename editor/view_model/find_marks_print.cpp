// Bookmarks and go to line.
#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"

namespace qm {

// ---------------------------------------------------------------------------------------------
// Bookmarks and go to line

void CTextViewLogic::ToggleNumberedBookmark(int32_t n) {
  EndTypingGroup();
  if (buffer_ == nullptr || buffer_->LineCount() == 0 || n < 0 || n > 9) return;
  const uint32_t flag = NumberedBookmarkFlag(n);
  buffer_->ChangeLineFlag(caret_.y, flag, (LineFlags(caret_.y) & flag) == 0, true);
}

void CTextViewLogic::GoToMarkedLine(int32_t line) {
  const TextPos pos(0, line);
  SetCaret(pos);
  SetSelection(pos, pos);
  anchor_ = pos;
  EnsureVisible(pos);
}

void CTextViewLogic::GoToNumberedBookmark(int32_t n) {
  if (buffer_ == nullptr || n < 0 || n > 9) return;
  int32_t line = buffer_->LineWithSingleFlag(NumberedBookmarkFlag(n));
  if (line >= 0) GoToMarkedLine(line);
}

void CTextViewLogic::ToggleBookmark() {
  EndTypingGroup();
  if (buffer_ == nullptr || buffer_->LineCount() == 0) return;
  buffer_->ChangeLineFlag(caret_.y, kFlagBookmark, (LineFlags(caret_.y) & kFlagBookmark) == 0, false);
  bookmarksExist_ = buffer_->FirstLineWithFlag(kFlagBookmark) >= 0;
}

void CTextViewLogic::GoToNextBookmark() {
  if (buffer_ == nullptr || buffer_->LineCount() == 0) return;
  int32_t line = buffer_->NextMarkedLine(caret_.y);
  if (line >= 0) GoToMarkedLine(line);
}

void CTextViewLogic::GoToPreviousBookmark() {
  if (buffer_ == nullptr || buffer_->LineCount() == 0) return;
  int32_t line = buffer_->PreviousMarkedLine(caret_.y);
  if (line >= 0) GoToMarkedLine(line);
}

void CTextViewLogic::ClearAllBookmarks() {
  EndTypingGroup();
  if (buffer_ == nullptr) return;
  const int32_t count = buffer_->LineCount();
  for (int32_t line = 0; line < count; ++line) {
    if ((buffer_->LineFlags(line) & kFlagBookmark) != 0) buffer_->ChangeLineFlag(line, kFlagBookmark, false, false);
  }
  bookmarksExist_ = false;
}

void CTextViewLogic::GoToLine(int32_t number) {
  if (number < 1 || number > LineCount()) return;
  const TextPos pos(0, number - 1);
  caret_ = pos;
  idealColumn_ = 0;
  EndTypingGroup();
  if (buffer_ != nullptr && buffer_->LineCount() > 0) buffer_->ChangeLineFlag(pos.y, kFlagHitLine, true, true);
  UpdateCaret();
  EnsureVisibleCentred(pos);
}

}  // namespace qm
