// Text that an input method commits: one insertion, one undo step.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "view_fixture.h"

namespace qm {
namespace {

TEST_F(ViewTest, ComposedTextIsOneUndoStepOfItsOwn) {
  ScopedCodePage utf8(CodePage::Utf8);
  Load({"ab"});
  view.Sel().SetCaret(TextPos(1, 0));
  Type("x");
  view.InsertComposedText("\xE6\x97\xA5 \xE6\x9C\xAC");
  EXPECT_EQ(Lines(), (LineList{"ax\xE6\x97\xA5 \xE6\x9C\xAC" "b"}));
  EXPECT_EQ(view.Sel().Caret(), TextPos(9, 0));
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{"axb"}));
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{"ab"}));
}

TEST_F(ViewTest, ComposedTextReplacesTheSelectionOrOvertypesWholeCharacters) {
  ScopedCodePage utf8(CodePage::Utf8);
  Load({"abcdef"});
  view.Sel().SetSelection(TextPos(1, 0), TextPos(3, 0));
  view.InsertComposedText("\xE3\x81\x82");
  EXPECT_EQ(Lines(), (LineList{"a\xE3\x81\x82" "def"}));
  view.ToggleOvertype();
  view.InsertComposedText("XY\r\n");  // line breaks and controls are no composed text
  EXPECT_EQ(Lines(), (LineList{"a\xE3\x81\x82XYf"}));
  view.Sel().SetCaret(TextPos(1, 0));
  view.Sel().SetSelection(TextPos(1, 0), TextPos(1, 0));
  view.InsertComposedText("Z");  // one character over the three bytes of one
  EXPECT_EQ(Lines(), (LineList{"aZXYf"}));
}

TEST_F(ViewTest, ComposedTextChangesNothingInAReadOnlyBuffer) {
  Load({"ab"});
  buffer.SetReadOnly(true);
  view.InsertComposedText("x");
  EXPECT_EQ(Lines(), (LineList{"ab"}));
  EXPECT_FALSE(buffer.History().HasUndo());
}

}  // namespace
}  // namespace qm
