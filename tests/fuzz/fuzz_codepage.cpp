// Character stepping in each code page: stepping forward from the start gives the characters;
// stepping back, snapping and the case-blind comparison must agree with them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "tests/fuzz/fuzz_check.h"

using namespace qm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const CodePage page : {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western}) {
    const ScopedCodePage scoped(page);
    // start[i]: where the character that holds byte i starts.
    std::vector<size_t> start(size);
    for (size_t pos = 0; pos < size;) {
      const size_t length = CharLength(text, pos);
      FUZZ_CHECK(length >= 1 && pos + length <= size);
      FUZZ_CHECK(CharNext(text, pos) == pos + length);
      for (size_t i = pos; i < pos + length; ++i) start[i] = pos;
      pos += length;
    }
    FUZZ_CHECK(CharNext(text, size) == size);
    FUZZ_CHECK(CharPrev(text, 0) == 0);
    for (size_t pos = 1; pos <= size; ++pos) FUZZ_CHECK(CharPrev(text, pos) == start[pos - 1]);
    for (size_t pos = 0; pos < size; ++pos) {
      FUZZ_CHECK(SnapToCharStart(text, pos) == start[pos]);
      const int columns = CharColumns(text, pos);
      FUZZ_CHECK(columns == 1 || columns == 2);
    }
    // Halves of the input compared both ways.
    const std::string_view a = text.substr(0, size / 2), b = text.substr(size / 2);
    FUZZ_CHECK(CompareNoCase(a, b) == -CompareNoCase(b, a));
    FUZZ_CHECK(CompareNoCase(a, a) == 0);
    // What converts to UTF-8 converts back to itself unless a byte had no character.
    const std::string utf8 = ToUtf8(text);
    if (utf8.find("\xEF\xBF\xBD") == std::string::npos && text.find('\0') == std::string_view::npos &&
        page != CodePage::ShiftJis)
      FUZZ_CHECK(FromUtf8(utf8) == text);
  }
  return 0;
}
