#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "view_fixture.h"

namespace qm {
namespace {

TextPos SelStart(const CTextViewLogic& v) {
  TextPos s, e;
  v.Sel().Selection(s, e);
  return s;
}
TextPos SelEnd(const CTextViewLogic& v) {
  TextPos s, e;
  v.Sel().Selection(s, e);
  return e;
}

TEST_F(ViewTest, LeftAndRightStopAtTheEndsAndStepOverWholeCharacters) {
  ScopedCodePage cp(CodePage::ShiftJis);
  Load({"a\x82\xA0" "b", "c"});
  view.Moves().MoveLeft(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 0));
  view.Moves().MoveRight(false);
  view.Moves().MoveRight(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 0));
  view.Moves().MoveLeft(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(1, 0));
  view.Moves().MoveLineEnd(false);
  view.Moves().MoveRight(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 1));
  view.Moves().MoveTextEnd(false);
  view.Moves().MoveRight(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(1, 1));
  view.Moves().MoveLeft(false);
  view.Moves().MoveLeft(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(4, 0));
}

TEST_F(ViewTest, SetCaretKeepsTheCaretOnTheText) {
  Load({"a\x82\xA0", "b"});
  view.Sel().SetCaret(TextPos(9, 7));
  EXPECT_EQ(view.Sel().Caret(), TextPos(1, 1));
  view.Sel().SetCaret(TextPos(-3, -1));
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 0));
}

TEST_F(ViewTest, ShiftExtendsAndAPlainMoveCollapsesToTheSideItGoes) {
  Load({"abcdef"});
  view.Moves().MoveRight(false);
  view.Moves().MoveRight(false);
  view.Moves().MoveRight(true);
  view.Moves().MoveRight(true);
  EXPECT_EQ(SelStart(view), TextPos(2, 0));
  EXPECT_EQ(SelEnd(view), TextPos(4, 0));
  view.Moves().MoveLeft(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 0));
  EXPECT_TRUE(view.Sel().IsSelectionEmpty());
  view.Moves().MoveLeft(true);
  view.Moves().MoveRight(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 0));
}

TEST_F(ViewTest, WordMovesAndCtrlRightAtTheEndOfALine) {
  Load({"foo.bar(x)", std::string(20, 'z')});
  view.Moves().MoveWordRight(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 0));
  view.Moves().MoveWordRight(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(4, 0));
  view.Moves().MoveWordRight(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(7, 0));
  view.Moves().MoveWordLeft(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(4, 0));
  view.Moves().MoveWordLeft(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 0));
  view.Moves().MoveLineEnd(false);
  view.Moves().MoveWordRight(true);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 1));
  EXPECT_EQ(SelStart(view), TextPos(10, 0));
  view.Moves().MoveWordLeft(false);  // collapses to the start
  EXPECT_EQ(view.Sel().Caret(), TextPos(10, 0));
}

TEST_F(ViewTest, UpAndDownKeepTheIdealColumnThroughShorterLines) {
  Load({"abcdefgh", "ab", "\tbcdefgh", "abcdefgh"});
  view.Sel().SetCaret(TextPos(6, 0));
  view.Moves().MoveDown(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 1));
  view.Moves().MoveDown(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 2));  // column 6 after the tab
  view.Moves().MoveDown(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(6, 3));
  view.Moves().MoveUp(false);
  view.Moves().MoveUp(false);
  view.Moves().MoveUp(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(6, 0));
  view.Sel().SetCaret(TextPos(1, 3));  // column 1 lies in the tab's nearer half: before it
  view.Moves().MoveUp(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 2));
}

TEST_F(ViewTest, UpAndDownNeverLandInsideAWideCharacter) {
  ScopedCodePage cp(CodePage::Utf8);
  Load({"abc", "\xE6\x97\xA5\xE6\x9C\xAC"});  // 日本: columns 0-1 and 2-3
  view.Sel().SetCaret(TextPos(1, 0));
  view.Moves().MoveDown(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 1));
  view.Sel().SetCaret(TextPos(3, 0));
  view.Moves().MoveDown(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(6, 1));
}

TEST_F(ViewTest, HomeTogglesBetweenTheIndentAndColumnZero) {
  Load({"    abc", "   "});
  view.Sel().SetCaret(TextPos(6, 0));
  view.Moves().MoveLineHome(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(4, 0));
  view.Moves().MoveLineHome(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 0));
  view.Moves().MoveLineHome(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(4, 0));
  view.Sel().SetCaret(TextPos(2, 1));
  view.Moves().MoveLineHome(false);
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 1));
}

