// The colours a view draws after jumping far into a text, and after edits above and below the
// states it already knows, are the colours of the text parsed from its first line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/editor_view/view_fixture.h"

namespace qm {
namespace {

// Block comments, strings and directives that open on one line and close lines later.
const LineList kPattern = {
    "int a = 1; // note",
    "/* block opens",
    "   still inside \"no string",
    "",
    "closes */ char c = 'x';",
    "s = \"str \\",
    "continues\" + x;",
    "#define M(a) \\",
    "  (a) /* in a directive",
    " */ done",
    "plain words only",
};
constexpr int32_t kCopies = 300;

// The text colour of every byte of a line as the view draws it.
std::vector<uint32_t> Drawn(CTextViewLogic& view, int32_t line) {
  LinePaint paint;
  view.Painter().DrawLine(line, paint);
  std::vector<uint32_t> colours(static_cast<size_t>(view.LineLength(line)), 0);
  for (const PaintRun& run : paint.runs) {
    for (int32_t i = run.offset; i < run.offset + run.length; ++i) colours[static_cast<size_t>(i)] = run.text;
  }
  return colours;
}

// The same from the top: every line above parsed in order with its blocks.
std::vector<uint32_t> FromTheTop(const CTextBuffer& buffer, const CTextViewLogic& view, int32_t line) {
  SyntaxHolder holder;
  holder.ChooseSyntax("x.cpp");
  std::vector<ColourBlock> blocks;
  int32_t state = 0;
  for (int32_t i = 0; i <= line; ++i) {
    blocks.clear();
    state = holder.ParseLine(state, buffer.LineView(i), &blocks);
  }
  const std::string_view text = buffer.LineView(line);
  std::vector<uint32_t> colours(text.size(), view.ColorOf(COLORINDEX_NORMALTEXT));
  for (size_t b = 0; b < blocks.size(); ++b) {
    const size_t to = b + 1 < blocks.size() ? static_cast<size_t>(blocks[b + 1].pos) : text.size();
    for (size_t i = static_cast<size_t>(blocks[b].pos); i < to; ++i) colours[i] = view.ColorOf(blocks[b].colour);
  }
  return colours;
}

struct Edit {
  const char* what;
  int32_t line;
  int32_t x;
  const char* insert;   // or, when null, remove up to (endLine, endX)
  int32_t endLine = 0;
  int32_t endX = 0;
  bool drawEditedLine = false;  // the edited line is drawn before the jump, as a repaint would
};

class ParseStatesTest : public ViewTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(ParseStatesTest, FarLinesColourAsFromTheTop) {
  LineList lines;
  for (int32_t k = 0; k < kCopies; ++k) lines.insert(lines.end(), kPattern.begin(), kPattern.end());
  Load(lines);
  view.ChooseSyntax("x.cpp");
  const int32_t last = buffer.LineCount() - 1;
  const int32_t far[] = {last, last / 2, 8, last - 5};
  for (int32_t line : far) ASSERT_EQ(Drawn(view, line), FromTheTop(buffer, view, line)) << "line " << line;

  const Edit& edit = GetParam();
  int32_t endLine = 0, endX = 0;
  if (edit.insert != nullptr) {
    ASSERT_TRUE(buffer.InsertAt(nullptr, edit.line, edit.x, edit.insert, endLine, endX, kActionTyping));
  } else {
    ASSERT_TRUE(buffer.RemoveRange(nullptr, edit.line, edit.x, edit.endLine, edit.endX, kActionDelete));
  }
  if (edit.drawEditedLine) Drawn(view, edit.line);
  const int32_t count = buffer.LineCount();
  for (int32_t line : {count - 1, count / 2, edit.line, count - 7, 0}) {
    EXPECT_EQ(Drawn(view, line), FromTheTop(buffer, view, line)) << edit.what << ", line " << line;
  }
  for (int32_t line = std::max(edit.line - 1, 0); line < std::min(edit.line + 12, count); ++line) {
    EXPECT_EQ(Drawn(view, line), FromTheTop(buffer, view, line)) << edit.what << ", line " << line;
  }
  // A second edit on the same line that gives the old end state back.
  if (edit.insert != nullptr && endLine == edit.line) {
    ASSERT_TRUE(buffer.RemoveRange(nullptr, edit.line, edit.x, endLine, endX, kActionDelete));
    for (int32_t line : {count - 1, edit.line + 3, count / 3}) {
      EXPECT_EQ(Drawn(view, line), FromTheTop(buffer, view, line)) << edit.what << " undone, line " << line;
    }
  }
}

// Line 2200 is "int a = 1; // note" of copy 200, line 2201 opens a block comment, 2205 a string.
INSTANTIATE_TEST_SUITE_P(
    Edits, ParseStatesTest,
    ::testing::Values(
        Edit{"a word typed, the end state kept", 2200, 3, "xyz"},
        Edit{"a word typed and drawn, the end state kept", 2200, 3, "xyz", 0, 0, true},
        Edit{"a block comment opened", 2200, 0, "/*"},
        Edit{"a block comment opened and drawn", 2200, 0, "/*", 0, 0, true},
        Edit{"a block comment closed on its first line", 2201, 14, " */"},
        Edit{"the string's continuing backslash removed", 2205, 9, nullptr, 2205, 10},
        Edit{"a string opened in a comment line: no change", 2202, 3, "\""},
        Edit{"a directive opened", 2210, 0, "#"},
        Edit{"a line comment continued", 2200, 18, "\\"},
        Edit{"an edit near the end", 3200, 0, "/*"},
        Edit{"an edit in the first line", 0, 0, "/*"},
        Edit{"a line broken inside a comment", 2202, 5, "*/\r\n/*"},
        Edit{"lines joined across a comment's end", 2203, 0, nullptr, 2205, 2}),
    [](const auto& info) { return "Edit" + std::to_string(info.index); });

// Two edits before the far line is drawn again: one that keeps its line's end state, then one
// further down that changes it.
TEST_F(ViewTest, TwoEditsBeforeAFarJump) {
  LineList lines;
  for (int32_t k = 0; k < kCopies; ++k) lines.insert(lines.end(), kPattern.begin(), kPattern.end());
  Load(lines);
  view.ChooseSyntax("x.cpp");
  const int32_t last = buffer.LineCount() - 1;
  ASSERT_EQ(Drawn(view, last), FromTheTop(buffer, view, last));
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(nullptr, 100, 0, "x", endLine, endX, kActionTyping));      // kept
  ASSERT_TRUE(buffer.InsertAt(nullptr, 1506, 0, "/*", endLine, endX, kActionTyping));   // changed
  for (int32_t line : {last, 1508, 1507, 1505, 1000}) {
    EXPECT_EQ(Drawn(view, line), FromTheTop(buffer, view, line)) << "line " << line;
  }
  // And the other way round: the changing edit above the keeping one.
  ASSERT_TRUE(buffer.InsertAt(nullptr, 2500, 0, "y", endLine, endX, kActionTyping));
  ASSERT_TRUE(buffer.InsertAt(nullptr, 50, 0, "/*", endLine, endX, kActionTyping));
  for (int32_t line : {last, 53, 52, 51, 2501}) EXPECT_EQ(Drawn(view, line), FromTheTop(buffer, view, line)) << "line " << line;
}

}  // namespace
}  // namespace qm
