// How many lines have each display width, so that the widest line is known after every change
// without a pass over all lines, also when the only widest line gets shorter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace qm {

class WidthHistogram {
 public:
  void Clear() {
    dense_.clear();
    wide_.clear();
    top_ = -1;
  }
  void Add(int32_t width) {
    if (width < kDense) {
      if (dense_.size() <= static_cast<size_t>(width)) {
        dense_.resize(std::max<size_t>(static_cast<size_t>(width) + 1, dense_.size() * 2), 0);
      }
      ++dense_[static_cast<size_t>(width)];
      top_ = std::max(top_, width);
    } else {
      ++wide_[width];
    }
  }
  void Remove(int32_t width) {
    if (width < kDense) {
      if (static_cast<size_t>(width) < dense_.size() && dense_[static_cast<size_t>(width)] > 0) {
        --dense_[static_cast<size_t>(width)];
      }
    } else if (auto it = wide_.find(width); it != wide_.end() && --it->second == 0) {
      wide_.erase(it);
    }
  }
  // The largest width counted, 0 when none.
  int32_t Max() {
    if (!wide_.empty()) return wide_.rbegin()->first;
    while (top_ > 0 && dense_[static_cast<size_t>(top_)] == 0) --top_;  // a shrinking line steps down
    return std::max(top_, 0);
  }

 private:
  // Widths below this are counted in a flat table; the few wider lines in a map.
  static constexpr int32_t kDense = 1 << 16;
  std::vector<int32_t> dense_;
  std::map<int32_t, int32_t> wide_;
  int32_t top_ = -1;  // no dense width above it has a line
};

}  // namespace qm
