// Find within a document, bookmarks and go to line.
#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"

namespace qm {

// ---------------------------------------------------------------------------------------------
// Find

bool CTextViewLogic::FindTextInBlock(std::string_view text, TextPos start, TextPos blockBegin, TextPos blockEnd,
                                     uint32_t flags, bool wrap, TextPos& found, int32_t* foundLength) const {
  // An empty search text would match everywhere and never move on.
  if (text.empty() || blockBegin == blockEnd) return false;
  blockBegin = ClampToText(blockBegin);
  blockEnd = ClampToText(blockEnd);
  start = ClampToText(start);
  if (start < blockBegin) start = blockBegin;
  const bool matchCase = (flags & FIND_MATCH_CASE) != 0;
  const bool wholeWord = (flags & FIND_WHOLE_WORD) != 0;
  RegexFinder* regex = nullptr;
  if ((flags & FIND_REGEX) != 0 && (regex = Regex(text, flags)) == nullptr) return false;
  int32_t length = 0;

  if ((flags & FIND_DIRECTION_UP) == 0) {
    for (;;) {
      for (int32_t line = start.y; line <= blockEnd.y; ++line) {
        int32_t x = line == start.y ? start.x : 0;
        int32_t hit = FindInLineBy(regex, line, x, text, matchCase, wholeWord, &length);
        if (hit < 0) continue;
        // A match must lie wholly inside the block.
        if (line == blockEnd.y && hit + length > blockEnd.x) break;
        found = TextPos(hit, line);
        if (foundLength != nullptr) *foundLength = length;
        return true;
      }
      if (!wrap) return false;
      wrap = false;
      start = blockBegin;
    }
  }
  // Upward: the last match that starts before the start, on its line and then on each line above,
  // so that repeated searches walk back through the matches one by one.
  auto lastBefore = [&](int32_t line, int32_t limit) {
    int32_t best = -1;
    for (int32_t x = 0;;) {
      int32_t hitLength = 0;
      const int32_t hit = FindInLineBy(regex, line, x, text, matchCase, wholeWord, &hitLength);
      if (hit < 0 || hit >= limit) break;
      best = hit;
      length = hitLength;
      x = hit + 1;
    }
    return best;
  };
  for (;;) {
    for (int32_t line = start.y; line >= 0; --line) {
      const int32_t hit = lastBefore(line, line == start.y ? start.x : INT32_MAX);
      if (hit >= 0) {
        found = TextPos(hit, line);
        if (foundLength != nullptr) *foundLength = length;
        return true;
      }
    }
    if (!wrap) return false;
    wrap = false;
    start = TextEnd();
    start.x += 1;  // the last line whole
  }
}

RegexFinder* CTextViewLogic::Regex(std::string_view text, uint32_t flags) const {
  const bool matchCase = (flags & FIND_MATCH_CASE) != 0;
  const bool wholeWord = (flags & FIND_WHOLE_WORD) != 0;
  if (!regex_ || !regex_->Is(text, matchCase, wholeWord)) regex_ = RegexFinder::Make(text, matchCase, wholeWord, nullptr);
  return regex_.get();
}

int32_t CTextViewLogic::FindInLineBy(RegexFinder* regex, int32_t line, int32_t x, std::string_view text,
                                     bool matchCase, bool wholeWord, int32_t* length) const {
  if (regex != nullptr) return regex->Find(LineText(line), x, length);
  return FindInLine(LineText(line), x, text, matchCase, wholeWord, length);
}

bool CTextViewLogic::CheckPattern(std::string_view text, uint32_t flags, std::string& message) const {
  if ((flags & FIND_REGEX) == 0 || Regex(text, flags) != nullptr) return true;
  RegexFinder::Make(text, (flags & FIND_MATCH_CASE) != 0, (flags & FIND_WHOLE_WORD) != 0, &message);
  return false;
}

bool CTextViewLogic::ReplacementFor(TextPos at, std::string_view text, uint32_t flags, std::string_view replacement,
                                    std::string& out) const {
  if ((flags & FIND_REGEX) == 0) {
    out.assign(replacement);
    return true;
  }
  RegexFinder* regex = Regex(text, flags);
  return regex != nullptr && at.y >= 0 && at.y < LineCount() && regex->Expand(LineText(at.y), at.x, replacement, out);
}

void CTextViewLogic::LastSearchMatches(int32_t line, std::vector<std::pair<int32_t, int32_t>>& out) const {
  out.clear();
  if (!lastSearch_.valid || lastSearch_.text.empty() || line < 0 || line >= LineCount()) return;
  const uint32_t flags = lastSearch_.flags;
  RegexFinder* regex = (flags & FIND_REGEX) != 0 ? Regex(lastSearch_.text, flags) : nullptr;
  if ((flags & FIND_REGEX) != 0 && regex == nullptr) return;
  if (regex != nullptr) {
    SpanList spans;
    regex->Matches(LineText(line), spans);
    for (const MatchSpan& span : spans) {
      if (span.length > 0) out.emplace_back(span.offset, span.length);
    }
    return;
  }
  const bool matchCase = (flags & FIND_MATCH_CASE) != 0;
  const bool wholeWord = (flags & FIND_WHOLE_WORD) != 0;
  for (int32_t x = 0;;) {
    int32_t length = 0;
    const int32_t hit = FindInLine(LineText(line), x, lastSearch_.text, matchCase, wholeWord, &length);
    if (hit < 0 || length <= 0) break;
    out.emplace_back(hit, length);
    x = hit + length;
  }
}

TextPos CTextViewLogic::SearchStart(uint32_t flags) const {
  if ((flags & FIND_DIRECTION_UP) == 0) return caret_;
  // Upward from the selection's start: a match just found is not found again.
  TextPos s, e;
  Selection(s, e);
  return std::min(s, caret_);
}

bool CTextViewLogic::FindText(std::string_view text, TextPos start, uint32_t flags, bool wrap, TextPos& found,
                              int32_t* foundLength) const {
  return FindTextInBlock(text, start, TextPos(0, 0), TextEnd(), flags, wrap, found, foundLength);
}

bool CTextViewLogic::HighlightText(TextPos pos, int32_t length) {
  SetCaret(TextPos(pos.x + length, pos.y));
  anchor_ = caret_;
  SetSelection(pos, caret_);
  UpdateCaret();
  EnsureVisible(caret_);
  return true;
}

void CTextViewLogic::SetLastSearch(std::string_view text, uint32_t flags) {
  lastSearch_.valid = true;
  lastSearch_.text.assign(text);
  lastSearch_.flags = flags;
  if (hasWindow_) host_->InvalidateAll(false);  // the marks of the matches change
}

bool CTextViewLogic::RepeatFind() {
  if (!lastSearch_.valid) return false;
  TextPos found;
  int32_t length = 0;
  if (FindText(lastSearch_.text, SearchStart(lastSearch_.flags), lastSearch_.flags, true, found, &length)) {
    return HighlightText(found, length);
  }
  host_->ShowMessage(NotFoundMessage(lastSearch_.text));
  return false;
}

bool CTextViewLogic::RepeatFindOpposite() {
  if (!lastSearch_.valid) return false;
  TextPos found;
  int32_t length = 0;
  const uint32_t flags = lastSearch_.flags ^ FIND_DIRECTION_UP;
  if (FindText(lastSearch_.text, SearchStart(flags), flags, true, found, &length)) {
    return HighlightText(found, length);
  }
  host_->ShowMessage(NotFoundMessage(lastSearch_.text));
  return false;
}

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
