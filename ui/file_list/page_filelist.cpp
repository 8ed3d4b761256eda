/*
 * Shows a tab per MDI window, either as one scrolling bar or as wrapped rows painted from that
 * same bar. The bar holds the tabs and the current index; the rows read both from it and pass
 * clicks back to it. A window's activation enters through OnWindowActivated, which adds or selects
 * its tab with updating_ set, while the user's choice arrives as currentChanged in OnTabChosen,
 * which activates the window. Menu choices and double-clicks leave through runCommand as a bare
 * command id, so the tab has to be selected first.
 */
#include "ui/file_list/page_filelist.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionTab>
#include <QResizeEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/commands/command_ids.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

constexpr int kTabControlId = 1054;
constexpr int kMarginX = 4;
constexpr int kMarginY = 5;

// A separator has no text, so id must be tested before text is used. The texts are just marked for
// translation here and translated when ShowMenu builds the menu.
struct TabMenuItem {
  int id;  // 0: a separator
  const char* text;
};

// The file commands of the document menu, then the two copy commands.
const TabMenuItem kTabMenu[] = {
    {ID_FILE_CLOSE, QT_TRANSLATE_NOOP("QmText", "閉じる(&C)")},
    {ID_WINDOW_CLOSE_ALL, QT_TRANSLATE_NOOP("QmText", "全て閉じる")},
    {0, nullptr},
    {ID_FILE_SAVE, QT_TRANSLATE_NOOP("QmText", "上書き保存(&S)\tCtrl+S")},
    {ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("QmText", "名前を付けて保存(&A)...")},
    {0, nullptr},
    {ID_FILE_COPY_NAME, QT_TRANSLATE_NOOP("QmText", "ファイル名コピー")},
    {ID_FILE_COPY_FULL_PATH, QT_TRANSLATE_NOOP("QmText", "フルパス名コピー")},
};

}  // namespace

COpenWindowTabs::COpenWindowTabs(QWidget* parent) : QTabBar(parent) {
  setObjectName(QStringLiteral("tabs%1").arg(kTabControlId));
  setFocusPolicy(Qt::NoFocus);
  setExpanding(false);
  setUsesScrollButtons(true);
  setElideMode(Qt::ElideNone);
  setDocumentMode(true);
  // Three quarters of the style's title bar, but at least 16: a title bar of 30 gives 22, one of
  // 20 gives 16.
  smallCaptionHeight_ = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight) * 3 / 4);
}

int COpenWindowTabs::IndexOf(const QMdiSubWindow* window) const {
  for (int i = 0; i < count(); ++i) {
    if (WindowAt(i) == window) return i;
  }
  return -1;
}

// Null for an index out of range or a tab without data yet, so callers test the result. The tab
// data is a plain pointer that doesn't notice the window's end: the tab must be removed before its
// window is gone.
QMdiSubWindow* COpenWindowTabs::WindowAt(int index) const {
  return qobject_cast<QMdiSubWindow*>(tabData(index).value<QObject*>());
}

QSize COpenWindowTabs::tabSizeHint(int index) const {
  // The style's size for the text, with the margins around it, and never lower than a caption.
  const QFontMetrics metrics(font());
  QSize size = QTabBar::tabSizeHint(index);
  size.setWidth(std::max(size.width(), metrics.horizontalAdvance(tabText(index)) + 2 * kMarginX));
  size.setHeight(std::max({size.height(), smallCaptionHeight_, metrics.height() + 2 * kMarginY}));
  return size;
}

// QTabBar calls this from within addTab, before OnWindowActivated has set the tab's data and text.
// A receiver of tabsChanged should therefore just schedule work, as the rows do.
void COpenWindowTabs::tabInserted(int index) {
  QTabBar::tabInserted(index);
  emit tabsChanged();
}

void COpenWindowTabs::tabRemoved(int index) {
  QTabBar::tabRemoved(index);
  emit tabsChanged();
}

