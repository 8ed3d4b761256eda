// What each match of a search becomes, and a line with its matches replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/matcher.h"
#include "engine/search_condition.h"

namespace qm {

// A plain search text's replacement is taken literally. For a regular expression, $0 … $9 and
// ${N} stand for the match's groups (a group that took no part is empty), ${name} for a named
// group and $$ for a dollar sign; any other "$" is itself.
class Replacement {
 public:
  // Nothing, with the message in error, when the text names a group the pattern does not have.
  static std::optional<Replacement> Parse(std::string_view text, const SearchCondition& condition,
                                          std::string* error);

  // Appends what one match becomes; ovector holds pairs offsets into subject (a group beyond its
  // end is cut at the end).
  void Expand(std::string_view subject, const size_t* ovector, uint32_t pairs, std::string& out) const;
  bool literal() const { return pieces_.size() <= 1 && (pieces_.empty() || pieces_[0].group < 0); }

 private:
  struct Piece {
    std::string text;   // a literal run
    int32_t group = -1; // or a group
  };
  std::vector<Piece> pieces_;
};

// Replaces the matches of one line as the search finds them, empty ones too (x* over axxb gives
// -a--b- with "-", as Perl does): none that starts in a line comment when those are excluded, and
// never the line's break (its LF and a CR before it), which no match holds.
class LineReplacer {
 public:
  LineReplacer(const SearchCondition& condition, const Replacement& replacement);
  // Appends the line, its matches replaced, to out; returns how many matches it replaced.
  int32_t ReplaceLine(std::string_view line, std::string& out);
  // How the walk over the last line's matches ended: short of Complete (the engine gave up) the
  // matches after that point were left as they are, as the search left them unrecorded.
  MatchWalker::Outcome lastOutcome() const { return outcome_; }

 private:
  const SearchCondition& condition_;
  const Replacement& replacement_;
  LineMatcher matcher_;
  MatchWalker::Outcome outcome_ = MatchWalker::Outcome::Complete;
};

// The hit line's text as it will read after the replacement (for a preview).
std::string PreviewReplacement(const SearchCondition& condition, const Replacement& replacement,
                               std::string_view lineText);

}  // namespace qm
