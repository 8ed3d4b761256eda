/*
 * Turns the command tables into one QAction per id and hangs the actions on two sets of menus, one
 * for no editor window and one for when there is one. Both sets share the actions, so a text,
 * check mark or enabled state set once shows in both. A chosen command leaves through hooks_.run
 * with its id; only an item of the window list activates its window directly. Create has to run
 * before the menus are shown or looked up. Opening a menu first updates the commands, then fills
 * in the recent files or the windows.
 */
#include "ui/main_frame/frame_menus.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>

#include "ui/commands/command_ids.h"
#include "ui/common/ui_text.h"
#include "ui/main_frame/frame_commands.h"

namespace qm {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

FrameMenus::FrameMenus(QMainWindow& window, QMdiArea& mdi, Hooks hooks)
    : window_(window), mdi_(mdi), hooks_(std::move(hooks)) {}

// The actions come first: BuildMenus fetches them with at, which throws for an id that has none.
void FrameMenus::Create() {
  CreateActions();
  BuildMenus();
}

void FrameMenus::CreateActions() {
  // Returns the action already made for the id, whatever text is given, so the later tables can
  // ask for it with an empty text and keep the menu's.
  auto make = [this](int id, const QString& text) {
    auto it = actions_.find(id);
    if (it != actions_.end()) return it->second;
    auto* action = new QAction(text, &window_);
    action->setData(id);
    action->setProperty("menuText", text);
    action->setStatusTip(TranslatedStatusTip(CommandPrompt(id)));
    const QString tip = TranslatedToolTip(CommandPrompt(id));
    // An empty tip is not set, so Qt goes on deriving the tool tip from the text.
    if (!tip.isEmpty()) action->setToolTip(tip);
    action->setEnabled(false);
    QObject::connect(action, &QAction::triggered, &window_, [this, id] { hooks_.run(id); });
    window_.addAction(action);  // keys work whichever menu is shown
    actions_[id] = action;
    return action;
  };
  for (const auto& popup : MenuTable()) {
    for (const auto& item : popup.items) {
      if (item.id != 0) make(item.id, QmText::tr(item.text));
    }
  }
  for (const auto& accelerator : AcceleratorTable()) {
    QAction* action = make(accelerator.id, QString());
    action->setShortcuts(QList<QKeySequence>(accelerator.keys.begin(), accelerator.keys.end()));
    action->setShortcutContext(Qt::WindowShortcut);
  }
  for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_SEARCH_RESULT, ID_VIEW_FILELIST_TAB, ID_VIEW_PREVIEW}) {
    actions_[id]->setCheckable(true);
  }
  // The buttons without a menu item still need their tool tips as text.
  for (const auto& button : SearchToolBarButtons()) {
    QAction* action = make(button.id, QString());
    action->setIcon(QIcon(U(":/icons/%1.svg").arg(U(button.icon))));
    if (action->text().isEmpty()) action->setText(TranslatedToolTip(CommandPrompt(button.id)));
  }
  for (const auto& button : MainToolBarButtons()) {
    if (button.id != 0) actions_[button.id]->setIcon(QIcon(U(":/icons/%1.svg").arg(U(button.icon))));
  }
}

void FrameMenus::BuildMenus() {
  for (bool document : {false, true}) {
    auto& menus = document ? documentMenus_ : noDocumentMenus_;
    for (const auto& popup : MenuTable()) {
      if (popup.documentOnly && !document) continue;
      // Parented to the window, the menus live on when ShowMenu clears the bar.
      auto* menu = new QMenu(QmText::tr(popup.title), &window_);
      for (const auto& item : popup.items) {
        if (item.documentOnly && !document) continue;
        if (item.id == 0) {
          menu->addSeparator();
        } else {
          menu->addAction(actions_.at(item.id));
        }
      }
      // Qt calls slots in the order they were connected, so the rules are evaluated before the
      // lists below are filled in.
      QObject::connect(menu, &QMenu::aboutToShow, &window_, [this] { hooks_.updateCommands(); });
      if (menu->actions().contains(actions_.at(ID_FILE_MRU_FILE1))) {
        QObject::connect(menu, &QMenu::aboutToShow, &window_, [this, menu] { UpdateRecentFileItems(menu); });
      }
      if (document && menu->actions().contains(actions_.at(ID_WINDOW_NEW))) {
        QObject::connect(menu, &QMenu::aboutToShow, &window_, [this, menu] { UpdateWindowList(menu); });
      }
      menus.push_back(menu);
    }
  }
  documentMenu_ = true;  // so that the first ShowMenu builds the bar
  ShowMenu(false);
}

// Does nothing when the wanted set already stands on the bar. A switch clears the bar, which also
// takes off anything added to it from elsewhere, but deletes no menu.
void FrameMenus::ShowMenu(bool documentMenu) {
  QMenuBar* bar = window_.menuBar();
  if (documentMenu == documentMenu_ && !bar->actions().isEmpty()) return;
  documentMenu_ = documentMenu;
  bar->clear();
  for (QMenu* menu : documentMenu ? documentMenus_ : noDocumentMenus_) bar->addMenu(menu);
}

