// Files with a byte-order mark: opened as their text in the code page, saved back in their own
// encoding with their mark.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/model/text_buffer.h"
#include "platform/codepage.h"
#include "tests/editor_model/test_support.h"

namespace qm {
namespace {

using test::ReadFile;
using test::WriteFile;
using ::testing::ElementsAre;

// "日本\r\nab" in each form.
const std::string kUtf16Le = std::string("\xFF\xFE\xE5\x65\x2C\x67\r\0\n\0a\0b\0", 14);
// The length 14 is given because the bytes contain zeros, at which a string built from the bare
// literal would end. It is the two-byte mark plus six characters of two bytes each.
const std::string kUtf16Be = std::string("\xFE\xFF\x65\xE5\x67\x2C\0\r\0\n\0a\0b", 14);
const std::string kUtf8Bom = "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\r\nab";

TEST(TextBufferEncoding, MarkedFilesOpenAsTextAndSaveBackAsTheyWere) {
  ScopedCodePage page(CodePage::Utf8);
  struct Case {
    const std::string& bytes;
    TextEncoding encoding;
  };
  // Each form goes through three steps: load and compare the text, save unedited and compare all
  // bytes, then edit, save and load again in a fresh buffer.
  for (const Case& c : {Case{kUtf16Le, TextEncoding::Utf16Le}, Case{kUtf16Be, TextEncoding::Utf16Be},
                        Case{kUtf8Bom, TextEncoding::Utf8Bom}}) {
    test::ScratchFolder folder;
    const std::string path = folder.File("marked.txt");
    WriteFile(path, c.bytes);
    test::TestBuffer buffer;
    buffer.SetEncodingRule(EncodingRule::Auto);
    ASSERT_TRUE(buffer.LoadText(path, kLineEndDetect));
    EXPECT_EQ(buffer.Encoding(), c.encoding);
    EXPECT_EQ(buffer.LineEndStyle(), kLineEndCrLf);
    // The lines hold the code page's bytes, here UTF-8, for all three forms, and the mark is not
    // part of the first line.
    EXPECT_THAT(test::Lines(buffer), ElementsAre("\xE6\x97\xA5\xE6\x9C\xAC", "ab"));
    EXPECT_FALSE(buffer.IsReadOnly());
    ASSERT_TRUE(buffer.WriteText(path, kLineEndOwnStyle, true));
    EXPECT_EQ(ReadFile(path), c.bytes);
    // An edit is written in the file's encoding too.
    int32_t endLine = 0, endX = 0;
    ASSERT_TRUE(buffer.InsertAt(nullptr, 1, 2, "c", endLine, endX, kActionTyping));
    ASSERT_TRUE(buffer.WriteText(path, kLineEndOwnStyle, true));
    test::TestBuffer reread;
    reread.SetEncodingRule(EncodingRule::Auto);
    ASSERT_TRUE(reread.LoadText(path, kLineEndDetect));
    EXPECT_THAT(test::Lines(reread), ElementsAre("\xE6\x97\xA5\xE6\x9C\xAC", "abc"));
    // Two bytes are the whole mark of the UTF-16 forms and the first two of the three in UTF-8.
    EXPECT_EQ(ReadFile(path).substr(0, 2), c.bytes.substr(0, 2));
  }
}

TEST(TextBufferEncoding, WithoutTheRuleTheBytesStayAsTheyAre) {
  test::ScratchFolder folder;
  const std::string path = folder.File("marked.txt");
  WriteFile(path, kUtf8Bom);
  test::TestBuffer buffer;
  ASSERT_TRUE(buffer.LoadText(path, kLineEndDetect));
  EXPECT_EQ(buffer.Encoding(), TextEncoding::CodePage);
  EXPECT_EQ(test::Lines(buffer)[0], "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC");
  ASSERT_TRUE(buffer.WriteText(path, kLineEndOwnStyle, true));
  EXPECT_EQ(ReadFile(path), kUtf8Bom);
}

// 日本 has no place in 1252: saving would lose it, so the file is only read.
TEST(TextBufferEncoding, ATextTheCodePageCannotHoldOpensReadOnly) {
  ScopedCodePage page(CodePage::Western);
  test::ScratchFolder folder;
  const std::string path = folder.File("marked.txt");
  WriteFile(path, kUtf16Le);
  test::TestBuffer buffer;
  buffer.SetEncodingRule(EncodingRule::Auto);
  ASSERT_TRUE(buffer.LoadText(path, kLineEndDetect));
  EXPECT_TRUE(buffer.IsReadOnly());
  EXPECT_TRUE(buffer.IsInexact());
  // Each character that has no place in the page becomes one 0x1A byte, so the two characters give
  // two bytes while the second line is unharmed.
  EXPECT_THAT(test::Lines(buffer), ElementsAre("\x1A\x1A", "ab"));
  // Plain Latin text converts both ways and stays writable.
  WriteFile(path, std::string("\xFF\xFE\xE9\0", 4));
  // The same buffer is loaded again, so this also shows that a load drops the read-only and
  // inexact states left by the one before. The bytes E9 00 are U+00E9, which is the single byte E9
  // in 1252.
  ASSERT_TRUE(buffer.LoadText(path, kLineEndDetect));
  EXPECT_FALSE(buffer.IsReadOnly());
  EXPECT_FALSE(buffer.IsInexact());
  EXPECT_THAT(test::Lines(buffer), ElementsAre("\xE9"));
}

}  // namespace
}  // namespace qm
