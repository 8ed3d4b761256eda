/*
 * Compiles one regular expression with its case and whole-word rules, then finds its matches in a
 * line or fills a replacement from a match's groups. Make hands out a finder only once the pattern
 * has compiled, so Find and Expand dereference the compiled pattern unchecked. Both run the
 * matcher's walk with a callback that answers true to go on and false to stop.
 */
#include "editor/view_model/find_regex.h"

#include <algorithm>

#include "replace/replacement.h"

namespace qm {

// condition_ is declared before matcher_ and so exists when the matcher is built from it; keep
// that order of the members.
RegexFinder::RegexFinder(bool matchCase, bool wholeWord) : matcher_(condition_) {
  condition_.RegEx = 1;
  condition_.MachCase = matchCase ? 1 : 0;
  condition_.WholeWord = wholeWord ? 1 : 0;
  condition_.NoLineCmt = 0;
  condition_.NoBlockCmt = 0;
}

std::unique_ptr<RegexFinder> RegexFinder::Make(std::string_view pattern, bool matchCase, bool wholeWord,
                                               std::string* error) {
  std::unique_ptr<RegexFinder> finder(new RegexFinder(matchCase, wholeWord));
  finder->pattern_.assign(pattern);
  const BuildResult built = finder->condition_.SetSearchText(pattern);
  if (!built || !finder->condition_.searchPattern) {
    if (error != nullptr) *error = built.message;
    return nullptr;
  }
  return finder;
}

bool RegexFinder::Is(std::string_view pattern, bool matchCase, bool wholeWord) const {
  return pattern_ == pattern && (condition_.MachCase != 0) == matchCase && (condition_.WholeWord != 0) == wholeWord;
}

int32_t RegexFinder::Find(std::string_view line, int32_t from, int32_t* length) {
  // The search's own walk: whole word and character boundaries are the pattern's; an empty match
  // finds nothing to show.
  int32_t found = -1;
  matcher_.walker().Walk(*condition_.searchPattern, line, static_cast<size_t>(std::max(from, 0)),
                         [&](const size_t* offsets, uint32_t) {
                           // The first two offsets bound the whole match in bytes: 4 and 7 give
                           // found 4 and length 3, while 4 and 4 is empty and the walk goes on.
                           if (offsets[1] <= offsets[0]) return true;
                           found = static_cast<int32_t>(offsets[0]);
                           if (length != nullptr) *length = static_cast<int32_t>(offsets[1] - offsets[0]);
                           return false;
                         });
  return found;
}

void RegexFinder::Matches(std::string_view line, SpanList& spans) {
  spans.clear();
  matcher_.MatchLine(line, spans);
}

bool RegexFinder::Expand(std::string_view line, int32_t at, std::string_view replacement, std::string& out) {
  const std::optional<Replacement> parsed = Replacement::Parse(replacement, condition_, nullptr);
  if (!parsed || at < 0) return false;
  bool expanded = false;
  matcher_.walker().Walk(*condition_.searchPattern, line, static_cast<size_t>(at),
                         [&](const size_t* offsets, uint32_t pairs) {
                           if (offsets[1] <= offsets[0]) return true;
                           // The walk may first meet a match further on than `at`; it then stops
                           // with false and leaves out untouched.
                           if (offsets[0] == static_cast<size_t>(at)) {
                             out.clear();
                             parsed->Expand(line, offsets, pairs, out);
                             expanded = true;
                           }
                           return false;
                         });
  return expanded;
}

}  // namespace qm
