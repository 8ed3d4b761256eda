#include "editor/model/text_columns.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace qm {
namespace {

TEST(TextColumns, TabsGoToTheNextStop) {
  EXPECT_EQ(DisplayWidth("\t123456789", 4), 13);
  EXPECT_EQ(DisplayColumn("ab\tc", 3, 4), 4);
  // The tab begins on a stop already, at column 4, so it takes a full four columns and ends at 8.
  EXPECT_EQ(DisplayColumn("abcd\tc", 5, 4), 8);
  EXPECT_EQ(DisplayColumn("abc", 99, 4), 3);
  EXPECT_EQ(DisplayColumn("abc", 0, 4), 0);
}

TEST(TextColumns, MultiByteCharactersFollowTheCodePage) {
  {
    ScopedCodePage codePage(CodePage::Utf8);
    EXPECT_EQ(DisplayWidth("\xE3\x81\x82" "a", 4), 3);  // a wide character takes two columns
    EXPECT_EQ(DisplayWidth("\xC3\xA9", 4), 1);          // a narrow one takes one
    EXPECT_EQ(DisplayColumn("\xE3\x81\x82\t", 4, 4), 4);
  }
  {
    ScopedCodePage codePage(CodePage::ShiftJis);
    EXPECT_EQ(DisplayWidth("\x82\xA0" "a", 4), 3);
    // A trail byte in the ASCII range belongs to its lead: no column of its own.
    EXPECT_EQ(DisplayWidth("\x83\x5C" "a", 4), 3);
    EXPECT_EQ(DisplayColumn("\x83\x5C\t", 3, 4), 4);
  }
}

}  // namespace
}  // namespace qm
