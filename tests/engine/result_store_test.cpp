/*
 * Checks the row container for hit lines and the store that keeps those rows per file or view. The
 * container tests build the same rows twice, as a plain vector and through HitLines, and compare
 * the two after each operation. The store tests add entries by path or by view address, append
 * hits, then prune or look up. Pruning shifts indexes, so an index holds only until the next
 * prune, while an id keeps naming its entry.
 */
#include "engine/result_store.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

LineHit Hit(int32_t line, const char* text) { return {line, text, {{0, 1}}}; }

// Lines of every shape: empty texts, no spans, several spans, texts past the first room.
std::vector<LineHit> SampleLines(int32_t count, int32_t firstLine) {
  // The remainders 7 and 4 share no factor, so each text length from 0 to 600 meets each span
  // count from 0 to 3 within 28 rows. Row 7, for example, has an empty text and three spans.
  std::vector<LineHit> lines;
  for (int32_t i = 0; i < count; ++i) {
    LineHit hit{firstLine + i, std::string(static_cast<size_t>(i % 7) * 100, static_cast<char>('a' + i % 26)), {}};
    // The row number serves as span length, so a span that lands in the wrong row shows up. It may
    // exceed the text: row 7 has spans of length 7 over no text.
    for (int32_t s = 0; s < i % 4; ++s) hit.spans.push_back({s, i});
    lines.push_back(std::move(hit));
  }
  return lines;
}

void ExpectLines(const HitLines& got, const std::vector<LineHit>& want) {
  // A failed ASSERT leaves only this helper, which keeps got[i] within range below; the calling
  // test still runs on.
  ASSERT_EQ(got.size(), want.size());
  size_t textBytes = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const LineHitView hit = got[i];
    EXPECT_EQ(hit.line, want[i].line) << i;
    EXPECT_EQ(hit.text, want[i].text) << i;
    EXPECT_EQ(SpanList(hit.spans.begin(), hit.spans.end()), want[i].spans) << i;
    textBytes += want[i].text.size();
  }
  EXPECT_EQ(got.textBytes(), textBytes);
}

HitLines Made(const std::vector<LineHit>& lines) {
  HitLines made;
  for (const LineHit& hit : lines) made.Add(hit);
  return made;
}

TEST(HitLines, LinesStayRightThroughGrowthCopiesAndAppends) {
  const std::vector<LineHit> first = SampleLines(300, 0), second = SampleLines(50, 1000);
  HitLines lines = Made(first);
  ExpectLines(lines, first);
  const HitLines compact = lines.Compact();
  ExpectLines(compact, first);
  // Compacting must not change the reported size, so the figure can't depend on which of the two
  // forms holds the rows.
  EXPECT_EQ(compact.memoryBytes(), lines.memoryBytes());

  HitLines appended = compact;  // a compact block that must grow to take more
  appended.Append(Made(second));
  std::vector<LineHit> both = first;
  both.insert(both.end(), second.begin(), second.end());
  ExpectLines(appended, both);
  ExpectLines(compact, first);  // the copy's source is untouched

  HitLines empty;
  HitLines taken = Made(second);
  // Appending to an empty list by move must hand over all rows and leave the source empty, which
  // the check on taken relies on.
  empty.Append(std::move(taken));
  ExpectLines(empty, second);
  EXPECT_TRUE(taken.empty());

  lines.clear();  // its room serves the next file
  lines.Add(Hit(9, "again"));
  ExpectLines(lines, {Hit(9, "again")});
}

TEST(HitLines, EraseClosesTheGapInTextsAndSpans) {
  // First, middle and last of ten rows. Row 4 takes 400 bytes of text out from between its
  // neighbours, while row 9 has nothing behind it to move.
  for (const size_t erased : {size_t{0}, size_t{4}, size_t{9}}) {
    std::vector<LineHit> want = SampleLines(10, 0);
    HitLines lines = Made(want).Compact();
    lines.Erase(erased);
    want.erase(want.begin() + static_cast<ptrdiff_t>(erased));
    ExpectLines(lines, want);
    lines.Add(Hit(20, "after"));  // the rows behind the gap still end where their texts end
    want.push_back(Hit(20, "after"));
    ExpectLines(lines, want);
  }
}

