/*
 * Turns a list of masks separated by semicolons into patterns and tests names against them. A
 * wildcard mask becomes tokens holding case keys, matched by a loop that backtracks to the latest
 * star, while a regular expression is compiled once and run by PCRE2. Both the masks and the names
 * are read as characters of the system code page, so a trail byte is not taken for a star or
 * question mark.
 */
#include "engine/name_pattern.h"

#include "engine/matcher.h"
#include "platform/text_util.h"
#include "platform/case_fold.h"
#include "platform/codepage.h"

namespace qm {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

NamePattern NamePattern::Wildcard(std::string_view mask) {
  NamePattern pattern;
  // A blank item of a list ("*.c; ") has always meant every file.
  pattern.everyName_ = mask.empty();
  const CodePage codePage = SystemCodePage();
  for (size_t pos = 0; pos < mask.size();) {
    const size_t length = CharLength(mask, pos, codePage);
    const char c = mask[pos];
    if (length == 1 && c == '*') {
      // Adjacent stars collapse into one token: "a**b" gives three tokens, not four.
      if (pattern.tokens_.empty() || pattern.tokens_.back().kind != Kind::AnyRun) pattern.tokens_.push_back({Kind::AnyRun, 0});
    } else if (length == 1 && c == '?') {
      pattern.tokens_.push_back({Kind::AnyChar, 0});
    } else {
      pattern.tokens_.push_back({Kind::Char, CaseKey(mask, pos, length, codePage)});
    }
    pos += length;
  }
  return pattern;
}

NamePattern NamePattern::Regex(std::shared_ptr<const CompiledPattern> compiled) {
  NamePattern pattern;
  pattern.regex_ = std::move(compiled);
  return pattern;
}

bool NamePattern::Matches(std::string_view name) const {
  if (everyName_) return true;
  if (regex_ != nullptr) {
    // Names are short and matched once each, so a runner per thread is enough.
    thread_local PatternRunner runner;
    // An Error outcome, such as a reached match limit, counts as no match.
    return runner.Find(*regex_, name, 0) == PatternRunner::Outcome::Match;
  }
  // Character by character; a run that fails goes back to the last "*", which takes one more
  // character. That never takes more than names times tokens steps.
  const CodePage codePage = SystemCodePage();
  const size_t count = tokens_.size();
  size_t t = 0, n = 0;
  // SIZE_MAX means no star has been passed yet, so a mismatch then is final.
  size_t starToken = SIZE_MAX, starName = 0;
  while (n < name.size()) {
    if (t < count) {
      const Token& token = tokens_[t];
      if (token.kind == Kind::AnyRun) {
        starToken = t++;
        starName = n;
        continue;
      }
      const size_t length = CharLength(name, n, codePage);
      if (token.kind == Kind::AnyChar || token.key == CaseKey(name, n, length, codePage)) {
        ++t;
        n += length;
        continue;
      }
    }
    if (starToken == SIZE_MAX) return false;
    t = starToken + 1;
    // With "*.c" and "a.c.c", the tokens run out at offset 3 with name left over; the star then
    // grows until the second ".c" matches at the end.
    starName += CharLength(name, starName, codePage);
    n = starName;
  }
  while (t < count && tokens_[t].kind == Kind::AnyRun) ++t;
  // Tokens left over mean the name ended too soon: "a?" fails on "a".
  return t == count;
}

bool BuildMaskList(std::string_view masks, MaskList kind, std::vector<NamePattern>& patterns) {
  patterns.clear();
  for (const std::string& item : SplitList(masks, ';')) {
    const std::string_view mask = Trim(item);
    // An empty mask matches every name, so keeping it here would exclude everything.
    if (kind == MaskList::Exclusions && mask.empty()) continue;
    if (kind != MaskList::Regexes) {
      patterns.push_back(NamePattern::Wildcard(mask));
      continue;
    }
    auto compiled = CompiledPattern::Compile(EscapeDoubleBytes(mask), PatternCase::Insensitive, nullptr);
    if (!compiled) return false;
    patterns.push_back(NamePattern::Regex(std::move(compiled)));
  }
  return true;
}

// An empty list matches nothing.
bool AnyMatches(const std::vector<NamePattern>& patterns, std::string_view name) {
  for (const NamePattern& pattern : patterns)
    if (pattern.Matches(name)) return true;
  return false;
}

}  // namespace qm
