// The main window's command tables: its menus (one set while no editor window is open, one while
// one is), the accelerator keys of commands without a menu item of their own, and the buttons of
// the main and the search tool bars.
#pragma once

#include <QKeySequence>
#include <vector>

namespace qm {

struct MenuItem {
  int id;  // 0: a separator
  const char* text;
  bool documentOnly;
};

struct MenuPopup {
  const char* title;
  bool documentOnly;
  std::vector<MenuItem> items;
};

// A command with keys: those without a menu item of their own get an action too.
struct Accelerator {
  int id;
  std::vector<QKeySequence> keys;
};

struct ToolButton {
  int id;  // 0: a separator
  const char* icon;
};

const std::vector<MenuPopup>& MenuTable();
const std::vector<Accelerator>& AcceleratorTable();
const std::vector<ToolButton>& MainToolBarButtons();
const std::vector<ToolButton>& SearchToolBarButtons();

}  // namespace qm