TEST(ResultStore, PruneCountsFilesWithHits) {
  SearchResultStore store;
  store.findOrAddByPath("a", "/f", true);
  const int32_t b = store.findOrAddByPath("b", "/f", true);
  store.findOrAddByPath("c", "/f", true);
  std::vector<LineHit> hits{Hit(0, "x"), Hit(3, "y")};
  store.appendHits(b, std::move(hits));
  // Files a and c have no hits and go; b stays with two, which gives one file and two hits, and b
  // moves from index 1 to 0.
  EXPECT_EQ(store.pruneAndCount(), (HitCounts{1, 2}));
  ASSERT_EQ(store.count(), 1);
  EXPECT_EQ(store.entry(0).name, "b");
  EXPECT_EQ(store.findOrAddByPath("b", "/f", false), 0);  // found again after the entries moved
  // With false a lookup adds nothing, so a pruned path answers -1 instead of coming back as a new
  // entry.
  EXPECT_EQ(store.findOrAddByPath("a", "/f", false), -1);
}

TEST(ResultStore, IdsStayWithTheirEntriesAndAreNeverGivenAgain) {
  SearchResultStore store;
  // Only the address of this int matters: it stands in for a view, and distinct objects have
  // distinct addresses.
  const int view = 0;
  std::vector<ResultId> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(store.idAt(store.add("f" + std::to_string(i), "/d")));
  ids.push_back(store.idAt(store.findOrAddByPath("g", "/d", true)));
  ids.push_back(store.idAt(store.findOrAddByView(&view, true)));
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
  EXPECT_NE(ids[0], kNoResultId);
  EXPECT_EQ(store.idAt(-1), kNoResultId);
  // Seven entries take indexes 0 to 6, so 7 is the first one past the end.
  EXPECT_EQ(store.idAt(7), kNoResultId);

  for (const int32_t kept : {1, 4, 6}) store.appendHits(kept, {Hit(0, "x")});
  EXPECT_EQ(store.pruneAndCount(), (HitCounts{3, 3}));
  // By old index: 1, 4 and 6 had hits and close up to 0, 1 and 2; the others answer -1.
  const std::vector<int32_t> after = {-1, 0, -1, -1, 1, -1, 2};
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(store.indexOfId(ids[i]), after[i]) << i;
  EXPECT_EQ(store.entry(1).name, "f4");
  EXPECT_EQ(store.entry(1).id, ids[4]);
  store.read([&](const std::vector<FileResult>& entries) {
    // The hint may be right (1), stale (4, the index before pruning) or out of range (-1, 99); the
    // answer must not depend on it.
    for (const int32_t hint : {-1, 0, 1, 4, 99}) EXPECT_EQ(FindResult(entries, ids[4], hint), 1) << hint;
    // Hint 1 is a valid index but holds another id, so it must not be taken on trust.
    EXPECT_EQ(FindResult(entries, ids[5], 1), -1);
    EXPECT_EQ(FindResult(entries, kNoResultId, 0), -1);
    return 0;
  });

  const int other = 0;
  EXPECT_EQ(store.attachViewById(ids[4], &other), 1);
  EXPECT_EQ(store.indexOfView(&other), 1);
  EXPECT_EQ(store.attachViewById(ids[0], &other), -1);  // pruned

  store.clear();
  const int32_t again = store.findOrAddByPath("f4", "/d", true);
  EXPECT_GT(store.idAt(again), ids.back());
  EXPECT_EQ(store.indexOfId(ids[4]), -1);  // an id of the last search names nothing now
}

TEST(ResultStore, TheNewestOfEqualKeysWins) {
  SearchResultStore store;
  const int32_t first = store.findOrAddByPath("a", "/f", true);
  EXPECT_EQ(store.findOrAddByPath("a", "/f", true), first);  // no second entry for the same key
  const int view = 0;
  const int32_t byView = store.findOrAddByView(&view, true);
  // Renaming gives two entries the key "a" in "/f"; from here on lookups by path must reach the
  // later one.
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
