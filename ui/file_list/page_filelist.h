// The page of the file-list bar: one tab per open editor window, in the order the windows were
// first activated. Choosing a tab activates its window, a right-click offers the file commands,
// a double-click closes the window.
#pragma once

#include <QHash>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <functional>
#include <vector>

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

  QSize TabSize(int index) const { return tabSizeHint(index); }
  int smallCaptionHeight() const { return smallCaptionHeight_; }
  // The tab's menu at a screen position (the right-click of either form of the bar).
  void ShowMenu(const QPoint& globalPos);

 signals:
  void tabsChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  QSize tabSizeHint(int index) const override;
  void tabInserted(int index) override;
  void tabRemoved(int index) override;

 private:
  int smallCaptionHeight_ = 0;
};

// The same tabs wrapped into rows, for a bar taller than two tab heights: each row as full as the
// width allows. It draws and answers the mouse; the tabs stay the one row's.
class COpenWindowTabRows final : public QWidget {
  Q_OBJECT

 public:
  explicit COpenWindowTabRows(COpenWindowTabs* tabs, QWidget* parent = nullptr);
  QRect TabRect(int index) const;
  int TabAt(const QPoint& point) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::vector<QRect> Layout(int width) const;

  COpenWindowTabs* tabs_;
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
  // Shown instead of the one row while the bar is taller than two tab heights.
  COpenWindowTabRows* tabRows() const { return rows_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnTabChosen(int index);
  void ShowTabText(int index);

  QPointer<QMdiArea> area_;
  COpenWindowTabs* tabs_;
  COpenWindowTabRows* rows_;
  bool updating_ = false;  // a tab selected by an activation activates nothing itself
  QHash<const QMdiSubWindow*, QString> titles_;  // each tab's title without its mark
};

}  // namespace qm
