/*
 * Draws the visible rows of a text view from the colours, runs and margin data that the view logic
 * works out line by line. PaintRows turns the area into rows, and a row is painted margin first,
 * then text. Backgrounds and unusual characters are drawn at once, while printable ASCII is
 * gathered into batches by colour and face and drawn by FlushGlyphs after the row's last run.
 * linePaint_, batches_ and findMarks_ are scratch space that the rows share. SetFont has to come
 * before the first painting, as it sets the ascent that places the text.
 */
#include "ui/editor/text_view_painter.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "platform/codepage.h"
#include "ui/common/qt_text.h"
#include "ui/editor/text_view.h"

namespace qm {

namespace {

// The margin icons, in the order of MarginIconIndex: the four markers, numbered bookmarks 1 ... 9,
// numbered bookmark 0, the bookmark, a marker, the hit line.
QPixmap MakeIcon(int32_t index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  auto digit = [&](int n) {
    p.setPen(QColor(0, 60, 140));
    p.setBrush(QColor(120, 180, 255));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(n));
  };
  // Index 3 is digit 1 and index 11 is digit 9, so the digit is index - 2; 0 comes after the nine,
  // at 12.
  if (index >= 3 && index <= 11) {
    digit(index - 2);
  } else if (index == 12) {
    digit(0);
  } else if (index == 13) {  // the bookmark: a flag
    p.setPen(QColor(0, 80, 0));
    p.setBrush(QColor(60, 200, 90));
    QPainterPath flag;
    flag.moveTo(3, 2);
    flag.lineTo(13, 5.5);
    flag.lineTo(3, 9);
    flag.closeSubpath();
    p.drawPath(flag);
    p.drawLine(QPointF(3, 2), QPointF(3, 14));
  } else if (index == 15) {  // the hit line: an arrow
    p.setPen(QColor(120, 80, 0));
    p.setBrush(QColor(255, 210, 0));
    const QPointF arrow[] = {{2, 5}, {8, 5}, {8, 1.5}, {14.5, 8}, {8, 14.5}, {8, 11}, {2, 11}};
    p.drawPolygon(arrow, 7);
  } else {  // markers: dots of their own colours
    static const QColor colours[] = {QColor(220, 60, 60), QColor(230, 140, 20), QColor(150, 60, 200)};
    const QColor colour = index == 14 ? QColor(40, 160, 160) : colours[std::clamp(index, 0, 2)];
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawEllipse(QRectF(3, 3, 10, 10));
  }
  return pixmap;
}

}  // namespace

// Marks the four fonts stale; RunFont rebuilds them at the next text run. The ascent comes from
// the plain font and places the baseline of all four, so bold and italic runs line up with normal
// ones.
void TextViewPainter::SetFont(const QFont& font) {
  font_ = font;
  fontsMade_ = false;
  glyphs_.clear();
  batches_.clear();
  ascent_ = QFontMetrics(font_).ascent();
}

// A font's index is two bits, 1 for bold and 2 for italic, so 3 is bold italic. RunFont and
// DrawText compute the same index, and the three must agree.
void TextViewPainter::MakeFonts() {
  for (int i = 0; i < 4; ++i) {
    fonts_[i] = font_;
    fonts_[i].setWeight((i & 1) != 0 ? QFont::Bold : QFont::Normal);
    fonts_[i].setItalic((i & 2) != 0);
    Face& face = faces_[i];
    face.raw = QRawFont::fromFont(fonts_[i]);
    // Glyph index 0 sends a character to the slower drawText path in DrawText. Zeroing first makes
    // a font without a valid raw form go that way for all its characters.
    std::fill(std::begin(face.glyphs), std::end(face.glyphs), 0);
    if (!face.raw.isValid()) continue;
    QChar chars[95];
    for (int c = 0; c < 95; ++c) chars[c] = QChar(0x20 + c);
    int count = 95;
    // count goes in as the room in the array and comes back as the number of glyphs. Other than
    // 95, entries could no longer be matched to characters, so the whole table is dropped.
    if (!face.raw.glyphIndexesForChars(chars, 95, face.glyphs, &count) || count != 95) {
      std::fill(std::begin(face.glyphs), std::end(face.glyphs), 0);
    }
  }
  fontsMade_ = true;
}