TEST_F(ViewTest, PageMovesScrollAndMoveTheCaretByAScreenLessOne) {
  std::vector<std::string> lines(40, "abcdef");
  lines[9] = "ab";
  Load(lines);
  view.Sel().SetCaret(TextPos(5, 0));
  view.Moves().MovePageDown(false);
  EXPECT_EQ(view.Scroller().TopLine(), 9);
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 9));
  view.Moves().MovePageUp(true);
  EXPECT_EQ(view.Scroller().TopLine(), 0);
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 0));
  EXPECT_EQ(SelEnd(view), TextPos(2, 9));
  host.size.y = 16;  // one row: a page still moves one line
  view.Scroller().ClientResized();
  view.Moves().MovePageDown(false);
  EXPECT_EQ(view.Sel().Caret().y, 1);
}

TEST_F(ViewTest, SelectAllAndCopyJoinLinesWithCrLf) {
  Load({"ab", "cd"});
  view.Copy();
  EXPECT_FALSE(host.hasClipboard);
  view.Sel().SelectAll();
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 1));
  view.Copy();
  EXPECT_EQ(host.clipboard, "ab\r\ncd");
}

TEST_F(ViewTest, AClickInTheMarginSelectsTheLineWithItsBreak) {
  Load({"one", "two", "three"});
  view.Mouse().OnLeftButtonDown({2, 16 + 3}, {});
  EXPECT_TRUE(host.captured);
  EXPECT_TRUE(host.timerRunning);
  view.Mouse().OnLeftButtonUp({2, 16 + 3});
  EXPECT_FALSE(host.captured);
  EXPECT_FALSE(host.timerRunning);
  EXPECT_EQ(SelStart(view), TextPos(0, 1));
  EXPECT_EQ(SelEnd(view), TextPos(0, 2));
  view.Mouse().OnLeftButtonDown({2, 32 + 3}, {});
  view.Mouse().OnLeftButtonUp({2, 32 + 3});
  EXPECT_EQ(SelStart(view), TextPos(0, 2));
  EXPECT_EQ(SelEnd(view), TextPos(5, 2));
  // Dragging in the margin from line 0 to line 1 selects both lines whole.
  view.Mouse().OnLeftButtonDown({2, 3}, {});
  view.Mouse().OnMouseMove({2, 16 + 3});
  view.Mouse().OnLeftButtonUp({2, 16 + 3});
  EXPECT_EQ(SelStart(view), TextPos(0, 0));
  EXPECT_EQ(SelEnd(view), TextPos(0, 2));
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 2));
  view.Mouse().OnLeftButtonDown({2, 3}, {true, true});  // Ctrl: everything
  EXPECT_EQ(SelEnd(view), TextPos(5, 2));
}

TEST_F(ViewTest, DraggingSelectsCharactersOrWholeWordsWithCtrl) {
  Load({"alpha beta gamma"});
  view.Mouse().OnLeftButtonDown(Cell(1, 0), {});
  view.Mouse().OnMouseMove(Cell(8, 0));
  view.Mouse().OnLeftButtonUp(Cell(8, 0));
  EXPECT_EQ(SelStart(view), TextPos(1, 0));
  EXPECT_EQ(SelEnd(view), TextPos(8, 0));
  view.Mouse().OnLeftButtonDown(Cell(12, 0), {false, true});
  view.Mouse().OnMouseMove(Cell(7, 0));
  view.Mouse().OnLeftButtonUp(Cell(7, 0));
  EXPECT_EQ(SelStart(view), TextPos(6, 0));
  EXPECT_EQ(SelEnd(view), TextPos(16, 0));
  view.Mouse().OnLeftButtonDoubleClick(Cell(2, 0));
  EXPECT_EQ(SelStart(view), TextPos(0, 0));
  EXPECT_EQ(SelEnd(view), TextPos(5, 0));
  EXPECT_EQ(view.Sel().Caret(), TextPos(5, 0));
  view.Mouse().OnLeftButtonUp(Cell(2, 0));
  // A click inside the selection that does not move clears it at the click.
  view.Mouse().OnLeftButtonDown(Cell(3, 0), {});
  EXPECT_FALSE(view.Sel().IsSelectionEmpty());
  view.Mouse().OnLeftButtonUp(Cell(3, 0));
  EXPECT_TRUE(view.Sel().IsSelectionEmpty());
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 0));
}

