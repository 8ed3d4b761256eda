// The search worker: walks the scope of a search on a thread of its own, fills the store and
// reports to its sink; it can be paused and stopped from the user-interface thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/search_control.h"
#include "engine/search_job.h"
#include "engine/search_run.h"

namespace qm {

class SearchThread {
 public:
  // Copies the job and its condition. The store, sink and documents it names must outlive the
  // thread.
  explicit SearchThread(SearchJob job);
  ~SearchThread();  // requests a stop and waits
  SearchThread(const SearchThread&) = delete;
  SearchThread& operator=(const SearchThread&) = delete;

  bool Start();
  void RequestStop() { control_.RequestStop(); }
  void Pause() { control_.Pause(); }
  void Resume() { control_.Resume(); }
  bool paused() const { return control_.paused(); }
  int32_t state() const { return control_.state(); }
  // A search is active while the worker's state is not stopped and it has not finished.
  bool active() const { return !finished_.load() && state() != kStateStopped; }
  // Waits for the thread; its exit code (kSearchCompleted or kSearchStopped).
  int32_t Join();

 private:
  SearchJob job_;
  std::shared_ptr<const SearchCondition> condition_;
  SearchControl control_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  int32_t exitCode_ = kSearchCompleted;
};

}  // namespace qm