const QFont& TextViewPainter::RunFont(bool bold, bool italic) {
  if (!fontsMade_) MakeFonts();
  return fonts_[(bold ? 1 : 0) | (italic ? 2 : 0)];
}

// Columns scrolled off give an x left of the text area, so callers clamp or clip. With a margin of
// 40, cells of 8 and an offset of 10, column 12 is at 56 and column 9 at 32, inside the margin.
int TextViewPainter::ColumnX(int32_t column) {
  ViewScroller& scroller = view_.logic().Scroller();
  return scroller.MarginWidth() + scroller.CharWidth() * (column - scroller.HorizontalOffset());
}

void TextViewPainter::PaintRows(QPainter& painter, const QRect& area) {
  CTextViewLogic& logic = view_.logic();
  const int height = logic.Scroller().LineHeight();
  const int width = view_.viewport()->width();
  // bottom() is the last pixel inside the area: with rows of 20, an area from 30 to 49 gives rows
  // 1 and 2. The line height must not be 0 here.
  const int firstRow = std::max(0, area.top() / height);
  const int lastRow = area.bottom() / height;
  for (int row = firstRow; row <= lastRow; ++row) {
    int32_t line = logic.Scroller().TopLine() + row;
    if (line >= logic.LineCount()) line = -1;
    PaintRow(painter, line, QRect(0, row * height, width, height));
  }
}

void TextViewPainter::PaintRow(QPainter& painter, int32_t line, const QRect& row) {
  const int margin = view_.logic().Scroller().MarginWidth();
  PaintMarginRow(painter, line, QRect(row.left(), row.top(), margin, row.height()));
  PaintTextRow(painter, line, QRect(margin, row.top(), row.width() - margin, row.height()));
}

void TextViewPainter::PaintMarginRow(QPainter& painter, int32_t line, const QRect& rect) {
  const MarginPaint paint = view_.logic().Painter().PaintMargin(line);
  painter.fillRect(QRect(rect.left(), rect.top(), std::max(0, rect.width() - 3), rect.height()), BgrColour(paint.background));
  // The edge is the margin's last three pixels, 37 to 39 of a margin 40 wide. The line number
  // below ends just before it.
  painter.fillRect(QRect(rect.right() - 2, rect.top(), 3, rect.height()), BgrColour(paint.edge));
  if (line < 0) return;
  if (paint.icon >= 0) {
    painter.drawPixmap(rect.left() + 5, rect.top() + (rect.height() - 16) / 2, MarginIcon(paint.icon));
  }
  painter.setFont(font_);
  painter.setPen(BgrColour(paint.numberColour));
  const QString number = QString::fromLatin1(paint.number.data(), static_cast<qsizetype>(paint.number.size()));
  const int textWidth = QFontMetrics(font_).horizontalAdvance(number);
  painter.drawText(QPoint(rect.right() + 1 - 3 - textWidth, rect.top() + ascent_), number);
}

const QPixmap& TextViewPainter::MarginIcon(int32_t index) {
  if (icons_.empty()) {
    for (int32_t i = 0; i < 16; ++i) icons_.push_back(MakeIcon(i));
  }
  return icons_[static_cast<size_t>(std::clamp(index, 0, 15))];
}

