/*
 * Takes a message from whatever thread a plug-in calls on to the one receiver and brings its
 * answer back. A call on the receiver's thread goes straight through; a call from another thread
 * queues a record, posts DeliverQueued to the context object's event loop and sleeps until the
 * record is done. One mutex guards the receiver, the closed flag and the queued records.
 */
#include "ui/main_frame/plugin_messages.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "plugins/quillmarsh_plugin.h"

namespace qm {
namespace {

// Lives on the sender's stack while the queue holds a bare pointer to it, so the sender may not
// return before done is set.
struct Pending {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  intptr_t result = 0;
  bool taken = false;  // being delivered: the sender must wait for it whatever happens
  bool done = false;
};

std::mutex g_mutex;
std::condition_variable g_changed;
PluginMessageReceiver* g_receiver = nullptr;
QObject* g_context = nullptr;
bool g_closed = false;
std::deque<Pending*> g_queue;

// Receiver's thread: delivers what other threads sent.
void DeliverQueued() {
  std::unique_lock<std::mutex> lock(g_mutex);
  while (!g_queue.empty()) {
    Pending* pending = g_queue.front();
    g_queue.pop_front();
    pending->taken = true;
    PluginMessageReceiver* receiver = g_receiver;
    // The receiver runs without the lock, so it may itself send a message or close the route.
    lock.unlock();
    const intptr_t result = receiver ? receiver->OnPluginMessage(pending->message, pending->wParam, pending->lParam) : 0;
    lock.lock();
    pending->result = result;
    pending->done = true;
    g_changed.notify_all();
  }
}

// Under the lock: every sender still queued gets 0.
void AnswerQueuedWithZero() {
  for (Pending* pending : g_queue) pending->done = true;
  g_queue.clear();
  g_changed.notify_all();
}

}  // namespace

void SetPluginMessageReceiver(PluginMessageReceiver* receiver, QObject* context) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_receiver = receiver;
  g_context = receiver ? context : nullptr;
  if (!receiver) AnswerQueuedWithZero();
}

void ClosePluginMessages() {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_closed = true;
  AnswerQueuedWithZero();
}

void OpenPluginMessages() {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_closed = false;
}

}  // namespace qm

extern "C" intptr_t Quillmarsh_SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  using namespace qm;
  std::unique_lock<std::mutex> lock(g_mutex);
  if (g_receiver == nullptr) return 0;
  // The receiver's own thread must not queue: it would wait for a delivery that only it can make.
  // It gets through even while the route is closed.
  if (QThread::currentThread() == g_context->thread()) {
    PluginMessageReceiver* receiver = g_receiver;
    lock.unlock();
    return receiver->OnPluginMessage(message, wParam, lParam);
  }
  if (g_closed) return 0;
  Pending pending{message, wParam, lParam};
  g_queue.push_back(&pending);
  QMetaObject::invokeMethod(g_context, &DeliverQueued, Qt::QueuedConnection);
  g_changed.wait(lock, [&] { return pending.done; });
  return pending.result;
}