// The recent-file items stand where the first one stands in the menu: "&1 path" and so on; with
// no recent file the first item shows the list's name, disabled.
void FrameMenus::UpdateRecentFileItems(QMenu* fileMenu) {
  const QStringList files = hooks_.recentFiles ? hooks_.recentFiles() : QStringList();
  QAction* first = actions_.at(ID_FILE_MRU_FILE1);
  // The items of the last opening leave the menu but stay in actions_ for reuse. They must go
  // before the neighbour of the first item is looked up, or an old second item would be taken for
  // it.
  for (int id = ID_FILE_MRU_FILE1 + 1; id <= ID_FILE_MRU_FILE16; ++id) {
    auto it = actions_.find(id);
    if (it != actions_.end()) fileMenu->removeAction(it->second);
  }
  first->setText(files.isEmpty() ? QmText::tr("最近使ったﾌｧｲﾙ") : U("&1 %1").arg(files.front()));
  const QList<QAction*> items = fileMenu->actions();
  const qsizetype at = items.indexOf(first);
  QAction* before = at + 1 < items.size() ? items[at + 1] : nullptr;
  // Files beyond the last id are dropped. For i = 1 the id is ID_FILE_MRU_FILE1 + 1 and the text
  // "&2 path".
  for (qsizetype i = 1; i < files.size() && i < ID_FILE_MRU_FILE16 - ID_FILE_MRU_FILE1 + 1; ++i) {
    const int id = ID_FILE_MRU_FILE1 + static_cast<int>(i);
    QAction*& action = actions_[id];
    if (!action) {
      action = new QAction(&window_);
      action->setData(id);
      QObject::connect(action, &QAction::triggered, &window_, [this, id] { hooks_.run(id); });
    }
    // Ten and up have no access key, as the numbers 1 to 9 do.
    action->setText(i < 9 ? U("&%1 %2").arg(i + 1).arg(files[i]) : U("%1 %2").arg(i + 1).arg(files[i]));
    // Inserting each one before the same neighbour keeps the order: first, second, third, then the
    // separator.
    fileMenu->insertAction(before, action);
  }
  // Needed again, because actions made just now were not there when the menu's first update ran.
  hooks_.updateCommands();
}

// Below the window commands: one checkable item per editor window, the active one checked.
void FrameMenus::UpdateWindowList(QMenu* windowMenu) {
  // The loop walks a copy of the list, so items can be removed on the way. The property marks the
  // separator and window items of the last opening; the table's own items lack it and stay.
  for (QAction* action : windowMenu->actions()) {
    if (action->property("windowItem").toBool()) {
      windowMenu->removeAction(action);
      action->deleteLater();
    }
  }
  // The list is in order of creation, so activating another window does not renumber the items.
  const QList<QMdiSubWindow*> windows = mdi_.subWindowList();
  if (windows.isEmpty()) return;
  QAction* separator = windowMenu->addSeparator();
  separator->setProperty("windowItem", true);
  for (qsizetype i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* window = windows[i];
    QAction* item = windowMenu->addAction(i < 9 ? U("&%1 %2").arg(i + 1).arg(window->windowTitle())
                                                : U("%1 %2").arg(i + 1).arg(window->windowTitle()));
    item->setProperty("windowItem", true);
    item->setCheckable(true);
    item->setChecked(window == mdi_.activeSubWindow());
    // The item stays until the menu opens again, and its window may be closed before that; the
    // QPointer is null then.
    QObject::connect(item, &QAction::triggered, &window_, [this, window = QPointer<QMdiSubWindow>(window)] {
      if (window) mdi_.setActiveSubWindow(window);
    });
  }
}

QAction* FrameMenus::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// An action already held under the id is deleted first, so pointers to it become invalid. The new
// one starts disabled and is in no menu or tool bar until the caller puts it there.
QAction* FrameMenus::AddAction(int id, const QString& text, const QIcon& icon) {
  RemoveAction(id);
  auto* action = new QAction(icon, text, &window_);
  action->setData(id);
  action->setEnabled(false);
  QObject::connect(action, &QAction::triggered, &window_, [this, id] { hooks_.run(id); });
  actions_[id] = action;
  return action;
}

// An unknown id is ignored. ID_FILE_MRU_FILE1 must never be removed: UpdateRecentFileItems fetches
// it with at, which would throw.
void FrameMenus::RemoveAction(int id) {
  auto it = actions_.find(id);
  if (it == actions_.end()) return;
  delete it->second;  // leaves every menu and tool bar that shows it
  actions_.erase(it);
}

// Titles are compared as translated, with the & of the access key. The file menu's title finds two
// menus, the edit menu's only one, as the set without a document lacks it.
std::vector<QMenu*> FrameMenus::menusTitled(const QString& title) const {
  std::vector<QMenu*> menus;
  for (const auto* bar : {&noDocumentMenus_, &documentMenus_}) {
    for (QMenu* menu : *bar) {
      if (menu->title() == title) menus.push_back(menu);
    }
  }
  return menus;
}

// Null when the current bar has no such menu, as for the edit menu while the bar without a
// document is shown.
QMenu* FrameMenus::popup(const QString& title) const {
  for (QAction* action : window_.menuBar()->actions()) {
    if (action->menu() && action->text() == title) return action->menu();
  }
  return nullptr;
}

}  // namespace qm
