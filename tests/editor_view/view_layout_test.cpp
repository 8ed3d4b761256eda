/*
 * Checks how the view turns text into cells and pixels and how it keeps margin, scroll bars,
 * caret, selection and repainting in step with the text. Most tests load lines through the
 * fixture, act on the view, then compare its state or the calls recorded by the fake host. The
 * expected numbers rest on the host's 16-pixel rows, 8-pixel columns and 10 visible rows. Some
 * tests attach a second view to the same buffer, to show that edits and measured widths carry over
 * between views.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "view_fixture.h"

namespace qm {
namespace {

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST_F(ViewTest, MarginGrowsWithTheDigitsOfTheLineCountAndRepaintsEverything) {
  Load(Numbered(9));
  // The margin is one column per digit of the line count plus 14 pixels: 22 pixels for 9 lines, 30
  // for 10.
  EXPECT_EQ(view.Scroller().MarginWidth(), 8 * 1 + 14);
  // Loading may already have repainted the window, so the counter is reset to see the repaint
  // caused by the tenth line alone.
  host.erasedAll = 0;
  view.Moves().MoveTextEnd(false);
  Type("\r");
  EXPECT_EQ(buffer.LineCount(), 10);
  EXPECT_EQ(view.Scroller().MarginWidth(), 8 * 2 + 14);
  EXPECT_EQ(host.erasedAll, 1);
  view.DeleteBack();
  EXPECT_EQ(view.Scroller().MarginWidth(), 8 * 1 + 14);
  // A wider font widens the margin at once.
  host.metrics = {20, 10};
  view.Scroller().SetViewFont();
  EXPECT_EQ(view.Scroller().MarginWidth(), 10 * 1 + 14);
  EXPECT_EQ(view.Scroller().ScreenLines(), 160 / 20);
  // The text area is what the margin leaves: 806 pixels divided by 10 gives 80 whole columns.
  EXPECT_EQ(view.Scroller().ScreenColumns(), (830 - 24) / 10);
}

TEST_F(ViewTest, LineDisplayWidthCountsTabStopsAndWideCharacters) {
  ScopedCodePage cp(CodePage::Utf8);
  Load({"\tabcdefghi", "a\xE6\x97\xA5" "b\xC3\xA9", ""});
  // The tab reaches column 4 and nine letters follow, hence 13. In the next line the three-byte
  // character takes two columns and the two-byte letter one: 1 + 2 + 1 + 1 = 5.
  EXPECT_EQ(view.LineDisplayWidth(0), 13);
  EXPECT_EQ(view.LineDisplayWidth(1), 5);
  // Offset 4 is just past the wide character, so the column is 1 + 2 = 3.
  EXPECT_EQ(view.Layout().DisplayColumn(1, 4), 3);
  EXPECT_EQ(view.Layout().WidestLine(), 13);
}

TEST_F(ViewTest, ClientToTextAndBackFollowTheDisplayColumns) {
  Load({"\tab", "x"});
  // Points outside the text are pulled to the nearest position: below the last line to that line,
  // right of its end to its end, and left of the margin or above the window to the start.
  const int margin = view.Scroller().MarginWidth();
  EXPECT_EQ(view.Layout().ClientToText({margin + 8 * 4 + 1, 1}), TextPos(1, 0));  // column 4: "a"
  EXPECT_EQ(view.Layout().ClientToText({margin + 8 * 2, 1}), TextPos(0, 0));      // inside the tab
  EXPECT_EQ(view.Layout().ClientToText({margin + 8 * 40, 200}), TextPos(1, 1));   // below the text
  EXPECT_EQ(view.Layout().ClientToText({0, -5}), TextPos(0, 0));
  EXPECT_EQ(view.Layout().TextToClient(TextPos(2, 0)), (ViewPoint{margin + 8 * 5, 0}));
  EXPECT_EQ(view.Layout().TextToClient(TextPos(1, 1)), (ViewPoint{margin + 8, 16}));
}

TEST_F(ViewTest, AClickOnEitherHalfOfTheSecondCellOfADoubleByteCharacterLandsAfterIt) {
  ScopedCodePage cp(CodePage::ShiftJis);
  Load({"a\x82\xA0" "b"});  // a, "あ" (columns 1-2), b
  const int margin = view.Scroller().MarginWidth();
  // The hit test adds half a cell before dividing. Pixel 9 gives (9 + 4) / 8 = column 1, the start
  // of the character; pixel 13 gives column 2, its second cell, which resolves to the offset after
  // it. Pixel 22 gives column 3, the same offset 3.
  const struct { int x; int offset; } cases[] = {
      {margin + 8 * 1 + 1, 1},   // left half of the first cell
      {margin + 8 * 1 + 5, 3},   // right half of the first cell
      {margin + 8 * 2 + 1, 3},   // left half of the second cell
      {margin + 8 * 2 + 6, 3},   // right half of the second cell
  };
  for (auto c : cases) {
    view.Mouse().OnLeftButtonDown({c.x, 2}, {});
    view.Mouse().OnLeftButtonUp({c.x, 2});
    EXPECT_EQ(view.Sel().Caret(), TextPos(c.offset, 0)) << c.x;
  }
}

TEST_F(ViewTest, ScrollBarsAndTheBottomRequest) {
  Load(Numbered(25));
  // The maximum is the last line index, 24, and the page size is the 10 visible rows.
  EXPECT_EQ(host.vertical, (ScrollBarState{24, 10, 0, true}));
  EXPECT_EQ(host.horizontal.enabled, false);
  view.Scroller().OnVerticalScroll(ScrollRequest::Bottom);
  EXPECT_EQ(view.Scroller().TopLine(), 25 - 10 + 1);
  EXPECT_EQ(host.vertical.pos, 16);
  EXPECT_EQ(host.scrolls.back(), (ViewPoint{0, -16 * 16}));
  view.Scroller().OnVerticalScroll(ScrollRequest::PageUp);
  // A page is one row less than the screen, so one line stays in view: 16 - 9 = 7.
  EXPECT_EQ(view.Scroller().TopLine(), 7);
  // A thumb position past the end is clamped to the last line, which may then stand at the top,
  // further down than the Bottom request goes.
  view.Scroller().OnVerticalScroll(ScrollRequest::ThumbTrack, 99);
  EXPECT_EQ(view.Scroller().TopLine(), 24);
  view.Scroller().OnVerticalScroll(ScrollRequest::Top);
  EXPECT_EQ(view.Scroller().TopLine(), 0);
}

TEST_F(ViewTest, EnsureVisibleAndItsCentredForm) {
  Load(Numbered(100));
  view.Scroller().EnsureVisible(TextPos(0, 30));
  // Scrolling down moves just far enough to put the line in the last row: 30 - 10 + 1 = 21.
  // Scrolling up puts it in the first row.
  EXPECT_EQ(view.Scroller().TopLine(), 21);
  view.Scroller().EnsureVisible(TextPos(0, 5));
  EXPECT_EQ(view.Scroller().TopLine(), 5);
  view.Scroller().EnsureVisibleCentred(TextPos(0, 60));
  EXPECT_EQ(view.Scroller().TopLine(), 56);
  view.Scroller().EnsureVisibleCentred(TextPos(0, 10));
  EXPECT_EQ(view.Scroller().TopLine(), 5);
  view.Scroller().EnsureVisibleCentred(TextPos(0, 12));  // on the screen: no scrolling
  EXPECT_EQ(view.Scroller().TopLine(), 5);
}

TEST_F(ViewTest, ACaretLeftOfTheHorizontalOffsetIsHidden) {
  Load({std::string(300, 'x')});
  view.Sel().SetCaret(TextPos(0, 0));
  EXPECT_TRUE(host.caretVisible);
  view.Scroller().EnsureVisible(TextPos(250, 0));
  EXPECT_GT(view.Scroller().HorizontalOffset(), 0);
  // SetCaret does not scroll, so column 0 stays left of the visible part and the caret has to be
  // hidden rather than drawn over the margin.
  view.Sel().SetCaret(TextPos(0, 0));
  EXPECT_FALSE(host.caretVisible);
  view.Sel().OnKillFocus();
  view.Sel().SetCaret(TextPos(260, 0));
  EXPECT_FALSE(host.caretVisible);
}

TEST_F(ViewTest, TheWidestLineFollowsEditsWithoutForgettingTheRest) {
  Load({"abc", "abcdef", "ab"});
  EXPECT_EQ(view.Layout().WidestLine(), 6);
  view.Sel().SetCaret(TextPos(2, 2));
  Type("123456");
  EXPECT_EQ(view.Layout().WidestLine(), 8);
  // The scroll maximum is the last column index, one less than the widest line.
  EXPECT_EQ(host.horizontal.max, 7);
  view.Moves().MoveLineHome(true);
  view.DeleteBack();  // the widest line shrinks: the next one is found
  EXPECT_EQ(view.Layout().WidestLine(), 6);
  view.Sel().SetCaret(TextPos(3, 1));
  Type("\r");
  view.IndentOrTab();
  // Breaking the widest line leaves two of width 3; the tab then makes the second 4 + 3 = 7
  // columns wide. Two undos take back the tab and the break.
  EXPECT_EQ(Lines(), (LineList{"abc", "abc", "\tdef", ""}));
  EXPECT_EQ(view.Layout().WidestLine(), 7);
  view.Undo();
  view.Undo();
  EXPECT_EQ(view.Layout().WidestLine(), 6);
  EXPECT_EQ(view.LineDisplayWidth(1), 6);
}

// A view given the widths measured on the reading thread knows what a view measuring for itself
// knows, also once the text is edited, and ignores widths that do not fit its text.
TEST_F(ViewTest, WidthsMeasuredAwayFromTheViewAreTheViewsOwn) {
  ScopedCodePage cp(CodePage::Utf8);
  const std::vector<LineList> texts = {
      {"abc", "\tabcdefghi", "a\xE6\x97\xA5" "b", ""}, {""}, {"\t\t", "x"}, {"x", "abcdefgh"}};
  for (const LineList& text : texts) {
    SCOPED_TRACE(text.size());
    Load(text);
    FakeHost otherHost;
    CTextEditViewLogic other{&otherHost};
    // `view` has measured the text itself and `other` gets ready-made widths, so any difference
    // between the two comes from the handed-over widths.
    other.AttachBuffer(&buffer, MeasureLineWidths(buffer));
    EXPECT_EQ(other.Layout().WidestLine(), view.Layout().WidestLine());
    EXPECT_EQ(otherHost.horizontal.max, host.horizontal.max);
    for (int32_t i = 0; i < buffer.LineCount(); ++i) EXPECT_EQ(other.LineDisplayWidth(i), view.LineDisplayWidth(i)) << i;
    // The widest line goes: the next one is found.
    int32_t widest = 0;
    for (int32_t i = 0; i < buffer.LineCount(); ++i) {
      if (view.LineDisplayWidth(i) > view.LineDisplayWidth(widest)) widest = i;
    }
    // Selects the widest line's text and deletes it, which forces a new search for the maximum.
    // For the text with one empty line nothing is selected and the delete at the text start
    // changes nothing.
    other.Sel().SetCaret(TextPos(0, widest));
    other.Moves().MoveLineEnd(true);
    other.DeleteBack();
    EXPECT_EQ(other.Layout().WidestLine(), view.Layout().WidestLine());
    EXPECT_EQ(otherHost.horizontal.max, host.horizontal.max);
    // `other` goes out of scope with each round while the buffer lives on and is loaded again, so
    // it lets go of the buffer first.
    other.DetachBuffer();
  }
  // This buffer is never loaded, so its widths cannot match the two lines of the text; the view
  // has to measure for itself to reach 6.
  CTextBuffer shorter;
  Load({"a", "abcdef"});
  FakeHost otherHost;
  CTextEditViewLogic other{&otherHost};
  other.AttachBuffer(&buffer, MeasureLineWidths(shorter));
  EXPECT_EQ(other.Layout().WidestLine(), 6);
  other.DetachBuffer();
}

TEST_F(ViewTest, AChangeInOneLineRepaintsFromThatRowDown) {
  Load(Numbered(30));
  view.Scroller().ScrollToLine(10, true);
  view.Sel().SetCaret(TextPos(0, 12));
  host.invalidated.clear();
  Type("x");
  ASSERT_FALSE(host.invalidated.empty());
  EXPECT_EQ(host.invalidated.front(), (ViewRect{0, 2 * 16, 830, 160}));
  host.invalidated.clear();
  // The lines may come in either order: 11 to 13 are rows 1 to 3, pixels 16 to 64.
  view.Scroller().InvalidateLines(13, 11);
  EXPECT_EQ(host.invalidated, (std::vector<ViewRect>{{0, 16, 830, 64}}));
  host.invalidated.clear();
  view.Scroller().InvalidateLines(40, 45);  // off the screen: nothing
  EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(ViewTest, SetSelectionRepaintsOnlyTheLinesThatChanged) {
  Load(Numbered(10));
  view.Sel().SetSelection(TextPos(0, 1), TextPos(0, 3));
  host.invalidated.clear();
  view.Sel().SetSelection(TextPos(0, 1), TextPos(2, 5));  // same start: rows 3 ... 5
  EXPECT_EQ(host.invalidated, (std::vector<ViewRect>{{0, 48, 830, 96}}));
  host.invalidated.clear();
  view.Sel().SetSelection(TextPos(0, 8), TextPos(0, 8));  // new start: the new and the old range
  EXPECT_EQ(host.invalidated, (std::vector<ViewRect>{{0, 128, 830, 144}, {0, 16, 830, 96}}));
}

TEST_F(ViewTest, IsInsideSelection) {
  Load({"abcdef", "abcdef", "abcdef"});
  // The start belongs to the selection and the end does not. Between them whole lines count,
  // whatever the offset, and a selection given end first is put in order before the test.
  const struct {
    TextPos s, e, p;
    bool inside;
  } cases[] = {
      {{1, 0}, {3, 0}, {1, 0}, true},  {{1, 0}, {3, 0}, {3, 0}, false}, {{1, 0}, {3, 0}, {0, 0}, false},
      {{4, 0}, {2, 2}, {0, 1}, true},  {{4, 0}, {2, 2}, {4, 0}, true},  {{4, 0}, {2, 2}, {3, 0}, false},
      {{4, 0}, {2, 2}, {1, 2}, true},  {{4, 0}, {2, 2}, {2, 2}, false}, {{2, 2}, {4, 0}, {6, 0}, true},
  };
  for (const auto& c : cases) {
    view.Sel().SetSelection(c.s, c.e);
    EXPECT_EQ(view.Sel().IsInsideSelection(c.p), c.inside) << c.p.x << "," << c.p.y;
  }
}

TEST_F(ViewTest, AnotherViewsInsertionMovesCaretSelectionAndTopLine) {
  Load(Numbered(30));
  FakeHost otherHost;
  CTextEditViewLogic other(&otherHost);
  other.AttachBuffer(&buffer);
  view.Scroller().ScrollToLine(5, true);
  view.Sel().SetCaret(TextPos(3, 20));
  view.Sel().SetSelection(TextPos(1, 20), TextPos(3, 20));
  other.Sel().SetCaret(TextPos(0, 2));
  other.TypeChar('\r');
  other.TypeChar('\r');
  // Two line breaks went in above everything this view holds, so caret, selection and top line
  // move down by two and the same text stays on the screen.
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 22));
  TextPos s, e;
  view.Sel().Selection(s, e);
  EXPECT_EQ(s, TextPos(1, 22));
  EXPECT_EQ(view.Scroller().TopLine(), 7);
}

TEST_F(ViewTest, DrawLineSplitsRunsAtTheSelectionAndMarksTheSelectedLineBreak) {
  Load({"a\tbc", "", "x"});
  EditorColours colours;
  view.Sel().SetSelection(TextPos(1, 0), TextPos(0, 2));
  LinePaint row;
  view.Painter().DrawLine(0, row);
  ASSERT_GE(row.runs.size(), 2u);
  EXPECT_EQ(row.runs[0].offset, 0);
  EXPECT_EQ(row.runs[0].length, 1);
  EXPECT_EQ(row.runs[0].text, colours.ColourOf(COLORINDEX_NORMALTEXT));
  EXPECT_EQ(row.runs[1].offset, 1);
  EXPECT_EQ(row.runs[1].column, 1);
  EXPECT_EQ(row.runs[1].background, colours.ColourOf(COLORINDEX_SELBKGND));
  // "a" fills column 0, the tab reaches column 4, and "bc" ends at 6.
  EXPECT_EQ(row.endColumn, 6);
  EXPECT_TRUE(row.lineBreakSelected);
  view.Painter().DrawLine(1, row);
  EXPECT_TRUE(row.runs.empty());
  EXPECT_TRUE(row.lineBreakSelected);
  view.Painter().DrawLine(2, row);
  EXPECT_FALSE(row.lineBreakSelected);
  // Without focus the selection is drawn only while a find dialog asks for it.
  auto selectedBytes = [&] {
    int bytes = 0;
    for (const PaintRun& run : row.runs) bytes += run.background == colours.ColourOf(COLORINDEX_SELBKGND) ? run.length : 0;
    return bytes;
  };
  view.Painter().DrawLine(0, row);
  EXPECT_EQ(selectedBytes(), 3);
  view.Sel().OnKillFocus();
  view.Painter().DrawLine(0, row);
  EXPECT_EQ(selectedBytes(), 0);
  EXPECT_FALSE(row.lineBreakSelected);
  view.Sel().SetShowInactiveSelection(true);
  view.Painter().DrawLine(0, row);
  EXPECT_EQ(selectedBytes(), 3);
  // Line -1 stands for a row without text, which is filled with the whitespace colour.
  view.Painter().DrawLine(-1, row);
  EXPECT_EQ(row.rest, colours.ColourOf(COLORINDEX_WHITESPACE));
}

TEST_F(ViewTest, ChoosingTheSyntaxColoursLinesAnew) {
  Load({"/* a", "b */ word"});
  EditorColours colours;
  LinePaint row;
  view.Painter().DrawLine(1, row);
  EXPECT_EQ(row.runs.front().text, colours.ColourOf(COLORINDEX_COMMENT));
  EXPECT_EQ(row.runs.back().text, colours.ColourOf(COLORINDEX_NORMALTEXT));
  view.ChooseSyntax("x.cpp");  // every word is a keyword there
  view.Painter().DrawLine(1, row);
  EXPECT_EQ(row.runs.front().text, colours.ColourOf(COLORINDEX_COMMENT));
  EXPECT_EQ(row.runs.back().text, colours.ColourOf(COLORINDEX_KEYWORD));
}

