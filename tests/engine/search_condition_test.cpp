/*
 * Checks how a search condition takes user input: the histories, the search text, the file masks,
 * the scope and the dates. Empty input has a different meaning per field: it keeps the previous
 * search text but clears the masks. Date text is read either strictly, with failure reported, or
 * with the current time as fallback.
 */
#include "engine/search_condition.h"

#include <gtest/gtest.h>

#include "platform/text_util.h"

namespace qm {
namespace {

TEST(History, NewestFirstWithoutCaseDuplicates) {
  HistoryList list{"ABC", "x"};
  // The new spelling replaces the old one at the front instead of joining it.
  AddToHistory(list, "abc", true);
  EXPECT_EQ(list, (HistoryList{"abc", "x"}));
  AddToHistory(list, "", true);
  EXPECT_EQ(list, (HistoryList{"abc", "x"}));
  // With false the entry goes to the end of the list.
  AddToHistory(list, "y", false);
  EXPECT_EQ(list.back(), "y");
}

TEST(History, KeepsAtMostForty) {
  HistoryList list;
  // The 41st entry pushes out the oldest, t0.
  for (int i = 0; i < 41; ++i) AddToHistory(list, Format("t%d", i), true);
  ASSERT_EQ(list.size(), 40u);
  EXPECT_EQ(list.front(), "t40");
  EXPECT_EQ(list.back(), "t1");
}

TEST(SearchText, EmptyInputKeepsThePreviousText) {
  SearchCondition condition;
  ASSERT_TRUE(condition.SetSearchText("foo"));
  ASSERT_TRUE(condition.SetSearchText(""));
  EXPECT_EQ(condition.searchText(), "foo");
  // The empty input adds no history entry either.
  EXPECT_EQ(condition.Strings.size(), 1u);
}

TEST(Masks, EmptyInputMeansEveryFileAndKeepsTheHistory) {
  SearchCondition condition;
  ASSERT_TRUE(condition.SetMasks("*.h;*.cpp"));
  EXPECT_EQ(condition.namePatterns.size(), 2u);
  ASSERT_TRUE(condition.SetMasks(""));
  EXPECT_EQ(condition.masks(), "");
  EXPECT_TRUE(condition.namePatterns.empty());
  EXPECT_EQ(condition.Files, (HistoryList{"*.h;*.cpp"}));
  ASSERT_TRUE(condition.SetMasks("*.txt"));
  EXPECT_EQ(condition.masks(), "*.txt");
  EXPECT_EQ(condition.namePatterns.size(), 1u);
}

TEST(SearchCondition, Searchable) {
  SearchCondition condition;
  EXPECT_FALSE(condition.IsSearchable());
  condition.SetSearchText("x");
  EXPECT_FALSE(condition.IsSearchable());
  // Open documents need no folder, so text and scope are enough here; the folder scope below is
  // checked once a folder is set.
  condition.Sphere = kScopeOpenDocuments;
  EXPECT_TRUE(condition.IsSearchable());
  condition.Sphere = kScopeFolders;
  condition.SetFolders("/tmp");
  EXPECT_TRUE(condition.IsSearchable());
}

TEST(Dates, TextRoundTripIsTimeZoneFree) {
  const FileTime date = DateFromText("2005/03/07");
  const LocalDateTime when = LocalFromFileTime(date);
  EXPECT_EQ(std::tie(when.year, when.month, when.day, when.hour, when.minute, when.second),
            std::make_tuple(2005, 3, 7, 0, 0, 0));
  EXPECT_EQ(DateText(date), "2005/03/07");
  FileTime parsed = 0;
  EXPECT_TRUE(ParseDateText("2005-03-07 13:45:10", parsed));
  EXPECT_EQ(LocalFromFileTime(parsed).minute, 45);
  // Besides plain non-dates: month 13, a day February lacks, trailing characters and a two-digit
  // year.
  for (const char* bad : {"abc", "", "2005/13/01", "2005/02/30", "2005/03/07x", "05/03/07"})
    EXPECT_FALSE(ParseDateText(bad, parsed)) << bad;
}

TEST(Dates, UnreadableTextGivesNow) {
  // Reading the clock on both sides brackets the fallback value, so no exact time has to be
  // matched.
  const FileTime before = LocalNow();
  const FileTime value = DateFromText("abc");
  const FileTime after = LocalNow();
  EXPECT_GE(value, before);
  EXPECT_LE(value, after);
}

}  // namespace
}  // namespace qm
