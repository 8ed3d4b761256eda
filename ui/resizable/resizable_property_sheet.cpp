#include "ui/resizable/resizable_property_sheet.h"

#include <QMessageBox>

namespace qm {

CResizablePropertySheet::CResizablePropertySheet(QWidget* parent) : QTabWidget(parent) {
  // The user tabs from the dialog's controls into the pages and back.
  setFocusPolicy(Qt::TabFocus);
}

void CResizablePropertySheet::Resize(const QRect& rect) {
  QWidget* parent = parentWidget();
  if (!parent) {
    QMessageBox::warning(nullptr, QStringLiteral("Quillmarsh"), QString::fromUtf8(kSheetWithoutParentMessage));
    return;
  }
  setGeometry(rect.isEmpty() ? parent->rect() : rect);
}

}  // namespace qm
