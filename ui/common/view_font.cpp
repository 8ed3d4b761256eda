#include "ui/common/view_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <QLocale>

#include "platform/codepage.h"
#include "ui/common/qt_text.h"

namespace qm {

namespace {

constexpr uint8_t kFixedPitch = 0x01;
constexpr uint8_t kFamilyModern = 0x30;
constexpr int kDefaultPixelHeight = 12;  // what a record without a height gets

bool FamilyInstalled(const QString& family) { return QFontDatabase::families().contains(family, Qt::CaseInsensitive); }

QImage GlyphImage(QFont font, QChar c) {
  // Large, so that the strokes of a small font still tell.
  font.setPixelSize(48);
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(QLatin1Char('W')) * 2 + 4, metrics.height() + 4, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(2, 2 + metrics.ascent(), QString(c));
  return image;
}

// Whether the ink of a glyph's picture lies mostly left in its upper half: a stroke that falls
// from the top left.
bool IsFallingStroke(const QImage& image) {
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) > 160) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < left || bottom - top < 2) return false;
  const int middleX = (left + right + 1) / 2, middleY = (top + bottom + 1) / 2;
  int upperLeft = 0, upperRight = 0;
  for (int y = top; y < middleY; ++y) {
    for (int x = left; x <= right; ++x) {
      if (qGray(image.pixel(x, y)) > 160) continue;
      (x < middleX ? upperLeft : upperRight) += 1;
    }
  }
  return upperLeft > 2 * upperRight;
}

}  // namespace

// A backslash runs from the top left to the bottom right: in the upper half of its ink the left
// side holds far more than the right. A yen sign's arms make that half even.
bool DrawsYenForBackslash(const QFont& font) { return !IsFallingStroke(GlyphImage(font, QLatin1Char('\\'))); }

bool UnderscoreFitsTheLine(const QFont& font) {
  const QFontMetrics metrics(font);
  const QRect underscore = metrics.tightBoundingRect(QStringLiteral("_"));
  return underscore.height() > 0 && underscore.bottom() < metrics.descent();
}

namespace {

}  // namespace

QFont FontFromRecord(const LogFontRecord& record) {
  const QString face = FromCodePage(record.face());
  QFont font;
  if (face.isEmpty() || face.compare(QStringLiteral("FixedSys"), Qt::CaseInsensitive) == 0 || !FamilyInstalled(face)) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  } else {
    font = QFont(face);
  }
  const int height = record.height < 0 ? -record.height : record.height;
  // The sign of the stored height makes no difference here: -16 and 16 both give 16 pixels, and 0
  // gives 12.
  font.setPixelSize(height > 0 ? height : kDefaultPixelHeight);
  // A weight of 0 or less keeps the font's own weight; larger ones are held to Qt's upper limit,
  // so 1200 becomes 1000.
  if (record.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(record.weight, 1, 1000)));
  font.setItalic(record.italic != 0);
  font.setUnderline(record.underline != 0);
  font.setStrikeOut(record.strikeOut != 0);
  if (record.pitchAndFamily & kFixedPitch) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
  }
  return font;
}

LogFontRecord RecordFromFont(const QFont& font) {
  LogFontRecord record;
  // A font chosen in points gets the pixel height it is drawn with.
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  // Stored as a negative number, which FontFromRecord turns back: 16 pixels become -16 and then 16
  // again.
  record.height = -pixels;
  record.weight = font.weight();
  record.italic = font.italic() ? 1 : 0;
  record.underline = font.underline() ? 1 : 0;
  record.strikeOut = font.strikeOut() ? 1 : 0;
  record.pitchAndFamily = QFontInfo(font).fixedPitch() || font.fixedPitch() ? (kFixedPitch | kFamilyModern) : 0;
  record.SetFace(ToCodePage(font.family()));
  return record;
}

LogFontRecord DefaultTextFontRecord() {
  QString face;
  uint8_t charSet = 0;
  if (QLocale().language() == QLocale::Japanese) {
    // Whose underscore the line holds; in Shift-JIS text 0x5C is the yen sign users of it expect,
    // elsewhere it is a backslash (regular expressions, C, paths) and must look like one.
    const bool shiftJis = SystemCodePage() == CodePage::ShiftJis;
    const std::initializer_list<const char*> yenFirst = {"IPAGothic", "IPAゴシック", "VL Gothic", "Noto Sans Mono CJK JP"};
    const std::initializer_list<const char*> backslashFirst = {"Noto Sans Mono CJK JP", "VL Gothic", "IPAGothic", "IPAゴシック"};
    for (const char* name : shiftJis ? yenFirst : backslashFirst) {
      const QString family = QString::fromUtf8(name);
      if (!FamilyInstalled(family)) continue;
      QFont font(family);
      font.setPixelSize(kDefaultPixelHeight);
      if (!UnderscoreFitsTheLine(font) || (!shiftJis && DrawsYenForBackslash(font))) continue;
      face = family;
      charSet = kShiftJisCharSet;
      break;
    }
  }
  if (face.isEmpty()) face = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  LogFontRecord record = TextFontRecord(ToCodePage(face), charSet);
  record.pitchAndFamily = kFixedPitch | kFamilyModern;
  return record;
}

}  // namespace qm
