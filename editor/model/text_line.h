// One line of a text buffer and the line-break styles between lines: what the buffer and its
// loader share.
#pragma once

#include <climits>
#include <cstdint>
#include <string_view>

namespace qm {

// Line-end styles: the bytes written between lines.
enum LineEndStyleCode : int32_t {
  kLineEndCrLf = 0,
  kLineEndLfCr = 1,  // LF then CR
  kLineEndLf = 2,
};
std::string_view LineBreakBytes(int32_t style);  // "" for a style outside 0 ... 2

// What LoadText and WriteText take in place of a style; no style of their own.
inline constexpr int32_t kLineEndDetect = -1;    // LoadText: detect the style from the first block
inline constexpr int32_t kLineEndOwnStyle = -1;  // WriteText: write in the buffer's own style

namespace detail {
// Longest line we keep: its length and capacity must fit an int32 with room for the growth step.
inline constexpr int64_t kMaxLineLength = INT32_MAX - 64;

struct TextLine {
  char* text = nullptr;
  int32_t length = 0;
  int32_t capacity = 0;  // > length: the byte after the text is always free
  uint32_t flags = 0;
  bool owned = false;  // own allocation; otherwise the bytes lie in a load block
};

// A line in memory of its own holding count bytes.
TextLine MakeLine(const char* bytes, int32_t count);
// Frees the line's own memory; a line in a load block leaves the block alone.
void FreeLine(TextLine& line);
// Room for newLength bytes and the zero, in memory of the line's own: a line that lies in a
// load block is moved out before it is written, so shared load blocks never change.
void ReserveLine(TextLine& line, int32_t newLength);
void AppendToLine(TextLine& line, const char* bytes, int32_t count);
}  // namespace detail

}  // namespace qm
