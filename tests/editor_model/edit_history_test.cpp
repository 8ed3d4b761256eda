#include "editor/model/edit_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/model/edit_texts.h"
#include "editor/model/text_buffer.h"
#include "tests/editor_model/test_support.h"

namespace qm {
namespace {

using test::Lines;
using ::testing::ElementsAre;

// Types bytes the way the editing view does: one group per byte, merged unless it is a space.
void Type(CTextBuffer& buffer, TextBufferView* view, TextPos& caret, std::string_view text) {
  for (char c : text) {
    buffer.OpenUndoGroup(c != ' ');
    int32_t endLine = 0, endX = 0;
    ASSERT_TRUE(buffer.InsertAt(view, caret.y, caret.x, std::string_view(&c, 1), endLine, endX, kActionTyping));
    caret = TextPos(endX, endLine);
    buffer.CloseUndoGroup(view);
  }
}

int UndoSteps(CTextBuffer& buffer) {
  int steps = 0;
  TextPos caret;
  while (buffer.History().HasUndo() && buffer.UndoGroup(caret)) ++steps;
  return steps;
}

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer.StartEmpty(kLineEndCrLf);
    buffer.AttachView(&view);
  }
  test::TestBuffer buffer;
  test::RecordingView view;
  TextPos caret;
};

TEST_F(UndoTest, TypedLettersMergeUntilASpace) {
  Type(buffer, &view, caret, "abc");
  TextPos at;
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_THAT(Lines(buffer), ElementsAre(""));
  EXPECT_FALSE(buffer.History().HasUndo());
  EXPECT_EQ(at, TextPos(0, 0));

  caret = TextPos();
  Type(buffer, &view, caret, "ab cd");
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_THAT(Lines(buffer), ElementsAre("ab"));
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_THAT(Lines(buffer), ElementsAre(""));
  EXPECT_FALSE(buffer.History().HasUndo());
}

TEST_F(UndoTest, CaretAfterUndoAndRedo) {
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(&view, 0, 0, "hello\r\nworld", endLine, endX, kActionPaste));
  ASSERT_TRUE(buffer.RemoveRange(&view, 0, 2, 1, 3, kActionDelete));
  EXPECT_THAT(Lines(buffer), ElementsAre("held"));
  TextPos at;
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_THAT(Lines(buffer), ElementsAre("hello", "world"));
  EXPECT_EQ(at, TextPos(3, 1));  // a restored deletion: at its end
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_THAT(Lines(buffer), ElementsAre(""));
  EXPECT_EQ(at, TextPos(0, 0));  // an undone insertion: at the insertion point
  ASSERT_TRUE(buffer.RedoGroup(at));
  EXPECT_EQ(at, TextPos(5, 1));
  ASSERT_TRUE(buffer.RedoGroup(at));
  EXPECT_EQ(at, TextPos(2, 0));
  EXPECT_THAT(Lines(buffer), ElementsAre("held"));
  EXPECT_FALSE(buffer.RedoGroup(at));
  // Undo and redo pass no source view.
  EXPECT_EQ(view.notifications.back().source, nullptr);
}

// Lines may hold CR bytes of their own (an LF file, a line with a lone CR); undoing a removal must
// give them back as they were, not split them at those bytes.
TEST_F(UndoTest, UndoRestoresLinesHoldingCr) {
  test::ScratchFolder folder;
  test::WriteFile(folder.File("lf.txt"), "a\rb\nc\r\nd\r\ne");
  ASSERT_TRUE(buffer.LoadText(folder.File("lf.txt"), kLineEndDetect));
  const std::vector<std::string> before = Lines(buffer);
  ASSERT_THAT(before, ElementsAre("a\rb", "c\r", "d\r", "e"));
  TextPos at;
  struct Range { int32_t sl, sx, el, ex; };
  for (Range r : {Range{0, 1, 0, 2}, Range{0, 0, 2, 2}, Range{1, 1, 3, 0}, Range{0, 3, 1, 2}}) {
    ASSERT_TRUE(buffer.RemoveRange(&view, r.sl, r.sx, r.el, r.ex, kActionDelete));
    ASSERT_TRUE(buffer.UndoGroup(at));
    EXPECT_EQ(Lines(buffer), before) << r.sl << "," << r.sx << " - " << r.el << "," << r.ex;
    ASSERT_TRUE(buffer.RedoGroup(at));
    ASSERT_TRUE(buffer.UndoGroup(at));
    EXPECT_EQ(Lines(buffer), before);
  }
}

