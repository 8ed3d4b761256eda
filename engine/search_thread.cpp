/*
 * Runs one search on a worker thread while another thread pauses, resumes or stops it. The two
 * sides share the SearchControl: the requests change its atomics, and the worker notices them when
 * it calls Checkpoint, where it also sleeps while paused.
 */
#include "engine/search_thread.h"

#include <system_error>

#include "platform/file_system.h"

namespace qm {

void SearchControl::RequestStop() {
  int32_t expected = state();
  while (expected != kStateStopped && !state_.compare_exchange_weak(expected, kStateStopRequested)) {
  }
  // Taking the mutex after the state change closes the gap between a waiter's test in Checkpoint
  // and its sleep; otherwise the wake-up could be lost.
  std::lock_guard<std::mutex> guard(mutex_);
  resumed_.notify_all();
}

void SearchControl::Pause() { paused_.store(true); }

void SearchControl::Resume() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    paused_.store(false);
  }
  resumed_.notify_all();
}

bool SearchControl::paused() const { return paused_.load(); }

bool SearchControl::Checkpoint() {
  if (paused_.load(std::memory_order_relaxed)) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A stop also ends the wait, so a paused search can be stopped without resuming it.
    resumed_.wait(lock, [this] { return !paused_.load() || stopRequested(); });
  }
  return !stopRequested();
}

SearchThread::SearchThread(SearchJob job)
    : job_(std::move(job)), condition_(std::make_shared<const SearchCondition>(*job_.condition)) {
  // Points the job at the thread's own copy, so the caller's condition need not outlive the
  // constructor.
  job_.condition = condition_.get();
}

SearchThread::~SearchThread() {
  RequestStop();
  Resume();
  Join();
}

bool SearchThread::Start() {
  if (thread_.joinable()) return false;
  try {
    thread_ = std::thread([this] {
      NameThisThread("qm-search");
      SearchRun run(job_, condition_, control_, job_.threads);
      exitCode_ = run.RunSearch();
      finished_.store(true);
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

int32_t SearchThread::Join() {
  if (thread_.joinable()) thread_.join();
  // Read after the join, so the worker's write is complete. Without a started thread it is still
  // kSearchCompleted.
  return exitCode_;
}

}  // namespace qm
