// How a window takes part in command routing. The main frame offers a command first to the
// widget with the focus and its parents, then handles it itself: the widget that implements this
// interface and answers true is the one that acts. Enable and check states are asked the same way
// when a menu opens and on the frame's idle timer.
#pragma once

#include <string>

namespace qm {

struct CommandState {
  bool enabled = false;
  bool checkable = false;
  bool checked = false;
  std::string text{};  // UTF-8: the item's text when it names what it does ("元に戻す(&U) 入力"); empty keeps it
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // True when this target handles the command (and has carried it out).
  virtual bool OnCommand(int id) = 0;
  // True when this target handles the command; state is then filled in.
  virtual bool OnUpdateCommand(int id, CommandState& state) = 0;
};

}  // namespace qm
