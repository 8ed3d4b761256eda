// A push button that shows one colour and lets the user choose another.
#pragma once

#include <QPushButton>

#include "settings/app_settings.h"

namespace qm {

QColor ToQColor(ColorRef color);
ColorRef FromQColor(const QColor& color);

class CColorButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CColorButton(QWidget* parent = nullptr);

  ColorRef color() const { return color_; }
  void SetColor(ColorRef color);

 protected:
  // The colour fills the button less one pixel on every side; no frame, focus mark or pressed look.
  void paintEvent(QPaintEvent* event) override;
  // A left-button release over the button opens the colour dialog on the held colour.
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ColorRef color_;
};

}  // namespace qm
