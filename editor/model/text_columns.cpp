#include "editor/model/text_columns.h"

#include <algorithm>

#include "platform/codepage.h"

namespace qm {

int32_t DisplayColumn(std::string_view line, int32_t x, int32_t tabSize) {
  const size_t stop = std::min(static_cast<size_t>(std::max(x, 0)), line.size());
  if (tabSize < 1) tabSize = 1;
  int32_t column = 0;
  size_t i = 0;
  while (i < stop) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte == '\t') {
      column += tabSize - column % tabSize;
      ++i;
    } else if (byte < 0x80) {
      // One byte and one column in every code page: the bulk of most files goes no further.
      ++column;
      ++i;
    } else {
      column += CharColumns(line, i);
      i += CharLength(line, i);
    }
  }
  return column;
}

}  // namespace qm
