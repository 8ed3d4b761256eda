#include "engine/folder_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "platform/text_util.h"

namespace qm {
namespace {

// The listing's sort must give exactly the order of SortNames, ties between names that differ
// in case alone included, so that no search's order changes with it.
TEST(SortFolderNames, GivesTheOrderOfSortNames) {
  const std::vector<std::vector<std::string>> cases = {
      {"b", "C", "a", "B", "c", "A"},
      {"abcdefgh", "abcdefghi", "ABCDEFGH", "abcdefg", "abcdefgh.c", "ABCDEFGH.C", "abcdefgh_", "abcdefgh["},
      {"Makefile", "makefile", "MAKEFILE", "Kconfig", "Kbuild", "kconfig.h", "_x", "[x", "a-b", "a.b", "a_b"},
      {"xt_TCPMSS.h", "xt_tcpmss.h", "xt_DSCP.h", "xt_dscp.h", "xt_RATEEST.h", "xt_rateest.h", "xt_CONNMARK.h"},
      {"same-long-prefix-zz", "same-long-prefix-z", "Same-Long-Prefix-ZZ", "same-long-prefix-", "same-long"},
      {"\xC3\xA9t\xC3\xA9", "a", "Z", "\xC3\x89T\xC3\x89", "b"},  // bytes >= 0x80: CompareNoCase itself
      {"only"},
      {},
  };
  std::mt19937 random(17);
  for (const std::vector<std::string>& names : cases) {
    for (int round = 0; round < 20; ++round) {
      std::vector<std::string> input = names;
      std::shuffle(input.begin(), input.end(), random);
      std::vector<std::string> expected = input;
      SortNames(expected);
      std::vector<std::string> sorted = input;
      SortFolderNames(sorted);
      EXPECT_EQ(sorted, expected);
    }
  }
}

// Many names, so that the sort goes beyond insertion sort and meets many ties.
TEST(SortFolderNames, GivesTheOrderOfSortNamesForALargeFolder) {
  std::mt19937 random(4);
  std::vector<std::string> names;
  const std::string letters = "aAbB_.-09zZ";
  for (int i = 0; i < 3000; ++i) {
    std::string name(1 + random() % 14, 'a');
    for (char& c : name) c = letters[random() % letters.size()];
    names.push_back(name);
  }
  std::vector<std::string> expected = names;
  SortNames(expected);
  SortFolderNames(names);
  EXPECT_EQ(names, expected);
}

// Tells each identity new the first time only, as a set does, over growth, several devices and
// the inode 0.
TEST(IdentitySet, TellsWhatASetTells) {
  std::mt19937_64 random(9);
  IdentitySet set;
  std::set<std::pair<uint64_t, uint64_t>> oracle;
  for (int i = 0; i < 200000; ++i) {
    const uint64_t device = random() % 7 == 0 ? random() % 3 : 2049;
    const uint64_t inode = random() % 5 == 0 ? random() % 4 : random() % 150000;
    const bool fresh = oracle.insert({device, inode}).second;
    ASSERT_EQ(set.Insert(FileIdentity{device, inode}), fresh) << device << " " << inode;
  }
}

}  // namespace
}  // namespace qm
