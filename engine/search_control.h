// The stop state and the pause of one search, shared by every thread of the search and the
// thread that controls it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/search_job.h"

namespace qm {

class SearchControl {
 public:
  int32_t state() const { return state_.load(std::memory_order_acquire); }
  void setState(int32_t state) { state_.store(state, std::memory_order_release); }
  bool stopRequested() const { return state() == kStateStopRequested; }

  // If the state is not stopped, it becomes stop requested; a paused worker is released.
  void RequestStop();
  void Pause();
  void Resume();
  bool paused() const;

  // A pause point: waits while paused; false once a stop is requested.
  bool Checkpoint();

 private:
  std::atomic<int32_t> state_{kStateRunning};
  std::atomic<bool> paused_{false};
  mutable std::mutex mutex_;
  std::condition_variable resumed_;
};

}  // namespace qm
