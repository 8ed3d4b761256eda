#include "editor/model/text_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <bit>
#include <cerrno>
#include <climits>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/search_job.h"

namespace qm {

namespace {

constexpr size_t kBlockSize = 32768;
// Longest line we keep: its length and capacity must fit an int32 with room for the growth step.
constexpr int64_t kMaxLineLength = INT32_MAX - 64;

int32_t CapacityFor(int32_t length) { return (length / 16 + 1) * 16; }

const char* FindByte(const char* from, const char* end, char byte) {
  if (from >= end) return nullptr;
  return static_cast<const char*>(std::memchr(from, byte, static_cast<size_t>(end - from)));
}

// The text of an insertion ends at its first zero byte.
std::string_view UpToZero(std::string_view text) {
  const void* zero = std::memchr(text.data(), 0, text.size());
  return zero == nullptr ? text : text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
}

// Pieces of an inserted text: breaks at CR, CR LF counting as one; a lone LF stays in its piece.
void SplitAtCr(std::string_view text, std::vector<std::string_view>& pieces) {
  size_t start = 0;
  for (;;) {
    size_t cr = text.find('\r', start);
    if (cr == std::string_view::npos) break;
    pieces.push_back(text.substr(start, cr - start));
    start = cr + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  pieces.push_back(text.substr(start));
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Permission bits for a file that did not exist before: what open(0666) would give.
mode_t NewFileMode() {
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(f);
  }
  return 0666 & ~mask;
}


// A line of a loaded file: its text up to the first zero byte, terminated in place; its room
// reaches to the next line's start. False when it is too long to keep.
bool MakeLoadedLine(char* start, const char* stop, const char* roomEnd, detail::TextLine& line) {
  const size_t bytes = static_cast<size_t>(stop - start);
  const void* zero = std::memchr(start, '\0', bytes);
  const size_t length = zero == nullptr ? bytes : static_cast<size_t>(static_cast<const char*>(zero) - start);
  if (length > static_cast<size_t>(kMaxLineLength)) return false;
  line.text = start;
  line.length = static_cast<int32_t>(length);
  line.capacity = static_cast<int32_t>(std::min<int64_t>(roomEnd - start, kMaxLineLength + 1));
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
}  // namespace

std::string_view LineBreakBytes(int32_t style) {
  switch (style) {
    case kLineEndCrLf: return "\r\n";
    case kLineEndLfCr: return "\n\r";
    case kLineEndLf: return "\n";
    default: return {};
  }
}

void InsertAdjuster::AdjustPoint(TextPos& point) const {
  if (point.y < start_.y) return;
  if (point.y > start_.y) {
    point.y += end_.y - start_.y;
  } else if (point.x > start_.x) {
    point = TextPos(end_.x + (point.x - start_.x), point.y + (end_.y - start_.y));
  }
}

void RemoveAdjuster::AdjustPoint(TextPos& point) const {
  if (point.y < start_.y) return;
  if (point.y > end_.y) {
    point.y -= end_.y - start_.y;
  } else if (point.y == end_.y && point.x >= end_.x) {
    point = TextPos(start_.x + point.x - end_.x, start_.y);
  } else if (point.y == start_.y) {
    point = TextPos(std::min(point.x, start_.x), start_.y);
  } else {
    point = start_;
  }
}

CTextBuffer::CTextBuffer() = default;

CTextBuffer::~CTextBuffer() { FreeLines(); }

bool CTextBuffer::ActionName(int32_t action, std::string& out) const {
  const EditText* text = EditActionText(action);
  if (text == nullptr) return false;
  out = text->japanese;
  return true;
}

void CTextBuffer::MarkModified(bool modified) { modified_ = modified; }

// --- lines ---

void CTextBuffer::FreeLine(TextLine& line) {
  if (line.owned) delete[] line.text;
  line.text = nullptr;
  line.owned = false;
}

void CTextBuffer::FreeLines() {
  for (size_t i = 0; i < lines_.size(); ++i) FreeLine(lines_[i]);
  lines_.clear();
  loadBlocks_.clear();
}

CTextBuffer::TextLine CTextBuffer::MakeLine(const char* bytes, int32_t count) {
  TextLine line;
  line.capacity = CapacityFor(count);
  line.text = new char[static_cast<size_t>(line.capacity)];
  if (count > 0) std::memcpy(line.text, bytes, static_cast<size_t>(count));
  line.text[count] = '\0';
  line.length = count;
  line.owned = true;
  return line;
}

void CTextBuffer::Reserve(TextLine& line, int32_t newLength) {
  if (newLength < line.capacity) return;
  const int32_t capacity = CapacityFor(newLength);
  char* text = new char[static_cast<size_t>(capacity)];
  std::memcpy(text, line.text, static_cast<size_t>(line.length) + 1);
  FreeLine(line);
  line.text = text;
  line.capacity = capacity;
  line.owned = true;
}

void CTextBuffer::Append(TextLine& line, const char* bytes, int32_t count) {
  Reserve(line, line.length + count);
  if (count > 0) std::memmove(line.text + line.length, bytes, static_cast<size_t>(count));
  line.length += count;
  line.text[line.length] = '\0';
}

bool CTextBuffer::IsValidPos(int32_t line, int32_t x) const {
  return line >= 0 && line < LineCount() && x >= 0 && x <= LineLength(line);
}

void CTextBuffer::ResetHistory() { history_.Reset(); }

// --- content ---

bool CTextBuffer::StartEmpty(int32_t style) {
  Clear();
  if (LineBreakBytes(style).empty()) style = kLineEndCrLf;
  lines_.push_back(MakeLine(nullptr, 0));
  lineEndStyle_ = style;
  initialised_ = true;
  readOnly_ = false;
  modified_ = false;
  ResetHistory();
  NotifyViews(nullptr, nullptr, HINT_RESET, -1);
  return true;
}

void CTextBuffer::Clear() {
  FreeLines();
  history_.Clear();
  initialised_ = false;
}

bool CTextBuffer::AddLoadedLine(char* start, const char* stop, const char* roomEnd) {
  TextLine line;
  if (lines_.size() >= static_cast<size_t>(INT32_MAX) || !MakeLoadedLine(start, stop, roomEnd, line)) return false;
  lines_.push_back(line);
  return true;
}

namespace {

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

bool CTextBuffer::LoadText(const std::string& path, int32_t style) {
  try {
    return LoadFile(path, style);
  } catch (const std::bad_alloc&) {  // a file too large for the memory left
    Clear();
    return false;
  }
}

bool CTextBuffer::LoadFile(const std::string& path, int32_t style) {
  if (style != kLineEndDetect && LineBreakBytes(style).empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Only regular files: a FIFO would block the window for ever and a device never ends. Opened
  // without blocking, then checked, so that a file swapped for a FIFO cannot block either.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;

  // The file's bytes go into one block; the lines point into it, so a line costs its bytes and
  // one record. The block keeps a free byte after the last line. A file that grows while it is
  // read continues in a further block.
  const size_t fileSize = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  PageBlock block(fileSize + kBlockSize + 1);
  if (block.data() == nullptr) return false;
  const ssize_t firstRead = ReadAt(fd, block.data(), kBlockSize, 0);
  if (firstRead < 0) return false;
  size_t total = static_cast<size_t>(firstRead);

  if (style == kLineEndDetect) {
    const char* lf = static_cast<const char*>(std::memchr(block.data(), '\n', total));
    if (lf == nullptr) {
      style = kLineEndCrLf;
    } else {
      const size_t at = static_cast<size_t>(lf - block.data());
      if (at > 0 && block.data()[at - 1] == '\r') style = kLineEndCrLf;
      else if (at + 1 < total && block.data()[at + 1] == '\r') style = kLineEndLfCr;
      else style = kLineEndLf;
    }
  }

  Clear();
  lineEndStyle_ = style;
  const BreakMatcher matcher(LineBreakBytes(style));
  // Room for the lines, judged from the first block.
  size_t firstBreaks = 0;
  for (const char* p = block.data(); (p = FindByte(p, block.data() + total, matcher.first)) != nullptr; ++p) {
    ++firstBreaks;
  }
  const double perByte = total > 0 ? static_cast<double>(firstBreaks) / static_cast<double>(total) : 0.0;
  lines_.reserve(static_cast<size_t>(perByte * 1.1 * static_cast<double>(fileSize)) + 4096);

  char* data = block.data();
  char* lineStart = data;
  const char* search = data;
  bool ok = true;
  bool readError = false;
  bool ended = total < kBlockSize;
  auto addLine = [&](const char* hit) {
    ok = AddLoadedLine(lineStart, hit, hit + matcher.size);
    lineStart = data + (hit + matcher.size - data);
    return ok;
  };

  if (!ended && fileSize > total + kParallelFrom) {
    const unsigned readers = std::clamp(std::thread::hardware_concurrency(), 2u, kMaxReaders);
    const size_t part = ((fileSize - total) / readers + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::vector<LoadPart> parts(readers);
    for (unsigned i = 0; i < readers; ++i) {
      LoadPart& p = parts[i];
      p.readFrom = std::min(fileSize, total + part * i);
      p.to = i + 1 == readers ? fileSize : std::min(fileSize, total + part * (i + 1));
      p.scanFrom = i == 0 ? 0 : p.readFrom;
      p.lineStartKnown = i == 0;
      p.lines.reserve(static_cast<size_t>(static_cast<double>(p.to - p.scanFrom) * perByte * 1.1) + 64);
    }
    std::vector<std::thread> threads;
    threads.reserve(readers);
    for (unsigned i = 0; i < readers; ++i) {
      try {
        threads.emplace_back([&parts, i, fd, data, &matcher] { parts[i].Run(fd, data, matcher); });
      } catch (const std::system_error&) {
        break;  // the parts without a thread are read below
      }
    }
    lines_.PopulateSpare();
    for (std::thread& thread : threads) thread.join();
    for (size_t i = threads.size(); i < readers; ++i) parts[i].Run(fd, data, matcher);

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
      if (!p.lines.empty()) lines_.insert(lines_.size(), p.lines.data(), p.lines.size());
      if (p.openLine != nullptr) lineStart = p.openLine;
      if (p.resume > search) search = p.resume;
      total = p.reached;
      if (p.failed) readError = true;
      if (p.reached < p.to) {  // a failed read, or the file shrank
        ended = true;
        break;
      }
    }
    if (lines_.size() >= static_cast<size_t>(INT32_MAX)) ok = false;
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
      loadBlocks_.push_back(std::move(block));
      block = std::move(next);
      data = block.data();
      lineStart = data;
      search = data + searched;
      total = carried;
      blockOffset = fileOffset - carried;
    }
    const ssize_t n = ReadAt(fd, data + total, kBlockSize, blockOffset + total);
    if (n < 0) readError = true;
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  if (ok && !readError) ok = AddLoadedLine(lineStart, data + total, data + total + 1);
  loadBlocks_.push_back(std::move(block));
  if (!ok) {
    Clear();
    return false;
  }
  if (readError) return false;  // the lines read so far stay

  initialised_ = true;
  readOnly_ = ::access(path.c_str(), W_OK) != 0;
  modified_ = false;
  ResetHistory();
  NotifyViews(nullptr, nullptr, HINT_RESET, -1);
  return true;
}

bool CTextBuffer::WriteText(const std::string& path, int32_t style, bool markSaved) {
  if (style == kLineEndOwnStyle) style = lineEndStyle_;
  const std::string_view lineBreak = LineBreakBytes(style);
  if (lineBreak.empty() || path.empty()) return false;

  // Saving through a link writes the file it points to and keeps the link.
  std::string target = path;
  struct stat linkInfo {};
  if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  std::string temp = folder + (folder == "/" ? "" : "/") + "CREXXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;

  bool ok = true;
  std::string chunk;
  chunk.reserve(1 << 20);
  const int32_t count = LineCount();
  for (int32_t i = 0; i < count && ok; ++i) {
    chunk.append(LineView(i));
    if (i + 1 < count) chunk.append(lineBreak);
    if (chunk.size() >= (1 << 20)) {
      ok = WriteAll(fd, chunk.data(), chunk.size());
      chunk.clear();
    }
  }
  if (ok) ok = WriteAll(fd, chunk.data(), chunk.size());

  struct stat targetInfo {};
  if (ok) {
    if (::stat(target.c_str(), &targetInfo) == 0) {
      // Keep the target's owner where we may, and its permission bits.
      if (targetInfo.st_uid != ::geteuid() || targetInfo.st_gid != ::getegid()) {
        (void)!::fchown(fd, targetInfo.st_uid, targetInfo.st_gid);
      }
      (void)!::fchmod(fd, targetInfo.st_mode & 07777);
    } else {
      (void)!::fchmod(fd, NewFileMode());
    }
    ok = ::fsync(fd) == 0;
  }
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    (void)!::fsync(dirFd);
    ::close(dirFd);
  }
  if (markSaved) {
    MarkModified(false);
    history_.MarkSaved();
  }
  return true;
}

std::vector<std::string> CTextBuffer::CopyLines() const {
  std::vector<std::string> copy;
  copy.reserve(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) copy.emplace_back(lines_[i].text, static_cast<size_t>(lines_[i].length));
  return copy;
}

std::shared_ptr<const DocumentSnapshot> CTextBuffer::MakeSnapshot(ViewKey view, std::string path,
                                                                  std::string windowTitle) const {
  return std::make_shared<const DocumentSnapshot>(view, std::move(path), std::move(windowTitle), CopyLines());
}

// --- flags ---

int32_t CTextBuffer::FirstLineWithFlag(uint32_t mask) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if ((lines_[i].flags & mask) != 0) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CTextBuffer::LineWithSingleFlag(uint32_t flag) const {
  return std::popcount(flag) == 1 ? FirstLineWithFlag(flag) : -1;
}

void CTextBuffer::ChangeLineFlag(int32_t line, uint32_t flag, bool on, bool exclusive) {
  if (std::popcount(flag) != 1) return;
  if (line == -1) {
    line = FirstLineWithFlag(flag);
    if (line < 0) return;
    exclusive = false;
  }
  if (line < 0 || line >= LineCount()) return;
  TextLine& target = lines_[static_cast<size_t>(line)];
  const uint32_t flags = on ? (target.flags | flag) : (target.flags & ~flag);
  if (flags == target.flags) return;
  if (exclusive && on) {
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (static_cast<int32_t>(i) != line && (lines_[i].flags & flag) != 0) {
        lines_[i].flags &= ~flag;
        NotifyViews(nullptr, nullptr, kHintFlagsChanged, static_cast<int32_t>(i));
        break;
      }
    }
  }
  lines_[static_cast<size_t>(line)].flags = flags;
  NotifyViews(nullptr, nullptr, kHintFlagsChanged, line);
}

int32_t CTextBuffer::NextMarkedLine(int32_t line) const {
  const int32_t count = LineCount();
  if (count == 0) return -1;
  line = std::clamp(line, 0, count - 1);
  const int32_t start = (LineFlags(line) & kFlagBookmark) != 0 ? line + 1 : line;
  for (int32_t i = start; i < count; ++i) {
    if ((LineFlags(i) & kFlagBookmark) != 0) return i;
  }
  for (int32_t i = 0; i < count; ++i) {
    if ((LineFlags(i) & kFlagBookmark) != 0) return i;
  }
  return -1;
}

int32_t CTextBuffer::PreviousMarkedLine(int32_t line) const {
  const int32_t count = LineCount();
  if (count == 0) return -1;
  line = std::clamp(line, 0, count - 1);
  const int32_t start = (LineFlags(line) & kFlagBookmark) != 0 ? line - 1 : line;
  for (int32_t i = start; i >= 0; --i) {
    if ((LineFlags(i) & kFlagBookmark) != 0) return i;
  }
  for (int32_t i = count - 1; i >= 0; --i) {
    if ((LineFlags(i) & kFlagBookmark) != 0) return i;
  }
  return -1;
}

void CTextBuffer::CopyRange(int32_t startLine, int32_t startX, int32_t endLine, int32_t endX, std::string& out,
                            std::string_view lineBreak) const {
  out.clear();
  if (!IsValidPos(startLine, startX) || !IsValidPos(endLine, endX) ||
      TextPos(endX, endLine) < TextPos(startX, startLine)) {
    return;
  }
  size_t size = 0;
  for (int32_t i = startLine; i <= endLine; ++i) size += static_cast<size_t>(LineLength(i)) + lineBreak.size();
  out.reserve(size);
  if (startLine == endLine) {
    out.append(LineView(startLine).substr(static_cast<size_t>(startX), static_cast<size_t>(endX - startX)));
    return;
  }
  out.append(LineView(startLine).substr(static_cast<size_t>(startX)));
  for (int32_t i = startLine + 1; i < endLine; ++i) {
    out.append(lineBreak);
    out.append(LineView(i));
  }
  out.append(lineBreak);
  out.append(LineView(endLine).substr(0, static_cast<size_t>(endX)));
}

// --- raw changes ---

void CTextBuffer::InsertPieces(int32_t line, int32_t x, const std::string_view* pieces, size_t count,
                               int32_t& endLine, int32_t& endX) {
  TextLine& first = lines_[static_cast<size_t>(line)];
  if (count == 1) {
    const int32_t n = static_cast<int32_t>(pieces[0].size());
    Reserve(first, first.length + n);
    std::memmove(first.text + x + n, first.text + x, static_cast<size_t>(first.length - x) + 1);
    std::memcpy(first.text + x, pieces[0].data(), static_cast<size_t>(n));
    first.length += n;
    endLine = line;
    endX = x + n;
    return;
  }
  // The last new line takes the last piece and the first line's tail; build it before the first
  // line is cut.
  const std::string_view tail(first.text + x, static_cast<size_t>(first.length - x));
  const std::string_view lastPiece = pieces[count - 1];
  std::vector<TextLine> added;
  added.reserve(count - 1);
  for (size_t i = 1; i + 1 < count; ++i) {
    added.push_back(MakeLine(pieces[i].data(), static_cast<int32_t>(pieces[i].size())));
  }
  TextLine last = MakeLine(lastPiece.data(), static_cast<int32_t>(lastPiece.size()));
  Append(last, tail.data(), static_cast<int32_t>(tail.size()));
  added.push_back(last);
  first.length = x;
  first.text[x] = '\0';
  Append(first, pieces[0].data(), static_cast<int32_t>(pieces[0].size()));
  lines_.insert(static_cast<size_t>(line) + 1, added.data(), added.size());
  endLine = line + static_cast<int32_t>(count) - 1;
  endX = static_cast<int32_t>(lastPiece.size());
}

bool CTextBuffer::RawInsert(int32_t line, int32_t x, std::string_view text, int32_t& endLine, int32_t& endX,
                            TextBufferView* source) {
  if (readOnly_ || !IsValidPos(line, x)) return false;
  text = UpToZero(text);
  // Typing inserts no CR: one piece, and no list to allocate.
  std::vector<std::string_view> split;
  if (text.find('\r') != std::string_view::npos) SplitAtCr(text, split);
  const std::string_view* pieces = split.empty() ? &text : split.data();
  const size_t count = split.empty() ? 1 : split.size();
  const int64_t firstLength = static_cast<int64_t>(x) + static_cast<int64_t>(pieces[0].size()) +
                              (count == 1 ? LineLength(line) - x : 0);
  const int64_t lastLength = static_cast<int64_t>(pieces[count - 1].size()) + LineLength(line) - x;
  if (firstLength > kMaxLineLength || lastLength > kMaxLineLength ||
      static_cast<int64_t>(LineCount()) + static_cast<int64_t>(count) > INT32_MAX) {
    return false;
  }
  InsertPieces(line, x, pieces, count, endLine, endX);
  const InsertAdjuster adjuster(TextPos(x, line), TextPos(endX, endLine));
  NotifyViews(source, &adjuster, endLine > line ? kHintLinesChanged : kHintLineChanged, line);
  if (!modified_) MarkModified(true);
  return true;
}

void CTextBuffer::RawInsertPieces(int32_t line, int32_t x, std::string_view text,
                                  const std::vector<int32_t>& breaks, int32_t& endLine, int32_t& endX) {
  std::vector<std::string_view> pieces;
  size_t from = 0;
  for (int32_t at : breaks) {
    pieces.push_back(text.substr(from, static_cast<size_t>(at) - from));
    from = static_cast<size_t>(at) + 2;  // the joining CR LF
  }
  pieces.push_back(text.substr(std::min(from, text.size())));
  InsertPieces(line, x, pieces.data(), pieces.size(), endLine, endX);
  const InsertAdjuster adjuster(TextPos(x, line), TextPos(endX, endLine));
  NotifyViews(nullptr, &adjuster, endLine > line ? kHintLinesChanged : kHintLineChanged, line);
  if (!modified_) MarkModified(true);
}

bool CTextBuffer::RawRemove(int32_t startLine, int32_t startX, int32_t endLine, int32_t endX,
                            TextBufferView* source) {
  if (readOnly_ || !IsValidPos(startLine, startX) || !IsValidPos(endLine, endX) ||
      TextPos(endX, endLine) < TextPos(startX, startLine)) {
    return false;
  }
  TextLine& first = lines_[static_cast<size_t>(startLine)];
  uint32_t hint = kHintLineChanged;
  if (startLine == endLine) {
    std::memmove(first.text + startX, first.text + endX, static_cast<size_t>(first.length - endX) + 1);
    first.length -= endX - startX;
  } else {
    const TextLine& last = lines_[static_cast<size_t>(endLine)];
    first.length = startX;
    first.text[startX] = '\0';
    Append(first, last.text + endX, last.length - endX);
    for (int32_t i = startLine + 1; i <= endLine; ++i) FreeLine(lines_[static_cast<size_t>(i)]);
    lines_.erase(static_cast<size_t>(startLine) + 1, static_cast<size_t>(endLine - startLine));
    hint = kHintLinesChanged;
  }
  const RemoveAdjuster adjuster(TextPos(startX, startLine), TextPos(endX, endLine));
  NotifyViews(source, &adjuster, hint, startLine);
  if (!modified_) MarkModified(true);
  return true;
}

// --- editing with undo ---

bool CTextBuffer::InsertAt(TextBufferView* view, int32_t line, int32_t x, std::string_view text, int32_t& endLine,
                           int32_t& endX, int32_t action) {
  if (!RawInsert(line, x, text, endLine, endX, view)) return false;
  const bool opened = !history_.GroupOpen();
  if (opened) OpenUndoGroup(false);
  RecordEdit(true, TextPos(x, line), TextPos(endX, endLine), UpToZero(text), action);
  if (opened) CloseUndoGroup(view);
  return true;
}

bool CTextBuffer::RemoveRange(TextBufferView* view, int32_t startLine, int32_t startX, int32_t endLine,
                              int32_t endX, int32_t action) {
  if (readOnly_ || !IsValidPos(startLine, startX) || !IsValidPos(endLine, endX)) return false;
  std::string removed;
  CopyRange(startLine, startX, endLine, endX, removed);
  // Where the joining CR LFs stand, so that undo gives back lines that hold CR bytes unchanged.
  std::vector<int32_t> breaks;
  if (endLine > startLine) {
    breaks.reserve(static_cast<size_t>(endLine - startLine));
    int64_t at = LineLength(startLine) - startX;
    for (int32_t i = startLine + 1; i <= endLine; ++i) {
      breaks.push_back(static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX)));
      at += 2 + LineLength(i);
    }
  }
  if (!RawRemove(startLine, startX, endLine, endX, view)) return false;
  const bool opened = !history_.GroupOpen();
  if (opened) OpenUndoGroup(false);
  history_.Record(false, TextPos(startX, startLine), TextPos(endX, endLine), removed, action, std::move(breaks));
  if (opened) CloseUndoGroup(view);
  return true;
}

// --- views ---

void CTextBuffer::AttachView(TextBufferView* view) {
  if (view != nullptr) views_.push_back(view);
}

void CTextBuffer::DetachView(TextBufferView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it != views_.end()) views_.erase(it);
}

