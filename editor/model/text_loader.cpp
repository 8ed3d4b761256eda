#include "editor/model/text_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

namespace qm {

namespace {

constexpr size_t kBlockSize = 32768;

const char* FindByte(const char* from, const char* end, char byte) {
  if (from >= end) return nullptr;
  return static_cast<const char*>(std::memchr(from, byte, static_cast<size_t>(end - from)));
}

// A line of a loaded file: every byte up to its break, zero bytes included (cutting at one would
// lose the rest of the line on the next save), terminated in place; its room reaches to the next
// line's start. False when it is too long to keep.
bool MakeLoadedLine(char* start, const char* stop, const char* roomEnd, detail::TextLine& line) {
  const size_t length = static_cast<size_t>(stop - start);
  if (length > static_cast<size_t>(detail::kMaxLineLength)) return false;
  line.text = start;
  line.length = static_cast<int32_t>(length);
  line.capacity = static_cast<int32_t>(std::min<int64_t>(roomEnd - start, detail::kMaxLineLength + 1));
  start[length] = '\0';
  return true;
}

// The matching of a style's line-break bytes. A break of two bytes matches where the first byte
// was compared as a first byte: after a mismatch, the byte that broke it is not compared again.
struct BreakMatcher {
  char first;
  char second;
  size_t size;

  explicit BreakMatcher(std::string_view lineBreak)
      : first(lineBreak[0]), second(lineBreak.size() == 2 ? lineBreak[1] : 0), size(lineBreak.size()) {}

  // Finds the breaks in [search, end), calling onBreak(position) for each, until onBreak answers
  // false. search is left where the next scan resumes (at a first byte whose second is to come).
  template <class OnBreak>
  bool Scan(const char*& search, const char* end, OnBreak&& onBreak) const {
    for (;;) {
      const char* hit = FindByte(search, end, first);
      if (hit == nullptr) {
        search = end;
        return true;
      }
      if (size == 1) {
        search = hit + 1;
        if (!onBreak(hit)) return false;
      } else if (hit + 1 >= end) {
        search = hit;
        return true;
      } else if (hit[1] == second) {
        search = hit + 2;
        if (!onBreak(hit)) return false;
      } else {
        search = hit + 2;
      }
    }
  }

  // The first position in [from, end) at which the match state is known to be fresh whatever
  // came before: just after a byte that is not the first byte of the break. end if none.
  const char* SyncPoint(const char* from, const char* end) const {
    if (size == 1) return from;
    for (const char* p = from; p < end; ++p) {
      if (*p != first) return p + 1;
    }
    return end;
  }
};

// The style of the first line break of a text's first block; CR LF when it holds none.
int32_t DetectLineEnd(std::string_view head) {
  const size_t at = head.find('\n');
  if (at == std::string_view::npos) return kLineEndCrLf;
  if (at > 0 && head[at - 1] == '\r') return kLineEndCrLf;
  if (at + 1 < head.size() && head[at + 1] == '\r') return kLineEndLfCr;
  return kLineEndLf;
}

// A line of a loaded file into the list; false when there is no room for it (see MakeLoadedLine).
bool AddLoadedLine(TextLoader::Lines& lines, char* start, const char* stop, const char* roomEnd) {
  detail::TextLine line;
  if (lines.size() >= static_cast<size_t>(INT32_MAX) || !MakeLoadedLine(start, stop, roomEnd, line)) return false;
  lines.push_back(line);
  return true;
}

// Reads at an offset, again after a signal. -1 on error.
ssize_t ReadAt(int fd, char* into, size_t size, size_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, into, size, static_cast<off_t>(offset));
    if (n >= 0 || errno != EINTR) return n;
  }
}

// One part of a large file, read by its own thread into the same offsets of the block and split
// as each 32 KB piece arrives (while it is in the cache). Lines that begin before the part's
// first break are the caller's: it stitches the parts together in order.
struct LoadPart {
  size_t readFrom = 0;  // file offsets
  size_t to = 0;
  size_t scanFrom = 0;
  size_t reached = 0;  // end of what was read
  bool failed = false;
  bool tooLong = false;
  bool lineStartKnown = false;  // the part starts the file
  size_t syncAt = 0;           // where this part's own scan began
  const char* firstBreak = nullptr;  // the first break, when the line before it is the caller's
  char* openLine = nullptr;          // the line after the last break
  const char* resume = nullptr;      // where the next scan continues
  std::vector<detail::TextLine> lines;

  // Never throws: a part that cannot keep its lines (too long, no memory) says so in tooLong.
  void Run(int fd, char* data, const BreakMatcher& matcher) noexcept {
    try {
      Scan(fd, data, matcher);
    } catch (const std::bad_alloc&) {
      tooLong = true;
    }
  }

