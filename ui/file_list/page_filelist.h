// The page of the file-list bar: one tab per open editor window, in the order the windows were
// first activated. Choosing a tab activates its window, a right-click offers the file commands,
// a double-click closes the window.
#pragma once

#include <QHash>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace qm {

// The tab control: one scrolling row of tabs. Tabs are matched to windows by identity, never by
// title.
class COpenWindowTabs final : public QTabBar {
  Q_OBJECT

 public:
  explicit COpenWindowTabs(QWidget* parent = nullptr);
  int IndexOf(const QMdiSubWindow* window) const;
  QMdiSubWindow* WindowAt(int index) const;

  // A command chosen from the tab's menu, or the close of a double-click.
  std::function<void(int id)> runCommand;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  QSize tabSizeHint(int index) const override;

 private:
  void ShowMenu(const QPoint& globalPos);
  int smallCaptionHeight_ = 0;
};

class CPageFilelist final : public QWidget {
  Q_OBJECT

 public:
  // area: the editor windows a chosen tab activates. runCommand: how a command reaches the owner
  // frame, which routes it to the active document and window.
  CPageFilelist(QMdiArea* area, std::function<void(int id)> runCommand, QWidget* parent = nullptr);

  // A window was activated (its tab is selected, added at the end if it has none, and shows the
  // window's title now) or destroyed (its tab goes).
  void OnWindowActivated(QMdiSubWindow* window, bool activated);

  COpenWindowTabs* tabs() const { return tabs_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnTabChosen(int index);
  void ShowTabText(int index);

  QPointer<QMdiArea> area_;
  COpenWindowTabs* tabs_;
  bool updating_ = false;  // a tab selected by an activation activates nothing itself
  QHash<const QMdiSubWindow*, QString> titles_;  // each tab's title without its mark
};

}  // namespace qm
