#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/matcher.h"

#include <pcre2.h>

#include <algorithm>
#include <climits>

#include "engine/text_util.h"
#include "platform/codepage.h"

namespace qm {

std::shared_ptr<const CompiledPattern> CompiledPattern::Compile(std::string_view pattern, PatternCase caseMode,
                                                                std::string* error, uint32_t extraOptions) {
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
  return std::shared_ptr<const CompiledPattern>(new CompiledPattern(code));
}

CompiledPattern::CompiledPattern(pcre2_code* code) : code_(code) {
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captureCount_);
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

std::string EscapeDoubleBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharLength(text, pos);
    if (length > 1) {
      // Two digits always: "%2X" would pad a byte below 0x10 with a space, which ends the escape.
      for (size_t i = 0; i < length; ++i) out += Format("\\x%02X", static_cast<unsigned char>(text[pos + i]));
    } else {
      out += text[pos];
    }
    pos += length;
  }
  return out;
}

BuildResult BuildSearchPattern(SearchCondition& condition) {
  if (condition.Strings.empty()) return {};
  std::string text = condition.Strings.front();
  if (!condition.RegEx) text = WildcardToRegex(text);
  text = EscapeDoubleBytes(text);
  if (condition.WholeWord) text = "\\b" + text + "\\b";
  condition.patternText = text;
  std::string error;
  auto compiled = CompiledPattern::Compile(
      text, condition.MachCase ? PatternCase::Sensitive : PatternCase::Insensitive, &error);
  if (!compiled) return {false, "正規表現不正：\n" + error};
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

namespace {

bool UsesSearchStart(std::string_view pattern) {
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '\\') continue;
    if (pattern[i + 1] == 'G') return true;
    ++i;  // the escaped character
  }
  return false;
}

}  // namespace

bool LineMatcher::MatchLine(std::string_view line, SpanList& spans) {
  spans.clear();
  outcome_ = Outcome::Complete;
  if (line.empty()) return false;
  // A plug-in search whose text never compiled has no pattern: nothing matches.
  const CompiledPattern* pattern = condition_.searchPattern.get();
  if (pattern == nullptr) return false;

  bool matched = false;
  bool commentKnown = false;
  std::optional<size_t> comment;
  int64_t prevOffset = -1, prevLength = -1;
  size_t start = 0;
  uint32_t options = 0;
  // A long line is searched window by window for where a match starts (the match itself may
  // reach to the line's end): the same matches, with the stop asked between the windows.
  if (line.size() > window_ && !windowPattern_ && !windowPatternFailed_) {
    // \G holds at the start of each search, which the windows would move.
    windowPatternFailed_ = UsesSearchStart(condition_.patternText);
  }
  if (line.size() > window_ && !windowPattern_ && !windowPatternFailed_) {
    windowPattern_ = CompiledPattern::Compile(condition_.patternText,
                                              condition_.MachCase ? PatternCase::Sensitive : PatternCase::Insensitive,
                                              nullptr, PCRE2_USE_OFFSET_LIMIT);
    windowPatternFailed_ = windowPattern_ == nullptr;
  }
  const bool windowed = line.size() > window_ && windowPattern_ != nullptr;
  if (windowed) pattern = windowPattern_.get();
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
    matched = true;
    if (condition_.NoLineCmt && !commentKnown) {
      comment = CommentPosition(condition_, line);
      commentKnown = true;
    }
    const size_t* ov = runner_.ovector();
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
    const size_t matchStart = ov[0], matchEnd = ov[1];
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
