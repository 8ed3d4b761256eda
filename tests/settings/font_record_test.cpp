/*
 * Pins down the 60-byte font record through EncodeLogFont, DecodeLogFont and SetFace. The face is
 * the last field, 32 bytes from byte 28, and a name set through SetFace leaves room there for a
 * NUL. SetFace works by the code page in force, because a long name has to be cut between
 * characters.
 */
#include "settings/font_record.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace qm {
namespace {

TEST(LogFontRecord, LayoutIsLittleEndianWithTheFaceAtByte28) {
  LogFontRecord font;
  font.height = -12;
  font.width = 0x01020304;
  font.weight = 400;
  font.italic = 1;
  font.charSet = kShiftJisCharSet;
  font.pitchAndFamily = 0x31;
  font.SetFace("Mono");
  const auto bytes = EncodeLogFont(font);
  ASSERT_EQ(bytes.size(), 60u);
  const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 32);
  const std::vector<uint8_t> expected = {
      0xF4, 0xFF, 0xFF, 0xFF,  // height -12
      0x04, 0x03, 0x02, 0x01,  // width
      0, 0, 0, 0,              // escapement
      0, 0, 0, 0,              // orientation
      0x90, 0x01, 0, 0,        // weight 400
      1, 0, 0, 128, 0, 0, 0, 0x31,
      'M', 'o', 'n', 'o',
  };
  EXPECT_EQ(head, expected);
  for (size_t i = 32; i < 60; ++i) EXPECT_EQ(bytes[i], 0) << i;

  LogFontRecord decoded;
  ASSERT_TRUE(DecodeLogFont(bytes, decoded));
  EXPECT_EQ(decoded, font);
  EXPECT_EQ(decoded.face(), "Mono");
}

TEST(LogFontRecord, OnlyARecordOfSixtyBytesDecodes) {
  LogFontRecord font;
  font.height = 5;
  for (size_t size : {0u, 59u, 61u, 120u}) {
    const std::vector<uint8_t> bytes(size, 0x41);
    EXPECT_FALSE(DecodeLogFont(bytes, font)) << size;
    EXPECT_EQ(font.height, 5) << "untouched: " << size;
  }
}

TEST(LogFontRecord, BytesAfterTheFaceSurviveAsRead) {
  // 'A' is faceName[0], the NUL is faceName[1], 'Z' is faceName[2] and 'Q' is faceName[31].
  // Decoding has to take the field whole, not just up to the NUL, or an unchanged font would
  // encode to different bytes.
  std::array<uint8_t, 60> bytes{};
  bytes[28] = 'A';
  bytes[30] = 'Z';  // garbage after the NUL
  bytes[59] = 'Q';
  LogFontRecord font;
  ASSERT_TRUE(DecodeLogFont(bytes, font));
  EXPECT_EQ(font.face(), "A");
  EXPECT_EQ(EncodeLogFont(font), bytes);
}

TEST(LogFontRecord, LongFacesAreCutBeforeACharacterThatWouldNotFit) {
  ScopedCodePage utf8(CodePage::Utf8);
  LogFontRecord font;
  // Ten three-byte characters: 30 bytes fit, the eleventh would end at byte 33.
  std::string face;
  for (int i = 0; i < 11; ++i) face += "\xE3\x81\x82";  // あ
  font.SetFace(face);
  EXPECT_EQ(font.face(), face.substr(0, 30));
  EXPECT_EQ(font.faceName[31], '\0');

  ScopedCodePage sjis(CodePage::ShiftJis);
  std::string sjisFace = "A";
  for (int i = 0; i < 16; ++i) sjisFace += "\x82\xA0";
  font.SetFace(sjisFace);  // 1 + 2 * 15 = 31 bytes fit
  EXPECT_EQ(font.face(), sjisFace.substr(0, 31));

  // The longer name left 0xA0 at index 6, while the NUL of "short" goes to index 5. A zero at
  // index 6 therefore shows clearing past the terminator.
  font.SetFace("short");
  EXPECT_EQ(font.face(), "short");
  EXPECT_EQ(font.faceName[6], '\0') << "the rest is cleared";
}

}  // namespace
}  // namespace qm
