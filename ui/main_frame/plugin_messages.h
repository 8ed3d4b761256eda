// The program's end of Quillmarsh_SendMessage, the function plug-ins find with dlsym: it hands
// their messages to one receiver, the main window, on the receiver's thread, before it returns.
#pragma once

#include <cstdint>

class QObject;

namespace qm {

class PluginMessageReceiver {
 public:
  virtual ~PluginMessageReceiver() = default;
  virtual intptr_t OnPluginMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

// receiver lives on the thread of context; null for none (messages then answer 0).
void SetPluginMessageReceiver(PluginMessageReceiver* receiver, QObject* context);

// A sender on another thread waits for the receiver's thread. Before that thread waits for a
// thread that may be such a sender (the search worker, whose hooks are plug-in code), it closes
// the route: waiting senders give up with 0, and new ones answer 0 at once, until it opens again.
void ClosePluginMessages();
void OpenPluginMessages();

}  // namespace qm
