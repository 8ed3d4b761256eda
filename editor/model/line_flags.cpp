/*
 * Finds lines by their flag bits with linear scans over the buffer, so the cost grows with the
 * line count.
 */
#include "editor/model/line_flags.h"

#include <algorithm>
#include <bit>

#include "editor/model/text_buffer.h"

namespace qm {

int32_t FirstLineWithFlag(const CTextBuffer& buffer, uint32_t mask) {
  const int32_t count = buffer.LineCount();
  for (int32_t i = 0; i < count; ++i) {
    if ((buffer.LineFlags(i) & mask) != 0) return i;
  }
  return -1;
}

int32_t LineWithSingleFlag(const CTextBuffer& buffer, uint32_t flag) {
  // A mask of several bits such as kFlagNumberedBookmarks, or 0, gives -1 without a scan.
  return std::popcount(flag) == 1 ? FirstLineWithFlag(buffer, flag) : -1;
}

int32_t NextMarkedLine(const CTextBuffer& buffer, int32_t line) {
  const int32_t count = buffer.LineCount();
  // Must come before the clamp, whose upper bound would be -1.
  if (count == 0) return -1;
  line = std::clamp(line, 0, count - 1);
  // A marked line is skipped so that repeated calls advance. With marks on 2 and 7 of 10 lines, 7
  // scans 8 and 9, then wraps to 2; a lone mark finds itself again.
  const int32_t start = (buffer.LineFlags(line) & kFlagBookmark) != 0 ? line + 1 : line;
  for (int32_t i = start; i < count; ++i) {
    if ((buffer.LineFlags(i) & kFlagBookmark) != 0) return i;
  }
  for (int32_t i = 0; i < count; ++i) {
    if ((buffer.LineFlags(i) & kFlagBookmark) != 0) return i;
  }
  return -1;
}

int32_t PreviousMarkedLine(const CTextBuffer& buffer, int32_t line) {
  const int32_t count = buffer.LineCount();
  if (count == 0) return -1;
  line = std::clamp(line, 0, count - 1);
  const int32_t start = (buffer.LineFlags(line) & kFlagBookmark) != 0 ? line - 1 : line;
  for (int32_t i = start; i >= 0; --i) {
    if ((buffer.LineFlags(i) & kFlagBookmark) != 0) return i;
  }
  for (int32_t i = count - 1; i >= 0; --i) {
    if ((buffer.LineFlags(i) & kFlagBookmark) != 0) return i;
  }
  return -1;
}

}  // namespace qm
