// A very long line is laid out only where the window shows it, with the colours, the selection
// and the columns that the whole line's layout gives there.
#include <gtest/gtest.h>

#include <map>

#include "editor/model/text_columns.h"
#include "editor/view_model/text_layout.h"
#include "platform/codepage.h"
#include "view_fixture.h"

namespace qm {
namespace {

struct ByteCell {
  uint32_t text = 0;
  uint32_t background = 0;
  int32_t column = 0;
  bool operator==(const ByteCell&) const = default;
};

// The text colour, background and start column of every byte that a paint covers.
std::map<int32_t, ByteCell> CellsOf(const LinePaint& paint, std::string_view line) {
  std::map<int32_t, ByteCell> cells;
  for (const PaintRun& run : paint.runs) {
    int32_t column = run.column;
    for (size_t pos = static_cast<size_t>(run.offset); pos < static_cast<size_t>(run.offset + run.length);) {
      cells[static_cast<int32_t>(pos)] = {run.text, run.background, column};
      column += line[pos] == '\t' ? 4 - column % 4 : CharColumns(line, pos);
      pos += CharLength(line, pos);
    }
  }
  return cells;
}

TEST_F(ViewTest, LongLineColumnsMatchTheWholeLineLayout) {
  ScopedCodePage utf8(CodePage::Utf8);
  std::string line;
  while (line.size() < 100000) line += "word \"str\" /*c*/\t\xE6\xBC\xA2x 42;";
  Load({"first", line, "last"});
  view.ChooseSyntax("a.cpp");
  view.Sel().SetSelection(TextPos(50000, 1), TextPos(50100, 1));
  LinePaint whole;
  view.Painter().DrawLine(1, whole);
  const std::map<int32_t, ByteCell> all = CellsOf(whole, line);
  const int32_t width = view.LineDisplayWidth(1);
  for (int32_t first : {0, 7, 4096, 50010, width - 30, width - 1}) {
    LinePaint window;
    view.Painter().DrawLineColumns(1, first, first + 100, window);
    ASSERT_FALSE(window.runs.empty());
    EXPECT_LE(window.runs.front().column, first);
    const std::map<int32_t, ByteCell> seen = CellsOf(window, line);
    EXPECT_LT(seen.size(), size_t(200)) << "only the shown columns are laid out";
    int32_t reached = 0;
    for (const auto& [pos, cell] : seen) {
      ASSERT_EQ(cell, all.at(pos)) << "byte " << pos << " at column " << first;
      reached = std::max(reached, cell.column);
    }
    EXPECT_GE(reached + 4, std::min(first + 100, width) - 1);
    EXPECT_EQ(window.lineBreakSelected, false);
    EXPECT_EQ(window.endColumn >= std::min(first + 100, width), true);
  }
  // Columns and hits on the long line, from its checkpoints, are those of the whole line.
  for (int32_t x : {0, 1, 4095, 4096, 4100, 33333, 70001, static_cast<int32_t>(line.size())}) {
    EXPECT_EQ(view.Layout().DisplayColumn(1, x), DisplayColumn(line, x, 4)) << "offset " << x;
  }
  for (int32_t column : {0, 3, 4097, 20000, width - 1, width + 5}) {
    const TextPos hit = view.Layout().ClientToText({view.Scroller().MarginWidth() + 8 * column, 16 + 1});
    EXPECT_EQ(hit, TextPos(OffsetAtColumn(line, column), 1)) << "column " << column;
  }

  // An edit of the line is seen at once.
  TextPos end;
  ASSERT_TRUE(buffer.InsertAt(nullptr, 1, 0, "\"", end.y, end.x, 4));
  LinePaint window;
  view.Painter().DrawLineColumns(1, 0, 10, window);
  EXPECT_EQ(window.runs.front().text, view.ColorOf(COLORINDEX_STRING));  // the new quote opens a string
  LinePaint again;
  view.Painter().DrawLine(1, again);
  const std::map<int32_t, ByteCell> now = CellsOf(again, view.LineText(1));
  for (const auto& [pos, cell] : CellsOf(window, view.LineText(1))) EXPECT_EQ(cell, now.at(pos)) << "byte " << pos;
}

}  // namespace
}  // namespace qm
