#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/matcher.h"

#include <pcre2.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/required_literal.h"
#include "platform/text_util.h"
#include "platform/case_fold.h"
#include "platform/codepage.h"
#include "platform/ui_text.h"

namespace qm {

std::shared_ptr<const CompiledPattern> CompiledPattern::Compile(std::string_view pattern, PatternCase caseMode,
                                                                std::string* error, uint32_t extraOptions,
                                                                MatchChecks checks) {
  uint32_t options = extraOptions;
  if (caseMode == PatternCase::Insensitive) options |= PCRE2_CASELESS;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                   &errorCode, &errorOffset, nullptr);
  if (code == nullptr) {
    if (error != nullptr) {
      PCRE2_UCHAR buffer[256];
      const int length = pcre2_get_error_message(errorCode, buffer, sizeof buffer);
      *error = length > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length)) : "";
      *error += Format(" (offset %zu)", static_cast<size_t>(errorOffset));
    }
    return nullptr;
  }
  // Without JIT (an unusual build or no executable memory) the interpreter runs the pattern.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return std::shared_ptr<const CompiledPattern>(new CompiledPattern(code, checks));
}

CompiledPattern::CompiledPattern(pcre2_code* code, MatchChecks checks) : code_(code), checks_(checks) {
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captureCount_);
  uint32_t options = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_ARGOPTIONS, &options);
  limitsOffset_ = (options & PCRE2_USE_OFFSET_LIMIT) != 0;
}

CompiledPattern::~CompiledPattern() { pcre2_code_free(code_); }

PatternRunner::PatternRunner() {
  context_ = pcre2_match_context_create(nullptr);
  jitStack_ = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
  if (context_ != nullptr && jitStack_ != nullptr) pcre2_jit_stack_assign(context_, nullptr, jitStack_);
  if (context_ != nullptr) {
    pcre2_set_match_limit(context_, kMatchLimit);
    pcre2_set_depth_limit(context_, kDepthLimit);
    pcre2_set_heap_limit(context_, kHeapLimitKb);
  }
}

PatternRunner::~PatternRunner() {
  pcre2_match_data_free(matchData_);
  pcre2_jit_stack_free(jitStack_);
  pcre2_match_context_free(context_);
}

void PatternRunner::SetMatchLimit(uint32_t limit) {
  if (context_ != nullptr) pcre2_set_match_limit(context_, limit == 0 ? kMatchLimit : limit);
}

void PatternRunner::SetCallout(Callout callout, void* data) {
  if (context_ != nullptr) pcre2_set_callout(context_, callout, data);
}

void PatternRunner::EnsureCapacity(const CompiledPattern& pattern) {
  const uint32_t pairs = pattern.captureCount() + 1;
  if (matchData_ != nullptr && matchDataPairs_ >= pairs) return;
  pcre2_match_data_free(matchData_);
  matchData_ = pcre2_match_data_create(pairs, nullptr);
  matchDataPairs_ = pairs;
}

PatternRunner::Outcome PatternRunner::Find(const CompiledPattern& pattern, std::string_view subject,
                                           size_t startOffset, uint32_t options, size_t offsetLimit) {
  EnsureCapacity(pattern);
  if (matchData_ == nullptr) return Outcome::Error;
  if (offsetLimit != std::string_view::npos) {
    pcre2_set_offset_limit(context_, offsetLimit);
    const Outcome outcome = Find(pattern, subject, startOffset, options);
    pcre2_set_offset_limit(context_, PCRE2_UNSET);
    return outcome;
  }
  const auto* data = reinterpret_cast<PCRE2_SPTR>(subject.data());
  int rc = pcre2_match(pattern.code(), data, subject.size(), startOffset, options, matchData_, context_);
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    // The interpreter keeps its backtracking on the heap and gets further.
    rc = pcre2_match(pattern.code(), data, subject.size(), startOffset, options | PCRE2_NO_JIT, matchData_,
                     context_);
  }
  if (rc >= 0) return Outcome::Match;
  return rc == PCRE2_ERROR_NOMATCH ? Outcome::NoMatch : Outcome::Error;
}

const size_t* PatternRunner::ovector() const { return pcre2_get_ovector_pointer(matchData_); }

uint32_t PatternRunner::pairCount() const { return pcre2_get_ovector_count(matchData_); }

