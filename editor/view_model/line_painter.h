// The paint-run builder of a text view: colours each line by the view's syntax, keeps the parse
// state at every line's end, and cuts the line into runs of one colour where the shown selection
// starts and ends. A very long line is coloured and measured once and then laid out only where
// the window shows it.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/model/syntax.h"

namespace qm {

class CTextViewLogic;
struct LineColours;
struct LinePaint;
struct MarginPaint;

class LinePainter {
 public:
  // Paints the lines of view with its colours (ColorOf, LineColorOverride, IsBoldColor,
  // IsItalicColor) and its selection.
  explicit LinePainter(CTextViewLogic& view) : view_(view) {}

  const SyntaxHolder& syntax() const { return syntax_; }
  // The parser for the file name's extension; every line is parsed anew.
  void ChooseSyntax(std::string_view fileName);
  // Nothing known: every line is parsed and laid out anew.
  void Reset();
  // The text changed: the long line is laid out anew. (A change of the line flags alone keeps it.)
  void ForgetLongLine() { longLine_.line = -1; }
  // Line changed in place, or the text now has count lines from line on.
  void LineChanged(int32_t line) { parseStates_.LineChanged(line); }
  void LinesChanged(int32_t count, int32_t line) { parseStates_.Resize(count, line); }
  // Parses the end states of at most lines more lines ahead of need, so that a jump far into the
  // text finds them known; false once every line's state is known.
  bool FillParseStates(int32_t lines);

  MarginPaint PaintMargin(int32_t line) const;
  // line -1 (past the text) gives a row that is all colour 0.
  void DrawLine(int32_t line, LinePaint& out);
  // DrawLine for the display columns [firstColumn, lastColumn) that the window shows: a very
  // long line is coloured and measured once and then laid out only where it is seen (its runs
  // start at or before firstColumn; endColumn lies beyond lastColumn unless the line ends there).
  void DrawLineColumns(int32_t line, int32_t firstColumn, int32_t lastColumn, LinePaint& out);

  // Columns and hit tests on the long line laid out last, from its checkpoints.
  bool IsLongLine(int32_t line) const { return line == longLine_.line; }
  int32_t LongLineColumn(int32_t x) const;
  int32_t LongLineOffsetAtColumn(int32_t column) const;

 private:
  // Parses line into blocks from the state at the end of the line above, and keeps its end state.
  void Parse(int32_t line, std::string_view text, std::vector<ColourBlock>& blocks);
  void AppendRuns(int32_t line, std::string_view text, int32_t from, int32_t to, int32_t colourIndex,
                  const LineColours& override, LinePaint& out);

  CTextViewLogic& view_;
  SyntaxHolder syntax_;
  ParseStateCache parseStates_;
  std::vector<ColourBlock> blocks_;  // reused by Line
  // The colour blocks and column checkpoints of the last very long line drawn; any change of
  // the text, the syntax or the state forgets them.
  struct LongLineLayout {
    int32_t line = -1;
    std::vector<ColourBlock> blocks;
    std::vector<std::pair<int32_t, int32_t>> checkpoints;  // (byte offset, display column)
  };
  LongLineLayout longLine_;
};

}  // namespace qm
