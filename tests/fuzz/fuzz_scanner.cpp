// The search pattern and the block scanner. The first byte picks the code page and the switches,
// the first line is the search text, the rest is the file. Scanning the file in blocks, scanning
// it from a descriptor, testing every line on its own and testing it window by window must give
// the same hits, and reading it again for the lines of context gives the lines near them. Read
// by its byte-order mark, with binary files skipped, the file gives the hits of its whole text
// converted at once, or is skipped when a NUL stands in its first 8 KB. Under UTF-8 the hits and
// spans are those of PCRE2 itself in UTF mode over each line without its end (where case is
// ignored, for lines of ASCII: beyond it the case rule differs from PCRE2's).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_scanner.h"
#include "engine/matcher.h"
#include "platform/codepage.h"
#include "platform/text_encoding.h"
#include "tests/engine/pcre2_oracle.h"
#include "tests/fuzz/fuzz_check.h"

using namespace qm;

namespace {

int32_t TestEveryLine(FileScanner& scanner, std::string_view text, HitLines& hits) {
  int32_t lines = 0;
  for (size_t pos = 0; pos < text.size(); ++lines) {
    const size_t end = text.find('\n', pos);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    scanner.TestLine(text.substr(pos, next - pos), lines, hits);
    pos = next;
  }
  return lines;
}

bool SameHits(const HitLines& a, const HitLines& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const LineHitView x = a[i], y = b[i];
    if (x.line != y.line || x.text != y.text || !std::equal(x.spans.begin(), x.spans.end(), y.spans.begin(), y.spans.end()))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const CodePage pages[] = {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western};
  const ScopedCodePage scoped(pages[flags % 3]);
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t lf = input.find('\n');
  if (lf == std::string_view::npos || lf == 0) return 0;
  const std::string_view text = input.substr(lf + 1);

  SearchCondition condition;
  // Bytes as they are, every file; the reading rules are checked after.
  condition.Encoding = EncodingRule::None;
  condition.SkipBinary = 0;
  condition.RegEx = (flags & 0x04) != 0;
  condition.MachCase = (flags & 0x08) != 0;
  condition.WholeWord = (flags & 0x10) != 0;
  condition.NoLineCmt = (flags & 0x20) != 0;
  if (!condition.SetSearchText(input.substr(0, lf))) return 0;

  // Every line on its own.
  FileScanner single(condition, SearchHooks{});
  HitLines expected;
  const int32_t lines = TestEveryLine(single, text, expected);

  const bool gaveUp = single.TakeShortfall().gaveUpLines > 0;
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (SystemCodePage() == CodePage::Utf8 && !condition.NoLineCmt && !gaveUp && (condition.MachCase || ascii)) {
    const std::string pattern = condition.RegEx ? std::string(input.substr(0, lf)) : WildcardToRegex(input.substr(0, lf));
    size_t next = 0;
    for (size_t pos = 0, line = 0, hit = 0; pos < text.size(); ++line, pos = next) {
      const size_t end = text.find('\n', pos);
      next = end == std::string_view::npos ? text.size() : end + 1;
      const auto oracle = oracle::Match(pattern, WithoutLineEnd(text.substr(pos, next - pos)), !condition.MachCase,
                                        condition.WholeWord != 0);
      if (!oracle) break;  // PCRE2 refuses what the engine takes (bytes that are no UTF-8, say)
      const bool found = hit < expected.size() && expected[hit].line == static_cast<int32_t>(line);
      FUZZ_CHECK(found == oracle->hit);
      if (!found) continue;
      const LineHitView view = expected[hit++];
      FUZZ_CHECK(std::equal(view.spans.begin(), view.spans.end(), oracle->spans.begin(), oracle->spans.end()));
    }
  }

  // Searched window by window for match starts, a line gives the same matches.
  FileScanner windowed(condition, SearchHooks{});
  windowed.SetMatchWindow(1 + (flags >> 6) * 5);
  HitLines windowHits;
  for (size_t pos = 0, line = 0; pos < text.size(); ++line) {
    const size_t end = text.find('\n', pos);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    windowed.TestLine(text.substr(pos, next - pos), static_cast<int32_t>(line), windowHits);
    pos = next;
  }
  FUZZ_CHECK(SameHits(windowHits, expected));

  FileScanner blocks(condition, SearchHooks{});
  HitLines hits;
  FUZZ_CHECK(blocks.ScanLines(text, 0, hits) == lines);
  FUZZ_CHECK(SameHits(hits, expected));

  const int fd = memfd_create("fuzz", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()));
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  FileScanner reader(condition, SearchHooks{});
  HitLines read;
  FUZZ_CHECK(reader.ScanFile(fd, read, nullptr) == FileScanner::ReadResult::Done);
  FUZZ_CHECK(SameHits(read, expected));

  // Read again for the lines of context: the lines near a hit that are no hit, split as here.
  const int32_t before = flags & 3, after = (flags >> 2) & 3;
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  reader.ScanContext(fd, read, before, after);
  HitLines near;
  int32_t index = 0;
  for (size_t pos = 0; pos < text.size(); ++index) {
    const size_t end = text.find('\n', pos);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(pos, next - pos);
    pos = next;
    bool hit = false, close = false;
    for (const LineHitView h : expected) {
      hit = hit || h.line == index;
      close = close || (index >= h.line - before && index <= h.line + after);
    }
    if (hit || !close) continue;
    // As a hit's text: the CR goes only with the LF after it.
    if (!line.empty() && line.back() == '\n') {
      line.remove_suffix(1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    near.Add(index, line, {});
  }
  FUZZ_CHECK(SameHits(read.context() != nullptr ? *read.context() : HitLines(), near));

  // By the mark, binary files left out.
  SearchCondition marked = condition;
  marked.Encoding = EncodingRule::Auto;
  marked.SkipBinary = 1;
  const TextEncoding encoding = DetectByteOrderMark(text);
  const bool wide = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
  const bool binary = !wide && std::memchr(text.data(), '\0', std::min<size_t>(text.size(), 8 * 1024)) != nullptr;
  std::string converted(text);
  if (encoding == TextEncoding::Utf8Bom && SystemCodePage() == CodePage::Utf8)
    converted.erase(0, ByteOrderMarkLength(encoding));
  else if (encoding != TextEncoding::CodePage)
    converted = DecodeText(text.substr(ByteOrderMarkLength(encoding)), encoding, SystemCodePage());
  FileScanner convertedLines(marked, SearchHooks{});
  HitLines expectedMarked;
  TestEveryLine(convertedLines, converted, expectedMarked);
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  FileScanner markReader(marked, SearchHooks{});
  HitLines readMarked;
  const FileScanner::ReadResult result = markReader.ScanFile(fd, readMarked, nullptr);
  close(fd);
  if (binary) {
    FUZZ_CHECK(result == FileScanner::ReadResult::Binary && readMarked.empty());
  } else {
    FUZZ_CHECK(result == FileScanner::ReadResult::Done);
    FUZZ_CHECK(SameHits(readMarked, expectedMarked));
  }

  for (const LineHitView hit : expected) {
    for (const MatchSpan& span : hit.spans) {
      FUZZ_CHECK(span.offset >= 0 && span.length > 0);
    }
  }
  return 0;
}
