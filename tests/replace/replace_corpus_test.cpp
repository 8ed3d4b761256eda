// Replays the inputs of corpus/ (seeds, and every input that once found a fault) through the
// properties of a replacement. The first byte picks the code page and the switches, the first line
// is the search text, the second the replacement, the rest the file. A replacement that parses
// never changes a line's break; replacing each match by itself ("$0", or a plain text of its own
// when letter case must match and it holds no CR, which a line break would cut off the match)
// gives every line back unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "replace/replacement.h"

using namespace qm;

#define CHECK(condition) \
  do {                   \
    if (!(condition)) return #condition; \
  } while (false)

namespace {

std::string_view LineBreak(std::string_view line) {
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") return "\r\n";
  if (!line.empty() && line.back() == '\n') return "\n";
  return {};
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Checks one input; the first broken property, or "".
std::string CheckInput(const uint8_t* data, size_t size) {
  if (size < 1) return {};
  const uint8_t flags = data[0];
  const CodePage pages[] = {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western};
  const ScopedCodePage scoped(pages[flags % 3]);
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t first = input.find('\n');
  if (first == std::string_view::npos || first == 0) return {};
  const size_t second = input.find('\n', first + 1);
  if (second == std::string_view::npos) return {};
  const std::string_view searchText = input.substr(0, first);
  const std::string_view replacementText = input.substr(first + 1, second - first - 1);
  const std::string_view text = input.substr(second + 1);

  SearchCondition condition;
  condition.RegEx = (flags & 0x04) != 0;
  condition.MachCase = (flags & 0x08) != 0;
  condition.WholeWord = (flags & 0x10) != 0;
  condition.NoLineCmt = (flags & 0x20) != 0;
  if (!condition.SetSearchText(std::string(searchText))) return {};

  std::string error;
  const auto replacement = Replacement::Parse(replacementText, condition, &error);
  CHECK(replacement || !error.empty());
  const bool plainItself = !condition.RegEx && condition.MachCase &&
                           searchText.find_first_of("*?\r") == std::string_view::npos;
  const auto itself = Replacement::Parse(condition.RegEx ? std::string_view("$0") : searchText, condition, nullptr);
  CHECK(itself);

  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find('\n', pos);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(pos, next - pos);
    pos = next;
    if (replacement) {
      out.clear();
      LineReplacer replacer(condition, *replacement);
      const int32_t count = replacer.ReplaceLine(line, out);
      CHECK(count >= 0);
      CHECK(EndsWith(out, LineBreak(line)));
      if (count == 0) CHECK(out == line);
    }
    if (condition.RegEx || plainItself) {
      out.clear();
      LineReplacer replacer(condition, *itself);
      replacer.ReplaceLine(line, out);
      CHECK(out == line);
    }
  }
  return {};
}

}  // namespace

TEST(ReplaceCorpus, EveryInputKeepsTheProperties) {
  size_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QM_REPLACE_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string input = bytes.str();
    EXPECT_EQ(CheckInput(reinterpret_cast<const uint8_t*>(input.data()), input.size()), "") << entry.path();
    ++inputs;
  }
  EXPECT_GE(inputs, 5u);
}

