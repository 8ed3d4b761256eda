/*
 * Turns the lines of a text view into coloured runs ready for painting. A line is parsed from the
 * state cached for the end of the line above, and the resulting blocks are cut where the selection
 * starts and ends; endColumn carries the display column from one run to the next. For a line of
 * 65536 bytes or more, DrawLineColumns keeps the blocks and some column checkpoints in longLine_
 * and lays out only the shown columns. The long line's column and offset queries read the same
 * checkpoints, so they need that layout to exist.
 */
#include "editor/view_model/line_painter.h"

#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"
#include "platform/text_util.h"

namespace qm {

namespace {

// Lines shorter than this are laid out whole each time, as DrawLine does.
constexpr size_t kLongLineBytes = 1 << 16;
// Bytes between two column checkpoints of a long line.
constexpr int32_t kCheckpointBytes = 4096;

}  // namespace

void LinePainter::ChooseSyntax(std::string_view fileName) {
  syntax_.ChooseSyntax(fileName);
  // The cached end states came from the former syntax and would start the next parse wrongly.
  Reset();
}

void LinePainter::Reset() {
  parseStates_.Reset();
  // Line -1 marks the layout as absent: DrawLineColumns turns negative lines away before it
  // compares, so the next long line is measured anew.
  longLine_.line = -1;
}

bool LinePainter::FillParseStates(int32_t lines) {
  CTextBuffer* buffer = view_.Buffer();
  return buffer != nullptr && parseStates_.FillAhead(lines, *buffer, syntax_);
}

void LinePainter::Parse(int32_t line, std::string_view text, std::vector<ColourBlock>& blocks) {
  blocks.clear();
  CTextBuffer* buffer = view_.Buffer();
  // Without a buffer the parse starts from state 0 and its end state is not kept.
  int32_t state = buffer != nullptr ? parseStates_.LineEndState(line - 1, *buffer, syntax_) : 0;
  int32_t end = syntax_.ParseLine(state, text, &blocks);
  if (buffer != nullptr) parseStates_.Store(line, end);
}

MarginPaint LinePainter::PaintMargin(int32_t line) const {
  MarginPaint paint;
  paint.background = view_.ColorOf(COLORINDEX_SELMARGIN);
  paint.edge = view_.ColorOf(COLORINDEX_BKGND);
  if (line < 0 || line >= view_.LineCount()) return paint;
  paint.icon = MarginIconIndex(view_.LineFlags(line));
  paint.number = Format("%d", line + 1);
  paint.numberColour = view_.ColorOf(COLORINDEX_NORMALTEXT);
  return paint;
}

void LinePainter::DrawLine(int32_t line, LinePaint& out) {
  out.runs.clear();
  out.endColumn = 0;
  out.lineBreakSelected = false;
  out.selectedBackground = view_.ColorOf(COLORINDEX_SELBKGND);
  if (line < 0 || line >= view_.LineCount()) {
    out.lineBackground = out.rest = view_.ColorOf(COLORINDEX_WHITESPACE);
    return;
  }
  const LineColours override = view_.LineColorOverride(line);
  out.lineBackground = override.hasBackground ? override.background : view_.ColorOf(COLORINDEX_BKGND);
  out.rest = override.appliesToEmptyArea ? out.lineBackground : view_.ColorOf(COLORINDEX_WHITESPACE);
  const std::string_view text = view_.LineText(line);
  const int32_t length = static_cast<int32_t>(text.size());
  if (length > 0) {
    Parse(line, text, blocks_);
    if (blocks_.empty()) {
      AppendRuns(line, text, 0, length, COLORINDEX_NORMALTEXT, override, out);
    } else {
      // Bytes before the first block belong to no block and are painted as normal text.
      if (blocks_[0].pos > 0) AppendRuns(line, text, 0, blocks_[0].pos, COLORINDEX_NORMALTEXT, override, out);
      for (size_t i = 0; i < blocks_.size(); ++i) {
        // Clamping keeps each range inside the line and never backwards. Blocks at 0, 5 and 5 in a
        // line of 9 bytes give [0, 5), [5, 5) and [5, 9); AppendRuns drops the empty one.
        int32_t from = std::clamp(blocks_[i].pos, 0, length);
        int32_t to = i + 1 < blocks_.size() ? std::clamp(blocks_[i + 1].pos, from, length) : length;
        AppendRuns(line, text, from, to, blocks_[i].colour, override, out);
      }
    }
  }
  // The position just after the last byte stands for the line break.
  out.lineBreakSelected = view_.Sel().IsSelectionShown() && view_.Sel().IsInsideSelection(TextPos(length, line));
}

// Appends bytes [from, to) in one colour, split where the shown selection starts and ends.
void LinePainter::AppendRuns(int32_t line, std::string_view text, int32_t from, int32_t to, int32_t colourIndex,
                             const LineColours& override, LinePaint& out) {
  if (from >= to) return;
  int32_t selFrom = to, selTo = to;  // nothing selected in [from, to)
  if (view_.Sel().IsSelectionShown() && !view_.Sel().IsSelectionEmpty()) {
    TextPos s, e;
    view_.Sel().Selection(s, e);
    if (line >= s.y && line <= e.y) {
      // Only the selection's first line starts at s.x and only its last ends at e.x; lines between
      // are selected from 0 to the end of the piece.
      selFrom = std::clamp(line == s.y ? s.x : 0, from, to);
      selTo = std::clamp(line == e.y ? e.x : to, selFrom, to);
    }
  }
  // Part 1 is the selected one. A piece [4, 10) with bytes 6 to 8 selected gives the cuts 4, 6, 8,
  // 10 and so three runs; with nothing selected, parts 1 and 2 are empty and part 0 is the whole
  // piece.
  const int32_t cuts[] = {from, selFrom, selTo, to};
  for (int part = 0; part < 3; ++part) {
    const int32_t a = cuts[part], b = cuts[part + 1];
    if (a >= b) continue;
    PaintRun run;
    run.offset = a;
    run.length = b - a;
    run.column = out.endColumn;
    run.bold = view_.IsBoldColor(colourIndex);
    run.italic = view_.IsItalicColor(colourIndex);
    if (part == 1) {
      run.text = view_.ColorOf(COLORINDEX_SELTEXT);
      run.background = view_.ColorOf(COLORINDEX_SELBKGND);
    } else {
      run.text = override.hasText ? override.text : view_.ColorOf(colourIndex);
      run.background = out.lineBackground;
    }
    out.runs.push_back(run);
    for (size_t pos = static_cast<size_t>(a); pos < static_cast<size_t>(b);) {
      // A character's width is asked for at the column where it starts, so columns are summed
      // character by character and the pieces of a line must be appended from left to right.
      out.endColumn += CellColumns(text, pos, out.endColumn);
      pos = static_cast<size_t>(CharEndAt(text, static_cast<int32_t>(pos)));
    }
  }
}

void LinePainter::DrawLineColumns(int32_t line, int32_t firstColumn, int32_t lastColumn, LinePaint& out) {
  const std::string_view text = view_.LineText(line);
  if (line < 0 || line >= view_.LineCount() || text.size() < kLongLineBytes) {
    DrawLine(line, out);
    return;
  }
  out.runs.clear();
  out.lineBreakSelected = false;
  out.selectedBackground = view_.ColorOf(COLORINDEX_SELBKGND);
  const LineColours override = view_.LineColorOverride(line);
  out.lineBackground = override.hasBackground ? override.background : view_.ColorOf(COLORINDEX_BKGND);
  out.rest = override.appliesToEmptyArea ? out.lineBackground : view_.ColorOf(COLORINDEX_WHITESPACE);
  const int32_t length = static_cast<int32_t>(text.size());

  LongLineLayout& layout = longLine_;
  // Scrolling within the same long line reuses its blocks and checkpoints; a change of the text
  // must call ForgetLongLine or Reset first, or the old ones would be used.
  if (layout.line != line) {
    Parse(line, text, layout.blocks);
    layout.checkpoints.clear();
    int32_t column = 0, next = 0;
    for (int32_t pos = 0; pos < length; pos = CharEndAt(text, pos)) {
      // Checkpoints lie on character starts. When offset 4096 falls inside a character, the next
      // character gets the checkpoint, and the following one is due 4096 bytes after that.
      if (pos >= next) {
        layout.checkpoints.emplace_back(pos, column);
        next = pos + kCheckpointBytes;
      }
      column += CellColumns(text, static_cast<size_t>(pos), column);
    }
    // The closing checkpoint holds the full width, so a column past the end resolves to the end of
    // the text without a walk.
    layout.checkpoints.emplace_back(length, column);
    layout.line = line;
  }

  // The first character that reaches into the shown columns, and the first one past them.
  auto checkpoint = std::upper_bound(layout.checkpoints.begin(), layout.checkpoints.end(), firstColumn,
                                     [](int32_t column, const auto& point) { return column < point.second; });
  // The search gives the first checkpoint beyond firstColumn, and the one before it is the nearest
  // start. With checkpoints at columns 0, 4096 and 8192, column 5000 starts from 4096.
  if (checkpoint != layout.checkpoints.begin()) --checkpoint;
  int32_t from = checkpoint->first, column = checkpoint->second;
  while (from < length) {
    const int32_t cells = CellColumns(text, static_cast<size_t>(from), column);
    // A character that straddles firstColumn is kept whole: two cells wide at column 9 with
    // firstColumn 10, it stops the walk, and the row starts at column 9.
    if (column + cells > firstColumn) break;
    column += cells;
    from = CharEndAt(text, from);
  }
  const int32_t startColumn = column;
  int32_t to = from;
  // A character that starts before lastColumn is also taken whole, so stopColumn can lie beyond
  // lastColumn.
  while (to < length && column < lastColumn) {
    column += CellColumns(text, static_cast<size_t>(to), column);
    to = CharEndAt(text, to);
  }
  const int32_t stopColumn = column;

  // The colour pieces, as DrawLine cuts them, clipped to [from, to).
  out.endColumn = startColumn;
  const std::vector<ColourBlock>& blocks = layout.blocks;
  auto piece = [&](int32_t a, int32_t b, int32_t colour) {
    a = std::max(a, from);
    b = std::min(b, to);
    if (a < b) AppendRuns(line, text, a, b, colour, override, out);
  };
  if (blocks.empty()) {
    piece(0, length, COLORINDEX_NORMALTEXT);
  } else {
    if (blocks[0].pos > 0) piece(0, blocks[0].pos, COLORINDEX_NORMALTEXT);
    auto first = std::upper_bound(blocks.begin(), blocks.end(), from,
                                  [](int32_t pos, const ColourBlock& block) { return pos < block.pos; });
    // Starts with the block that holds from: with blocks at 0, 100 and 300 and from 150, the
    // search gives index 2 and the start is index 1. This relies on ascending block positions.
    size_t i = first == blocks.begin() ? 0 : static_cast<size_t>(first - blocks.begin() - 1);
    for (; i < blocks.size(); ++i) {
      const int32_t a = std::clamp(blocks[i].pos, 0, length);
      if (a >= to) break;
      const int32_t b = i + 1 < blocks.size() ? std::clamp(blocks[i + 1].pos, a, length) : length;
      piece(a, b, blocks[i].colour);
    }
  }
  out.endColumn = stopColumn;
  // The line break is looked at only when the laid-out part reaches the end of the text; otherwise
  // it stays unselected.
  if (to >= length) out.lineBreakSelected = view_.Sel().IsSelectionShown() && view_.Sel().IsInsideSelection(TextPos(length, line));
}

// Needs a layout made by DrawLineColumns, which leaves at least the checkpoint at offset 0. An
// offset inside a character gives the column after that character, because the walk passes whole
// characters.
int32_t LinePainter::LongLineColumn(int32_t x) const {
  const std::string_view text = view_.LineText(longLine_.line);
  x = std::clamp(x, 0, static_cast<int32_t>(text.size()));
  const auto& points = longLine_.checkpoints;
  auto point = std::upper_bound(points.begin(), points.end(), x,
                                [](int32_t offset, const auto& p) { return offset < p.first; });
  if (point != points.begin()) --point;
  int32_t pos = point->first, column = point->second;
  while (pos < x) {
    column += CellColumns(text, static_cast<size_t>(pos), column);
    pos = CharEndAt(text, pos);
  }
  return column;
}

// As OffsetAtColumn, from the checkpoint before the column.
int32_t LinePainter::LongLineOffsetAtColumn(int32_t column) const {
  const std::string_view text = view_.LineText(longLine_.line);
  const auto& points = longLine_.checkpoints;
  auto point = std::upper_bound(points.begin(), points.end(), column,
                                [](int32_t c, const auto& p) { return c < p.second; });
  if (point != points.begin()) --point;
  int32_t pos = point->first, start = point->second;
  const int32_t length = static_cast<int32_t>(text.size());
  while (pos < length) {
    const int32_t width = CellColumns(text, static_cast<size_t>(pos), start);
    const int32_t next = CharEndAt(text, pos);
    // For a character two cells wide at column 10, column 10 gives its own offset and column 11
    // the offset after it. A tab gives its own offset for every column it covers.
    if (start + width > column) return text[static_cast<size_t>(pos)] != '\t' && column > start ? next : pos;
    start += width;
    pos = next;
  }
  // A column at or beyond the line's width gives the end of the text.
  return length;
}

}  // namespace qm