TEST_F(ViewTest, MarginShowsTheFirstIconOfTheTableAndTheLineNumber) {
  Load({"a", "b"});
  buffer.ChangeLineFlag(1, kFlagBookmark, true, false);
  buffer.ChangeLineFlag(1, NumberedBookmarkFlag(3), true, true);
  EXPECT_EQ(view.Painter().PaintMargin(1).icon, 5);
  EXPECT_EQ(view.Painter().PaintMargin(1).number, "2");
  EXPECT_EQ(view.Painter().PaintMargin(0).icon, -1);
  EXPECT_EQ(MarginIconIndex(kFlagBookmark), 13);
  EXPECT_EQ(MarginIconIndex(NumberedBookmarkFlag(0)), 12);
  EXPECT_EQ(MarginIconIndex(kFlagHitLine), 15);
  EXPECT_EQ(view.Painter().PaintMargin(-1).number, "");
}

TEST_F(ViewTest, WithoutABufferTheViewShowsOneEmptyLineAndCommandsDoNothing) {
  // Load is not called, so the view has its host but no buffer. Every command below must cope with
  // that and leave the caret at the start.
  view.Sel().OnSetFocus();
  EXPECT_EQ(view.LineCount(), 1);
  view.Moves().MoveRight(false);
  view.TypeChar('a');
  view.DeleteBack();
  view.Paste();
  view.Bookmarks().ToggleBookmark();
  view.Bookmarks().GoToLine(1);
  TextPos found;
  EXPECT_FALSE(view.Find().FindText("a", TextPos(), 0, true, found));
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 0));
}

}  // namespace
}  // namespace qm
