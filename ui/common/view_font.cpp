/*
 * Turns the stored font record into a QFont and back, and builds the default record. Face names
 * pass through the code-page conversion on the way, and sizes are kept in pixels throughout.
 */
#include "ui/common/view_font.h"

#include <QFontDatabase>
#include <QFontInfo>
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
    // The first installed family wins, so the order is the preference. Only a hit here sets the
    // Japanese character set; the fallback below keeps 0.
    for (const char* family : {"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "VL Gothic"}) {
      if (FamilyInstalled(QString::fromUtf8(family))) {
        face = QString::fromUtf8(family);
        charSet = kShiftJisCharSet;
        break;
      }
    }
  }
  if (face.isEmpty()) face = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  LogFontRecord record = TextFontRecord(ToCodePage(face), charSet);
  record.pitchAndFamily = kFixedPitch | kFamilyModern;
  return record;
}

}  // namespace qm