void COpenWindowTabs::mousePressEvent(QMouseEvent* event) {
  QTabBar::mousePressEvent(event);  // selects, and so activates, the tab under the mouse
  if (event->button() == Qt::RightButton) {
    const int index = tabAt(event->position().toPoint());
    // QTabBar itself selects on the left button. A right-click beside the tabs leaves the current
    // one and still opens the menu, unlike in the rows.
    if (index >= 0) setCurrentIndex(index);
    ShowMenu(event->globalPosition().toPoint());
  }
}

void COpenWindowTabs::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int index = tabAt(event->position().toPoint());
  if (index < 0) return;
  setCurrentIndex(index);
  if (runCommand) runCommand(ID_FILE_CLOSE);
}

void COpenWindowTabs::ShowMenu(const QPoint& globalPos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("tabMenu"));
  for (const TabMenuItem& item : kTabMenu) {
    if (item.id == 0) {
      menu.addSeparator();
    } else {
      menu.addAction(QmText::tr(item.text))->setData(item.id);
    }
  }
  // exec blocks until the menu closes and gives null when it is dismissed; the command id travels
  // in the action's data.
  QAction* chosen = menu.exec(globalPos);
  if (chosen && runCommand) runCommand(chosen->data().toInt());
}

COpenWindowTabRows::COpenWindowTabRows(COpenWindowTabs* tabs, QWidget* parent) : QWidget(parent), tabs_(tabs) {
  setObjectName(QStringLiteral("tabRows"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Tabs coming or going can change the number of rows, so the size hint is announced as changed
  // along with the repaint.
  auto repaint = [this] {
    updateGeometry();
    update();
  };
  connect(tabs_, &QTabBar::currentChanged, this, repaint);
  connect(tabs_, &COpenWindowTabs::tabsChanged, this, repaint);
}

// The rectangles are in tab order, so a position in the result is a tab index. Painting and hit
// testing both call this with the current width, which keeps them in agreement.
std::vector<QRect> COpenWindowTabRows::Layout(int width) const {
  std::vector<QRect> rects;
  int x = 0, y = 0, rowHeight = 0;
  for (int i = 0; i < tabs_->count(); ++i) {
    const QSize size = tabs_->TabSize(i);
    // In a width of 200, tabs of 80 and 90 share a row and one of 60 wraps, as 230 is too much.
    // Testing x > 0 lets a tab wider than the bar stay where it is instead of leaving an empty row
    // above it.
    if (x > 0 && x + size.width() > width) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    rects.emplace_back(x, y, size.width(), size.height());
    x += size.width();
    rowHeight = std::max(rowHeight, size.height());
  }
  return rects;
}

QRect COpenWindowTabRows::TabRect(int index) const {
  const std::vector<QRect> rects = Layout(width());
  return index >= 0 && static_cast<size_t>(index) < rects.size() ? rects[static_cast<size_t>(index)] : QRect();
}

int COpenWindowTabRows::TabAt(const QPoint& point) const {
  const std::vector<QRect> rects = Layout(width());
  for (size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].contains(point)) return static_cast<int>(i);
  }
  return -1;
}

QSize COpenWindowTabRows::sizeHint() const {
  const std::vector<QRect> rects = Layout(std::max(width(), 1));
  // bottom() is the last pixel inside, hence the + 1: a last tab at y 26 and 26 high gives 52.
  return {width(), rects.empty() ? tabs_->smallCaptionHeight() : rects.back().bottom() + 1};
}

void COpenWindowTabRows::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const std::vector<QRect> rects = Layout(width());
  for (size_t i = 0; i < rects.size(); ++i) {
    const int index = static_cast<int>(i);
    QStyleOptionTab option;
    // initFrom fills in the rectangle and state of the whole widget, so the tab's own values must
    // be set after it.
    option.initFrom(this);
    option.rect = rects[i];
    option.text = tabs_->tabText(index);
    option.shape = QTabBar::RoundedNorth;
    option.documentMode = true;
    option.position = QStyleOptionTab::Middle;
    option.state &= ~QStyle::State_HasFocus;
    if (index == tabs_->currentIndex()) option.state |= QStyle::State_Selected;
    style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
  }
}

