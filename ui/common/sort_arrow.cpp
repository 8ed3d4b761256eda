/*
 * Wraps the header's drawing in a proxy style that paints only the sort arrow itself and passes
 * every other element on. The direction is read from the header at each paint, so a changed order
 * needs no call here.
 */
#include "ui/common/sort_arrow.h"

#include <QHeaderView>
#include <QPainter>
#include <QPolygon>
#include <QProxyStyle>
#include <QStyleOption>

namespace qm {

namespace {

class SortArrowStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // The cast also gives null for a null widget, which then takes the base style's path.
    const auto* header = qobject_cast<const QHeaderView*>(widget);
    if (element != PE_IndicatorHeaderArrow || header == nullptr) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const QRect box = option->rect;
    // A triangle as wide as the style's box (at least 8 pixels), half as high.
    const int half = std::max(4, std::min(box.width(), box.height()) / 2);
    const QPoint centre = box.center();
    // For a 12 by 10 box half is 5, so the triangle is 10 wide and runs from 2 above the centre to
    // 3 below.
    const int top = centre.y() - half / 2;
    const int bottom = top + half;
    QPolygon triangle;
    if (header->sortIndicatorOrder() == Qt::AscendingOrder) {
      triangle << QPoint(centre.x(), top) << QPoint(centre.x() - half, bottom) << QPoint(centre.x() + half, bottom);
    } else {
      triangle << QPoint(centre.x() - half, top) << QPoint(centre.x() + half, top) << QPoint(centre.x(), bottom);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.color(QPalette::ButtonText));
    painter->drawPolygon(triangle);
    painter->restore();
  }
};

}  // namespace

void UseSortArrows(QHeaderView* header) {
  auto* style = new SortArrowStyle();
  // setStyle does not take ownership; the parent deletes the style with the header.
  style->setParent(header);
  header->setStyle(style);
}

}  // namespace qm