std::string WildcardToRegex(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharLength(text, pos);
    if (length > 1) {
      out.append(text.substr(pos, length));
    } else {
      const char c = text[pos];
      switch (c) {
        case '\\': case '$': case '(': case ')': case '+': case '.': case '[': case ']':
        case '^': case '{': case '}': case '|': case '/':
          out += '\\';
          out += c;
          break;
        case '*': out += ".*"; break;
        case '?': out += '.'; break;
        default: out += c; break;
      }
    }
    pos += length;
  }
  return out;
}

namespace {

// The callout after the search pattern in searchPattern; a user's own callouts have other numbers
// or none and pass.
constexpr uint32_t kEndCallout = 254;

bool IsAsciiLetter(unsigned char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

// Writes a regular expression for the engine in byte mode: every multi-byte character becomes
// the \x escapes of its bytes (a Shift-JIS trail byte can look like "\" or "["). Given a case
// mode, a literal character outside a class where case is ignored (by the mode or an inline
// (?i)) is written to match as the case-folding rule says: in 932 a trail byte that is an ASCII
// letter stays case-sensitive (ア, 83 41, is not ヂ, 83 61); under UTF-8 a character with other
// case forms becomes a group of their byte sequences, (?:\xC3\xA9|\xC3\x89) for é. Classes,
// comments and verbs keep the plain escapes. Within \Q...\E the escapes are written between \E
// and \Q, where they are escapes again.
class PatternWriter {
 public:
  // Without a case mode every character gets the plain escapes.
  PatternWriter(std::string_view text, CodePage codePage, std::optional<PatternCase> caseMode)
      : text_(text), codePage_(codePage), caseRule_(caseMode.has_value()) {
    scope_.caseless = caseMode == PatternCase::Insensitive;
  }

  std::string Write() {
    out_.reserve(text_.size() * 2);
    for (pos_ = 0; pos_ < text_.size();) {
      const size_t length = CharLength(text_, pos_, codePage_);
      if (length > 1) {
        WriteCharacter(pos_, length, !inClass_);
        pos_ += length;
      } else if (quoted_) {
        if (At(pos_) == '\\' && At(pos_ + 1) == 'E') quoted_ = false;
        Copy(quoted_ ? 1 : 2);
      } else if (At(pos_) == '\\') {
        WriteEscape();
      } else if (inClass_) {
        WriteInClass();
      } else {
        WriteOutsideClass();
      }
    }
    return std::move(out_);
  }

 private:
  struct Scope {
    bool caseless = false;
    bool extended = false;
  };

  char At(size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }
  bool IsOneByte(size_t pos) const { return pos < text_.size() && CharLength(text_, pos, codePage_) == 1; }

  void Copy(size_t bytes) {
    bytes = std::min(bytes, text_.size() - pos_);
    out_.append(text_.substr(pos_, bytes));
    pos_ += bytes;
  }

  void WriteBytes(size_t pos, size_t length, bool keepTrailCase) {
    for (size_t i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(text_[pos + i]);
      if (keepTrailCase && i > 0 && IsAsciiLetter(byte)) out_ += Format("(?-i:\\x%02X)", byte);
      else out_ += Format("\\x%02X", byte);
    }
  }

  // literal: the character stands for itself outside a class, comment or verb.
  void WriteCharacter(size_t pos, size_t length, bool literal) {
    if (quoted_) out_ += "\\E";
    const bool folds = caseRule_ && literal && scope_.caseless;
    if (folds && codePage_ == CodePage::Utf8) {
      CaseForms(text_, pos, length, codePage_, forms_);
      if (forms_.size() > 1) {
        out_ += "(?:";
        for (size_t i = 0; i < forms_.size(); ++i) {
          if (i > 0) out_ += '|';
          for (char byte : forms_[i]) out_ += Format("\\x%02X", static_cast<unsigned char>(byte));
        }
        out_ += ')';
      } else {
        WriteBytes(pos, length, false);
      }
    } else {
      // The group holds the trail byte alone, so a quantifier after the character still applies
      // to it only, as it does with case.
      WriteBytes(pos, length, folds && codePage_ == CodePage::ShiftJis);
    }
    if (quoted_) out_ += "\\Q";
  }

  void WriteEscape() {
    if (pos_ + 1 >= text_.size()) return Copy(1);
    if (!IsOneByte(pos_ + 1)) {
      // A backslash before a multi-byte character makes its bytes literal: the character itself.
      const size_t length = CharLength(text_, pos_ + 1, codePage_);
      WriteCharacter(pos_ + 1, length, !inClass_);
      pos_ += 1 + length;
      return;
    }
    const char e = At(pos_ + 1);
    if (e == 'Q') quoted_ = true;
    // \c takes the next character as its own, whatever it is.
    Copy(e == 'c' && IsOneByte(pos_ + 2) ? 3 : 2);
  }

  void WriteInClass() {
    const char c = At(pos_);
    if (c == ']') inClass_ = false;
    // A POSIX class such as [:alpha:] ends with its own "]".
    if (const size_t end = PosixClassEnd(text_, pos_); end != std::string_view::npos) return Copy(end - pos_);
    Copy(1);
  }

  // Copies up to and including the byte `last`, with the plain escapes for multi-byte characters.
  void CopyThrough(char last) {
    while (pos_ < text_.size()) {
      const size_t length = CharLength(text_, pos_, codePage_);
      if (length > 1) {
        WriteBytes(pos_, length, false);
        pos_ += length;
        continue;
      }
      const char c = At(pos_);
      Copy(1);
      if (c == last) return;
    }
  }

  void WriteOutsideClass() {
    const char c = At(pos_);
    if (c == '[') {
      inClass_ = true;
      Copy(1);
      // A "]" first in the class (after a "^") is a member, not its end.
      if (At(pos_) == '^') Copy(1);
      if (At(pos_) == ']') Copy(1);
      return;
    }
    if (c == '#' && scope_.extended) return CopyThrough('\n');
    if (c == ')') {
      if (!scopes_.empty()) {
        scope_ = scopes_.back();
        scopes_.pop_back();
      }
      return Copy(1);
    }
    if (c != '(') return Copy(1);
    if (At(pos_ + 1) == '*' || (At(pos_ + 1) == '?' && At(pos_ + 2) == '#')) return CopyThrough(')');
    if (At(pos_ + 1) == '?') {
      // Option letters, then ")" for the rest of the group or ":" for a group of their own.
      Scope next = scope_;
      bool on = true;
      size_t j = pos_ + 2;
      for (; j < text_.size() && text_[j] != '\0' && std::strchr("imnsxJU^-", text_[j]) != nullptr; ++j) {
        const char option = text_[j];
        if (option == '-') on = false;
        else if (option == '^') next = Scope{};
        else if (option == 'i') next.caseless = on;
        else if (option == 'x') next.extended = on;
      }
      if (At(j) == ')' || At(j) == ':') {
        if (At(j) == ':') scopes_.push_back(scope_);
        scope_ = next;
        return Copy(j + 1 - pos_);
      }
    }
    scopes_.push_back(scope_);
    Copy(1);
  }

  std::string_view text_;
  CodePage codePage_;
  bool caseRule_;
  std::string out_;
  size_t pos_ = 0;
  bool inClass_ = false, quoted_ = false;
  Scope scope_;
  std::vector<Scope> scopes_;
  std::vector<std::string> forms_;
};

MatchChecks ChecksFor(const SearchCondition& condition, std::string_view text) {
  if (condition.WholeWord) return MatchChecks::Ends;
  switch (SystemCodePage()) {
    case CodePage::Western: return MatchChecks::None;
    case CodePage::ShiftJis: return MatchChecks::Ends;
    case CodePage::Utf8: break;
  }
  // UTF-8 synchronises itself: a plain text of whole characters without wildcards matches only
  // where characters start and end, so checking would refuse nothing.
  if (condition.RegEx) return MatchChecks::Ends;
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const size_t length = CharLength(text, pos, CodePage::Utf8);
    if (byte == '*' || byte == '?' || (length == 1 && byte >= 0x80)) return MatchChecks::Ends;
    pos += length;
  }
  return MatchChecks::None;
}

}  // namespace

