// A tabbed sheet of pages living as a child window of a dialog and fitted into a rectangle of it.
#pragma once

#include <QRect>
#include <QTabWidget>

namespace qm {

class CResizablePropertySheet : public QTabWidget {
  Q_OBJECT

 public:
  explicit CResizablePropertySheet(QWidget* parent = nullptr);

  void AddPage(QWidget* page, const QString& title) { addTab(page, title); }

  // Fits the sheet into rect (parent coordinates), or into the parent's whole client area when
  // rect is empty; the tab bar and the active page follow. Without a parent it says so and does
  // nothing.
  void Resize(const QRect& rect = QRect());
};

inline constexpr const char* kSheetWithoutParentMessage = "Cannot resize property sheet. Sheet has no parent";

}  // namespace qm
