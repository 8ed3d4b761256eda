// The editor's find with a regular expression: the pattern compiled and its matches walked as
// the search does it (engine/matcher.h: characters, case rule, whole word, the one match walk),
// so a line the search lists shows the same matches in the editor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/matcher.h"
#include "engine/search_condition.h"

namespace qm {

class RegexFinder {
 public:
  // Null, with the search's message ("正規表現不正：\n" and the engine's text) in error, when the
  // pattern does not compile.
  static std::unique_ptr<RegexFinder> Make(std::string_view pattern, bool matchCase, bool wholeWord,
                                           std::string* error);
  bool Is(std::string_view pattern, bool matchCase, bool wholeWord) const;

  // The first non-empty match that starts at or after from; -1 if none. length gets its length.
  int32_t Find(std::string_view line, int32_t from, int32_t* length);
  // Every match of the line, left to right, as the search records them.
  void Matches(std::string_view line, SpanList& spans);
  // What the match that starts at `at` becomes with the groups of replacement ($1, ${name}, $$);
  // false when no match starts there or the replacement names a group the pattern lacks.
  bool Expand(std::string_view line, int32_t at, std::string_view replacement, std::string& out);

 private:
  explicit RegexFinder(bool matchCase, bool wholeWord);

  SearchCondition condition_;
  LineMatcher matcher_;
  std::string pattern_;
};

}  // namespace qm
