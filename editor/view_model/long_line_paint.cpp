// Painting a line of megabytes: only the columns the window shows are laid out.
#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"

namespace qm {

namespace {

// Lines shorter than this are laid out whole each time, as DrawLine does.
constexpr size_t kLongLineBytes = 1 << 16;
// Bytes between two column checkpoints of a long line.
constexpr int32_t kCheckpointBytes = 4096;

}  // namespace

// Paints from firstColumn up to, but not including, lastColumn. Colour blocks and column
// checkpoints are built once and kept in longLine_, so a later call for the same line walks about
// kCheckpointBytes of text to find its start, not the whole line. Short lines and line numbers out
// of range go to DrawLine.
void CTextViewLogic::DrawLineColumns(int32_t line, int32_t firstColumn, int32_t lastColumn, LinePaint& out) {
  const std::string_view text = LineText(line);
  if (line < 0 || line >= LineCount() || text.size() < kLongLineBytes) {
    DrawLine(line, out);
    return;
  }
  out.runs.clear();
  out.lineBreakSelected = false;
  out.selectedBackground = ColorOf(COLORINDEX_SELBKGND);
  const LineColours override = LineColorOverride(line);
  out.lineBackground = override.hasBackground ? override.background : ColorOf(COLORINDEX_BKGND);
  out.rest = override.appliesToEmptyArea ? out.lineBackground : ColorOf(COLORINDEX_WHITESPACE);
  const int32_t length = static_cast<int32_t>(text.size());

  LongLineLayout& layout = longLine_;
  // Only the line number is compared, so longLine_ must be reset when the text changes, or the old
  // blocks and checkpoints are used again.
  if (layout.line != line) {
    layout.blocks.clear();
    int32_t state = buffer_ != nullptr ? parseStates_.LineEndState(line - 1, *buffer_, syntax_) : 0;
    int32_t end = syntax_.ParseLine(state, text, &layout.blocks);
    if (buffer_ != nullptr) parseStates_.Store(line, end);
    layout.checkpoints.clear();
    int32_t column = 0, next = 0;
    // Checkpoints pair a byte offset with its column and lie on character starts. The first is (0,
    // 0); if a three-byte character covers bytes 4095 to 4097, the second is at 4098 and the next
    // is due from 8194.
    for (int32_t pos = 0; pos < length; pos = CharEndAt(text, pos)) {
      if (pos >= next) {
        layout.checkpoints.emplace_back(pos, column);
        next = pos + kCheckpointBytes;
      }
      column += CellColumns(text, static_cast<size_t>(pos), column);
    }
    // The closing pair holds the line's full width, so a firstColumn past the end starts at length
    // and lays out nothing.
    layout.checkpoints.emplace_back(length, column);
    layout.line = line;
  }

  // The first character that reaches into the shown columns, and the first one past them.
  auto checkpoint = std::upper_bound(layout.checkpoints.begin(), layout.checkpoints.end(), firstColumn,
                                     [](int32_t column, const auto& point) { return column < point.second; });
  if (checkpoint != layout.checkpoints.begin()) --checkpoint;
  int32_t from = checkpoint->first, column = checkpoint->second;
  while (from < length) {
    const int32_t cells = CellColumns(text, static_cast<size_t>(from), column);
    // A character across the left edge is kept whole: a two-column one at column 9 with
    // firstColumn 10 gives 9 + 2 > 10, so painting starts at column 9.
    if (column + cells > firstColumn) break;
    column += cells;
    from = CharEndAt(text, from);
  }
  const int32_t startColumn = column;
  int32_t to = from;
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
    // The block in force at from is the last that starts at or before it: with blocks at 0, 100
    // and 250 and from 120, upper_bound finds 250 and i becomes 1.
    size_t i = first == blocks.begin() ? 0 : static_cast<size_t>(first - blocks.begin() - 1);
    for (; i < blocks.size(); ++i) {
      const int32_t a = std::clamp(blocks[i].pos, 0, length);
      if (a >= to) break;
      const int32_t b = i + 1 < blocks.size() ? std::clamp(blocks[i + 1].pos, a, length) : length;
      piece(a, b, blocks[i].colour);
    }
  }
  out.endColumn = stopColumn;
  if (to >= length) out.lineBreakSelected = IsSelectionShown() && IsInsideSelection(TextPos(length, line));
}

// Works on the line DrawLineColumns laid out last; the checkpoints must not be empty, since point
// is read without a test. An x inside a character gives the column after that character.
int32_t CTextViewLogic::LongLineColumn(int32_t x) const {
  const std::string_view text = LineText(longLine_.line);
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
int32_t CTextViewLogic::LongLineOffsetAtColumn(int32_t column) const {
  const std::string_view text = LineText(longLine_.line);
  const auto& points = longLine_.checkpoints;
  auto point = std::upper_bound(points.begin(), points.end(), column,
                                [](int32_t c, const auto& p) { return c < p.second; });
  if (point != points.begin()) --point;
  int32_t pos = point->first, start = point->second;
  const int32_t length = static_cast<int32_t>(text.size());
  while (pos < length) {
    const int32_t width = CellColumns(text, static_cast<size_t>(pos), start);
    const int32_t next = CharEndAt(text, pos);
    // A two-column character at column 4 gives its start for column 4 and its end for column 5; a
    // tab gives its start for each of its columns.
    if (start + width > column) return text[static_cast<size_t>(pos)] != '\t' && column > start ? next : pos;
    start += width;
    pos = next;
  }
  return length;
}

}  // namespace qm