TEST_F(UndoTest, SavedPositionDecidesModified) {
  test::ScratchFolder folder;
  Type(buffer, &view, caret, "ab");
  ASSERT_TRUE(buffer.WriteText(folder.File("a.txt"), kLineEndOwnStyle, true));
  EXPECT_FALSE(buffer.IsModified());
  Type(buffer, &view, caret, " c");
  EXPECT_TRUE(buffer.IsModified());
  TextPos at;
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_FALSE(buffer.IsModified());
  ASSERT_TRUE(buffer.RedoGroup(at));
  EXPECT_TRUE(buffer.IsModified());
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_FALSE(buffer.IsModified());
}

// After undoing past the saved state, new edits discard it for good: even when the position comes
// back to the old number the text differs, so the buffer must stay modified.
TEST_F(UndoTest, DiscardedSavedStateNeverMatchesAgain) {
  test::ScratchFolder folder;
  Type(buffer, &view, caret, "a b");  // two groups: "a", " b"
  ASSERT_TRUE(buffer.WriteText(folder.File("a.txt"), kLineEndOwnStyle, true));
  TextPos at;
  ASSERT_TRUE(buffer.UndoGroup(at));
  ASSERT_TRUE(buffer.UndoGroup(at));
  caret = TextPos();
  Type(buffer, &view, caret, "x y");  // the same number of records as at the save
  EXPECT_EQ(buffer.History().Position(), 3);
  EXPECT_THAT(Lines(buffer), ElementsAre("x y"));
  EXPECT_TRUE(buffer.IsModified());
  ASSERT_TRUE(buffer.UndoGroup(at));
  ASSERT_TRUE(buffer.RedoGroup(at));
  EXPECT_TRUE(buffer.IsModified());
}

TEST_F(UndoTest, EditAfterUndoDropsRedo) {
  Type(buffer, &view, caret, "a b");
  TextPos at;
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_TRUE(buffer.History().HasRedo());
  caret = at;
  Type(buffer, &view, caret, "c");
  EXPECT_FALSE(buffer.History().HasRedo());
  EXPECT_THAT(Lines(buffer), ElementsAre("ac"));
  EXPECT_EQ(UndoSteps(buffer), 2);  // the undo ended the typing group of "a"
}

// Typed characters join only a group that ends with typing, and only until something else
// happens: one undo step never takes back text typed before a save, a caret move or a paste.
TEST_F(UndoTest, TypingJoinsOnlyAnUnbrokenTypingGroup) {
  test::ScratchFolder folder;
  Type(buffer, &view, caret, "ab");
  ASSERT_TRUE(buffer.WriteText(folder.File("a.txt"), kLineEndOwnStyle, true));
  Type(buffer, &view, caret, "cd");
  TextPos at;
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_THAT(Lines(buffer), ElementsAre("ab"));
  EXPECT_FALSE(buffer.IsModified());  // the saved state is one undo away

  caret = TextPos(2, 0);
  Type(buffer, &view, caret, "ef");
  buffer.History().EndTyping();  // what a caret move does
  Type(buffer, &view, caret, "gh");
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(&view, 0, caret.x, "P", endLine, endX, kActionPaste));
  caret = TextPos(endX, endLine);
  Type(buffer, &view, caret, "ij");
  EXPECT_THAT(Lines(buffer), ElementsAre("abefghPij"));
  EXPECT_EQ(UndoSteps(buffer), 5);  // ij, P, gh, ef, ab
}

