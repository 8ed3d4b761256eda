// Find within a text view: plain texts and regular expressions, forward and backward, within a
// block, the replacement of a match, and the last search that F3 repeats and the view marks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/model/text_pos.h"
#include "editor/view_model/find_regex.h"

namespace qm {

class CTextViewLogic;

// SearchFlags: the bits of a search in the editor.
using SearchFlags = uint32_t;
inline constexpr SearchFlags FIND_MATCH_CASE = 0x01;
inline constexpr SearchFlags FIND_WHOLE_WORD = 0x02;
inline constexpr SearchFlags FIND_DIRECTION_UP = 0x10;
inline constexpr SearchFlags FIND_REGEX = 0x20;  // the text is a regular expression, as the search takes it

struct LastSearch {
  bool valid = false;
  uint32_t flags = 0;
  std::string text;
};

// "検索文字列は見つかりません"%s"" with the search text, and "%d 個を置換しました" (UTF-8).
std::string NotFoundMessage(std::string_view searchText);
std::string ReplacedMessage(int32_t count);

class ViewFind {
 public:
  // Finds in the lines of view, and moves its caret and selection to what it finds.
  explicit ViewFind(CTextViewLogic& view) : view_(view) {}

  // found receives where the match starts and foundLength (if given) its length in bytes, which
  // need not be the text's when case is ignored.
  bool FindText(std::string_view text, TextPos start, uint32_t flags, bool wrap, TextPos& found,
                int32_t* foundLength = nullptr) const;
  bool FindTextInBlock(std::string_view text, TextPos start, TextPos blockBegin, TextPos blockEnd, uint32_t flags,
                       bool wrap, TextPos& found, int32_t* foundLength = nullptr) const;
  bool HighlightText(TextPos pos, int32_t length);
  // Where a search in the direction of flags starts: the caret downward, the selection's start
  // upward.
  TextPos SearchStart(uint32_t flags) const;
  // With FIND_REGEX: false, with the search's message, when text does not compile.
  bool CheckPattern(std::string_view text, uint32_t flags, std::string& message) const;
  // What the match at `at` becomes: replacement itself, or with FIND_REGEX with its groups
  // expanded. False when a regular expression finds no match there.
  bool ReplacementFor(TextPos at, std::string_view text, uint32_t flags, std::string_view replacement,
                      std::string& out) const;
  // The matches of the last search in a line (start and length), for marking them in the view.
  void LastSearchMatches(int32_t line, std::vector<std::pair<int32_t, int32_t>>& out) const;
  const LastSearch& GetLastSearch() const { return lastSearch_; }
  // No last search.
  void Reset() { lastSearch_ = LastSearch(); }
  void SetLastSearch(std::string_view text, uint32_t flags);
  bool RepeatFind();
  bool RepeatFindOpposite();

 private:
  CTextViewLogic& view_;
  LastSearch lastSearch_;
  // The compiled regular expression of the last find that had one.
  mutable std::unique_ptr<RegexFinder> regex_;
  RegexFinder* Regex(std::string_view text, uint32_t flags) const;
  // The first match in the line at or after x: the plain text's, or the regular expression's.
  int32_t FindInLineBy(RegexFinder* regex, int32_t line, int32_t x, std::string_view text, bool matchCase,
                       bool wholeWord, int32_t* length) const;
};

}  // namespace qm
