/*
 * Manages the bytes of single lines, which either belong to the line or lie in a shared load
 * block; writing goes through ReserveLine, which first moves borrowed bytes into memory of the
 * line's own.
 */
#include "editor/model/text_line.h"

#include <cstring>

namespace qm {

namespace {

// Rounds up to a multiple of 16 strictly above length, leaving room for the zero: 15 gives 16, 16
// gives 32.
int32_t CapacityFor(int32_t length) { return (length / 16 + 1) * 16; }

}  // namespace

std::string_view LineBreakBytes(int32_t style) {
  switch (style) {
    case kLineEndCrLf: return "\r\n";
    case kLineEndLfCr: return "\n\r";
    case kLineEndLf: return "\n";
    default: return {};
  }
}

namespace detail {

TextLine MakeLine(const char* bytes, int32_t count) {
  TextLine line;
  line.capacity = CapacityFor(count);
  line.text = new char[static_cast<size_t>(line.capacity)];
  if (count > 0) std::memcpy(line.text, bytes, static_cast<size_t>(count));
  line.text[count] = '\0';
  line.length = count;
  line.owned = true;
  return line;
}

void FreeLine(TextLine& line) {
  if (line.owned) delete[] line.text;
  line.text = nullptr;
  line.owned = false;
}

// A newLength equal to the capacity reallocates too, since the zero needs a byte. The old text is
// copied before FreeLine releases it.
void ReserveLine(TextLine& line, int32_t newLength) {
  if (line.owned && newLength < line.capacity) return;
  const int32_t capacity = CapacityFor(newLength);
  char* text = new char[static_cast<size_t>(capacity)];
  std::memcpy(text, line.text, static_cast<size_t>(line.length) + 1);
  FreeLine(line);
  line.text = text;
  line.capacity = capacity;
  line.owned = true;
}

void AppendToLine(TextLine& line, const char* bytes, int32_t count) {
  ReserveLine(line, line.length + count);
  if (count > 0) std::memmove(line.text + line.length, bytes, static_cast<size_t>(count));
  line.length += count;
  line.text[line.length] = '\0';
}

}  // namespace detail

}  // namespace qm
