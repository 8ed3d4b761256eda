#include "editor/view_model/text_layout.h"

#include <cstring>

#include "editor/model/word_delimiters.h"
#include "platform/case_fold.h"
#include "platform/codepage.h"

namespace qm {

namespace {

inline unsigned char ByteAt(std::string_view line, size_t pos) { return static_cast<unsigned char>(line[pos]); }

// Bytes of the character at pos; ASCII needs no call into the code page (it is one byte in all
// the code pages we support).
inline size_t CharBytes(std::string_view line, size_t pos) {
  return ByteAt(line, pos) < 0x80 ? 1 : CharLength(line, pos);
}

inline size_t ClampOffset(std::string_view line, int32_t x) {
  if (x <= 0) return 0;
  return static_cast<size_t>(x) > line.size() ? line.size() : static_cast<size_t>(x);
}

// The length of the line's text at pos that matches pattern, compared character by character:
// without match case two characters match when the case-folding rule makes them the same, so
// the match may be longer or shorter than the pattern (ɫ and Ɫ differ in length). A match ends
// where a character of the line ends. npos when the text does not match.
size_t MatchLengthAt(std::string_view line, size_t pos, std::string_view pattern, bool matchCase) {
  if (matchCase) {
    if (line.size() - pos < pattern.size() || std::memcmp(line.data() + pos, pattern.data(), pattern.size()) != 0)
      return std::string_view::npos;
    const size_t end = pos + pattern.size();
    size_t j = pos;
    while (j < end) j += CharBytes(line, j);
    return j == end ? pattern.size() : std::string_view::npos;
  }
  const CodePage codePage = SystemCodePage();
  size_t j = pos;
  for (size_t k = 0; k < pattern.size();) {
    if (j >= line.size()) return std::string_view::npos;
    const size_t n = CharBytes(line, j);
    const size_t m = CharBytes(pattern, k);
    if (n == 1 && m == 1) {
      if (FoldCaseByte(ByteAt(line, j)) != FoldCaseByte(ByteAt(pattern, k))) return std::string_view::npos;
    } else if (n != m || std::memcmp(line.data() + j, pattern.data() + k, n) != 0) {
      if (CaseKey(line, j, n, codePage) != CaseKey(pattern, k, m, codePage)) return std::string_view::npos;
    }
    j += n;
    k += m;
  }
  return j - pos;
}

// A character that belongs to a word for whole-word search: a one-byte ASCII letter, digit or
// "_". A multi-byte character never does, whatever its trail byte looks like.
bool IsWordCharAt(std::string_view line, size_t pos) { return CharBytes(line, pos) == 1 && IsWordByte(ByteAt(line, pos)); }

// prev is where the character before pos starts.
bool IsWholeWordAt(std::string_view line, size_t pos, size_t length, size_t prev) {
  if (pos > 0 && IsWordCharAt(line, prev)) return false;
  const size_t end = pos + length;
  return end >= line.size() || !IsWordCharAt(line, end);
}

// What a word is made of. In 932 one-byte and double-byte characters make words of their own.
// Under UTF-8 a letter is a letter whatever its byte length; the wide characters (CJK, full-width
// forms), which are the double-byte ones in 932, make words of their own.
bool IsWideWordChar(std::string_view line, size_t pos, size_t bytes) {
  if (bytes == 1) return false;
  return SystemCodePage() != CodePage::Utf8 || CharColumns(line, pos) == 2;
}

}  // namespace

int32_t CellColumns(std::string_view line, size_t pos, int32_t column) {
  unsigned char byte = ByteAt(line, pos);
  if (byte == '\t') return kTabSize - column % kTabSize;
  if (byte < 0x80) return 1;
  return CharColumns(line, pos);
}

int32_t OffsetAtColumn(std::string_view line, int32_t column) {
  int32_t start = 0;
  for (size_t pos = 0; pos < line.size();) {
    size_t n = CharBytes(line, pos);
    int32_t width = CellColumns(line, pos, start);
    if (start + width > column) {
      // A tab keeps the hit before it; any other character is passed when the column lies on
      // one of its later cells (the later bytes of a double-byte character snap after it).
      bool after = ByteAt(line, pos) != '\t' && column > start;
      return static_cast<int32_t>(after ? pos + n : pos);
    }
    start += width;
    pos += n;
  }
  return static_cast<int32_t>(line.size());
}

int32_t NearestOffsetOf(std::string_view line, int32_t column) {
  if (column <= 0) return 0;
  int32_t sum = 0;
  for (size_t pos = 0; pos < line.size();) {
    size_t n = CharBytes(line, pos);
    sum += CellColumns(line, pos, sum);
    if (sum >= column) return static_cast<int32_t>(sum - kTabSize / 2 < column ? pos + n : pos);
    pos += n;
  }
  return static_cast<int32_t>(line.size());
}

int32_t SnapToCharOf(std::string_view line, int32_t x) {
  if (x <= 0 || static_cast<size_t>(x) > line.size()) return x;
  size_t start = SnapToCharStart(line, static_cast<size_t>(x) - 1);
  return static_cast<int32_t>(start + CharBytes(line, start));
}

int32_t CharStartBefore(std::string_view line, int32_t x) {
  size_t pos = ClampOffset(line, x);
  if (pos == 0) return 0;
  if (ByteAt(line, pos - 1) < 0x80 && SystemCodePage() != CodePage::ShiftJis) return static_cast<int32_t>(pos - 1);
  return static_cast<int32_t>(CharPrev(line, pos));
}

int32_t CharEndAt(std::string_view line, int32_t x) {
  size_t pos = ClampOffset(line, x);
  if (pos >= line.size()) return static_cast<int32_t>(line.size());
  return static_cast<int32_t>(pos + CharBytes(line, pos));
}

bool IsDelimiterAt(std::string_view line, size_t pos) {
  size_t n = CharBytes(line, pos);
  if (n == 1) return IsSingleByteDelimiter(ByteAt(line, pos));
  return IsDoubleByteDelimiter(line.substr(pos, n));
}

int32_t WordEndOf(std::string_view line, int32_t x) {
  if (x < 0) x = 0;
  if (static_cast<size_t>(x) >= line.size()) return x;
  size_t pos = static_cast<size_t>(x);
  const bool wide = IsWideWordChar(line, pos, CharBytes(line, pos));
  size_t first = pos;
  while (pos < line.size()) {
    size_t n = CharBytes(line, pos);
    if (IsWideWordChar(line, pos, n) != wide) break;
    if (IsDelimiterAt(line, pos)) {
      if (pos == first) pos += n;
      break;
    }
    pos += n;
  }
  return static_cast<int32_t>(pos);
}

int32_t WordStartOf(std::string_view line, int32_t x) {
  if (x < 0) return 0;
  if (static_cast<size_t>(x) >= line.size() || IsDelimiterAt(line, static_cast<size_t>(x))) return x;
  const bool wide = IsWideWordChar(line, static_cast<size_t>(x), CharBytes(line, static_cast<size_t>(x)));
  int32_t pos = x;
  while (pos > 0) {
    int32_t prev = CharStartBefore(line, pos);
    size_t n = CharBytes(line, static_cast<size_t>(prev));
    if (IsWideWordChar(line, static_cast<size_t>(prev), n) != wide || IsDelimiterAt(line, static_cast<size_t>(prev))) {
      break;
    }
    pos = prev;
  }
  return pos;
}

int32_t FindInLine(std::string_view line, int32_t from, std::string_view pattern, bool matchCase, bool wholeWord,
                   int32_t* matchLength) {
  if (pattern.empty() || from < 0) return -1;
  size_t start = static_cast<size_t>(from);
  if (start > line.size() || (matchCase && line.size() - start < pattern.size())) return -1;
  // Candidates are only tried on character starts: a start inside a character moves past it.
  size_t pos = start < line.size() ? SnapToCharStart(line, start) : start;
  if (pos < start) pos += CharBytes(line, pos);
  const unsigned char first = static_cast<unsigned char>(pattern[0]);
  const unsigned char firstFolded = FoldCaseByte(first);
  // A one-byte first character can only match a one-byte character; other case forms of a
  // multi-byte one may start with other bytes.
  const bool firstIsOneByte = CharBytes(pattern, 0) == 1;
  // Where the character before pos starts; walked along, so a trail byte is never judged alone.
  size_t prev = wholeWord && pos > 0 ? static_cast<size_t>(CharStartBefore(line, static_cast<int32_t>(pos))) : 0;
  while (pos < line.size()) {
    unsigned char byte = ByteAt(line, pos);
    bool candidate = matchCase ? byte == first : !firstIsOneByte || FoldCaseByte(byte) == firstFolded;
    if (candidate) {
      const size_t length = MatchLengthAt(line, pos, pattern, matchCase);
      if (length != std::string_view::npos && (!wholeWord || IsWholeWordAt(line, pos, length, prev))) {
        if (matchLength != nullptr) *matchLength = static_cast<int32_t>(length);
        return static_cast<int32_t>(pos);
      }
    }
    prev = pos;
    pos += CharBytes(line, pos);
  }
  return -1;
}

void ExpandTabsInto(std::string_view text, int32_t startColumn, std::string& out) {
  out.clear();
  int32_t column = startColumn;
  for (size_t pos = 0; pos < text.size();) {
    size_t n = CharBytes(text, pos);
    int32_t width = CellColumns(text, pos, column);
    if (text[pos] == '\t') {
      out.append(static_cast<size_t>(width), ' ');
    } else {
      out.append(text.data() + pos, n);
    }
    column += width;
    pos += n;
  }
}

std::string ExpandTabs(std::string_view text, int32_t startColumn) {
  std::string out;
  ExpandTabsInto(text, startColumn, out);
  return out;
}

int32_t DecimalDigits(int32_t number) {
  int32_t digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace qm