void TextViewPainter::PaintTextRow(QPainter& painter, int32_t line, const QRect& rect) {
  LinePaint& paint = linePaint_;
  const int cw = view_.logic().Scroller().CharWidth();
  const int32_t first = view_.logic().Scroller().HorizontalOffset();
  // Two columns more than the whole cells that fit, to cover a cell cut by the right border: 645
  // pixels and cells of 8 give 80 + 2. linePaint_ must be filled before DrawText, which compares
  // run backgrounds with its lineBackground.
  view_.logic().Painter().DrawLineColumns(line, first, first + rect.width() / cw + 2, paint);
  painter.save();
  painter.setClipRect(rect);
  painter.fillRect(rect, BgrColour(paint.lineBackground));
  const std::string_view text = view_.logic().LineText(line);
  for (size_t i = 0; i < paint.runs.size(); ++i) {
    const int32_t end = i + 1 < paint.runs.size() ? paint.runs[i + 1].column : paint.endColumn;
    DrawText(painter, text, paint.runs[i], end, rect);
  }
  // Waits until the run backgrounds are filled, so that the next run's fill can't cut a slanted
  // glyph reaching out of its cell. It must come before the overlay and find marks, which lie on
  // top of the text.
  FlushGlyphs(painter);
  // When the line's end is scrolled off to the left, ColumnX falls inside the margin; the maximum
  // starts the fill at the text area instead.
  int x = std::max(rect.left(), ColumnX(paint.endColumn));
  if (paint.lineBreakSelected) {
    painter.fillRect(QRect(x, rect.top(), cw, rect.height()), BgrColour(paint.selectedBackground));
    x += cw;
  }
  if (x <= rect.right()) painter.fillRect(QRect(x, rect.top(), rect.right() + 1 - x, rect.height()), BgrColour(paint.rest));
  if (line >= 0) {
    view_.DrawLineOverlay(painter, rect, line);
    DrawFindMarks(painter, rect, line);
  }
  painter.restore();
}

// Every match of the last find in the row framed in a darker shade of the match colour, so that
// the other places show at a glance (the found one is selected).
void TextViewPainter::DrawFindMarks(QPainter& painter, const QRect& rect, int32_t line) {
  view_.logic().Find().LastSearchMatches(line, findMarks_);
  if (findMarks_.empty()) return;
  const int cw = view_.logic().Scroller().CharWidth();
  const int shift = cw * view_.logic().Scroller().HorizontalOffset();
  painter.save();
  painter.setPen(QPen(BgrColour(view_.logic().ColorOf(COLORINDEX_MATCHBKGND)).darker(170), 1));
  painter.setBrush(Qt::NoBrush);
  for (const auto& [start, length] : findMarks_) {
    const int x0 = view_.logic().Layout().DisplayColumn(line, start) * cw - shift;
    const int x1 = view_.logic().Layout().DisplayColumn(line, start + length) * cw - shift;
    if (x1 <= 0) continue;
    // Ending the loop here relies on the matches coming in ascending order; one scrolled off to
    // the left is just skipped.
    if (x0 > rect.width()) break;
    // A one-pixel pen covers one pixel more than the rectangle's size, hence the - 1: from x0 16
    // to x1 40 the width is 23 and the frame covers 16 to 39.
    painter.drawRect(QRect(rect.left() + std::max(x0, 0), rect.top(), std::min(x1, rect.width()) - std::max(x0, 0) - 1,
                           rect.height() - 1));
  }
  painter.restore();
}

void TextViewPainter::FlushGlyphs(QPainter& painter) {
  // An emptied batch stays in the list for later rows of the same colour and face. Positions are
  // already window coordinates, so the run is drawn at the origin.
  for (GlyphBatch& batch : batches_) {
    if (batch.glyphs.isEmpty()) continue;
    QGlyphRun run;
    run.setRawFont(faces_[batch.face].raw);
    run.setGlyphIndexes(batch.glyphs);
    run.setPositions(batch.positions);
    painter.setPen(QColor::fromRgb(batch.colour));
    painter.drawGlyphRun(QPointF(0, 0), run);
    batch.glyphs.clear();
    batch.positions.clear();
  }
}

// The character as drawn, from the bytes of one character of the code page; a byte or sequence
// that is no character of the code page is a substitute.
QString TextViewPainter::GlyphOf(std::string_view text, size_t pos, size_t length, bool& substitute) {
  substitute = false;
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (length == 1 && lead < 0x80) {
    if (lead < 0x20) return QString(QChar(0x2400 + lead));  // the control pictures
    if (lead == 0x7F) return QString(QChar(0x2421));
    return QString(QChar(lead));
  }
  // The cache key is the bytes packed in order with the length mixed into the top bits: 0x82 0xA0
  // packs to 0x82A0 and becomes 0x400082A0.
  uint32_t key = 0;
  for (size_t i = 0; i < length && i < 4; ++i) key = (key << 8) | static_cast<unsigned char>(text[pos + i]);
  key ^= static_cast<uint32_t>(length) << 29;
  auto it = glyphs_.constFind(key);
  if (it == glyphs_.constEnd()) {
    const std::string_view bytes = text.substr(pos, length);
    QString glyph;
    // In UTF-8 a lone byte from 0x80 up is no character, so it isn't converted. Failures are
    // cached too, as empty strings.
    if (SystemCodePage() != CodePage::Utf8 || length > 1) {
      glyph = FromCodePage(bytes);
    }
    if (glyph.isEmpty() || glyph.contains(QChar(0xFFFD)) || (SystemCodePage() == CodePage::Utf8 && length == 1)) {
      glyph.clear();  // empty: a substitute
    }
    it = glyphs_.insert(key, glyph);
  }
  if (it->isEmpty()) {
    substitute = true;
    return QString(QChar(0xFFFD));
  }
  return *it;
}

