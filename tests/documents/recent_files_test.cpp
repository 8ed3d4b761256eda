/*
 * Checks the order, size limit and duplicate handling of the recent file list, then a round trip
 * through profile text held in memory.
 */
#include "app/documents/recent_files.h"

#include <gtest/gtest.h>

#include "platform/profile.h"

namespace qm {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentFileList, NewestFirstWithoutTwinsAndAtMostSixteen) {
  RecentFileList list;
  // Twenty additions leave /f19 down to /f4, so /f10 is still listed when it is added again and
  // nothing has to drop out.
  for (int i = 0; i < 20; ++i) list.Add("/f" + std::to_string(i));
  list.Add("/f10");  // opened again: to the top, not twice
  ASSERT_EQ(list.entries().size(), 16u);
  EXPECT_EQ(list.entries()[0], "/f10");
  EXPECT_EQ(list.entries()[1], "/f19");
  EXPECT_EQ(list.entries()[15], "/f4");  // /f10 moved up, so /f4 stays
  EXPECT_EQ(std::count(list.entries().begin(), list.entries().end(), "/f10"), 1);
}

TEST(RecentFileList, KeptInTheSettingsFileAndShrinksThere) {
  Profile profile;
  profile.LoadFromText("[Recent File List]\nFile1=/a\nFile2=/b\nFile3=/c\nFile5=/gap\n");
  RecentFileList list;
  list.Load(profile);
  EXPECT_EQ(list.entries(), (Paths{"/a", "/b", "/c"}));  // stops at the first missing key
  list.Remove("/b");
  list.Add("/d");
  list.Save(profile);
  EXPECT_EQ(profile.ReadText(RecentFileList::kSection, "File1", ""), "/d");
  EXPECT_EQ(profile.ReadText(RecentFileList::kSection, "File3", ""), "/c");
  // Saving has to delete numbered keys beyond the list: a leftover File5 would become an entry
  // again once a later save filled File4.
  EXPECT_FALSE(profile.HasKey(RecentFileList::kSection, "File5"));
  RecentFileList again;
  again.Load(profile);
  EXPECT_EQ(again.entries(), (Paths{"/d", "/a", "/c"}));
}

}  // namespace
}  // namespace qm
