/*
 * Turns search hits into text marks and paints them over a line already drawn. MarksOfHits takes
 * only positions from the hits, and DrawMatchMarks converts those to display columns and then to
 * pixels at the current scroll offset.
 */
#include "ui/editor/match_marks.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

#include "editor/model/syntax.h"
#include "editor/view_model/text_view_logic.h"

namespace qm {

std::vector<TextMark> MarksOfHits(const HitLines& hits, const CTextBuffer& buffer) {
  std::vector<TextMark> marks;
  for (const LineHitView hit : hits) {
    // The line number is checked before LineView uses it. A line edited since the search is
    // dropped whole, as its offsets may no longer fit.
    if (hit.line < 0 || hit.line >= buffer.LineCount() || buffer.LineView(hit.line) != hit.text) continue;
    for (const MatchSpan& span : hit.spans)
      marks.push_back({TextPos(span.offset, hit.line), TextPos(span.offset + span.length, hit.line)});
  }
  return marks;
}

void DrawMatchMarks(QPainter& painter, CTextViewLogic& logic, const QRect& textRect, int32_t line,
                    std::span<const TextMark> marks) {
  if (marks.empty()) return;
  // XOR with this value turns the background into the match colour, since b ^ (b ^ m) = m. Red is
  // in the low byte.
  const uint32_t xorRef = logic.ColorOf(COLORINDEX_BKGND) ^ logic.ColorOf(COLORINDEX_MATCHBKGND);
  const QColor xorColour(xorRef & 0xFF, (xorRef >> 8) & 0xFF, (xorRef >> 16) & 0xFF);
  const auto length = static_cast<int32_t>(logic.LineText(line).size());
  const int cw = logic.Scroller().CharWidth();
  const int shift = cw * logic.Scroller().HorizontalOffset();
  const int width = textRect.width();
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (const TextMark& mark : marks) {
    const int x0 = std::max(0, logic.Layout().DisplayColumn(line, std::min(mark.start.x, length)) * cw - shift);
    const int x1 = std::min(width, logic.Layout().DisplayColumn(line, std::min(mark.end.x, length)) * cw - shift);
    // Needs the marks in ascending order of start: the first one past the right edge ends the
    // loop.
    if (x0 > width) break;
    if (x1 > x0) painter.fillRect(QRect(textRect.left() + x0, textRect.top(), x1 - x0, textRect.height()), xorColour);
  }
  painter.restore();
}

}  // namespace qm
