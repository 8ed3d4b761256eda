#include "platform/case_fold.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

std::vector<std::string> Forms(std::string_view character, CodePage page) {
  std::vector<std::string> forms;
  CaseForms(character, 0, CharLength(character, 0, page), page, forms);
  return forms;
}

using Strings = std::vector<std::string>;

// The character itself first, then the others in code point order.
TEST(CaseForms, SimpleCaseFoldingWithinTheByteLengthClass) {
  const struct {
    const char* character;
    CodePage page;
    Strings forms;
  } cases[] = {
      {"a", CodePage::Utf8, {"a", "A"}},
      {"Z", CodePage::Western, {"Z", "z"}},
      {"\xC3\xA9", CodePage::Utf8, {"\xC3\xA9", "\xC3\x89"}},                          // é É
      {"\xCF\x82", CodePage::Utf8, {"\xCF\x82", "\xCE\xA3", "\xCF\x83"}},              // ς Σ σ
      {"\xE2\x84\xAB", CodePage::Utf8, {"\xE2\x84\xAB", "\xC3\x85", "\xC3\xA5"}},      // Å (sign) Å å
      {"\xC3\x9F", CodePage::Utf8, {"\xC3\x9F", "\xE1\xBA\x9E"}},                      // ß ẞ
      {"\xEF\xBC\xA1", CodePage::Utf8, {"\xEF\xBC\xA1", "\xEF\xBD\x81"}},              // Ａ ａ
      {"\xC5\xBF", CodePage::Utf8, {"\xC5\xBF"}},                                      // ſ, not s
      {"\xE2\x84\xAA", CodePage::Utf8, {"\xE2\x84\xAA"}},                              // Kelvin sign, not k
      {"\xC4\xB0", CodePage::Utf8, {"\xC4\xB0"}},                                      // İ folds to two: alone
      {"\xE6\x97\xA5", CodePage::Utf8, {"\xE6\x97\xA5"}},                              // 日
      {"\x82\x60", CodePage::ShiftJis, {"\x82\x60"}},                                  // full-width Ａ in 932
      {"\xC9", CodePage::Western, {"\xC9"}},                                          // É in 1252
      {"\xC3", CodePage::Utf8, {"\xC3"}},                                              // a stray byte
  };
  for (const auto& c : cases) EXPECT_EQ(Forms(c.character, c.page), c.forms) << c.character;
}

TEST(CaseKey, SharedExactlyByTheForms) {
  const std::string text = "\xC3\x89" "e\xC3\xA9" "E\xC3";  // É e é E and a stray byte
  const auto key = [&](size_t pos) { return CaseKey(text, pos, CharLength(text, pos, CodePage::Utf8), CodePage::Utf8); };
  EXPECT_EQ(key(0), key(3));
  EXPECT_EQ(key(2), key(5));
  EXPECT_NE(key(0), key(2));
  EXPECT_NE(key(6), key(0));  // the stray byte 0xC3 is not Ã
  EXPECT_NE(CaseKey("\x83\x41", 0, 2, CodePage::ShiftJis), CaseKey("\x83\x61", 0, 2, CodePage::ShiftJis));
}

}  // namespace
}  // namespace qm
