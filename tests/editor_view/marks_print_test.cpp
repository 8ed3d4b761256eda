/*
 * Drives bookmarks, jumps to a line and print pagination through the view and checks the results
 * on the caret, the buffer's line flags and the page layout. Marks are flags on the buffer's
 * lines, so a test sets them at the caret and can read them back from the buffer or through a
 * second view. Pagination takes its text heights from a fake printer, so the page breaks can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include "view_fixture.h"

namespace qm {
namespace {

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST_F(ViewTest, ANumberedBookmarkMovesToTheLineWhereItIsSetAgain) {
  Load(Numbered(12));
  view.Sel().SetCaret(TextPos(2, 5));
  view.Bookmarks().ToggleNumberedBookmark(3);
  view.Sel().SetCaret(TextPos(2, 9));
  view.Bookmarks().ToggleNumberedBookmark(3);
  EXPECT_EQ(buffer.LineFlags(5), 0u);
  EXPECT_EQ(buffer.LineFlags(9), NumberedBookmarkFlag(3));
  view.Moves().MoveTextStart(false);
  view.Bookmarks().GoToNumberedBookmark(3);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 9));
  EXPECT_EQ(view.Sel().Anchor(), TextPos(0, 9));
  view.Bookmarks().ToggleNumberedBookmark(3);
  view.Moves().MoveTextStart(false);
  view.Bookmarks().GoToNumberedBookmark(3);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 0));
}

TEST_F(ViewTest, NextAndPreviousBookmarkWrapAndClearAllEndsThem) {
  Load(Numbered(12));
  EXPECT_FALSE(view.Bookmarks().BookmarksExist());
  for (int line : {2, 7}) {
    view.Sel().SetCaret(TextPos(0, line));
    view.Bookmarks().ToggleBookmark();
  }
  EXPECT_TRUE(view.Bookmarks().BookmarksExist());
  view.Bookmarks().GoToNextBookmark();  // from line 7, the last one
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 2));
  view.Bookmarks().GoToPreviousBookmark();
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 7));
  view.Bookmarks().ClearAllBookmarks();
  EXPECT_FALSE(view.Bookmarks().BookmarksExist());
  EXPECT_EQ(FirstLineWithFlag(buffer, kFlagBookmark), -1);
  view.Bookmarks().GoToNextBookmark();
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 7));
  // A second view of the buffer sees bookmarks that were set before it came.
  view.Sel().SetCaret(TextPos(0, 4));
  view.Bookmarks().ToggleBookmark();
  CTextViewLogic other;
  other.AttachBuffer(&buffer);
  EXPECT_TRUE(other.Bookmarks().BookmarksExist());
}

TEST_F(ViewTest, GoToLineMovesTheHitLineAndCentresOffScreenLines) {
  Load(Numbered(100));
  view.Sel().SetSelection(TextPos(1, 0), TextPos(3, 0));
  // Line numbers count from 1 here, so 0 and 101 are outside the 100 lines and are ignored.
  // SetSelection did not move the caret either, which is why it is still at the start.
  view.Bookmarks().GoToLine(0);
  view.Bookmarks().GoToLine(101);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 0));
  view.Bookmarks().GoToLine(50);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 49));
  EXPECT_EQ(view.Scroller().TopLine(), 49 - 5 + 1);
  EXPECT_EQ(FirstLineWithFlag(buffer, kFlagHitLine), 49);
  view.Bookmarks().GoToLine(100);
  EXPECT_EQ(FirstLineWithFlag(buffer, kFlagHitLine), 99);
  EXPECT_EQ(buffer.LineFlags(49), 0u);
  TextPos s, e;
  view.Sel().Selection(s, e);
  EXPECT_EQ(s, TextPos(1, 0));  // the selection stays
}

// Printer metrics: lines 10 units high, a text wraps every 20 characters.
class FakePrinter final : public PrintMeasure {
 public:
  int32_t LineHeight() override { return 10; }
  int32_t WrappedHeight(std::string_view text, int32_t) override {
    last = std::string(text);
    // Rounds up to whole rows: 20 characters take 1 row, 21 take 2, 45 take 3. An empty text
    // measures 0.
    return 10 * static_cast<int32_t>((text.size() + 19) / 20);
  }
  std::string last;
};

TEST_F(ViewTest, APageThatHoldsTheTextGivesPageOneOfOne) {
  Load({"a", "", "b"});
  FakePrinter printer;
  PrintLayout layout = view.Printing().Paginate({0, 0, 500, 300}, {20, 30, 20, 30}, printer);
  // Besides the margins, 15 units above the bottom margin are kept for the footer, which
  // FooterBand returns below.
  EXPECT_EQ(layout.printRect, (ViewRect{20, 30, 480, 300 - 30 - 15}));
  EXPECT_EQ(layout.pages, (std::vector<int32_t>{0}));
  std::string footer;
  // The page total is not passed in; it comes from the Paginate call before, so that call must run
  // first.
  view.PageFooterText(1, footer);
  EXPECT_EQ(footer, "1 / 1 ページ");  // English: "Page 1/1"
  EXPECT_EQ(layout.FooterBand(), (ViewRect{20, 255, 480, 270}));
}

TEST_F(ViewTest, WrappedLinesTakeAllTheirRowsWhenPagesAreCounted) {
  // 100 units of print height hold 10 plain lines; the wrapped line takes 3 rows.
  std::vector<std::string> lines(12, "x");
  lines[8] = std::string(45, 'w');
  lines[9] = "\ty";
  Load(lines);
  FakePrinter printer;
  PrintLayout layout = view.Printing().Paginate({0, 0, 300, 115}, {}, printer);
  EXPECT_EQ(layout.pages, (std::vector<int32_t>{0, 8}));
  EXPECT_EQ(printer.last, "x");
  int32_t first, end;
  // Pages count from 1 and `end` is exclusive; the last page ends at the line count.
  layout.PageLines(2, 12, first, end);
  EXPECT_EQ(first, 8);
  EXPECT_EQ(end, 12);
  std::string footer;
  view.PageFooterText(2, footer);
  EXPECT_EQ(footer, "2 / 2 ページ");
}

}  // namespace
}  // namespace qm
