#include "editor/view_model/text_layout.h"

#include <cstring>

#include "editor/model/word_delimiters.h"
#include "engine/matcher.h"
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
  if (pattern.empty() || from < 0 || static_cast<size_t>(from) > line.size()) return -1;
  // A search goes over many lines with one text: the pattern is compiled once for it.
  struct Compiled {
    std::string text;
    bool matchCase = false, wholeWord = false;
    CodePage codePage = CodePage::Utf8;
    std::shared_ptr<const CompiledPattern> pattern;
  };
  thread_local Compiled last;
  thread_local MatchWalker walker;
  if (!last.pattern || last.text != pattern || last.matchCase != matchCase || last.wholeWord != wholeWord ||
      last.codePage != SystemCodePage()) {
    last.pattern = CompilePlainText(pattern, matchCase ? PatternCase::Sensitive : PatternCase::Insensitive, wholeWord);
    last.text.assign(pattern);
    last.matchCase = matchCase;
    last.wholeWord = wholeWord;
    last.codePage = SystemCodePage();
  }
  if (!last.pattern) return -1;
  return FindMatchInLine(line, from, *last.pattern, walker, matchLength);
}

int32_t FindMatchInLine(std::string_view line, int32_t from, const CompiledPattern& pattern, MatchWalker& walker,
                        int32_t* matchLength) {
  if (from < 0 || static_cast<size_t>(from) > line.size()) return -1;
  int32_t found = -1;
  walker.Walk(pattern, line, static_cast<size_t>(from), [&](const size_t* ov, uint32_t) {
    if (ov[1] <= ov[0] || ov[1] > line.size()) return true;  // an empty match selects nothing
    found = static_cast<int32_t>(ov[0]);
    if (matchLength != nullptr) *matchLength = static_cast<int32_t>(ov[1] - ov[0]);
    return false;
  });
  return found;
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
