#include "engine/result_store.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

LineHit Hit(int32_t line, const char* text) { return {line, text, {{0, 1}}}; }

TEST(ResultStore, PruneCountsFilesWithHits) {
  SearchResultStore store;
  store.findOrAddByPath("a", "/f", true);
  const int32_t b = store.findOrAddByPath("b", "/f", true);
  store.findOrAddByPath("c", "/f", true);
  std::vector<LineHit> hits{Hit(0, "x"), Hit(3, "y")};
  store.appendHits(b, std::move(hits));
  EXPECT_EQ(store.pruneAndCount(), (HitCounts{1, 2}));
  ASSERT_EQ(store.count(), 1);
  EXPECT_EQ(store.entry(0).name, "b");
  EXPECT_EQ(store.findOrAddByPath("b", "/f", false), 0);  // found again after the entries moved
  EXPECT_EQ(store.findOrAddByPath("a", "/f", false), -1);
}

TEST(ResultStore, TheNewestOfEqualKeysWins) {
  SearchResultStore store;
  const int32_t first = store.findOrAddByPath("a", "/f", true);
  EXPECT_EQ(store.findOrAddByPath("a", "/f", true), first);  // no second entry for the same key
  const int view = 0;
  const int32_t byView = store.findOrAddByView(&view, true);
  store.setNameAndFolder(byView, "a", "/f");
  EXPECT_EQ(store.findOrAddByPath("a", "/f", false), byView);
  const int other = 0;
  EXPECT_EQ(store.attachView("/f", "a", &other), byView);
  EXPECT_EQ(store.indexOfView(&other), byView);
  EXPECT_EQ(store.indexOfView(nullptr), -1);
  EXPECT_EQ(store.attachView("", "Untitled1", &other), -1);
  EXPECT_EQ(store.findOrAddByView(&view, false), -1);  // its owner was replaced
}

TEST(ResultStore, AppendingTwiceReportsWhereTheNewHitsStart) {
  SearchResultStore store;
  const int32_t index = store.findOrAddByPath("a", "/f", true);
  std::vector<LineHit> first{Hit(1, "x")}, second{Hit(1, "x"), Hit(2, "z")};
  EXPECT_EQ(store.appendHits(index, std::move(first)), 0u);
  EXPECT_EQ(store.appendHits(index, std::move(second)), 1u);
  EXPECT_EQ(store.entry(index).hits.size(), 3u);
}

TEST(ResultStore, SpansForAnEditedLineAreDropped) {
  SearchResultStore store;
  const int view = 0;
  const int32_t index = store.findOrAddByView(&view, true);
  std::vector<LineHit> hits{Hit(4, "text"), Hit(7, "more")};
  store.appendHits(index, std::move(hits));
  EXPECT_EQ(store.spansForLine(&view, 4, "text"), (SpanList{{0, 1}}));
  EXPECT_EQ(store.spansForLine(&view, 7, "edited"), std::nullopt);
  EXPECT_EQ(store.spansForLine(&view, 7, "more"), std::nullopt);  // gone for good
  EXPECT_EQ(store.spansForLine(&view, 5, "text"), std::nullopt);
  EXPECT_EQ(store.entry(index).hits.size(), 1u);
}

}  // namespace
}  // namespace qm
