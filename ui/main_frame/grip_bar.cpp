/*
 * Keeps a dock bar's size separately for each kind of docking and draws its handle. CGripBar asks
 * its main window where it is docked, and from that picks the size to capture or apply and the
 * edge for the handle. The edge is recorded just in the dock widget's vertical-title-bar feature,
 * which PlaceHandle sets and GripHandle reads for layout and painting. ApplySize depends on the
 * present docking, so it must run after the bar was docked or floated.
 */
#include "ui/main_frame/grip_bar.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

namespace qm {

namespace {

// Width and height are raised separately: 10 x 200 against a minimum of 30 x 20 gives 30 x 200.
BarSize AtLeast(QSize size, BarSize minimum) {
  return {std::max(size.width(), minimum.cx), std::max(size.height(), minimum.cy)};
}

bool Horizontal(Qt::DockWidgetArea area) { return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea; }

// The close button's cross, drawn in the button's text colour.
QIcon CrossIcon(const QPalette& palette) {
  // 13 - 4 = 9 pixels, so the strokes run from 1.5 to 7.5 and their 1.6 wide pen stays inside the
  // picture.
  constexpr int kSide = GripHandle::kButtonSize - 4;
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(palette.color(QPalette::ButtonText), 1.6));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawLine(QPointF(1.5, 1.5), QPointF(kSide - 1.5, kSide - 1.5));
  painter.drawLine(QPointF(kSide - 1.5, 1.5), QPointF(1.5, kSide - 1.5));
  return QIcon(pixmap);
}

}  // namespace

GripHandle::GripHandle(QDockWidget* bar) : QWidget(bar), bar_(bar), close_(new QToolButton(this)) {
  setObjectName(QStringLiteral("gripHandle"));
  close_->setObjectName(QStringLiteral("closeButton"));
  close_->setAutoRaise(true);  // flat, raised under the mouse, sunken while held
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setFixedSize(kButtonSize, kButtonSize);
  close_->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
  close_->setIcon(CrossIcon(palette()));
  // Closes the bar instead of hiding it, so that CGripBar::closeEvent gets to save the sizes.
  connect(close_, &QToolButton::clicked, bar, &QDockWidget::close);
}

bool GripHandle::alongLeftEdge() const { return bar_->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar); }

void GripHandle::resizeEvent(QResizeEvent* event) {
  // The button at the start of the handle's run: top when it runs down, right when it runs across.
  if (alongLeftEdge()) {
    // In a handle 17 pixels wide the button sits at (17 - 13) / 2 = 2, centred across the handle.
    close_->move((width() - kButtonSize) / 2, 2);
  } else {
    close_->move(width() - kButtonSize - 2, (height() - kButtonSize) / 2);
  }
  QWidget::resizeEvent(event);
}

void GripHandle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  // Two raised lines, 3 pixels apart, each a light and a dark pixel wide.
  const auto line = [&](QPoint from, QPoint to, QPoint across) {
    painter.setPen(light);
    painter.drawLine(from, to);
    painter.setPen(dark);
    painter.drawLine(from + across, to + across);
  };
  if (alongLeftEdge()) {
    // A width of 17 gives x = 5: the lines take columns 5 and 6, then 8 and 9.
    const int x = width() / 2 - 3;
    // The button ends at 2 + 13 = 15 and the lines start at 19. A bar too short for any line gets
    // none.
    const int top = kButtonSize + 6, bottom = height() - 4;
    if (bottom <= top) return;
    line({x, top}, {x, bottom}, {1, 0});
    line({x + 3, top}, {x + 3, bottom}, {1, 0});
  } else {
    const int y = height() / 2 - 3;
    const int left = 4, right = width() - kButtonSize - 6;
    if (right <= left) return;
    line({left, y}, {right, y}, {0, 1});
    line({left, y + 3}, {right, y + 3}, {0, 1});
  }
}

CGripBar::CGripBar(const QString& title, QWidget* parent, QSize defaultSize, int controlId)
    : QDockWidget(title, parent), controlId_(controlId), handle_(new GripHandle(this)) {
  const BarSize size{defaultSize.width(), defaultSize.height()};
  sizes_ = {size, size, size};
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  setTitleBarWidget(handle_);
  // Both signals are needed: one reports a new docking side, the other the change between docked
  // and floating.
  connect(this, &QDockWidget::dockLocationChanged, this, &CGripBar::PlaceHandle);
  connect(this, &QDockWidget::topLevelChanged, this, &CGripBar::PlaceHandle);
}

void CGripBar::PlaceHandle() {
  auto* frame = qobject_cast<QMainWindow*>(parentWidget());
  // A floating bar, or one whose parent is not a main window, has its handle along the top.
  const bool alongLeft = !isFloating() && frame && Horizontal(frame->dockWidgetArea(this));
  // Stops when the handle is already on the right edge, which spares a new layout for each
  // repeated signal.
  if (alongLeft == features().testFlag(QDockWidget::DockWidgetVerticalTitleBar)) return;
  setFeatures(features().setFlag(QDockWidget::DockWidgetVerticalTitleBar, alongLeft));
  handle_->update();
}

void CGripBar::LoadState(Profile& profile, const std::string& prefix) {
  // Just the address is kept for closeEvent, so the profile must outlive the bar.
  profile_ = &profile;
  prefix_ = prefix;
  sizes_ = LoadBarState(profile, prefix, controlId_, sizes_);
}

void CGripBar::SaveState(Profile& profile, const std::string& prefix) {
  // A hidden bar writes the sizes it had when last captured.
  CaptureSize();
  SaveBarState(profile, prefix, controlId_, sizes_);
}

// Changes just the size of the present docking; the other two stay as they were.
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

// A docked bar gets one measure, its height along the top or bottom or its width at a side; the
// frame's layout decides the other. A floating bar gets both.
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
