// Routing a command through the windows: offered first to the widget with the focus and its
// parents, then to the active editor window's, then to the frame and last to the application.
// The first target that answers true acts; a command that nobody answers is disabled.
#pragma once

#include <functional>
#include <vector>

#include "ui/commands/command_target.h"

class QMdiArea;
class QWidget;

namespace qm {

class CommandRouter {
 public:
  // frame: the window that owns the router, offered after the widgets; area: its editor windows
  // (may be null); application: offered last (may be null).
  CommandRouter(QWidget* frameWidget, CommandTarget* frame, std::function<QMdiArea*()> area,
                std::function<CommandTarget*()> application);

  // The widgets that are offered a command before the frame: the focus widget and its parents,
  // then, when the focus is outside the editor windows (the menu bar opened by keys, a bar), the
  // active editor window's focus widget and its parents, as the active view comes first.
  std::vector<CommandTarget*> Targets() const;
  // The enable rule guards keys and buttons alike: a disabled command is never run.
  void Run(int id) const;
  CommandState Update(int id) const;

 private:
  QWidget* frameWidget_;
  CommandTarget* frame_;
  std::function<QMdiArea*()> area_;
  std::function<CommandTarget*()> application_;
};

}  // namespace qm