  void Scan(int fd, char* data, const BreakMatcher& matcher) {
    reached = readFrom;
    char* lineStart = lineStartKnown ? data + scanFrom : nullptr;
    const char* search = nullptr;
    syncAt = scanFrom;
    bool synced = false;
    bool ok = true;
    auto onBreak = [&](const char* hit) {
      if (lineStart == nullptr) {
        firstBreak = hit;
      } else {
        detail::TextLine line;
        if (!MakeLoadedLine(lineStart, hit, hit + matcher.size, line)) return ok = false;
        lines.push_back(line);
      }
      lineStart = data + (hit + matcher.size - data);
      return true;
    };
    auto scan = [&](size_t upTo) {
      if (!synced) {
        const char* sync = lineStartKnown ? data + scanFrom : matcher.SyncPoint(data + scanFrom, data + upTo);
        if (sync >= data + upTo) return;  // still inside a run of first bytes
        synced = true;
        syncAt = static_cast<size_t>(sync - data);
        search = sync;
      }
      matcher.Scan(search, data + upTo, onBreak);
    };
    scan(reached);
    while (ok && reached < to) {
      const ssize_t n = ReadAt(fd, data + reached, std::min(kBlockSize, to - reached), reached);
      if (n < 0) failed = true;
      if (n <= 0) break;
      reached += static_cast<size_t>(n);
      scan(reached);
    }
    tooLong = !ok;
    if (!synced) syncAt = reached;
    openLine = lineStart;
    resume = synced ? search : data + reached;
  }
};

// Large files are read by a few threads at once: copying from the page cache and the page
// faults of fresh memory are most of what a load costs, and both divide.
constexpr size_t kParallelFrom = size_t{8} << 20;
constexpr unsigned kMaxReaders = 4;

}  // namespace

