/*
 * Checks which single bytes and which double-byte characters separate words, the latter under
 * Shift-JIS as well.
 */
#include "editor/model/word_delimiters.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace qm {
namespace {

TEST(Delimiters, SingleAndDoubleByte) {
  int count = 0;
  // The counter is an int because an unsigned char would wrap after 255 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) count += IsSingleByteDelimiter(static_cast<unsigned char>(b));
  EXPECT_EQ(count, 33);
  EXPECT_FALSE(IsSingleByteDelimiter('_'));
  EXPECT_TRUE(IsSingleByteDelimiter('\t'));
  EXPECT_TRUE(IsDoubleByteDelimiter("「"));
  EXPECT_TRUE(IsDoubleByteDelimiter("　"));
  EXPECT_FALSE(IsDoubleByteDelimiter("あ"));
  ScopedCodePage page(CodePage::ShiftJis);
  EXPECT_TRUE(IsDoubleByteDelimiter("\x81\x75"));   // 「 in Shift-JIS
  EXPECT_FALSE(IsDoubleByteDelimiter("\x82\xA0"));  // あ
}

}  // namespace
}  // namespace qm