void CTextBuffer::NotifyViews(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                              int32_t line) {
  for (size_t i = 0; i < views_.size(); ++i) views_[i]->OnBufferChanged(source, adjuster, hint, line);
}

// --- undo and redo ---

void CTextBuffer::OpenUndoGroup(bool merge) { history_.OpenGroup(merge); }

void CTextBuffer::CloseUndoGroup(TextBufferView* view) {
  if (history_.CloseGroup(view != nullptr)) {
    const EditRecord& last = history_.At(history_.Position() - 1);
    const int32_t action = last.action;
    const std::string text = last.text;  // the hook may edit and so add records
    view->AfterEditGroup(action, text);
  }
  history_.EndGroup();
}

void CTextBuffer::RecordEdit(bool insert, TextPos start, TextPos end, std::string_view text, int32_t action) {
  history_.Record(insert, start, end, text, action);
}

void CTextBuffer::MarkModifiedByPosition() {
  if (modified_ && history_.AtSavedPosition()) {
    MarkModified(false);
  } else if (!modified_ && !history_.AtSavedPosition()) {
    MarkModified(true);
  }
}

bool CTextBuffer::UndoGroup(TextPos& caret) {
  if (!history_.HasUndo() || readOnly_) return false;
  history_.EndTyping();
  do {
    const EditRecord& record = history_.StepBack();
    int32_t endLine = 0;
    int32_t endX = 0;
    if (record.IsInsert()) {
      RawRemove(record.start.y, record.start.x, record.end.y, record.end.x);
      caret = record.start;
    } else {
      if (record.end.y == record.start.y || record.breaks.size() == static_cast<size_t>(record.end.y - record.start.y)) {
        if (IsValidPos(record.start.y, record.start.x)) {
          RawInsertPieces(record.start.y, record.start.x, record.text, record.breaks, endLine, endX);
        }
      } else {
        RawInsert(record.start.y, record.start.x, record.text, endLine, endX);
      }
      caret = record.end;
    }
    if (record.StartsGroup()) break;
  } while (history_.Position() > 0);
  MarkModifiedByPosition();
  return true;
}

bool CTextBuffer::RedoGroup(TextPos& caret) {
  if (!history_.HasRedo() || readOnly_) return false;
  history_.EndTyping();
  do {
    const EditRecord& record = history_.StepForward();
    int32_t endLine = 0;
    int32_t endX = 0;
    if (record.IsInsert()) {
      RawInsert(record.start.y, record.start.x, record.text, endLine, endX);
      caret = record.end;
    } else {
      RawRemove(record.start.y, record.start.x, record.end.y, record.end.x);
      caret = record.start;
    }
  } while (history_.HasRedo() && !history_.At(history_.Position()).StartsGroup());
  MarkModifiedByPosition();
  return true;
}

void CTextBuffer::UndoLabel(std::string& out, int32_t at) const {
  out.clear();
  const int32_t start = history_.GroupStartBefore(at == 0 ? history_.Position() : at);
  if (start < 0 || !ActionName(history_.At(start).action, out)) out.clear();
}

void CTextBuffer::RedoLabel(std::string& out, int32_t at) const {
  out.clear();
  if (at == 0) at = history_.Position();
  if (at < 0 || at >= history_.Count() || !ActionName(history_.At(at).action, out)) out.clear();
}

}  // namespace qm