TEST_F(UndoTest, LimitDropsOldestWholeGroup) {
  // Group 1: three records; then single-record groups up to the limit.
  buffer.OpenUndoGroup(false);
  for (int i = 0; i < 3; ++i) buffer.History().Record(true, {0, 0}, {0, 0}, "", kActionIndent);
  buffer.CloseUndoGroup(&view);
  while (buffer.History().Count() < EditHistory::kLimit) {
    buffer.OpenUndoGroup(false);
    buffer.History().Record(true, {0, 0}, {0, 0}, "", kActionTyping);
    buffer.CloseUndoGroup(&view);
  }
  buffer.OpenUndoGroup(false);
  buffer.History().Record(true, {0, 0}, {0, 0}, "", kActionPaste);
  buffer.CloseUndoGroup(&view);
  const EditHistory& history = buffer.History();
  EXPECT_EQ(history.Count(), EditHistory::kLimit - 3 + 1);
  EXPECT_EQ(history.Position(), history.Count());
  EXPECT_EQ(history.At(0).action, kActionTyping);
  EXPECT_TRUE(history.At(0).StartsGroup());
  EXPECT_EQ(history.SavedPosition(), -3);  // the loaded state is gone
}

// One command is one step whatever its size: a group never loses records to the limit while it is
// built. The next group then drops it whole.
TEST_F(UndoTest, AGroupLargerThanTheLimitStaysOneWholeStep) {
  const int32_t count = EditHistory::kLimit + 100;
  buffer.OpenUndoGroup(false);
  int32_t endLine = 0, endX = 0;
  for (int32_t i = 0; i < count; ++i) ASSERT_TRUE(buffer.InsertAt(&view, 0, i, "x", endLine, endX, kActionReplace));
  buffer.CloseUndoGroup(&view);
  EXPECT_EQ(buffer.History().Count(), count);
  TextPos at;
  ASSERT_TRUE(buffer.UndoGroup(at));
  EXPECT_THAT(Lines(buffer), ElementsAre(""));
  EXPECT_FALSE(buffer.History().HasUndo());
  EXPECT_FALSE(buffer.IsModified());
  ASSERT_TRUE(buffer.RedoGroup(at));
  EXPECT_EQ(buffer.LineLength(0), count);

  ASSERT_TRUE(buffer.InsertAt(&view, 0, 0, "y", endLine, endX, kActionPaste));
  EXPECT_EQ(buffer.History().Count(), 1);
  EXPECT_TRUE(buffer.History().At(0).StartsGroup());
}

TEST_F(UndoTest, CloseGroupTellsTheViewTheLastRecord) {
  buffer.OpenUndoGroup(false);
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(&view, 0, 0, "x", endLine, endX, kActionTyping));
  ASSERT_TRUE(buffer.InsertAt(&view, 0, 1, "\r\n", endLine, endX, kActionTyping));
  EXPECT_TRUE(view.afterEdits.empty());  // the group is still open
  buffer.CloseUndoGroup(&view);
  ASSERT_EQ(view.afterEdits.size(), 1u);
  EXPECT_EQ(view.afterEdits[0], (std::pair<int32_t, std::string>(kActionTyping, "\r\n")));
  ASSERT_TRUE(buffer.InsertAt(nullptr, 1, 0, "  ", endLine, endX, kActionAutoIndent));
  EXPECT_EQ(view.afterEdits.size(), 1u);  // no view: no hook
  EXPECT_EQ(UndoSteps(buffer), 2);
}