bool IsWordByte(unsigned char byte) {
  return IsAsciiLetter(byte) || (byte >= '0' && byte <= '9') || byte == '_';
}

bool IsCharBoundary(std::string_view text, size_t pos) {
  if (pos == 0 || pos >= text.size()) return true;
  switch (SystemCodePage()) {
    case CodePage::Western:
      return true;
    case CodePage::Utf8:
      // No valid sequence holds anything but continuation bytes after its first byte.
      if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return true;
      break;
    case CodePage::ShiftJis:
      // A byte that cannot lead ends a character.
      if (!IsShiftJisLead(static_cast<unsigned char>(text[pos - 1]))) return true;
      break;
  }
  return SnapToCharStart(text, pos) == pos;
}

std::string EscapeDoubleBytes(std::string_view text) {
  return PatternWriter(text, SystemCodePage(), std::nullopt).Write();
}

BuildResult BuildSearchPattern(SearchCondition& condition) {
  if (condition.Strings.empty()) return {};
  const std::string& typed = condition.Strings.front();
  const std::string text = condition.RegEx ? typed : WildcardToRegex(typed);
  condition.patternText = EscapeDoubleBytes(text);
  const PatternCase caseMode = condition.MachCase ? PatternCase::Sensitive : PatternCase::Insensitive;
  const MatchChecks checks = ChecksFor(condition, typed);
  // The text as written is compiled first, so that an error names the user's own pattern.
  std::string error;
  // The line pattern can be told where match starts end, for long lines (see MatchLine).
  auto compiled = CompiledPattern::Compile(condition.patternText, caseMode, &error, PCRE2_USE_OFFSET_LIMIT, checks);
  if (!compiled) return {false, UiText(QM_TRANSLATE_NOOP("QmText", "正規表現不正：\n")) + error};
  const std::string lineText = PatternWriter(text, SystemCodePage(), caseMode).Write();
  // A pattern that the callout breaks (a trailing comment in extended mode, a verb that must stand
  // first) goes without it: MatchLine checks the ends of every match all the same, it only cannot
  // make the engine try a shorter or longer match at the same start.
  const std::string withCallout =
      checks == MatchChecks::Ends ? "(?:" + lineText + Format(")(?C%u)", kEndCallout) : lineText;
  for (const std::string* candidate : {&withCallout, &lineText}) {
    if (*candidate == condition.patternText) break;
    if (auto line = CompiledPattern::Compile(*candidate, caseMode, nullptr, PCRE2_USE_OFFSET_LIMIT, checks)) {
      compiled = std::move(line);
      // The scanner's filter must pass every line this pattern matches. Under UTF-8 the case
      // forms widen the pattern, so the filter takes them along; in 932 the plain escapes are
      // already the wider pattern.
      if (SystemCodePage() == CodePage::Utf8) condition.patternText = lineText;
      break;
    }
  }
  condition.searchPattern = std::move(compiled);
  return {};
}

