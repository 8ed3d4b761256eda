// The single matching path: every search text becomes a regular expression run by PCRE2 with
// JIT over characters, with its meaning in UTF mode, in every code page: under UTF-8 over the line
// itself, in 932 and 1252 over the line converted to UTF-8, its spans mapped back to the bytes of
// the line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/search_condition.h"
#include "platform/codepage.h"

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

// What the scanner may use to pass over lines that cannot match: expression is the search
// pattern in UTF-8 as it is compiled, without the whole-word check around it (it matches every
// line the pattern does, and perhaps more); literal, when not empty, is a run of bytes of the code
// page that every matching line holds.
struct ScanFilter {
  std::string expression;
  std::string literal;
};

class CompiledPattern {
 public:
  // Compiles in byte mode (the file masks); on failure returns null and sets error to the
  // engine's message.
  static std::shared_ptr<const CompiledPattern> Compile(std::string_view pattern, PatternCase caseMode,
                                                        std::string* error, uint32_t extraOptions = 0);
  // Compiles a UTF-8 pattern in UTF mode, with Unicode properties, invalid UTF-8 never matching,
  // to run over lines of codePage.
  static std::shared_ptr<const CompiledPattern> CompileUtf(std::string_view pattern, PatternCase caseMode,
                                                           CodePage codePage, std::string* error,
                                                           ScanFilter filter = {}, uint32_t extraOptions = 0);
  ~CompiledPattern();
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  pcre2_real_code_8* code() const { return code_; }
  uint32_t captureCount() const { return captureCount_; }
  // Compiled with PCRE2_USE_OFFSET_LIMIT: a search can be told where match starts end.
  bool limitsOffset() const { return limitsOffset_; }
  // UTF mode: subjects are UTF-8, converted from codePage() when that is not UTF-8.
  bool utf() const { return utf_; }
  CodePage codePage() const { return codePage_; }
  const ScanFilter& filter() const { return filter_; }
  // The pattern holds \G, which a search window by window would move.
  bool usesSearchStart() const { return usesSearchStart_; }

 private:
  CompiledPattern(pcre2_real_code_8* code, bool utf, CodePage codePage, ScanFilter filter);
  pcre2_real_code_8* code_;
  uint32_t captureCount_ = 0;
  bool limitsOffset_ = false;
  bool utf_ = false;
  bool usesSearchStart_ = false;
  CodePage codePage_;
  ScanFilter filter_;
};

// Builds patternText from Strings[0] and compiles it into searchPattern. A failure leaves the old
// searchPattern in force; its message reads "正規表現不正：\n" and the engine's text.
// patternText is the expression in the code page (a plain text with its wildcards made a regular
// expression). searchPattern adds the whole-word check (no letter, digit or underscore of any
// script on either side) and the case rule of platform/case_fold.h for the characters written as
// themselves outside a class.
BuildResult BuildSearchPattern(SearchCondition& condition);

// A regular expression of the code page as the search compiles it (the case rule, whole word);
// on failure null, and error holds the engine's message. For a find that offers regular
// expressions, as the search does.
std::shared_ptr<const CompiledPattern> CompileExpression(std::string_view text, PatternCase caseMode, bool wholeWord,
                                                         std::string* error);

// A plain text (no wildcards) as a pattern of the same meaning: the editor's find.
std::shared_ptr<const CompiledPattern> CompilePlainText(std::string_view text, PatternCase caseMode, bool wholeWord);

std::string WildcardToRegex(std::string_view text);
// Every multi-byte character as the \x escapes of its bytes (between \E and \Q inside \Q...\E):
// a byte-mode pattern (the file masks) then never takes a trail byte for a character.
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
  // offsetLimit (for a pattern that limitsOffset()): the last offset at which a match may start.
  Outcome Find(const CompiledPattern& pattern, std::string_view subject, size_t startOffset,
               uint32_t options = 0, size_t offsetLimit = std::string_view::npos);
  const size_t* ovector() const;
  uint32_t pairCount() const;
  // Where the last match began, before a \K moved its reported start.
  size_t startChar() const;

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

// A reference to something callable, for callbacks that must not allocate.
template <class Signature>
class FunctionRef;
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
  FunctionRef(F&& f)  // NOLINT: implicit, like a function pointer
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* object, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
        }) {}
  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

// The one walk over the matches of a pattern in a text, as Perl's global match goes: left to
// right, an empty match is allowed where the previous match ended, after an empty match a
// non-empty one is tried at the same place before moving on by one character, and a \K that
// reports a start beyond the end never moves the walk backwards. The search, the replace and the
// editor's find take their matches from it. One per thread; it allocates only when a line is
// longer than any before.
class MatchWalker {
 public:
  enum class Outcome {
    Complete,
    GaveUp,       // the engine reached its limits
    Interrupted,  // the interrupt said no
  };
  // Called for each match with 2 * pairs offsets into the walked text (PCRE2_UNSET, all bits
  // set, for a group that took no part); false ends the walk.
  using Visit = FunctionRef<bool(const size_t* offsets, uint32_t pairs)>;

  // text is a line without its line end, in the pattern's code page; matches start at or after
  // from (moved on to a character start).
  Outcome Walk(const CompiledPattern& pattern, std::string_view text, size_t from, Visit visit);

  void SetInterrupt(MatchInterrupt* interrupt) { interrupt_ = interrupt; }
  // A text longer than this (kMatchWindow; tests use less) is searched window by window for
  // where a match starts (the match itself may reach to the text's end): the same matches, with
  // the interrupt asked between the windows.
  void SetWindow(size_t bytes) { window_ = bytes > 0 ? bytes : 1; }
  PatternRunner& runner() { return runner_; }

 private:
  PatternRunner runner_;
  MatchInterrupt* interrupt_ = nullptr;
  size_t window_ = kMatchWindow;
  std::string converted_;
  std::vector<uint32_t> origin_;
  std::vector<size_t> mapped_;
};

// The line without its line end (LF, or CR LF): the subject of every match.
std::string_view WithoutLineEnd(std::string_view line);

// Tests one line with the condition's search pattern and comment rule; spans receives the
// recorded matches, left to right.
class LineMatcher {
 public:
  explicit LineMatcher(const SearchCondition& condition) : condition_(condition) {}
  bool MatchLine(std::string_view line, SpanList& spans);
  MatchWalker& walker() { return walker_; }

  using Outcome = MatchWalker::Outcome;
  // How the last MatchLine ended. Short of Complete, the matches found before stand.
  Outcome lastOutcome() const { return outcome_; }
  void SetInterrupt(MatchInterrupt* interrupt) { walker_.SetInterrupt(interrupt); }
  void SetWindow(size_t bytes) { walker_.SetWindow(bytes); }

 private:
  const SearchCondition& condition_;
  MatchWalker walker_;
  Outcome outcome_ = Outcome::Complete;
};

// pos is the end of the text or the start of a character of the system code page.
bool IsCharBoundary(std::string_view text, size_t pos);

// One-off form of LineMatcher::MatchLine.
bool MatchLine(const SearchCondition& condition, std::string_view line, SpanList& spans);

}  // namespace qm
