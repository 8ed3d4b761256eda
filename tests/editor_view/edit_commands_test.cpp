/*
 * Runs the view's editing commands (typing, Enter, Tab, Backspace, the clipboard, drag and drop)
 * on small loaded texts and compares lines, caret and selection with what is expected. A test
 * loads text, places the caret or selection, issues commands, then reads the result back from the
 * buffer; undo shows where one edit group ends and the next begins. Fields of the fake host, set
 * before a command, decide how the clipboard, the mouse button and a drag answer. Positions are a
 * byte offset and a line, so a multi-byte character moves the caret by more than one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/codepage.h"
#include "view_fixture.h"

namespace qm {
namespace {

// The line break and the copied indent are separate undo steps. The indent "  \t" is three bytes,
// which puts the caret at offset 3 of the new line; the first undo leaves that line empty and the
// second joins it away.
TEST_F(ViewTest, EnterCopiesTheIndentAndUndoTakesItAwayFirst) {
  Load({"  \tint x;"});
  view.Moves().MoveLineEnd(false);
  Type("\r");
  EXPECT_EQ(Lines(), (LineList{"  \tint x;", "  \t"}));
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 1));
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{"  \tint x;", ""}));
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{"  \tint x;"}));
  EXPECT_FALSE(buffer.History().HasUndo());
}

// With a line below, Enter only moves the caret to that line's start. The second Enter has no line
// below to go to, so it breaks "def" at offset 0 and leaves an empty line above it.
TEST_F(ViewTest, EnterInOvertypeMovesToTheNextLineAndBreaksOnlyTheLast) {
  Load({"abc", "def"});
  view.ToggleOvertype();
  view.Sel().SetCaret(TextPos(1, 0));
  Type("\r");
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 1));
  EXPECT_EQ(buffer.LineCount(), 2);
  Type("\r");
  EXPECT_EQ(Lines(), (LineList{"abc", "", "def"}));
}

// The space opens the second step and belongs to it: the steps are "ab" and " cd", so one undo
// leaves "ab" with no trailing space.
TEST_F(ViewTest, TypingALetterWordAndASpaceMakesTwoUndoSteps) {
  Load({""});
  Type("ab cd");
  EXPECT_EQ(Lines(), (LineList{"ab cd"}));
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{"ab"}));
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{""}));
  view.Redo();
  EXPECT_EQ(Lines(), (LineList{"ab"}));
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 0));
}

// Each of these ends the typing group: what is typed after it is an undo step of its own.
TEST_F(ViewTest, ACaretMoveAClickASaveOrAnotherCommandEndsTheTypingGroup) {
  // The process id keeps test runs that go on at the same time from writing the same file.
  const std::string path = ::testing::TempDir() + "quillmarsh_typing_" + std::to_string(getpid()) + ".txt";
  const struct {
    const char* name;
    std::function<void()> between;
    LineList afterOneUndo;
    // True where the undo lands on the text as last loaded or saved, so the buffer must then
    // report itself unmodified.
    bool savedAfterOneUndo;
  } cases[] = {
      {"nothing", [] {}, {""}, true},  // back at the loaded text
      {"left and right again", [this] { view.Moves().MoveLeft(false); view.Moves().MoveRight(false); }, {"ab"}, false},
      {"a click where the caret is", [this] { view.Mouse().OnLeftButtonDown(Cell(2, 0), {}); view.Mouse().OnLeftButtonUp(Cell(2, 0)); },
       {"ab"}, false},
      // After type, save, type, the saved state is one undo away.
      {"a save", [&] { ASSERT_TRUE(buffer.WriteText(path, kLineEndOwnStyle, true)); }, {"ab"}, true},
      {"another view took the focus", [this] { view.Sel().OnKillFocus(); view.Sel().OnSetFocus(); }, {"ab"}, false},
      {"overtype on and off", [this] { view.ToggleOvertype(); view.ToggleOvertype(); }, {"ab"}, false},
      {"a bookmark set", [this] { view.Bookmarks().ToggleBookmark(); }, {"ab"}, false},
      {"a copy", [this] { view.Copy(); }, {"ab"}, false},
  };
  // One undo after "ab", the action and "cd" tells the cases apart: an empty line means that both
  // runs were one group, "ab" that the action split them.
  for (const auto& c : cases) {
    Load({""});
    Type("ab");
    c.between();
    Type("cd");
    // The action itself must leave the text and the typing position as they were, or the undo
    // below would measure something else.
    ASSERT_EQ(Lines(), (LineList{"abcd"})) << c.name;
    view.Undo();
    EXPECT_EQ(Lines(), c.afterOneUndo) << c.name;
    EXPECT_EQ(buffer.IsModified(), !c.savedAfterOneUndo) << c.name;
  }
  std::remove(path.c_str());
}

// Another view of the buffer follows the typed text without ending the typing group; a click in
// it does end it.
TEST_F(ViewTest, ASecondViewEndsTheTypingGroupOnlyWhenItIsUsed) {
  Load({"x"});
  FakeHost otherHost;
  CTextEditViewLogic other(&otherHost);
  other.AttachBuffer(&buffer);
  other.Sel().SetCaret(TextPos(1, 0));
  Type("ab");
  // Text typed at offset 0 pushes the other view's caret along with the "x" it follows, from 1 to
  // 3.
  EXPECT_EQ(other.Sel().Caret(), TextPos(3, 0));
  Type("cd");
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{"x"}));
  Type("ab");
  // The click changes no text, yet it closes the group begun in the first view: the undo below
  // takes back "cd" alone.
  other.Mouse().OnLeftButtonDown(Cell(0, 0), {});
  other.Mouse().OnLeftButtonUp(Cell(0, 0));
  Type("cd");
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{"abx"}));
  // The fixture's buffer outlives this local view, so the view lets go of it before it is
  // destroyed.
  other.DetachBuffer();
}

TEST_F(ViewTest, TypingReplacesTheSelectionAndIgnoresControlsHeldButtonsAndReadOnly) {
  Load({"abcdef"});
  view.Sel().SetSelection(TextPos(1, 0), TextPos(4, 0));
  Type("X");
  EXPECT_EQ(Lines(), (LineList{"aXef"}));
  // A tab that arrives as a typed character is dropped like other controls; indenting goes through
  // IndentOrTab.
  Type("\x01\t");
  host.mouseDown = true;
  Type("Y");
  host.mouseDown = false;
  EXPECT_EQ(Lines(), (LineList{"aXef"}));
  buffer.SetReadOnly(true);
  Type("Z\r");
  view.DeleteBack();
  view.IndentOrTab();
  EXPECT_EQ(Lines(), (LineList{"aXef"}));
}

// In Shift-JIS "b" is a valid trail byte, so after the first typed byte the line reads as one
// double-byte character. The caret must still stay at offset 1, between the two, for the real
// trail byte to land next to its lead.
TEST_F(ViewTest, ADoubleByteCharacterTypedBeforeALetterKeepsItsBytesTogether) {
  ScopedCodePage cp(CodePage::ShiftJis);
  Load({"b"});
  Type("\x82\xA0");  // the lead byte alone pairs with "b" for a moment
  EXPECT_EQ(Lines(), (LineList{"\x82\xA0" "b"}));
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 0));
}

TEST_F(ViewTest, OvertypeReplacesWholeCharacters) {
  ScopedCodePage cp(CodePage::ShiftJis);
  Load({"\x82\xA0" "b\x82\xA2"});  // あ b い
  view.ToggleOvertype();
  Type("\x82\xA4");  // う over あ
  EXPECT_EQ(Lines(), (LineList{"\x82\xA4" "b\x82\xA2"}));
  Type("c");  // over b
  Type("d");  // an ASCII letter over い takes all of it
  EXPECT_EQ(Lines(), (LineList{"\x82\xA4" "cd"}));
  Type("e");  // at the end: appended
  EXPECT_EQ(Lines(), (LineList{"\x82\xA4" "cde"}));
  view.Undo();  // the typed run is one step
  EXPECT_EQ(Lines(), (LineList{"\x82\xA0" "b\x82\xA2"}));
  // A lead byte whose trail byte never came does not spare the character at another place.
  view.Moves().MoveTextStart(false);
  // The lone lead byte replaces あ and pairs with "b", so moving right passes both bytes. The "x"
  // then stands before い and must take it whole; were it treated as the missing trail byte, い
  // would remain after it.
  Type("\x82");
  view.Moves().MoveRight(false);
  Type("x");
  EXPECT_EQ(Lines(), (LineList{"\x82" "bx"}));
}

TEST_F(ViewTest, BackspaceAndDeleteJoinLinesAndStopAtTheEnds) {
  ScopedCodePage cp(CodePage::Utf8);
  Load({"ab", "c\xE6\x97\xA5"});
  // Loading leaves the caret at the start of the text, where there is nothing before it to delete.
  view.DeleteBack();
  EXPECT_EQ(buffer.LineCount(), 2);
  view.Sel().SetCaret(TextPos(0, 1));
  view.Sel().SetAnchor(TextPos(0, 1));
  view.DeleteBack();
  EXPECT_EQ(Lines(), (LineList{"abc\xE6\x97\xA5"}));
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 0));
  view.Moves().MoveLineEnd(false);
  view.DeleteForward();
  EXPECT_EQ(Lines(), (LineList{"abc\xE6\x97\xA5"}));
  view.DeleteBack();  // the whole three-byte character
  EXPECT_EQ(Lines(), (LineList{"abc"}));
  view.Moves().MoveTextStart(false);
  view.DeleteForward();
  EXPECT_EQ(Lines(), (LineList{"bc"}));
  // Extends the selection over "b"; with a selection, Backspace removes just that and not the
  // character before it.
  view.Moves().MoveRight(true);
  view.DeleteBack();
  EXPECT_EQ(Lines(), (LineList{"c"}));
}

// Removing or pasting bytes can join stray bytes on either side into one character (a UTF-8 run
// cut short, a Shift-JIS lead byte at a line's end): the caret goes after that character.
TEST_F(ViewTest, ACommandThatJoinsStrayBytesLeavesTheCaretAfterTheCharacter) {
  enum Command { kBack, kDelete, kCut, kPaste, kPasteUndoRedo };
  struct Case {
    CodePage codePage;
    LineList lines;
    // Equal where the command works from a bare caret; different where it starts with a selection.
    TextPos anchor, caret;
    Command command;
    LineList after;
    TextPos caretAfter;
  };
  const Case cases[] = {
      {CodePage::Utf8, {"\xE3\x81" "a\x82"}, {3, 0}, {3, 0}, kBack, {"\xE3\x81\x82"}, {3, 0}},
      {CodePage::Utf8, {"\xE3\x81" "a\x82"}, {2, 0}, {2, 0}, kDelete, {"\xE3\x81\x82"}, {3, 0}},
      {CodePage::ShiftJis, {"x\x82", "a"}, {2, 0}, {2, 0}, kDelete, {"x\x82" "a"}, {3, 0}},
      {CodePage::ShiftJis, {"x\x82", "a"}, {2, 0}, {0, 1}, kCut, {"x\x82" "a"}, {3, 0}},
      {CodePage::Utf8, {"\xE3" "bc\x81\x82"}, {1, 0}, {3, 0}, kPaste, {"\xE3\xE3\x81\x82"}, {4, 0}},
      {CodePage::Utf8, {"\x81\x82"}, {0, 0}, {0, 0}, kPaste, {"\xE3\x81\x82"}, {3, 0}},
      {CodePage::Utf8, {"\x81\x82"}, {0, 0}, {0, 0}, kPasteUndoRedo, {"\xE3\x81\x82"}, {3, 0}},
  };
  for (const Case& c : cases) {
    ScopedCodePage codePage(c.codePage);
    Load(c.lines);
    view.Sel().SetAnchor(c.anchor);
    view.Sel().SetCaret(c.caret);
    view.Sel().SetSelection(c.anchor, c.caret);
    host.hasClipboard = true;
    // The first byte of the three-byte あ (E3 81 82). Pasted before a stray 81 82 it completes the
    // character, so the caret goes to offset 3 and not to 1, where the pasted byte ends.
    host.clipboard = "\xE3";
    switch (c.command) {
      case kBack: view.DeleteBack(); break;
      case kDelete: view.DeleteForward(); break;
      case kCut: view.Cut(); break;
      case kPaste: view.Paste(); break;
      // Redo has to put the caret after the joined character too, just as the paste did.
      case kPasteUndoRedo:
        view.Paste();
        view.Undo();
        view.Redo();
        break;
    }
    EXPECT_EQ(Lines(), c.after) << c.command;
    EXPECT_EQ(view.Sel().Caret(), c.caretAfter) << c.command;
    // Selection ends and anchor must follow the caret; one left behind would sit inside the joined
    // character or make a selection out of nothing.
    TextPos s, e;
    view.Sel().Selection(s, e);
    EXPECT_EQ(s, c.caretAfter) << c.command;
    EXPECT_EQ(e, c.caretAfter) << c.command;
    EXPECT_EQ(view.Sel().Anchor(), c.caretAfter) << c.command;
  }
  // A drop selects what it inserted, up to the end of the character it completed.
  ScopedCodePage codePage(CodePage::Utf8);
  Load({"\x81\x82"});
  ASSERT_TRUE(view.DropText("\xE3", Cell(0, 0)));
  TextPos s, e;
  view.Sel().Selection(s, e);
  EXPECT_EQ(s, TextPos(0, 0));
  EXPECT_EQ(e, TextPos(3, 0));
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 0));
}

// The selection ends at offset 0 of "l4", so that line has no selected text and gets no tab.
// Afterwards the selection starts at offset 0 of its first line, although it began at offset 3.
TEST_F(ViewTest, TabIndentsTheLinesOfABlockAndSelectsThemWhole) {
  Load({"l0", "l1xx", "l2", "l3", "l4", "l5"});
  view.Sel().SetSelection(TextPos(3, 1), TextPos(0, 4));
  view.IndentOrTab();
  EXPECT_EQ(Lines(), (LineList{"l0", "\tl1xx", "\tl2", "\tl3", "l4", "l5"}));
  TextPos s, e;
  view.Sel().Selection(s, e);
  EXPECT_EQ(s, TextPos(0, 1));
  EXPECT_EQ(e, TextPos(0, 4));
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 4));
  view.Undo();  // one step for the whole block
  EXPECT_EQ(Lines(), (LineList{"l0", "l1xx", "l2", "l3", "l4", "l5"}));
}

// With stops four columns apart, two spaces and a tab reach column 4 and go entirely, while six
// spaces lose four and keep two. Lines without indent are left alone.
TEST_F(ViewTest, ShiftTabRemovesUpToATabStopOfIndent) {
  Load({"  \tab", "      cd", "", "x"});
  view.Sel().SetSelection(TextPos(0, 0), TextPos(1, 3));
  view.UnindentOrBackTab();
  EXPECT_EQ(Lines(), (LineList{"ab", "  cd", "", "x"}));
  TextPos s, e;
  view.Sel().Selection(s, e);
  EXPECT_EQ(e, TextPos(1, 3));  // the last line whole
}

// Without a selection Shift+Tab moves the caret to the tab stop before it; a wide character
// across that stop sends it to the character's start, so each press moves left until column 0.
TEST_F(ViewTest, ShiftTabBeforeAWideCharacterStepsBackToItsStart) {
  const struct {
    CodePage page;
    std::string line;
    std::vector<int32_t> stops;  // the caret after each press, from the line's end
  } cases[] = {
      {CodePage::Utf8, "abc\xE6\x97\xA5", {3, 0}},                       // abc日
      {CodePage::ShiftJis, "abc\x82\xA0", {3, 0}},                        // abcあ
      {CodePage::Utf8, "a\xE6\x97\xA5\xE6\x97\xA5x", {4, 0}},  // a日日x: the second 日 over column 4
      {CodePage::ShiftJis, "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0", {8, 4, 0}},
  };
  // In "a日日x" the end is column 6 and the stop before it is 4, inside the second 日 (columns 3 and
  // 4). The caret goes to that character's start, offset 4, and the next press goes from column 3
  // to 0.
  for (const auto& c : cases) {
    ScopedCodePage page(c.page);
    Load({c.line});
    view.Moves().MoveLineEnd(false);
    for (int32_t stop : c.stops) {
      view.UnindentOrBackTab();
      EXPECT_EQ(view.Sel().Caret(), TextPos(stop, 0)) << c.line;
    }
    EXPECT_EQ(Lines(), (LineList{c.line}));
  }
}

TEST_F(ViewTest, TabWithoutABlockInsertsOrMovesToTheNextStop) {
  Load({"ab\tcdefgh"});
  view.Sel().SetCaret(TextPos(1, 0));
  view.IndentOrTab();
  EXPECT_EQ(Lines(), (LineList{"a\tb\tcdefgh"}));
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 0));
  view.ToggleOvertype();
  view.IndentOrTab();  // from column 4 to 8: over "b" and the tab
  EXPECT_EQ(view.Sel().Caret(), TextPos(4, 0));
  // From column 8 to 12 the caret passes "cdef", offsets 4 to 8. In overtype Tab only moves, so
  // the text stays the same.
  view.IndentOrTab();
  EXPECT_EQ(view.Sel().Caret(), TextPos(8, 0));
  EXPECT_EQ(Lines(), (LineList{"a\tb\tcdefgh"}));
  view.UnindentOrBackTab();  // column 12 -> 8
  EXPECT_EQ(view.Sel().Caret(), TextPos(4, 0));
  view.UnindentOrBackTab();  // 8 -> 4
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 0));
}

// The selection may be removed only once the clipboard holds it, or a failed copy would lose the
// text. The line break inside it is handed over as CR LF.
TEST_F(ViewTest, CutRemovesOnlyWhatTheClipboardTook) {
  Load({"ab", "cd"});
  view.Sel().SetSelection(TextPos(1, 0), TextPos(1, 1));
  host.clipboardFails = true;
  view.Cut();
  EXPECT_EQ(Lines(), (LineList{"ab", "cd"}));
  host.clipboardFails = false;
  view.Cut();
  EXPECT_EQ(Lines(), (LineList{"ad"}));
  EXPECT_EQ(host.clipboard, "b\r\nc");
  EXPECT_EQ(view.Sel().Caret(), TextPos(1, 0));
}

TEST_F(ViewTest, PasteSplitsAtCrAndKeepsALoneLf) {
  Load({"[]"});
  host.hasClipboard = true;
  // The explicit length keeps the NUL and "tail" in the string. Pasting stops at the NUL, breaks
  // lines at CR LF and at a lone CR, and keeps the lone LF as an ordinary byte, so "z\nw" ends at
  // offset 3.
  host.clipboard = std::string("x\r\ny\rz\nw\0tail", 13);
  view.Sel().SetCaret(TextPos(1, 0));
  view.Paste();
  EXPECT_EQ(Lines(), (LineList{"[x", "y", "z\nw]"}));
  EXPECT_EQ(view.Sel().Caret(), TextPos(3, 2));
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{"[]"}));
}

TEST_F(ViewTest, AnEmptyPasteAfterEnterAddsNoIndent) {
  Load({"b", "    a", "c"});
  view.Moves().MoveLineEnd(false);
  Type("\r");  // no indent above: the last record is the typed CR LF
  // The caret now stands in "c", below an indented line, so an indent copied by mistake would show
  // up there.
  view.Moves().MoveTextEnd(false);
  host.hasClipboard = false;
  view.Paste();  // changes nothing, so nothing runs after it
  EXPECT_EQ(Lines(), (LineList{"b", "", "    a", "c"}));
}

TEST_F(ViewTest, DraggingTextToAnotherPlaceInTheSameViewMovesIt) {
  Load({"one two three"});
  view.Sel().SetSelection(TextPos(4, 0), TextPos(8, 0));  // "two "
  host.dragAnswer = DropEffect::Move;
  // The drop arrives while OnMouseMove is still running the drag; the view removes the source text
  // only after the host has answered Move.
  host.duringDrag = [&] { EXPECT_TRUE(view.OnDrop(host.dragged, Cell(13, 0))); };
  view.Mouse().OnLeftButtonDown(Cell(5, 0), {});
  view.Mouse().OnMouseMove(Cell(6, 0));
  EXPECT_EQ(host.dragged, "two ");
  EXPECT_EQ(host.allowedEffects, kDropCopy | kDropMove);
  EXPECT_EQ(Lines(), (LineList{"one threetwo "}));
  view.Undo();  // drop and removal are one step
  EXPECT_EQ(Lines(), (LineList{"one two three"}));
}

TEST_F(ViewTest, ADropIntoTheDraggedSelectionIsRefused) {
  Load({"one two three"});
  view.Sel().SetSelection(TextPos(4, 0), TextPos(8, 0));
  host.dragAnswer = DropEffect::None;
  // Offset 5 lies within the dragged range 4 to 8. The refusal must leave the text alone and the
  // drag state cleared.
  host.duringDrag = [&] { EXPECT_FALSE(view.OnDrop(host.dragged, Cell(5, 0))); };
  view.Mouse().OnLeftButtonDown(Cell(5, 0), {});
  view.Mouse().OnMouseMove(Cell(6, 0));
  EXPECT_EQ(Lines(), (LineList{"one two three"}));
  EXPECT_FALSE(view.Mouse().IsDraggingOut());
}

TEST_F(ViewTest, TheDropIndicatorHidesTheCaretAndAReadOnlyViewRefusesDrops) {
  Load({"abc"});
  // The flag selects copying: without it a drag offers a move, with it a copy.
  EXPECT_EQ(view.OnDragEnter(Cell(1, 0), false), DropEffect::Move);
  EXPECT_TRUE(host.dropCaretVisible);
  EXPECT_FALSE(host.caretVisible);
  EXPECT_EQ(view.OnDragOver(Cell(2, 0), true), DropEffect::Copy);
  view.OnDragLeave();
  EXPECT_FALSE(host.dropCaretVisible);
  EXPECT_TRUE(host.caretVisible);
  buffer.SetReadOnly(true);
  EXPECT_EQ(view.OnDragOver(Cell(2, 0), false), DropEffect::None);
  EXPECT_FALSE(view.OnDrop("x", Cell(1, 0)));
  EXPECT_EQ(Lines(), (LineList{"abc"}));
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Inserting five bytes at offset 0 shifts the source from 8..13 to 13..18, and the removal has to
// follow it there. Deleting at the old offsets would take part of "one two " instead. The dropped
// text ends up selected.
TEST_F(ViewTest, MovingTextBeforeItselfRemovesTheBytesThatWereDragged) {
  Load({"one two three"});
  view.Sel().SetSelection(TextPos(8, 0), TextPos(13, 0));  // "three"
  host.dragAnswer = DropEffect::Move;
  host.duringDrag = [&] { EXPECT_TRUE(view.OnDrop(host.dragged, Cell(0, 0))); };
  view.Mouse().OnLeftButtonDown(Cell(9, 0), {});
  view.Mouse().OnMouseMove(Cell(10, 0));
  EXPECT_EQ(Lines(), (LineList{"threeone two "}));
  TextPos s, e;
  view.Sel().Selection(s, e);
  EXPECT_EQ(s, TextPos(0, 0));
  EXPECT_EQ(e, TextPos(5, 0));
}

TEST_F(ViewTest, DraggingNearTheEdgesScrolls) {
  // More lines and columns than the window shows, so that there is room to scroll both ways.
  std::vector<std::string> lines(40, std::string(200, 'x'));
  Load(lines);
  view.OnDragEnter(Cell(3, 3), false);
  // These points are in pixels, not cells. Each lies near one edge and well away from the others,
  // so a call scrolls a single line or column along one axis.
  EXPECT_EQ(view.OnDragScroll({400, 157}, false), DropEffect::Move);
  EXPECT_EQ(view.Scroller().TopLine(), 1);
  view.OnDragScroll({400, 2}, true);
  EXPECT_EQ(view.Scroller().TopLine(), 0);
  view.OnDragScroll({826, 80}, false);
  EXPECT_EQ(view.Scroller().HorizontalOffset(), 1);
  // The left edge for scrolling is where the text begins, right of the margin, and not the
  // window's own edge.
  view.OnDragScroll({view.Scroller().MarginWidth() + 2, 80}, false);
  EXPECT_EQ(view.Scroller().HorizontalOffset(), 0);
  EXPECT_TRUE(host.dropCaretVisible);
}

// Caret, selection, last search, overtype mode and horizontal scroll are first moved off their
// defaults, so that the second load has something to reset.
TEST_F(ViewTest, LoadingAgainResetsTheView) {
  Load({"abc abc", "def"});
  view.Find().SetLastSearch("abc", 0);
  view.Find().RepeatFind();
  view.ToggleOvertype();
  view.Scroller().ScrollToColumn(2, true);
  EXPECT_FALSE(view.Sel().IsSelectionEmpty());
  Load({"new"});
  EXPECT_EQ(view.Sel().Caret(), TextPos(0, 0));
  EXPECT_TRUE(view.Sel().IsSelectionEmpty());
  EXPECT_FALSE(view.Find().GetLastSearch().valid);
  EXPECT_FALSE(view.IsOvertype());
  EXPECT_EQ(view.Scroller().HorizontalOffset(), 0);
  // The widest line is measured afresh: 3 for "new", not the 7 of "abc abc".
  EXPECT_EQ(view.Layout().WidestLine(), 3);
}

}  // namespace
}  // namespace qm
