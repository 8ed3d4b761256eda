// PCRE2 itself in UTF mode, as the oracle of what the engine's matches must be: the pattern over
// the UTF-8 text of one line without its end, all matches as pcre2demo walks them, recorded as
// spans by the rule of MatchLine (the whole match, then each group, none empty, none that does
// not end beyond the one before).
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/matcher.h"

namespace qm::oracle {

struct Result {
  bool hit = false;
  SpanList spans;  // UTF-8 offsets into the text
};

// Nothing when PCRE2 does not compile the pattern. wholeWord: pcre2grep's -w, the pattern
// between (?<!\w) and (?!\w).
inline std::optional<Result> Match(std::string_view pattern, std::string_view text, bool caseless, bool wholeWord) {
  // With invalid UTF-8 the engine's quirks show: a leading .* tried only at line starts misses the
  // text after a byte that is no character (NO_DOTSTAR_ANCHOR, which only turns that off). The
  // interpreter takes the end of each piece of UTF-8 for the end of the text (c\z finds the c of
  // "c\xFFd") and may report an anchored match beyond its anchor, so every search here runs
  // under JIT: the retry after an empty match is anchored by an offset limit, not PCRE2_ANCHORED,
  // which JIT leaves to the interpreter.
  uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_NO_DOTSTAR_ANCHOR | PCRE2_USE_OFFSET_LIMIT;
  if (caseless) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE offset = 0;
  const auto compile = [&](std::string_view source) {
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), options, &error, &offset, nullptr);
  };
  pcre2_code* code = compile(pattern);
  if (code != nullptr && wholeWord) {
    // The pattern must stand on its own first: ")(" is no pattern, though the wrapping would make one.
    pcre2_code_free(code);
    code = compile("(?<!\\w)(?:" + std::string(pattern) + ")(?!\\w)");
  }
  if (code == nullptr) return std::nullopt;
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  Result result;
  int64_t prevOffset = -1, prevLength = -1;
  size_t start = 0;
  uint32_t flags = 0;
  for (;;) {
    pcre2_set_offset_limit(context, flags != 0 ? start : PCRE2_UNSET);
    int rc = pcre2_match(code, subject, text.size(), start, flags, data, context);
    if (rc == PCRE2_ERROR_NOMATCH) {
      if (flags == 0 || start >= text.size()) break;
      // After an empty match: on by one character.
      ++start;
      while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
      flags = 0;
      continue;
    }
    if (rc < 0) break;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    result.hit = true;
    const uint32_t pairs = pcre2_get_ovector_count(data);
    for (uint32_t i = 0; i < pairs; ++i) {
      if (ov[2 * i] == PCRE2_UNSET || ov[2 * i + 1] <= ov[2 * i]) continue;
      const auto at = static_cast<int64_t>(ov[2 * i]);
      const auto length = static_cast<int64_t>(ov[2 * i + 1] - ov[2 * i]);
      if ((at == prevOffset && length == prevLength) || prevOffset + prevLength >= at + length) continue;
      prevOffset = at;
      prevLength = length;
      result.spans.push_back({static_cast<int32_t>(at), static_cast<int32_t>(length)});
    }
    if (ov[0] > ov[1]) break;  // \K in an assertion: pcre2demo stops
    start = ov[1];
    flags = ov[0] == ov[1] ? PCRE2_NOTEMPTY_ATSTART : 0;
    if (ov[0] == ov[1] && start >= text.size()) break;
  }
  pcre2_match_context_free(context);
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return result;
}

}  // namespace qm::oracle
