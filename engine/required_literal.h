// A run of bytes that every match of a pattern must contain, and a fast search for it. Lines
// without it cannot match, so a scan tests only the lines where it occurs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The longest literal run that the top level of the expression (UTF-8, in PCRE2's UTF mode)
// requires, or none when the expression is not simple enough to tell (alternatives, inline
// options, \Q...\E, ...). Compiled caseless, a character with other case forms than the ASCII
// ones a caseless byte search knows ends a run.
std::optional<std::string> RequiredLiteral(std::string_view pattern, bool caseless = false);

// Inside a character class, where a POSIX class such as [:alpha:] that starts at pos ("[" and
// ":", "." or "=") ends: the position after its closing ":]". By the engine's own rule the
// terminator and "]" must come before any "]" or another "[:"; npos when they do not, and the "["
// is then a member of its own.
size_t PosixClassEnd(std::string_view pattern, size_t pos);

class LiteralFinder {
 public:
  LiteralFinder(std::string literal, bool ignoreCase);

  // Offset of the first occurrence at or after from, or npos.
  size_t Find(std::string_view text, size_t from) const;
  const std::string& literal() const { return literal_; }

 private:
  bool MatchesAt(const char* at) const;
  size_t FindSse2(const char* base, size_t pos, size_t last) const;
  size_t FindAvx2(const char* base, size_t pos, size_t last) const;

  std::string literal_;
  std::string folded_;  // lower-cased when ignoring case
  bool ignoreCase_;
  // Two bytes of the literal, chosen for rarity, looked for side by side.
  size_t first_ = 0, second_ = 0;
  bool avx2_ = false;
};

}  // namespace qm
