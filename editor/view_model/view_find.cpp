/*
 * Searches the lines of a text view for plain text or a regular expression and selects what it
 * finds. FindText runs FindTextInBlock over the whole text, which goes line by line through
 * FindInLineBy, so a match lies within one line. The compiled expression is kept in regex_ and
 * shared by searching, pattern checks, replacement and marking. SetLastSearch stores the text and
 * flags for RepeatFind, RepeatFindOpposite and LastSearchMatches; before that the repeats return
 * false and nothing is marked.
 */
#include "editor/view_model/view_find.h"

#include <algorithm>
#include <climits>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"
#include "platform/codepage.h"
#include "platform/text_util.h"
#include "platform/ui_text.h"

namespace qm {

std::string NotFoundMessage(std::string_view searchText) {
  return UiText(QM_TRANSLATE_NOOP("QmText", "検索文字列は見つかりません\"")) + ToUtf8(searchText) + "\"";
}

std::string ReplacedMessage(int32_t count) { return Format(UiText(QM_TRANSLATE_NOOP("QmText", "%d 個を置換しました")).c_str(), count); }

bool ViewFind::FindTextInBlock(std::string_view text, TextPos start, TextPos blockBegin, TextPos blockEnd,
                                     uint32_t flags, bool wrap, TextPos& found, int32_t* foundLength) const {
  // An empty search text would match everywhere and never move on.
  if (text.empty() || blockBegin == blockEnd) return false;
  blockBegin = view_.Layout().ClampToText(blockBegin);
  blockEnd = view_.Layout().ClampToText(blockEnd);
  start = view_.Layout().ClampToText(start);
  if (start < blockBegin) start = blockBegin;
  const bool matchCase = (flags & FIND_MATCH_CASE) != 0;
  const bool wholeWord = (flags & FIND_WHOLE_WORD) != 0;
  RegexFinder* regex = nullptr;
  // A pattern that does not compile gives false, just like no match; CheckPattern tells the two
  // apart.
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
      // Clearing wrap allows one more pass, from the beginning of the block, and ends the loop
      // after it.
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
      // Stepping one byte rather than the match length lets overlapping matches count. In "aaaa",
      // "aa" below limit 4 hits at 0, 1 and 2, so best is 2; the next search, with limit 2, gives
      // 1.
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
    start = view_.Layout().TextEnd();
    // A hit at the very end of the line counts too: with length 3 the limit is 4, and 3 < 4.
    start.x += 1;  // the last line whole
  }
}

// Compiles again when the text, the case flag or the word flag differs; the direction is not
// compared, so a search and its opposite share the expression. regex_ owns the result, so the
// pointer holds only until a call with another pattern. After a failed compilation regex_ is null,
// and the next call tries again.
RegexFinder* ViewFind::Regex(std::string_view text, uint32_t flags) const {
  const bool matchCase = (flags & FIND_MATCH_CASE) != 0;
  const bool wholeWord = (flags & FIND_WHOLE_WORD) != 0;
  if (!regex_ || !regex_->Is(text, matchCase, wholeWord)) regex_ = RegexFinder::Make(text, matchCase, wholeWord, nullptr);
  return regex_.get();
}

int32_t ViewFind::FindInLineBy(RegexFinder* regex, int32_t line, int32_t x, std::string_view text,
                                     bool matchCase, bool wholeWord, int32_t* length) const {
  if (regex != nullptr) return regex->Find(view_.LineText(line), x, length);
  return FindInLine(view_.LineText(line), x, text, matchCase, wholeWord, length);
}

bool ViewFind::CheckPattern(std::string_view text, uint32_t flags, std::string& message) const {
  if ((flags & FIND_REGEX) == 0 || Regex(text, flags) != nullptr) return true;
  // Regex asks for no message, so the failed pattern is compiled once more to fetch it.
  RegexFinder::Make(text, (flags & FIND_MATCH_CASE) != 0, (flags & FIND_WHOLE_WORD) != 0, &message);
  return false;
}

bool ViewFind::ReplacementFor(TextPos at, std::string_view text, uint32_t flags, std::string_view replacement,
                                    std::string& out) const {
  if ((flags & FIND_REGEX) == 0) {
    // Nothing here checks that a plain match stands at `at`; that is up to the caller.
    out.assign(replacement);
    return true;
  }
  RegexFinder* regex = Regex(text, flags);
  return regex != nullptr && at.y >= 0 && at.y < view_.LineCount() && regex->Expand(view_.LineText(at.y), at.x, replacement, out);
}