// Draws bytes of one run from its column: only the characters inside the row are laid out.
void TextViewPainter::DrawText(QPainter& painter, std::string_view text, const PaintRun& run, int32_t endColumn,
                         const QRect& rect) {
  const int cw = view_.logic().Scroller().CharWidth();
  const int top = rect.top();
  const int height = rect.height();
  const int runLeft = ColumnX(run.column);
  const int runRight = ColumnX(endColumn);
  if (runRight <= rect.left() || runLeft > rect.right()) return;
  if (run.background != linePaint_.lineBackground) {
    // Both corner points lie inside a QRect made this way, hence the - 1 at right and bottom.
    painter.fillRect(QRect(QPoint(std::max(runLeft, rect.left()), top),
                           QPoint(std::min(runRight, rect.right() + 1) - 1, top + height - 1)),
                     BgrColour(run.background));
  }
  const QColor textColour = BgrColour(run.text);
  // RunFont must be called before faces_ is read, since it builds the faces after a font change.
  const QFont& font = RunFont(run.bold, run.italic);
  const int faceIndex = (run.bold ? 1 : 0) | (run.italic ? 2 : 0);
  const Face& face = faces_[faceIndex];
  GlyphBatch* batch = nullptr;
  for (GlyphBatch& candidate : batches_) {
    if (candidate.colour == textColour.rgb() && candidate.face == faceIndex) batch = &candidate;
  }
  if (batch == nullptr) {
    batches_.push_back({textColour.rgb(), faceIndex, {}, {}});
    batch = &batches_.back();
  }

  const int32_t firstVisible = view_.logic().Scroller().HorizontalOffset();
  // One past the last column that shows, even in part: 605 pixels of text and cells of 8 give 75 +
  // 1 columns from the first.
  const int32_t lastVisible = firstVisible + (rect.right() + 1 - view_.logic().Scroller().MarginWidth()) / cw + 1;
  const qreal baseline = top + ascent_;
  int32_t column = run.column;
  const size_t end = static_cast<size_t>(run.offset + run.length);
  // Starts at the run's beginning even if that is scrolled off, because a character's column
  // follows from the cells before it. pos and column must therefore advance for undrawn characters
  // too.
  for (size_t pos = static_cast<size_t>(run.offset); pos < end;) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const size_t length = byte < 0x80 ? 1 : CharLength(text, pos);
    const int32_t cells = CellColumns(text, pos, column);
    if (column >= lastVisible) break;
    // A wide character that begins left of the first visible column but reaches into it is still
    // drawn, and the row's clip cuts the rest. Tabs and spaces need just their background.
    if (column + cells > firstVisible && byte != '\t' && byte != ' ') {
      const int x = ColumnX(column);
      if (length == 1 && byte > 0x20 && byte < 0x7F && face.glyphs[byte - 0x20] != 0) {
        batch->glyphs.append(face.glyphs[byte - 0x20]);
        batch->positions.append(QPointF(x, baseline));
      } else {
        bool substitute = false;
        const QString glyph = GlyphOf(text, pos, length, substitute);
        painter.setFont(font);
        // A substitute stands out from real text: light text gets a darker shade, dark text gives
        // way to red.
        painter.setPen(substitute ? (textColour.lightness() > 128 ? textColour.darker(160) : QColor(200, 0, 0)) : textColour);
        // A character takes its cells, whatever the width of the glyph the font has for it.
        painter.drawText(QRect(x, top, cw * cells, height), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, glyph);
      }
    }
    column += cells;
    pos += length;
  }
}

}  // namespace qm