void COpenWindowTabRows::mousePressEvent(QMouseEvent* event) {
  const int index = TabAt(event->position().toPoint());
  if (index >= 0) tabs_->setCurrentIndex(index);  // activates its window
  if (event->button() == Qt::RightButton && index >= 0) tabs_->ShowMenu(event->globalPosition().toPoint());
}

void COpenWindowTabRows::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int index = TabAt(event->position().toPoint());
  if (index < 0) return;
  tabs_->setCurrentIndex(index);
  if (tabs_->runCommand) tabs_->runCommand(ID_FILE_CLOSE);
}

CPageFilelist::CPageFilelist(QMdiArea* area, std::function<void(int id)> runCommand, QWidget* parent)
    : QWidget(parent), area_(area), tabs_(new COpenWindowTabs(this)), rows_(new COpenWindowTabRows(tabs_, this)) {
  setObjectName(QStringLiteral("filelistPage"));
  tabs_->runCommand = std::move(runCommand);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tabs_);
  layout->addWidget(rows_);
  rows_->hide();
  connect(tabs_, &QTabBar::currentChanged, this, &CPageFilelist::OnTabChosen);
}

// Several rows once the bar is more than twice a tab's height (a second row fits), else the one
// scrolling row.
void CPageFilelist::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int tabHeight = std::max(tabs_->smallCaptionHeight(), tabs_->count() > 0 ? tabs_->TabSize(0).height() : 0);
  // With tabs 26 high, a bar of 52 keeps the single row and one of 53 switches to several.
  const bool rows = height() > 2 * tabHeight;
  // isHidden() tells what was asked of the widget itself, whereas isVisible() would also be false
  // while a parent isn't shown.
  if (rows == !rows_->isHidden()) return;
  tabs_->setVisible(!rows);
  rows_->setVisible(rows);
}

void CPageFilelist::OnWindowActivated(QMdiSubWindow* window, bool activated) {
  if (!window) return;
  // Adding, removing and selecting tabs can emit currentChanged. Without the guard, removing the
  // current tab would make OnTabChosen activate the neighbour that QTabBar selects. The old value
  // returns on the early exit too.
  const QScopedValueRollback<bool> guard(updating_, true);
  int index = tabs_->IndexOf(window);
  if (!activated) {
    if (index >= 0) tabs_->removeTab(index);
    return;
  }
  if (index >= 0) {
    titles_[window] = window->windowTitle();
  } else {
    titles_[window] = window->windowTitle();
    index = tabs_->addTab(QString());
    tabs_->setTabData(index, QVariant::fromValue<QObject*>(window));
    window->installEventFilter(this);
    // The pointer serves just as a key here, since the window is already being destroyed. With
    // this as context, the connection ends if the page goes first.
    connect(window, &QObject::destroyed, this, [this, window] { titles_.remove(window); });
  }
  ShowTabText(index);
  tabs_->setCurrentIndex(index);
}

// The title the tab took at its last activation, with " *" while the window's document has
// changes (that shows at once).
void CPageFilelist::ShowTabText(int index) {
  QMdiSubWindow* window = tabs_->WindowAt(index);
  if (!window) return;
  const QString text = titles_.value(window) + (window->isWindowModified() ? QStringLiteral(" *") : QString());
  // An unchanged text is left alone, which saves the bar a new layout.
  if (tabs_->tabText(index) != text) tabs_->setTabText(index, text);
}

bool CPageFilelist::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ModifiedChange) {
    const int index = tabs_->IndexOf(qobject_cast<QMdiSubWindow*>(watched));
    if (index >= 0) ShowTabText(index);
  }
  // The event is watched, not consumed, so the window still handles its own change.
  return QWidget::eventFilter(watched, event);
}

void CPageFilelist::OnTabChosen(int index) {
  // The index is -1 once the last tab is gone. The window must also still belong to the area
  // before it is activated.
  if (updating_ || index < 0) return;
  QMdiSubWindow* window = tabs_->WindowAt(index);
  if (window && area_ && area_->subWindowList().contains(window)) area_->setActiveSubWindow(window);
}

}  // namespace qm