void ViewFind::LastSearchMatches(int32_t line, std::vector<std::pair<int32_t, int32_t>>& out) const {
  out.clear();
  if (!lastSearch_.valid || lastSearch_.text.empty() || line < 0 || line >= view_.LineCount()) return;
  const uint32_t flags = lastSearch_.flags;
  RegexFinder* regex = (flags & FIND_REGEX) != 0 ? Regex(lastSearch_.text, flags) : nullptr;
  if ((flags & FIND_REGEX) != 0 && regex == nullptr) return;
  if (regex != nullptr) {
    SpanList spans;
    regex->Matches(view_.LineText(line), spans);
    for (const MatchSpan& span : spans) {
      // An empty match has no width to mark.
      if (span.length > 0) out.emplace_back(span.offset, span.length);
    }
    return;
  }
  const bool matchCase = (flags & FIND_MATCH_CASE) != 0;
  const bool wholeWord = (flags & FIND_WHOLE_WORD) != 0;
  for (int32_t x = 0;;) {
    int32_t length = 0;
    const int32_t hit = FindInLine(view_.LineText(line), x, lastSearch_.text, matchCase, wholeWord, &length);
    if (hit < 0 || length <= 0) break;
    out.emplace_back(hit, length);
    // Marks do not overlap, unlike the hits of an upward search: "aa" in "aaaa" gives (0, 2) and
    // (2, 2).
    x = hit + length;
  }
}

TextPos ViewFind::SearchStart(uint32_t flags) const {
  // After a hit HighlightText has left the caret at the end of the match, so a downward search
  // goes on behind it.
  if ((flags & FIND_DIRECTION_UP) == 0) return view_.Sel().Caret();
  // Upward from the selection's start: a match just found is not found again.
  TextPos s, e;
  view_.Sel().Selection(s, e);
  return std::min(s, view_.Sel().Caret());
}

bool ViewFind::FindText(std::string_view text, TextPos start, uint32_t flags, bool wrap, TextPos& found,
                              int32_t* foundLength) const {
  return FindTextInBlock(text, start, TextPos(0, 0), view_.Layout().TextEnd(), flags, wrap, found, foundLength);
}

// The caret goes to the end of the match and the selection runs from pos to it; SearchStart relies
// on both. The result is always true, so the repeats can return it as "found".
bool ViewFind::HighlightText(TextPos pos, int32_t length) {
  view_.Sel().SetCaret(TextPos(pos.x + length, pos.y));
  view_.Sel().SetAnchor(view_.Sel().Caret());
  view_.Sel().SetSelection(pos, view_.Sel().Caret());
  view_.Sel().UpdateCaret();
  view_.Scroller().EnsureVisible(view_.Sel().Caret());
  return true;
}

void ViewFind::SetLastSearch(std::string_view text, uint32_t flags) {
  lastSearch_.valid = true;
  lastSearch_.text.assign(text);
  lastSearch_.flags = flags;
  if (view_.HasWindow()) view_.Host().InvalidateAll(false);  // the marks of the matches change
}

bool ViewFind::RepeatFind() {
  if (!lastSearch_.valid) return false;
  TextPos found;
  int32_t length = 0;
  // Wrapping is on, so a lone match is found again, and the message appears only when the whole
  // text has none.
  if (FindText(lastSearch_.text, SearchStart(lastSearch_.flags), lastSearch_.flags, true, found, &length)) {
    return HighlightText(found, length);
  }
  view_.Host().ShowMessage(NotFoundMessage(lastSearch_.text));
  return false;
}

bool ViewFind::RepeatFindOpposite() {
  if (!lastSearch_.valid) return false;
  TextPos found;
  int32_t length = 0;
  // The direction is flipped for this call alone; lastSearch_.flags stays as it was, so RepeatFind
  // keeps its direction.
  const uint32_t flags = lastSearch_.flags ^ FIND_DIRECTION_UP;
  if (FindText(lastSearch_.text, SearchStart(flags), flags, true, found, &length)) {
    return HighlightText(found, length);
  }
  view_.Host().ShowMessage(NotFoundMessage(lastSearch_.text));
  return false;
}

}  // namespace qm