std::optional<size_t> CommentPosition(const SearchCondition& condition, std::string_view line) {
  const std::string& marker = condition.LineComment;
  if (marker.empty()) return 0;
  for (size_t pos = 0; pos + marker.size() <= line.size(); pos = CharNext(line, pos)) {
    if (line.compare(pos, marker.size(), marker) == 0) return pos;
  }
  return std::nullopt;
}

bool LineMatcher::StartsWell(std::string_view line, size_t pos) const {
  if (!IsCharBoundary(line, pos)) return false;
  return !condition_.WholeWord || pos == 0 || !IsWordByte(static_cast<unsigned char>(line[pos - 1])) ||
         !IsCharBoundary(line, pos - 1);
}

bool LineMatcher::EndsWell(std::string_view line, size_t pos) const {
  if (!IsCharBoundary(line, pos)) return false;
  return !condition_.WholeWord || pos >= line.size() || !IsWordByte(static_cast<unsigned char>(line[pos]));
}

int LineMatcher::EndCallout(pcre2_callout_block* block, void* data) {
  if (block->callout_number != kEndCallout) return 0;
  const auto* self = static_cast<const LineMatcher*>(data);
  if (block->current_position == block->start_match && !self->acceptEmpty_) return 1;
  const std::string_view line(reinterpret_cast<const char*>(block->subject), block->subject_length);
  return self->EndsWell(line, block->current_position) ? 0 : 1;
}

namespace {

// \G holds at the start of each search, which searching window by window would move.
bool UsesSearchStart(std::string_view pattern) {
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '\\') continue;
    if (pattern[i + 1] == 'G') return true;
    ++i;  // the escaped character
  }
  return false;
}

}  // namespace

PatternRunner& LineMatcher::PrepareWalk() {
  const CompiledPattern* pattern = condition_.searchPattern.get();
  if (pattern != nullptr && pattern->checks() == MatchChecks::Ends) runner_.SetCallout(&LineMatcher::EndCallout, this);
  acceptEmpty_ = false;
  return runner_;
}

bool LineMatcher::Accepts(std::string_view line, size_t start, size_t end) const {
  const CompiledPattern* pattern = condition_.searchPattern.get();
  if (pattern == nullptr || pattern->checks() != MatchChecks::Ends) return true;
  return start <= end && StartsWell(line, start) && EndsWell(line, end);
}

