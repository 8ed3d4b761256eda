#include "ui/file_list/page_filelist.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/commands/command_ids.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

constexpr int kTabControlId = 1054;
constexpr int kMarginX = 4;
constexpr int kMarginY = 5;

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
  smallCaptionHeight_ = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight) * 3 / 4);
}

int COpenWindowTabs::IndexOf(const QMdiSubWindow* window) const {
  for (int i = 0; i < count(); ++i) {
    if (WindowAt(i) == window) return i;
  }
  return -1;
}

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

void COpenWindowTabs::mousePressEvent(QMouseEvent* event) {
  QTabBar::mousePressEvent(event);  // selects, and so activates, the tab under the mouse
  if (event->button() == Qt::RightButton) {
    const int index = tabAt(event->position().toPoint());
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
  QAction* chosen = menu.exec(globalPos);
  if (chosen && runCommand) runCommand(chosen->data().toInt());
}

CPageFilelist::CPageFilelist(QMdiArea* area, std::function<void(int id)> runCommand, QWidget* parent)
    : QWidget(parent), area_(area), tabs_(new COpenWindowTabs(this)) {
  setObjectName(QStringLiteral("filelistPage"));
  tabs_->runCommand = std::move(runCommand);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  connect(tabs_, &QTabBar::currentChanged, this, &CPageFilelist::OnTabChosen);
}

void CPageFilelist::OnWindowActivated(QMdiSubWindow* window, bool activated) {
  if (!window) return;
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
  if (tabs_->tabText(index) != text) tabs_->setTabText(index, text);
}

bool CPageFilelist::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ModifiedChange) {
    const int index = tabs_->IndexOf(qobject_cast<QMdiSubWindow*>(watched));
    if (index >= 0) ShowTabText(index);
  }
  return QWidget::eventFilter(watched, event);
}

void CPageFilelist::OnTabChosen(int index) {
  if (updating_ || index < 0) return;
  QMdiSubWindow* window = tabs_->WindowAt(index);
  if (window && area_ && area_->subWindowList().contains(window)) area_->setActiveSubWindow(window);
}

}  // namespace qm
