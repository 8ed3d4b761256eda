// Where the text of a text view lies: the display column of a byte offset and back, word ends,
// the display width of each line, positions kept on the text, and the window point of a text
// position and back.
#pragma once

#include <cstdint>

#include "editor/model/text_pos.h"
#include "editor/view_model/line_width_cache.h"
#include "editor/view_model/view_host.h"

namespace qm {

class CTextViewLogic;

class ViewLayout {
 public:
  // Lays out the lines of view (a very long one as its LinePainter laid it out) in its metrics.
  explicit ViewLayout(CTextViewLogic& view) : view_(view), widths_(view) {}

  LineWidthCache& Widths() { return widths_; }
  int32_t WidestLine() { return widths_.Widest(); }

  TextPos ClientToText(ViewPoint point);
  ViewPoint TextToClient(TextPos pos);
  // TextToClient for a place on line whose display column is known.
  ViewPoint ColumnToClient(int32_t line, int32_t column);
  int32_t DisplayColumn(int32_t line, int32_t x) const;
  int32_t NearestOffset(int32_t line, int32_t column) const;
  int32_t SnapToChar(int32_t line, int32_t x) const;
  int32_t WordStart(int32_t line, int32_t x) const;
  int32_t WordEnd(int32_t line, int32_t x) const;
  // Clamped to the text; the end of the last line.
  TextPos ClampToText(TextPos pos) const;
  TextPos TextEnd() const;

 private:
  CTextViewLogic& view_;
  LineWidthCache widths_;
};

}  // namespace qm