bool LineMatcher::MatchLine(std::string_view line, SpanList& spans) {
  spans.clear();
  outcome_ = Outcome::Complete;
  if (line.empty()) return false;
  // A plug-in search whose text never compiled has no pattern: nothing matches.
  const CompiledPattern* pattern = condition_.searchPattern.get();
  if (pattern == nullptr) return false;
  const bool checked = pattern->checks() == MatchChecks::Ends;
  if (checked) runner_.SetCallout(&LineMatcher::EndCallout, this);
  acceptEmpty_ = !condition_.NoLineCmt;

  bool matched = false;
  bool commentKnown = false;
  std::optional<size_t> comment;
  int64_t prevOffset = -1, prevLength = -1;
  size_t start = 0;
  uint32_t options = 0;
  // A long line is searched window by window for where a match starts: the same matches, with
  // the interrupt asked between the windows.
  const bool windowed =
      line.size() > window_ && pattern->limitsOffset() && !UsesSearchStart(condition_.patternText);
  bool first = true;
  while (start <= line.size()) {
    if (!first && interrupt_ != nullptr && !interrupt_->Continue()) {
      outcome_ = Outcome::Interrupted;
      break;
    }
    first = false;
    const size_t windowEnd = windowed ? std::min(start + window_ - 1, line.size()) : std::string_view::npos;
    const auto outcome = runner_.Find(*pattern, line, start, options, windowEnd);
    if (outcome != PatternRunner::Outcome::Match) {
      if (options != 0 && start < line.size() && outcome == PatternRunner::Outcome::NoMatch) {
        // No non-empty match at an empty match's place: move on by one byte.
        options = 0;
        ++start;
        continue;
      }
      if (windowed && outcome == PatternRunner::Outcome::NoMatch && windowEnd < line.size()) {
        start = windowEnd + 1;  // no match starts in this window
        continue;
      }
      if (outcome == PatternRunner::Outcome::Error) outcome_ = Outcome::GaveUp;
      break;
    }
    const size_t* ov = runner_.ovector();
    const size_t matchStart = ov[0], matchEnd = ov[1];
    // The callout has judged the end already (unless the pattern could not carry it); a start
    // inside a character or after a word character is no match there, so the search goes on
    // from the next byte, as the engine itself moves on.
    // An empty match once the line is a hit decides nothing and needs no check.
    const bool decides = matchStart < matchEnd || acceptEmpty_;
    if (checked && decides && matchStart <= matchEnd &&
        (!StartsWell(line, matchStart) || !EndsWell(line, matchEnd))) {
      options = 0;
      start = std::max(start, matchStart) + 1;
      continue;
    }
    matched = true;
    acceptEmpty_ = false;
    if (condition_.NoLineCmt && !commentKnown) {
      comment = CommentPosition(condition_, line);
      commentKnown = true;
    }
    const uint32_t pairs = pattern->captureCount() + 1;
    for (uint32_t i = 0; i < pairs; ++i) {
      if (ov[2 * i] == PCRE2_UNSET || ov[2 * i + 1] <= ov[2 * i]) continue;
      const int64_t offset = static_cast<int64_t>(ov[2 * i]);
      const int64_t length = static_cast<int64_t>(ov[2 * i + 1] - ov[2 * i]);
      if (offset == prevOffset && length == prevLength) continue;
      if (prevOffset + prevLength >= offset + length) continue;
      prevOffset = offset;
      prevLength = length;
      if (comment && static_cast<size_t>(offset) >= *comment) continue;
      // A span holds 32-bit offsets; one that would not fit is not recorded as a wrong one.
      if (offset + length > INT32_MAX) continue;
      spans.push_back({static_cast<int32_t>(offset), static_cast<int32_t>(length)});
    }
    if (matchEnd == matchStart) {
      // An empty match: look for a non-empty one at the same place before moving on.
      if (matchEnd >= line.size()) break;
      options = PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
      start = matchEnd;
    } else {
      // \K can report a start past the end; never go backwards.
      start = matchEnd > start ? matchEnd : start + 1;
      options = 0;
    }
  }
  if (!matched) return false;
  return condition_.NoLineCmt ? !spans.empty() : true;
}

bool MatchLine(const SearchCondition& condition, std::string_view line, SpanList& spans) {
  LineMatcher matcher(condition);
  return matcher.MatchLine(line, spans);
}

}  // namespace qm
