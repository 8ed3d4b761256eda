/*
 * Builds the list of widgets that may take a command from the present focus, and walks it first to
 * ask for a state and then to run the command. Nothing is cached, so each call follows the focus
 * and the active window as they are at that moment.
 */
#include "ui/commands/command_router.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace qm {

CommandRouter::CommandRouter(QWidget* frameWidget, CommandTarget* frame, std::function<QMdiArea*()> area,
                             std::function<CommandTarget*()> application)
    : frameWidget_(frameWidget), frame_(frame), area_(std::move(area)), application_(std::move(application)) {}

std::vector<CommandTarget*> CommandRouter::Targets() const {
  std::vector<CommandTarget*> targets;
  auto chain = [&](QWidget* from, QWidget* stop) {
    for (QWidget* widget = from; widget && widget != stop; widget = widget->parentWidget()) {
      auto* target = dynamic_cast<CommandTarget*>(widget);
      // The frame is left out because Run and Update offer it the command themselves; the search
      // keeps a widget reached by both chains from being asked twice.
      if (target && target != frame_ && std::find(targets.begin(), targets.end(), target) == targets.end()) {
        targets.push_back(target);
      }
      if (widget == frameWidget_) break;
    }
  };
  QWidget* focus = QApplication::focusWidget();
  chain(focus, nullptr);
  QMdiArea* mdi = area_ ? area_() : nullptr;
  QMdiSubWindow* active = mdi ? mdi->activeSubWindow() : nullptr;
  if (active && active->widget() && !(focus && active->isAncestorOf(focus))) {
    QWidget* inner = active->widget()->focusWidget();
    // Without a remembered focus widget inside the window the chain starts at its content widget.
    chain(inner && active->isAncestorOf(inner) ? inner : active->widget(), active);
  }
  return targets;
}

void CommandRouter::Run(int id) const {
  if (!Update(id).enabled) return;
  for (CommandTarget* target : Targets()) {
    if (target->OnCommand(id)) return;
  }
  if (frame_->OnCommand(id)) return;
  if (CommandTarget* application = application_ ? application_() : nullptr) application->OnCommand(id);
}

CommandState CommandRouter::Update(int id) const {
  CommandState state;
  for (CommandTarget* target : Targets()) {
    // The same state object goes on to the next target, so one that answers false should leave it
    // untouched.
    if (target->OnUpdateCommand(id, state)) return state;
  }
  if (frame_->OnUpdateCommand(id, state)) return state;
  if (CommandTarget* application = application_ ? application_() : nullptr) {
    if (application->OnUpdateCommand(id, state)) return state;
  }
  return {};  // a command nobody handles is disabled
}

}  // namespace qm