TEST_F(ViewTest, TheSelectionTimerScrollsOneLineOrThreeWhenFarBelow) {
  std::vector<std::string> lines(50, "text");
  Load(lines);
  view.Mouse().OnLeftButtonDown(Cell(1, 2), {});
  view.Mouse().OnTimer(kSelectionTimerId, {100, 160 + 5});
  EXPECT_EQ(view.Scroller().TopLine(), 1);
  view.Mouse().OnTimer(kSelectionTimerId, {100, 160 + 17});
  EXPECT_EQ(view.Scroller().TopLine(), 4);
  EXPECT_EQ(view.Sel().Caret().y, 4 + 177 / 16);  // the row under the pointer
  EXPECT_EQ(SelStart(view), TextPos(1, 2));
  view.Mouse().OnTimer(kSelectionTimerId, {100, -20});
  EXPECT_EQ(view.Scroller().TopLine(), 1);
  view.Mouse().OnTimer(kSelectionTimerId, {100, 50});  // inside: nothing moves
  EXPECT_EQ(view.Scroller().TopLine(), 1);
  view.Sel().OnKillFocus();  // ends the mouse selection
  EXPECT_FALSE(host.timerRunning);
  EXPECT_FALSE(view.Mouse().IsMouseSelecting());
}

TEST_F(ViewTest, RightClickOutsideTheSelectionMovesTheCaret) {
  Load({"abcdef"});
  view.Sel().SetSelection(TextPos(1, 0), TextPos(3, 0));
  view.Mouse().OnRightButtonDown(Cell(2, 0));
  EXPECT_FALSE(view.Sel().IsSelectionEmpty());
  view.Mouse().OnRightButtonDown(Cell(5, 0));
  EXPECT_TRUE(view.Sel().IsSelectionEmpty());
  EXPECT_EQ(view.Sel().Caret(), TextPos(5, 0));
}

TEST_F(ViewTest, CursorShapes) {
  Load({"abcdef"});
  view.Sel().SetSelection(TextPos(1, 0), TextPos(3, 0));
  CursorShape shape;
  ASSERT_TRUE(view.Mouse().CursorAt({3, 3}, shape));
  EXPECT_EQ(shape, CursorShape::Margin);
  ASSERT_TRUE(view.Mouse().CursorAt(Cell(2, 0), shape));
  EXPECT_EQ(shape, CursorShape::Arrow);
  ASSERT_TRUE(view.Mouse().CursorAt(Cell(5, 0), shape));
  EXPECT_EQ(shape, CursorShape::IBeam);
  view.Sel().DisableDragDrop(true);
  EXPECT_FALSE(view.Mouse().CursorAt(Cell(2, 0), shape));
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(ViewTest, DraggingUpInTheMarginSelectsFromTheHitLineToTheAnchorLinesEnd) {
  Load({"l0", "l1", "l2", "l3"});
  view.Mouse().OnLeftButtonDown({2, 32 + 3}, {});  // line 2
  view.Mouse().OnMouseMove({2, 3});                // up to line 0
  view.Mouse().OnLeftButtonUp({2, 3});
  TextPos s, e;
  view.Sel().Selection(s, e);
  EXPECT_EQ(s, TextPos(0, 0));
  EXPECT_EQ(e, TextPos(0, 3));
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 0));
  // Leaving the margin turns the line selection into a character selection.
  view.Mouse().OnLeftButtonDown({2, 16 + 3}, {});
  view.Mouse().OnMouseMove(Cell(1, 3));
  view.Mouse().OnLeftButtonUp(Cell(1, 3));
  view.Sel().Selection(s, e);
  EXPECT_EQ(s, TextPos(0, 1));
  EXPECT_EQ(e, TextPos(1, 3));
}

TEST_F(ViewTest, HorizontalScrollRequestsAndSiblingsFollowing) {
  Load({std::string(300, 'x'), "y"});
  EXPECT_EQ(host.horizontal, (ScrollBarState{299, 101, 0, true}));
  view.Scroller().OnHorizontalScroll(ScrollRequest::PageDown);
  EXPECT_EQ(view.Scroller().HorizontalOffset(), 100);
  view.Scroller().OnHorizontalScroll(ScrollRequest::Bottom);
  EXPECT_EQ(view.Scroller().HorizontalOffset(), 300 - 101 + 1);
  EXPECT_EQ(host.horizontal.pos, 200);
  view.Scroller().OnHorizontalScroll(ScrollRequest::LineUp);
  EXPECT_EQ(view.Scroller().HorizontalOffset(), 199);
  FakeHost paneHost;
  CTextViewLogic pane(&paneHost);
  pane.AttachBuffer(&buffer);
  pane.FollowSiblingScroll(view, false);
  EXPECT_EQ(pane.Scroller().HorizontalOffset(), 199);
  EXPECT_EQ(paneHost.horizontal.pos, 0);  // the thumb is not moved
}

}  // namespace
}  // namespace qm
