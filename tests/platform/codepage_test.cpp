/*
 * Checks character stepping, case-blind comparison, column widths and conversion in UTF-8,
 * Shift-JIS and Western text. The stepping calls take no page argument and follow the
 * ScopedCodePage alive around them, while the conversions are given theirs. Forward steps yield
 * the list of character starts, and stepping back and snapping are then held against that list.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <random>

namespace qm {
namespace {

struct LengthCase {
  CodePage page;
  std::string text;
  std::vector<size_t> starts;  // every character start, walking forwards
};

class CharStepping : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CharStepping, ForwardAndBackwardAgree) {
  const LengthCase& c = GetParam();
  ScopedCodePage page(c.page);
  std::vector<size_t> starts;
  for (size_t pos = 0; pos < c.text.size(); pos = CharNext(c.text, pos)) starts.push_back(pos);
  EXPECT_EQ(starts, c.starts);
  // The test comes before the decrement, so the unsigned index runs from the last start down to 0
  // and an empty list skips the loop.
  for (size_t i = starts.size(); i-- > 0;) {
    // A character ends where the next one starts, or at the text's size for the last: starts 0, 1,
    // 4 in the five bytes of "aあb" give ends 1, 4, 5.
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : c.text.size();
    EXPECT_EQ(CharPrev(c.text, end), starts[i]) << "from " << end;
    for (size_t inside = starts[i]; inside < end; ++inside) EXPECT_EQ(SnapToCharStart(c.text, inside), starts[i]);
    // From inside a character back to its own start, never into it.
    for (size_t inside = starts[i] + 1; inside < end; ++inside) EXPECT_EQ(CharPrev(c.text, inside), starts[i]);
  }
}

// Going back from the end of 81 81 81 81 41, the last two bytes look like a pair, but counted from
// the front the four 0x81 form two pairs, so 0x41 starts at 4. The literal before "a" is split
// because the hex escape would otherwise take in the a.
INSTANTIATE_TEST_SUITE_P(
    Pages, CharStepping,
    ::testing::Values(
        LengthCase{CodePage::Utf8, "aあb", {0, 1, 4}},
        LengthCase{CodePage::Utf8, "\xE3\x81x", {0, 1, 2}},           // truncated sequence: bytes of their own
        LengthCase{CodePage::Utf8, "\xC0\xAF\xED\xA0\x80", {0, 1, 2, 3, 4}},  // overlong, surrogate
        LengthCase{CodePage::Utf8, "\xF0\x9F\x98\x80z", {0, 4}},
        LengthCase{CodePage::Utf8, "\xE3\x81\x82\xE3\x81", {0, 3, 4}},  // あ, then a cut-off sequence
        LengthCase{CodePage::ShiftJis, "\x95\x5C\x5C\x83\x41" "a", {0, 2, 3, 5}},  // 表 \ ア a
        LengthCase{CodePage::ShiftJis, "\x81\x81\x81\x81\x41", {0, 2, 4}},  // lead values as trail bytes
        LengthCase{CodePage::ShiftJis, "a\x95", {0, 1}},  // a lead byte at the end stands alone
        LengthCase{CodePage::Western, "\x95\x5C", {0, 1}}));

TEST(CharStepping, RandomBytesWalkBackExactlyAsForwards) {
  // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (CodePage page : {CodePage::Utf8, CodePage::ShiftJis}) {
    ScopedCodePage scoped(page);
    for (int round = 0; round < 200; ++round) {
      std::string text;
      // About one byte in four is below 0x80, so lead, trail and stray bytes meet in many orders.
      for (int i = 0; i < 40; ++i) text += static_cast<char>(random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
      std::vector<size_t> starts;
      for (size_t pos = 0; pos < text.size(); pos = CharNext(text, pos)) starts.push_back(pos);
      size_t pos = text.size();
      for (size_t i = starts.size(); i-- > 0;) {
        // Each step starts from the previous result, so the first mismatch ends the test.
        pos = CharPrev(text, pos);
        ASSERT_EQ(pos, starts[i]) << static_cast<int>(page) << " round " << round;
      }
    }
  }
}

TEST(CompareNoCase, FoldsOnlySingleByteLetters) {
  EXPECT_EQ(CompareNoCase("Readme.TXT", "readme.txt"), 0);
  // Unfolded, 'a' (0x61) would sort after 'B' (0x42).
  EXPECT_LT(CompareNoCase("a.txt", "B.txt"), 0);
  EXPECT_GT(CompareNoCase("ab", "a"), 0);
  ScopedCodePage page(CodePage::ShiftJis);
  // ア and ヂ differ only in an ASCII-letter trail byte, which is part of a whole character.
  EXPECT_NE(CompareNoCase("\x83\x41", "\x83\x61"), 0);
}

TEST(CharColumns, WideCharactersTakeTwo) {
  {
    ScopedCodePage page(CodePage::Utf8);
    EXPECT_EQ(CharColumns("あ", 0), 2);
    EXPECT_EQ(CharColumns("Ａ", 0), 2);
    EXPECT_EQ(CharColumns("é", 0), 1);
    EXPECT_EQ(CharColumns("a", 0), 1);
  }
  ScopedCodePage page(CodePage::ShiftJis);
  EXPECT_EQ(CharColumns("\x83\x41", 0), 2);
  EXPECT_EQ(CharColumns("\xB1", 0), 1);  // half-width katakana is one byte
}

TEST(Conversion, ShiftJisRoundTripsAndBadBytesAreReplaced) {
  EXPECT_EQ(ToUtf8("\x95\x5C", CodePage::ShiftJis), "表");
  EXPECT_EQ(FromUtf8("表ア", CodePage::ShiftJis), "\x95\x5C\x83\x41");
  EXPECT_EQ(ToUtf8("a\xFFz", CodePage::Utf8), "a\xEF\xBF\xBDz");
  // A lead byte with no trail byte after it becomes U+FFFD.
  EXPECT_EQ(ToUtf8("a\x81", CodePage::ShiftJis), "a\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8("\xE9", CodePage::Western), "é");
}

TEST(CodePageNumbers, KnownAndUnknown) {
  CodePage page;
  EXPECT_TRUE(CodePageFromNumber(932, page));
  EXPECT_EQ(page, CodePage::ShiftJis);
  EXPECT_FALSE(CodePageFromNumber(437, page));
}

}  // namespace
}  // namespace qm