TEST_F(UndoTest, LabelsAndMenuTexts) {
  EXPECT_EQ(UndoMenuText(buffer), "元に戻す(&U)\tCtrl+Z");
  EXPECT_EQ(RedoMenuText(buffer), "やり直し(&R)\tCtrl+Z");
  EXPECT_EQ(RedoMenuText(buffer, UiLanguage::English), "&Redo\tCtrl+Z");
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(&view, 0, 0, "abc", endLine, endX, kActionPaste));
  buffer.OpenUndoGroup(false);
  ASSERT_TRUE(buffer.RemoveRange(&view, 0, 0, 0, 1, kActionCut));
  ASSERT_TRUE(buffer.InsertAt(&view, 0, 0, "z", endLine, endX, kActionTyping));
  buffer.CloseUndoGroup(&view);
  std::string label;
  UndoLabel(buffer, label, 0);
  EXPECT_EQ(label, "切り取り");  // the group's first record
  EXPECT_EQ(UndoMenuText(buffer), "元に戻す(&U) 切り取り\tCtrl+Z");
  EXPECT_EQ(UndoMenuText(buffer, UiLanguage::English), "&Undo Cut\tCtrl+Z");
  UndoLabel(buffer, label, 1);
  EXPECT_EQ(label, "貼り付け");
  TextPos at;
  ASSERT_TRUE(buffer.UndoGroup(at));
  RedoLabel(buffer, label, 0);
  EXPECT_EQ(label, "切り取り");
  EXPECT_EQ(RedoMenuText(buffer), "やり直し(&R) 切り取り\tCtrl+Y");
  EXPECT_EQ(UndoMenuText(buffer), "元に戻す(&U) 貼り付け\tCtrl+Z");
  buffer.OpenUndoGroup(false);
  buffer.History().Record(true, {0, 0}, {0, 0}, "", 42);  // an action without a name
  buffer.CloseUndoGroup(nullptr);
  EXPECT_EQ(UndoMenuText(buffer), "元に戻す(&U) \tCtrl+Z");
}

TEST(EditTexts, ActionNamesInBothLanguages) {
  struct Case { int32_t action; int32_t id; const char* japanese; const char* english; };
  const Case cases[] = {
      {0, 8619, "不明", "Unknown"}, {1, 8620, "貼り付け", "Paste"},
      {2, 8621, "選択の削除", "Delete Selection"}, {3, 8622, "切り取り", "Cut"},
      {4, 8624, "入力", "Typing"}, {5, 8625, "バック スペース", "Backspace"},
      {6, 8626, "インデント", "Indent"}, {7, 8627, "ドラッグ アンド ドロップ", "Drag And Drop"},
      {8, 8628, "置換", "Replace"}, {9, 8623, "削除", "Delete"},
      {10, 8629, "アート インデント", "Auto Indent"}};
  CTextBuffer buffer;
  for (const Case& c : cases) {
    std::string name;
    ASSERT_TRUE(buffer.ActionName(c.action, name)) << c.action;
    EXPECT_EQ(name, c.japanese);
    const EditText* text = EditActionText(c.action);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->id, c.id);
    EXPECT_STREQ(text->english, c.english);
    EXPECT_EQ(FindEditText(c.id), text);
  }
  std::string name = "old";
  EXPECT_FALSE(buffer.ActionName(11, name));
  EXPECT_FALSE(buffer.ActionName(-1, name));
  EXPECT_STREQ(FindEditText(IDS_UNDO_ACTION)->english, "&Undo %s\tCtrl+Z");
  EXPECT_STREQ(FindEditText(IDS_REDO_ACTION)->japanese, "やり直し(&R) %s\tCtrl+Y");
}

TEST_F(UndoTest, ReadOnlyBufferDoesNotUndo) {
  Type(buffer, &view, caret, "ab");
  buffer.SetReadOnly(true);
  TextPos at;
  EXPECT_FALSE(buffer.UndoGroup(at));
  EXPECT_THAT(Lines(buffer), ElementsAre("ab"));
  EXPECT_EQ(buffer.History().Position(), 2);
}

}  // namespace
}  // namespace qm
