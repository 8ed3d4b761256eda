#include "ui/main_frame/grip_bar.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <algorithm>

namespace qm {

namespace {

BarSize AtLeast(QSize size, BarSize minimum) {
  return {std::max(size.width(), minimum.cx), std::max(size.height(), minimum.cy)};
}

bool Horizontal(Qt::DockWidgetArea area) { return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea; }

}  // namespace

CGripBar::CGripBar(const QString& title, QWidget* parent, QSize defaultSize, int controlId)
    : QDockWidget(title, parent), controlId_(controlId) {
  const BarSize size{defaultSize.width(), defaultSize.height()};
  sizes_ = {size, size, size};
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

void CGripBar::LoadState(Profile& profile, const std::string& prefix) {
  profile_ = &profile;
  prefix_ = prefix;
  sizes_ = LoadBarState(profile, prefix, controlId_, sizes_);
}

void CGripBar::SaveState(Profile& profile, const std::string& prefix) {
  CaptureSize();
  SaveBarState(profile, prefix, controlId_, sizes_);
}

void CGripBar::CaptureSize() {
  if (isHidden()) return;
  auto* frame = qobject_cast<QMainWindow*>(parentWidget());
  if (isFloating()) {
    sizes_.floating = AtLeast(size(), kBarMinimumSizes.floating);
  } else if (frame && Horizontal(frame->dockWidgetArea(this))) {
    sizes_.horz = AtLeast(size(), kBarMinimumSizes.horz);
  } else if (frame) {
    sizes_.vert = AtLeast(size(), kBarMinimumSizes.vert);
  }
}

void CGripBar::closeEvent(QCloseEvent* event) {
  // The menu toggle reloads the sizes when it shows the bar again: they must be the last ones.
  if (profile_) {
    SaveState(*profile_, prefix_);
  } else {
    CaptureSize();
  }
  QDockWidget::closeEvent(event);
}

void CGripBar::ApplySize() {
  auto* frame = qobject_cast<QMainWindow*>(parentWidget());
  if (isFloating()) {
    resize(sizes_.floating.cx, sizes_.floating.cy);
  } else if (frame && Horizontal(frame->dockWidgetArea(this))) {
    frame->resizeDocks({this}, {sizes_.horz.cy}, Qt::Vertical);
  } else if (frame) {
    frame->resizeDocks({this}, {sizes_.vert.cx}, Qt::Horizontal);
  }
}

}  // namespace qm
