/*
 * Runs the same random operations on a GapVector and a std::vector and compares them, then checks
 * that growing the spare room leaves the items alone.
 */
#include "editor/model/page_block.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qm {
namespace {

// Random inserts and erases at random places keep the same items as a plain vector.
TEST(GapVector, MatchesAPlainVector) {
  GapVector<int> gap;
  std::vector<int> plain;
  // The fixed seed makes each run repeat the same steps, so a reported step number can be
  // reproduced.
  std::mt19937 random(3);
  int next = 0;
  for (int step = 0; step < 20000; ++step) {
    // The range includes size() itself, so insertions at the very end are covered too.
    const size_t pos = plain.empty() ? 0 : random() % (plain.size() + 1);
    if (random() % 3 != 0 || plain.empty()) {
      const size_t count = 1 + random() % 5;
      std::vector<int> items;
      for (size_t i = 0; i < count; ++i) items.push_back(next++);
      gap.insert(pos, items.data(), items.size());
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(pos), items.begin(), items.end());
    } else {
      // An erase must start on an existing item, so the end position is pulled back by one and the
      // count is cut to what remains.
      const size_t at = std::min(pos, plain.size() - 1);
      const size_t count = std::min<size_t>(1 + random() % 4, plain.size() - at);
      gap.erase(at, count);
      plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at),
                  plain.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    ASSERT_EQ(gap.size(), plain.size());
    if (step % 500 == 0) {
      for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(gap[i], plain[i]) << step << " " << i;
    }
  }
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(gap[i], plain[i]);
  gap.reserve(gap.size() + 100000);
  gap.PopulateSpare();
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(gap[i], plain[i]);
  gap.clear();
  EXPECT_TRUE(gap.empty());
}

}  // namespace
}  // namespace qm
