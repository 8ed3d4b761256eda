// A position in a text buffer.
#pragma once

#include <compare>
#include <cstdint>

namespace qm {

// x = byte offset within the line (0 ... length), y = line index. Ordered by line, then offset.
struct TextPos {
  int32_t x = 0;
  int32_t y = 0;

  constexpr TextPos() = default;
  constexpr TextPos(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  constexpr bool operator==(const TextPos&) const = default;
  constexpr std::strong_ordering operator<=>(const TextPos& other) const {
    if (auto c = y <=> other.y; c != 0) return c;
    return x <=> other.x;
  }
};

}  // namespace qm
