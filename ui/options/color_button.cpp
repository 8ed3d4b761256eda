/*
 * Paints a button as a plain swatch of the colour it holds, replaces that colour through a modal
 * dialog, and converts between Qt's colours and the packed ones of the settings.
 */
#include "ui/options/color_button.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

namespace qm {

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ToQColor(ColorRef color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

ColorRef FromQColor(const QColor& color) {
  return static_cast<ColorRef>(color.red()) | static_cast<ColorRef>(color.green()) << 8 |
         static_cast<ColorRef>(color.blue()) << 16;
}

CColorButton::CColorButton(QWidget* parent)
    : QPushButton(parent), color_(FromQColor(palette().color(QPalette::Midlight))) {}

void CColorButton::SetColor(ColorRef color) {
  // Drops the top byte, which carries no channel, so color() has the form FromQColor packs.
  color_ = color & 0x00FFFFFF;
  update();
}

void CColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect().adjusted(1, 1, -1, -1), ToQColor(color_));
}

void CColorButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    QColorDialog dialog(ToQColor(color_), this);
    if (dialog.exec() == QDialog::Accepted) {
      SetColor(FromQColor(dialog.selectedColor()));
      repaint();
    }
  }
  QPushButton::mouseReleaseEvent(event);
}

}  // namespace qm
