// The main window's commands as actions, and its two menu bars made of them (without and with
// an editor window open), with the recent files and the window list filled in as a menu opens.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QIcon;
class QMainWindow;
class QMdiArea;
class QMenu;

namespace qm {

class FrameMenus {
 public:
  // What the menus ask of the window they belong to.
  struct Hooks {
    std::function<void(int)> run;              // a command chosen
    std::function<void()> updateCommands;      // evaluate every command's rule
    std::function<QStringList()> recentFiles;  // newest first
  };

  // Actions and menus are parented to window; the window list shows the windows of mdi.
  FrameMenus(QMainWindow& window, QMdiArea& mdi, Hooks hooks);

  // Makes an action for every command of the menus, accelerators and tool bars, then both menu
  // bars, and shows the one without a document.
  void Create();
  void ShowMenu(bool documentMenu);
  bool documentMenuShown() const { return documentMenu_; }
  // A top-level menu of the current menu bar.
  QMenu* popup(const QString& title) const;
  // The top-level menus of that title in both menu bars.
  std::vector<QMenu*> menusTitled(const QString& title) const;

  QAction* action(int id) const;
  const std::map<int, QAction*>& actions() const { return actions_; }
  // A command added while the program runs: an action routed as the others, parented to the
  // window; removing deletes it.
  QAction* AddAction(int id, const QString& text, const QIcon& icon);
  void RemoveAction(int id);

 private:
  void CreateActions();
  void BuildMenus();
  void UpdateRecentFileItems(QMenu* fileMenu);
  void UpdateWindowList(QMenu* windowMenu);

  QMainWindow& window_;
  QMdiArea& mdi_;
  Hooks hooks_;
  std::map<int, QAction*> actions_;
  std::vector<QMenu*> noDocumentMenus_;  // the menu bar while no editor window is open
  std::vector<QMenu*> documentMenus_;    // the menu bar while one is
  bool documentMenu_ = false;
};

}  // namespace qm
