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

namespace qm {

struct MatchSpan {
  int32_t offset = 0;
  int32_t length = 0;
  bool operator==(const MatchSpan&) const = default;
};
using SpanList = std::vector<MatchSpan>;

enum class PatternCase { Insensitive, Sensitive };

class CompiledPattern {
 public:
  // Compiles in byte mode; on failure returns null and sets error to the engine's message.
  static std::shared_ptr<const CompiledPattern> Compile(std::string_view pattern, PatternCase caseMode,
                                                        std::string* error, uint32_t extraOptions = 0);
  ~CompiledPattern();
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  pcre2_real_code_8* code() const { return code_; }
  uint32_t captureCount() const { return captureCount_; }

 private:
  explicit CompiledPattern(pcre2_real_code_8* code);
  pcre2_real_code_8* code_;
  uint32_t captureCount_ = 0;
};

// Builds patternText from Strings[0] and compiles it into searchPattern. A failure leaves the old
// searchPattern in force; its message reads "正規表現不正：\n" and the engine's text.
BuildResult BuildSearchPattern(SearchCondition& condition);

std::string WildcardToRegex(std::string_view text);
std::string EscapeDoubleBytes(std::string_view text);

// Byte offset of the first LineComment in the line (whole characters only), or none.
std::optional<size_t> CommentPosition(const SearchCondition& condition, std::string_view line);

// Limits of one match call. A pattern with several unbounded repeats can backtrack for minutes
// over a long line; the engine gives up at these instead (the JIT counts the match limit too),
// so one call stays in the order of tens of milliseconds.
inline constexpr uint32_t kMatchLimit = 5'000'000;
inline constexpr uint32_t kDepthLimit = 1'000'000;
inline constexpr uint32_t kHeapLimitKb = 64 * 1024;

// Lines longer than this are searched for match starts in windows of this size.
inline constexpr size_t kMatchWindow = 64 * 1024;

// Asked between the match calls within one line, so that a stop or a pause acts inside a long
// line too: false leaves the line.
class MatchInterrupt {
 public:
  virtual bool Continue() = 0;

 protected:
  ~MatchInterrupt() = default;
};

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
  // offsetLimit (for a pattern compiled with PCRE2_USE_OFFSET_LIMIT): the last offset at which
  // a match may start.
  Outcome Find(const CompiledPattern& pattern, std::string_view subject, size_t startOffset,
               uint32_t options = 0, size_t offsetLimit = std::string_view::npos);
  const size_t* ovector() const;
  uint32_t pairCount() const;

  // Caps the backtracking of the next Find calls; 0 restores kMatchLimit. A call that reaches
  // it, or kDepthLimit or kHeapLimitKb, gives Error.
  void SetMatchLimit(uint32_t limit);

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
  explicit LineMatcher(const SearchCondition& condition) : condition_(condition), window_(kMatchWindow) {}
  bool MatchLine(std::string_view line, SpanList& spans);
  PatternRunner& runner() { return runner_; }

  // How the last MatchLine ended. Short of Complete, the matches found before stand.
  enum class Outcome {
    Complete,
    GaveUp,       // the engine reached its limits
    Interrupted,  // the interrupt said no
  };
  Outcome lastOutcome() const { return outcome_; }
  void SetInterrupt(MatchInterrupt* interrupt) { interrupt_ = interrupt; }
  // Lines longer than this are searched window by window (kMatchWindow; tests use less).
  void SetWindow(size_t bytes) { window_ = bytes > 0 ? bytes : 1; }

 private:
  const SearchCondition& condition_;
  PatternRunner runner_;
  Outcome outcome_ = Outcome::Complete;
  MatchInterrupt* interrupt_ = nullptr;
  // The search pattern again, able to stop its search at an offset: a long line is searched for
  // match starts window by window, so that the stop is asked in between. Made at the first long
  // line.
  std::shared_ptr<const CompiledPattern> windowPattern_;
  bool windowPatternFailed_ = false;
  size_t window_;
};

// One-off form of LineMatcher::MatchLine.
bool MatchLine(const SearchCondition& condition, std::string_view line, SpanList& spans);

}  // namespace qm
