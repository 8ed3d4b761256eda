// File masks. The first byte picks the code page and whether masks are regular expressions; the
// first line is the mask text, the other lines are file names. A wildcard mask always compiles
// and matches exactly the names that a plain reading of the mask accepts.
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

// The mask's reading: base, then "." and extension when it has one; "$" after an extension of three
// bytes or more; found anywhere in the name.
struct Reading {
  std::string base, extension;
  bool hasExtension = false;
};

Reading ReadMask(std::string_view mask) {
  size_t dot = std::string_view::npos;
  for (size_t pos = 0; pos < mask.size(); pos = CharNext(mask, pos))
    if (mask[pos] == '.') dot = pos;
  Reading reading;
  if (dot == std::string_view::npos || dot == 0) {
    reading.base = mask;
  } else {
    reading.base = mask.substr(0, dot);
    reading.extension = mask.substr(dot + 1);
    reading.hasExtension = true;
  }
  return reading;
}

// The mask as a list of tokens: 0 any run, 1 any byte, 2 a literal byte (in value), 3 end of name.
struct Token {
  int kind;
  char value;
};

void AddGlob(std::string_view glob, std::vector<Token>& tokens) {
  for (size_t pos = 0; pos < glob.size();) {
    const size_t length = CharLength(glob, pos);
    if (length == 1 && glob[pos] == '*') tokens.push_back({0, 0});
    else if (length == 1 && glob[pos] == '?') tokens.push_back({1, 0});
    else
      for (size_t i = 0; i < length; ++i) tokens.push_back({2, glob[pos + i]});
    pos += length;
  }
}

// memo[t * (name.size() + 1) + n]: 0 not yet known, 1 matches, 2 does not.
bool MatchTokens(const std::vector<Token>& tokens, size_t t, std::string_view name, size_t n,
                 std::vector<char>& memo) {
  if (t == tokens.size()) return true;
  char& known = memo[t * (name.size() + 1) + n];
  if (known != 0) return known == 1;
  const Token& token = tokens[t];
  bool result = false;
  switch (token.kind) {
    case 0:
      result = MatchTokens(tokens, t + 1, name, n, memo) ||
               (n < name.size() && name[n] != '\n' && MatchTokens(tokens, t, name, n + 1, memo));
      break;
    case 1: result = n < name.size() && name[n] != '\n' && MatchTokens(tokens, t + 1, name, n + 1, memo); break;
    case 2:
      result = n < name.size() && Fold(name[n]) == Fold(token.value) && MatchTokens(tokens, t + 1, name, n + 1, memo);
      break;
    default: result = n == name.size() || (n + 1 == name.size() && name[n] == '\n'); break;
  }
  known = result ? 1 : 2;
  return result;
}

bool ReferenceMatch(std::string_view mask, std::string_view name) {
  const Reading reading = ReadMask(mask);
  std::vector<Token> tokens;
  AddGlob(reading.base, tokens);
  if (reading.hasExtension) {
    tokens.push_back({2, '.'});
    AddGlob(reading.extension, tokens);
    if (reading.extension.size() >= 3) tokens.push_back({3, 0});
  }
  std::vector<char> memo((tokens.size() + 1) * (name.size() + 1));
  for (size_t start = 0; start <= name.size(); ++start)
    if (MatchTokens(tokens, 0, name, start, memo)) return true;
  return false;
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
  // Where the expression may backtrack past the engine's limits (runs of "*" over a long name)
  // the reference is not worth comparing with.
  size_t stars = 0;
  for (const char c : maskText) stars += c == '*';
  for (const std::string& name : names) {
    double cost = 1;
    for (size_t i = 0; i < stars; ++i) cost *= static_cast<double>(name.size() + 1);
    if (cost > 1e6) continue;
    bool expected = masks.empty();
    for (const std::string& mask : masks) expected = expected || ReferenceMatch(mask, name);
    FUZZ_CHECK(MatchFileName(condition, SearchHooks{}, "folder", name) == expected);
  }
  return 0;
}
