// The painting of a text view's rows: the margin and the runs its logic gives, what the view
// draws over a row, and the marks of the last find. Keeps what painting needs between rows: the
// four fonts and the raw glyphs of their printable ASCII, the glyphs of other characters, the
// margin icons and one row's glyph runs.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/view_model/text_view_logic.h"

class QPainter;

namespace qm {

class CTextView;

// A colour as the view logic gives it: red in the low byte, blue in the high one.
inline QColor BgrColour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

class TextViewPainter {
 public:
  // Paints the rows of view, as its logic lays them out.
  explicit TextViewPainter(CTextView& view) : view_(view) {}

  // The view took font: the fonts and glyphs are made anew when next painted.
  void SetFont(const QFont& font);
  // The rows that area of the window touches, each with its margin left of the logic's margin
  // width and its text right of it; rows past the text are painted as line -1.
  void PaintRows(QPainter& painter, const QRect& area);

 private:
  void PaintRow(QPainter& painter, int32_t line, const QRect& row);
  void PaintMarginRow(QPainter& painter, int32_t line, const QRect& rect);
  void PaintTextRow(QPainter& painter, int32_t line, const QRect& rect);
  void DrawFindMarks(QPainter& painter, const QRect& rect, int32_t line);
  void DrawText(QPainter& painter, std::string_view text, const PaintRun& run, int32_t endColumn, const QRect& rect);
  void FlushGlyphs(QPainter& painter);
  const QFont& RunFont(bool bold, bool italic);
  void MakeFonts();
  const QPixmap& MarginIcon(int32_t index);
  QString GlyphOf(std::string_view text, size_t pos, size_t length, bool& substitute);
  // The pixel x of a display column in the view's window.
  int ColumnX(int32_t column);

  CTextView& view_;
  QFont font_;
  QFont fonts_[4];  // normal, bold, italic, bold italic
  // The printable ASCII glyphs of each font, drawn as glyph runs without text layout; a glyph
  // the font lacks goes the way of every other character.
  struct Face {
    QRawFont raw;
    quint32 glyphs[95] = {};
  };
  Face faces_[4];
  struct GlyphBatch {
    QRgb colour = 0;
    int face = 0;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  std::vector<GlyphBatch> batches_;  // one row's glyphs by colour and font
  bool fontsMade_ = false;
  int ascent_ = 0;
  QHash<uint32_t, QString> glyphs_;
  std::vector<QPixmap> icons_;
  LinePaint linePaint_;                                 // reused for every row
  std::vector<std::pair<int32_t, int32_t>> findMarks_;  // reused for every row
};

}  // namespace qm
