/*
 * Converts between byte offsets, display columns and client pixels for the lines of a view. A
 * window point takes two steps: the scroller's metrics give line and column, then the painter (for
 * a long line) or the line's text gives the byte offset. The word and character helpers hand the
 * line's text to free functions.
 */
#include "editor/view_model/view_layout.h"

#include <algorithm>

#include "editor/model/text_columns.h"
#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"

namespace qm {

TextPos ViewLayout::ClientToText(ViewPoint point) {
  ViewScroller& scroller = view_.Scroller();
  int32_t line = std::clamp(point.y / scroller.LineHeight() + scroller.TopLine(), 0, view_.LineCount() - 1);
  // With characters 8 wide, a margin of 38 and offset 10, x = 54 gives (54 - 38) / 8 + 10 = 12.
  int32_t column = std::max(0, (point.x - scroller.MarginWidth()) / scroller.CharWidth() + scroller.HorizontalOffset());
  const LinePainter& painter = view_.Painter();
  if (painter.IsLongLine(line)) return TextPos(painter.LongLineOffsetAtColumn(column), line);
  return TextPos(OffsetAtColumn(view_.LineText(line), column), line);
}

ViewPoint ViewLayout::TextToClient(TextPos pos) { return ColumnToClient(pos.y, DisplayColumn(pos.y, pos.x)); }

ViewPoint ViewLayout::ColumnToClient(int32_t line, int32_t column) {
  ViewScroller& scroller = view_.Scroller();
  // Not clamped: a place scrolled out of view gets a point outside the text area.
  const int32_t shown = column - scroller.HorizontalOffset();
  const int32_t row = line - scroller.TopLine();
  return {scroller.CharWidth() * shown + scroller.MarginWidth(), scroller.LineHeight() * row};
}

int32_t ViewLayout::DisplayColumn(int32_t line, int32_t x) const {
  const LinePainter& painter = view_.Painter();
  if (painter.IsLongLine(line)) return painter.LongLineColumn(x);
  // The member of the same name hides the free function, hence qm::.
  return qm::DisplayColumn(view_.LineText(line), x, kTabSize);
}

int32_t ViewLayout::NearestOffset(int32_t line, int32_t column) const {
  return NearestOffsetOf(view_.LineText(line), column);
}

int32_t ViewLayout::SnapToChar(int32_t line, int32_t x) const { return SnapToCharOf(view_.LineText(line), x); }

int32_t ViewLayout::WordStart(int32_t line, int32_t x) const { return WordStartOf(view_.LineText(line), x); }

int32_t ViewLayout::WordEnd(int32_t line, int32_t x) const { return WordEndOf(view_.LineText(line), x); }

TextPos ViewLayout::ClampToText(TextPos pos) const {
  // The line comes first, because the bound of x is the length of that line.
  pos.y = std::clamp(pos.y, 0, view_.LineCount() - 1);
  pos.x = std::clamp(pos.x, 0, view_.LineLength(pos.y));
  return pos;
}

TextPos ViewLayout::TextEnd() const {
  int32_t last = view_.LineCount() - 1;
  return TextPos(view_.LineLength(last), last);
}

}  // namespace qm