TextLoader::~TextLoader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextLoader::Open(const std::string& path, int32_t style) {
  if (style != kLineEndDetect && LineBreakBytes(style).empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Only regular files: a FIFO would block the window for ever and a device never ends. Opened
  // without blocking, then checked, so that a file swapped for a FIFO cannot block either.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return false;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  path_ = path;

  // The file's bytes go into one block; the lines point into it. The block keeps a free byte
  // after the last line. A file that grows while it is read continues in a further block.
  fileSize_ = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  block_ = PageBlock(fileSize_ + kBlockSize + 1);
  if (block_.data() == nullptr) return false;
  const ssize_t firstRead = ReadAt(fd_, block_.data(), kBlockSize, 0);
  if (firstRead < 0) return false;
  headSize_ = static_cast<size_t>(firstRead);
  const std::string_view head(block_.data(), headSize_);
  if (rule_ == EncodingRule::Auto) {
    encoding_ = DetectByteOrderMark(head);
    if (encoding_ != TextEncoding::CodePage) return OpenMarked(style);
  }
  style_ = style == kLineEndDetect ? DetectLineEnd(head) : style;
  return true;
}

bool TextLoader::OpenMarked(int32_t style) {
  block_ = PageBlock();
  std::string raw(fileSize_, '\0');
  size_t got = 0;
  for (;;) {
    if (raw.size() - got < kBlockSize) raw.resize(raw.size() + kBlockSize);
    const ssize_t n = ReadAt(fd_, raw.data() + got, raw.size() - got, got);
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  raw.resize(got);
  const std::string_view body = std::string_view(raw).substr(ByteOrderMarkLength(encoding_));
  text_ = DecodeText(body, encoding_, SystemCodePage());
  // Characters the code page lacks would be lost by a save: such a file is only read.
  inexact_ = EncodeText(text_, encoding_, SystemCodePage()) != body;
  style_ = style == kLineEndDetect ? DetectLineEnd(std::string_view(text_).substr(0, kBlockSize)) : style;
  return true;
}

TextLoader::Outcome TextLoader::Read(Lines& lines, Blocks& blocks) {
  return encoding_ == TextEncoding::CodePage ? ReadPlain(lines, blocks) : ReadMarked(lines, blocks);
}

bool TextLoader::IsWritable() const { return ::access(path_.c_str(), W_OK) == 0; }

TextLoader::Outcome TextLoader::ReadPlain(Lines& lines, Blocks& blocks) {
  PageBlock block = std::move(block_);
  size_t total = headSize_;
  const BreakMatcher matcher(LineBreakBytes(style_));
  // Room for the lines, judged from the first block.
  size_t firstBreaks = 0;
  for (const char* p = block.data(); (p = FindByte(p, block.data() + total, matcher.first)) != nullptr; ++p) {
    ++firstBreaks;
  }
  const double perByte = total > 0 ? static_cast<double>(firstBreaks) / static_cast<double>(total) : 0.0;
  lines.reserve(static_cast<size_t>(perByte * 1.1 * static_cast<double>(fileSize_)) + 4096);

  char* data = block.data();
  char* lineStart = data;
  const char* search = data;
  bool ok = true;
  bool readError = false;
  bool ended = total < kBlockSize;
  auto addLine = [&](const char* hit) {
    ok = AddLoadedLine(lines, lineStart, hit, hit + matcher.size);
    lineStart = data + (hit + matcher.size - data);
    return ok;
  };

  if (!ended && fileSize_ > total + kParallelFrom) {
    const unsigned readers = std::clamp(std::thread::hardware_concurrency(), 2u, kMaxReaders);
    const size_t part = ((fileSize_ - total) / readers + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::vector<LoadPart> parts(readers);
    for (unsigned i = 0; i < readers; ++i) {
      LoadPart& p = parts[i];
      p.readFrom = std::min(fileSize_, total + part * i);
      p.to = i + 1 == readers ? fileSize_ : std::min(fileSize_, total + part * (i + 1));
      p.scanFrom = i == 0 ? 0 : p.readFrom;
      p.lineStartKnown = i == 0;
      p.lines.reserve(static_cast<size_t>(static_cast<double>(p.to - p.scanFrom) * perByte * 1.1) + 64);
    }
    std::vector<std::thread> threads;
    threads.reserve(readers);
    for (unsigned i = 0; i < readers; ++i) {
      try {
        threads.emplace_back([&parts, i, fd = fd_, data, &matcher] { parts[i].Run(fd, data, matcher); });
      } catch (const std::system_error&) {
        break;  // the parts without a thread are read below
      }
    }
    lines.PopulateSpare();
    for (std::thread& thread : threads) thread.join();
    for (size_t i = threads.size(); i < readers; ++i) parts[i].Run(fd_, data, matcher);

    // Stitch the parts in order: scan what lies between one part's end and the next part's own
    // scan, join the line that crosses each border, and take each part's lines as they are.
    for (LoadPart& p : parts) {
      if (!ok) break;
      matcher.Scan(search, data + p.syncAt, addLine);
      if (!ok) break;
      if (p.tooLong) {
        ok = false;
        break;
      }
      if (p.firstBreak != nullptr && !addLine(p.firstBreak)) break;
      if (!p.lines.empty()) lines.insert(lines.size(), p.lines.data(), p.lines.size());
      if (p.openLine != nullptr) lineStart = p.openLine;
      if (p.resume > search) search = p.resume;
      total = p.reached;
      if (p.failed) readError = true;
      if (p.reached < p.to) {  // a failed read, or the file shrank
        ended = true;
        break;
      }
    }
    if (lines.size() >= static_cast<size_t>(INT32_MAX)) ok = false;
  }

  size_t blockOffset = 0;  // where in the file data[0] lies
  for (;;) {
    if (ok) matcher.Scan(search, data + total, addLine);
    if (!ok || ended || readError) break;
    if (block.size() - total < kBlockSize + 1) {
      // The file grew: continue in a new block that starts with the unfinished line.
      const size_t carried = total - static_cast<size_t>(lineStart - data);
      PageBlock next(std::max(block.size(), carried + 4 * kBlockSize + 1));
      if (next.data() == nullptr) {
        ok = false;
        break;
      }
      std::memcpy(next.data(), lineStart, carried);
      const size_t searched = static_cast<size_t>(search - lineStart);
      const size_t fileOffset = blockOffset + total;
      blocks.push_back(std::make_shared<const PageBlock>(std::move(block)));
      block = std::move(next);
      data = block.data();
      lineStart = data;
      search = data + searched;
      total = carried;
      blockOffset = fileOffset - carried;
    }
    const ssize_t n = ReadAt(fd_, data + total, kBlockSize, blockOffset + total);
    if (n < 0) readError = true;
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  if (ok && !readError) ok = AddLoadedLine(lines, lineStart, data + total, data + total + 1);
  blocks.push_back(std::make_shared<const PageBlock>(std::move(block)));
  if (!ok) return Outcome::Failed;
  return readError ? Outcome::ReadError : Outcome::Read;
}

TextLoader::Outcome TextLoader::ReadMarked(Lines& lines, Blocks& blocks) {
  const BreakMatcher matcher(LineBreakBytes(style_));
  const size_t size = text_.size();
  PageBlock block(size + 1);
  if (block.data() == nullptr) return Outcome::Failed;
  char* data = block.data();
  std::memcpy(data, text_.data(), size);
  data[size] = '\0';
  std::string().swap(text_);
  char* lineStart = data;
  const char* search = data;
  bool ok = true;
  matcher.Scan(search, data + size, [&](const char* hit) {
    ok = AddLoadedLine(lines, lineStart, hit, hit + matcher.size);
    lineStart = data + (hit + matcher.size - data);
    return ok;
  });
  if (ok) ok = AddLoadedLine(lines, lineStart, data + size, data + size + 1);
  blocks.push_back(std::make_shared<const PageBlock>(std::move(block)));
  return ok ? Outcome::Read : Outcome::Failed;
}

}  // namespace qm
