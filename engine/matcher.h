// The single matching path: every search text becomes a regular expression run by PCRE2 in byte
// mode (no UTF), JIT-compiled.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/search_condition.h"

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_jit_stack_8;
struct pcre2_real_match_context_8;
struct pcre2_callout_block_8;

namespace qm {

struct MatchSpan {
  int32_t offset = 0;
  int32_t length = 0;
  bool operator==(const MatchSpan&) const = default;
};
using SpanList = std::vector<MatchSpan>;

enum class PatternCase { Insensitive, Sensitive };

// Whether the line matcher checks where each match starts and ends (character boundaries, whole
// word), or every match the engine finds counts.
enum class MatchChecks { None, Ends };

class CompiledPattern {
 public:
  // Compiles in byte mode; on failure returns null and sets error to the engine's message.
  static std::shared_ptr<const CompiledPattern> Compile(std::string_view pattern, PatternCase caseMode,
                                                        std::string* error, uint32_t extraOptions = 0,
                                                        MatchChecks checks = MatchChecks::None);
  ~CompiledPattern();
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  pcre2_real_code_8* code() const { return code_; }
  uint32_t captureCount() const { return captureCount_; }
  MatchChecks checks() const { return checks_; }

 private:
  CompiledPattern(pcre2_real_code_8* code, MatchChecks checks);
  pcre2_real_code_8* code_;
  uint32_t captureCount_ = 0;
  MatchChecks checks_;
};

// Builds patternText from Strings[0] and compiles it into searchPattern. A failure leaves the old
// searchPattern in force; its message reads "正規表現不正：\n" and the engine's text.
// patternText finds every line that can hold a match (the scanner looks for candidate lines with
// it; under UTF-8 it holds the other case forms of the characters when case is ignored);
// searchPattern adds what only the line matcher decides: a match must start and end on character
// boundaries of the code page, stand as a whole word when WholeWord is on, and in 932 a
// double-byte character matches only itself when case is ignored.
BuildResult BuildSearchPattern(SearchCondition& condition);

std::string WildcardToRegex(std::string_view text);
// Every multi-byte character as the \x escapes of its bytes (between \E and \Q inside \Q...\E).
std::string EscapeDoubleBytes(std::string_view text);

// Byte offset of the first LineComment in the line (whole characters only), or none.
std::optional<size_t> CommentPosition(const SearchCondition& condition, std::string_view line);

// Runs one compiled pattern over subjects with match state of its own, so it allocates nothing
// per call. One per thread.
class PatternRunner {
 public:
  PatternRunner();
  ~PatternRunner();
  PatternRunner(const PatternRunner&) = delete;
  PatternRunner& operator=(const PatternRunner&) = delete;

  enum class Outcome { Match, NoMatch, Error };
  // One match of pattern in subject starting the search at startOffset. On Match, ovector()
  // holds 2 * (captures + 1) offsets.
  Outcome Find(const CompiledPattern& pattern, std::string_view subject, size_t startOffset,
               uint32_t options = 0);
  const size_t* ovector() const;
  uint32_t pairCount() const;

  // Caps the backtracking of the next Find calls; 0 restores the engine's default.
  void SetMatchLimit(uint32_t limit);

  // Called at the callouts of the next Find calls; a non-zero result fails the match there and
  // lets the engine backtrack.
  using Callout = int (*)(pcre2_callout_block_8* block, void* data);
  void SetCallout(Callout callout, void* data);

 private:
  void EnsureCapacity(const CompiledPattern& pattern);
  pcre2_real_match_data_8* matchData_ = nullptr;
  uint32_t matchDataPairs_ = 0;
  pcre2_real_jit_stack_8* jitStack_ = nullptr;
  pcre2_real_match_context_8* context_ = nullptr;
};

// Tests one line with the condition's search pattern and comment rule; spans receives the
// recorded matches, left to right.
class LineMatcher {
 public:
  explicit LineMatcher(const SearchCondition& condition) : condition_(condition) {}
  bool MatchLine(std::string_view line, SpanList& spans);
  PatternRunner& runner() { return runner_; }
  // For a caller that walks the non-empty matches itself (the replacer): the runner with the end
  // check MatchLine uses, and MatchLine's judgement of where a match starts and ends, so both
  // take exactly the same matches.
  PatternRunner& PrepareWalk();
  bool Accepts(std::string_view line, size_t start, size_t end) const;

 private:
  static int EndCallout(pcre2_callout_block_8* block, void* data);
  bool StartsWell(std::string_view line, size_t pos) const;
  bool EndsWell(std::string_view line, size_t pos) const;

  const SearchCondition& condition_;
  PatternRunner runner_;
  // An empty match can still make the line a hit; once one has, or when only spans count, the
  // callout refuses empty matches and the engine goes on to a non-empty one by itself.
  bool acceptEmpty_ = true;
};

// Whole word: ASCII letters, digits and the underscore are word characters; a multi-byte
// character is none, whatever its bytes.
bool IsWordByte(unsigned char byte);
// pos is the end of the text or the start of a character of the system code page.
bool IsCharBoundary(std::string_view text, size_t pos);

// One-off form of LineMatcher::MatchLine.
bool MatchLine(const SearchCondition& condition, std::string_view line, SpanList& spans);

}  // namespace qm
