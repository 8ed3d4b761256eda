// The flags a text buffer keeps per line (bookmarks, markers, the hit line) and the queries over
// them; setting one is the buffer's (CTextBuffer::ChangeLineFlag), which tells the views.
#pragma once

#include <cstdint>

namespace qm {

class CTextBuffer;

enum LineFlag : uint32_t {
  kFlagBookmark0 = 0x1,  // numbered bookmark n is bit n, n = 0 ... 9
  kFlagNumberedBookmarks = 0x3FF,
  kFlagMarker1 = 0x10000,  // the four marker bits have margin icons; the system never sets them
  kFlagMarker2 = 0x20000,
  kFlagMarker3 = 0x40000,
  kFlagBookmark = 0x80000,  // plain bookmark, any number of lines
  kFlagMarker4 = 0x100000,
  kFlagHitLine = 0x200000,  // the line the last go-to-line jumped to
};
constexpr uint32_t NumberedBookmarkFlag(int n) { return 1u << n; }

int32_t FirstLineWithFlag(const CTextBuffer& buffer, uint32_t mask);   // -1 if none
int32_t LineWithSingleFlag(const CTextBuffer& buffer, uint32_t flag);  // -1 unless flag has exactly one bit
// Next / previous line with kFlagBookmark, wrapping around once; -1 if none.
int32_t NextMarkedLine(const CTextBuffer& buffer, int32_t line);
int32_t PreviousMarkedLine(const CTextBuffer& buffer, int32_t line);

}  // namespace qm
