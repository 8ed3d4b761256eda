// Caret movement, selection with keys, select all and copy; the undo groups of a command.
#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"
#include "platform/codepage.h"

namespace qm {

int32_t CTextViewLogic::WordStart(int32_t line, int32_t x) const { return WordStartOf(LineText(line), x); }

int32_t CTextViewLogic::WordEnd(int32_t line, int32_t x) const { return WordEndOf(LineText(line), x); }

void CTextViewLogic::FinishMove(bool select) {
  idealColumn_ = DisplayColumn(caret_.y, caret_.x);
  FinishVerticalMove(select);
}

void CTextViewLogic::FinishVerticalMove(bool select) {
  EndTypingGroup();
  EnsureVisible(caret_);
  UpdateCaret();
  if (!select) anchor_ = caret_;
  SetSelection(anchor_, caret_);
}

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
    if (idealColumn_ < 0) idealColumn_ = DisplayColumn(caret_.y, caret_.x);
    --caret_.y;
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
  caret_.x = SnapToChar(caret_.y, std::min(caret_.x, LineLength(caret_.y)));
  FinishMove(select);
}

void CTextViewLogic::MovePageDown(bool select) {
  const int32_t step = std::max(1, ScreenLines() - 1);
  const int32_t last = LineCount() - 1;
  int32_t top = std::min(last, topLine_ + step);
  if (top != topLine_) {
    ScrollToLine(top, true);
    SyncSiblingScroll(true);
  }
  caret_.y = std::min(last, caret_.y + step);
  caret_.x = SnapToChar(caret_.y, std::min(caret_.x, LineLength(caret_.y)));
  FinishMove(select);
}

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
  if (IsSelectionEmpty()) return;
  TextPos s, e;
  Selection(s, e);
  std::string text;
  CopyRange(s, e, text);
  PutTextToClipboard(text);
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
