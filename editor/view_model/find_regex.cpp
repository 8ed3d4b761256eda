#include "editor/view_model/find_regex.h"

#include <algorithm>

#include "replace/replacement.h"

namespace qm {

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
  PatternRunner& runner = matcher_.PrepareWalk();
  size_t start = static_cast<size_t>(std::max(from, 0));
  while (start <= line.size()) {
    if (runner.Find(*condition_.searchPattern, line, start) != PatternRunner::Outcome::Match) return -1;
    const size_t* ov = runner.ovector();
    // An empty match finds nothing to show; one inside a character or beside a word character
    // (whole word) is none: on from the next byte, as the search goes.
    if (ov[1] > ov[0] && matcher_.Accepts(line, ov[0], ov[1])) {
      if (length != nullptr) *length = static_cast<int32_t>(ov[1] - ov[0]);
      return static_cast<int32_t>(ov[0]);
    }
    start = std::max(start, ov[0]) + 1;
  }
  return -1;
}

void RegexFinder::Matches(std::string_view line, SpanList& spans) {
  spans.clear();
  matcher_.MatchLine(line, spans);
}

bool RegexFinder::Expand(std::string_view line, int32_t at, std::string_view replacement, std::string& out) {
  const std::optional<Replacement> parsed = Replacement::Parse(replacement, condition_, nullptr);
  if (!parsed) return false;
  int32_t length = 0;
  if (Find(line, at, &length) != at) return false;
  // Find left the match's groups in the runner.
  PatternRunner& runner = matcher_.runner();
  out.clear();
  parsed->Expand(line, runner.ovector(), runner.pairCount(), out);
  return true;
}

}  // namespace qm
