// Display columns of a line: a character takes the columns of the system code page (CharColumns:
// 2 for a double-byte or wide character), a tab goes to the next multiple of tabSize.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm {

// Column at which byte offset x of the line starts (x is taken to the line's end at most).
int32_t DisplayColumn(std::string_view line, int32_t x, int32_t tabSize);
// Columns of the whole line.
inline int32_t DisplayWidth(std::string_view line, int32_t tabSize) {
  return DisplayColumn(line, static_cast<int32_t>(line.size()), tabSize);
}

}  // namespace qm
