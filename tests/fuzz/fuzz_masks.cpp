// File masks. The first byte picks the code page and whether masks are regular expressions; the
// first line is the mask text, the other lines are file names. A wildcard mask always compiles
// and matches exactly the whole names that a plain reading of the mask accepts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_filter.h"
#include "engine/search_condition.h"
#include "platform/text_util.h"
#include "platform/codepage.h"
#include "tests/fuzz/fuzz_check.h"

using namespace qm;

namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The mask's reading: "*" any run of characters, "?" one character, any other character itself
// with ASCII letters folded; the whole name must match.
struct Token {
  int kind;  // 0 any run, 1 any character, 2 the character in text
  std::string text;
};

// A one-byte character folded; a longer one as it is (a trail byte is no letter).
std::string Folded(std::string text) {
  if (text.size() == 1) text[0] = Fold(text[0]);
  return text;
}

// memo[t * (name.size() + 1) + n]: 0 not yet known, 1 matches, 2 does not.
bool MatchTokens(const std::vector<Token>& tokens, size_t t, std::string_view name, size_t n,
                 std::vector<char>& memo) {
  char& known = memo[t * (name.size() + 1) + n];
  if (known != 0) return known == 1;
  bool result = false;
  if (t == tokens.size()) {
    result = n == name.size();
  } else {
    const Token& token = tokens[t];
    const size_t length = CharLength(name, n);
    switch (token.kind) {
      case 0:
        result = MatchTokens(tokens, t + 1, name, n, memo) ||
                 (n < name.size() && MatchTokens(tokens, t, name, n + length, memo));
        break;
      case 1: result = n < name.size() && MatchTokens(tokens, t + 1, name, n + length, memo); break;
      default:
        // Characters other than ASCII compare as they are, save for UTF-8's case pairs, which the
        // reference leaves alone: it is told only names whose characters it can judge.
        result = n < name.size() && Folded(std::string(name.substr(n, length))) == token.text &&
                 MatchTokens(tokens, t + 1, name, n + length, memo);
        break;
    }
  }
  known = result ? 1 : 2;
  return result;
}

bool ReferenceMatch(std::string_view mask, std::string_view name) {
  if (mask.empty()) return true;
  std::vector<Token> tokens;
  for (size_t pos = 0; pos < mask.size();) {
    const size_t length = CharLength(mask, pos);
    if (length == 1 && mask[pos] == '*') tokens.push_back({0, {}});
    else if (length == 1 && mask[pos] == '?') tokens.push_back({1, {}});
    else tokens.push_back({2, Folded(std::string(mask.substr(pos, length)))});
    pos += length;
  }
  std::vector<char> memo((tokens.size() + 1) * (name.size() + 1));
  return MatchTokens(tokens, 0, name, 0, memo);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const uint8_t flags = data[0];
  const CodePage pages[] = {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western};
  const ScopedCodePage scoped(pages[flags % 3]);
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t lf = input.find('\n');
  const std::string maskText(input.substr(0, lf));
  std::vector<std::string> names;
  if (lf != std::string_view::npos) {
    for (const std::string& name : SplitList(std::string(input.substr(lf + 1)), '\n')) names.push_back(name);
  }

  SearchCondition condition;
  condition.RegExFile = (flags & 0x10) != 0;
  condition.SetMasks(maskText);
  const bool built = BuildNamePatterns(condition);
  if (condition.RegExFile) {
    for (const std::string& name : names) MatchFileName(condition, SearchHooks{}, "folder", name);
    return 0;
  }
  FUZZ_CHECK(built);
  std::vector<std::string> masks;
  for (std::string item : SplitList(maskText, ';')) {
    size_t b = 0, e = item.size();
    while (b < e && IsBlank(item[b])) ++b;
    while (e > b && IsBlank(item[e - 1])) --e;
    masks.push_back(item.substr(b, e - b));
  }
  // Under UTF-8 letters beyond ASCII fold by Unicode's rule, which the reference does not know:
  // such names are only matched, not judged.
  auto judged = [](std::string_view text) {
    if (SystemCodePage() != CodePage::Utf8) return true;
    for (const char c : text)
      if ((c & 0x80) != 0) return false;
    return true;
  };
  for (const std::string& name : names) {
    if (!judged(name) || !judged(maskText)) {
      MatchFileName(condition, SearchHooks{}, "folder", name);
      continue;
    }
    bool expected = masks.empty();
    for (const std::string& mask : masks) expected = expected || ReferenceMatch(mask, name);
    FUZZ_CHECK(MatchFileName(condition, SearchHooks{}, "folder", name) == expected);
  }
  return 0;
}
