#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/file_scanner.h"

#include <sys/stat.h>

#include <pcre2.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>
#ifdef __x86_64__
#include <immintrin.h>
#endif

#include "engine/search_thread.h"

namespace qm {
namespace {

constexpr size_t kBlockSize = 256 * 1024;
// What a buffer may keep from one file to the next.
constexpr size_t kKeptBufferBytes = 16 * kBlockSize;
// Backtracking allowed for one search over a block before the block is read line by line.
constexpr uint32_t kBlockMatchLimit = 2'000'000;
// A NUL within this many first bytes makes a file binary, as grep and ripgrep decide.
constexpr size_t kBinaryProbe = 8 * 1024;

bool IsBinaryHead(std::string_view head) {
  return std::memchr(head.data(), '\0', std::min(head.size(), kBinaryProbe)) != nullptr;
}


// Whether running the pattern over many lines at once (with ^ at each line) finds a match in
// every line that matches on its own. Constructs that look past the line's ends, or at the
// subject's ends, can differ between the two and rule the shortcut out.
bool IsSafeAcrossLines(std::string_view pattern) {
  const size_t n = pattern.size();
  for (size_t i = 0; i < n;) {
    const char c = pattern[i];
    if (c == '\\') {
      if (i + 1 >= n) return false;
      const char e = pattern[i + 1];
      if (std::strchr("AzZGKB", e) != nullptr) return false;
      if (e == 'Q') {
        const size_t end = pattern.find("\\E", i + 2);
        if (end == std::string_view::npos) return true;
        i = end + 2;
        continue;
      }
      i += 2;
      continue;
    }
    if (c == '$') return false;
    if (c == '(' && i + 1 < n) {
      if (pattern[i + 1] == '*') return false;
      if (pattern[i + 1] == '?') {
        const std::string_view rest = pattern.substr(i + 2);
        for (const char* prefix : {"=", "!", "<=", "<!", "C", "("})
          if (rest.substr(0, std::strlen(prefix)) == prefix) return false;
      }
    }
    ++i;
  }
  return true;
}

#ifdef __x86_64__
// Byte counters in a vector, summed every 255 steps before they can overflow.
__attribute__((target("avx2"))) size_t CountLineFeedsAvx2(const char*& begin, const char* end) {
  size_t count = 0;
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i zero = _mm256_setzero_si256();
  while (end - begin >= 32) {
    __m256i counters = zero;
    for (int step = 0; step < 255 && end - begin >= 32; ++step, begin += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin));
      counters = _mm256_sub_epi8(counters, _mm256_cmpeq_epi8(bytes, lf));
    }
    const __m256i sums = _mm256_sad_epu8(counters, zero);
    count += static_cast<size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                 _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  }
  return count;
}

size_t CountLineFeedsSse2(const char*& begin, const char* end) {
  size_t count = 0;
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (end - begin >= 16) {
    __m128i counters = zero;
    for (int step = 0; step < 255 && end - begin >= 16; ++step, begin += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, lf));
    }
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
  return count;
}
#endif

size_t CountLineFeeds(const char* begin, const char* end) {
  size_t count = 0;
#ifdef __x86_64__
  static const bool avx2 = __builtin_cpu_supports("avx2");
  count += avx2 ? CountLineFeedsAvx2(begin, end) : CountLineFeedsSse2(begin, end);
#endif
  for (; begin < end; ++begin) count += *begin == '\n';
  return count;
}

// The hook's list lives in a plain buffer so that it may write into it directly.
struct HookSpans {
  QmSpanList list{};
  std::vector<QmSpan> storage;

  static int32_t Add(QmSpanList* list, int32_t offset, int32_t length) {
    auto* self = static_cast<HookSpans*>(list->owner);
    if (list->count < 0) list->count = 0;
    if (list->count >= list->capacity) {
      if (list->capacity >= QM_SPAN_LIST_LIMIT) return 0;
      self->storage.resize(std::min<size_t>(self->storage.size() * 2, QM_SPAN_LIST_LIMIT));
      list->items = self->storage.data();
      list->capacity = static_cast<int32_t>(self->storage.size());
    }
    list->items[list->count++] = {offset, length};
    return 1;
  }
};

}  // namespace

// Shorter literals are common enough that running the pattern over the block does better.
constexpr size_t kMinimumLiteral = 3;

bool FileScanner::ControlInterrupt::Continue() { return control == nullptr || control->Checkpoint(); }

FileScanner::FileScanner(const SearchCondition& condition, const SearchHooks& hooks)
    : condition_(condition), hooks_(hooks), matcher_(condition) {
  matcher_.SetInterrupt(&interrupt_);
  if (hooks_.matcherOff || !condition_.searchPattern) return;
  const CompiledPattern& pattern = *condition_.searchPattern;
  const ScanFilter& filter = pattern.filter();
  if (filter.literal.size() >= kMinimumLiteral) {
    literal_.emplace(filter.literal, !condition_.MachCase);
    return;
  }
  if (!pattern.utf() || !IsSafeAcrossLines(filter.expression)) return;
  // Hyperscan reads lines of ASCII, which are the same bytes in every code page.
  if (auto prefilter = BlockPrefilter::Compile(filter.expression, !condition_.MachCase)) {
    prefilter_ = std::make_unique<BlockPrefilter::Scanner>(std::move(prefilter));
    if (prefilter_->ok()) return;
    prefilter_.reset();
  }
  // PCRE2 reads UTF-8: in 932 and 1252 lines are tested one by one.
  if (pattern.codePage() != CodePage::Utf8) return;
  const PatternCase caseMode = condition_.MachCase ? PatternCase::Sensitive : PatternCase::Insensitive;
  blockPattern_ = CompiledPattern::CompileUtf(filter.expression, caseMode, CodePage::Utf8, nullptr, {}, PCRE2_MULTILINE);
  blockRunner_.SetMatchLimit(kBlockMatchLimit);
}

bool FileScanner::CanSkipLines() const {
  return literal_ || ((prefilter_ != nullptr || blockPattern_ != nullptr) && !blockSearchFailed_);
}

bool FileScanner::TestLine(std::string_view line, int32_t index, HitLines& hits) {
  if (line.empty()) return false;
  spans_.clear();
  if (!hooks_.matcherOff) {
    const bool matched = matcher_.MatchLine(line, spans_);
    switch (matcher_.lastOutcome()) {
      case LineMatcher::Outcome::Complete: break;
      case LineMatcher::Outcome::GaveUp: ++shortfall_.gaveUpLines; break;
      case LineMatcher::Outcome::Interrupted: return false;  // a stop: the line is not finished
    }
    if (!matched) return false;
  }
  if (hooks_.lineHook != nullptr) {
    hookLine_.assign(line);  // zero-terminated for the hook
    HookSpans hook;
    hook.storage.resize(std::max<size_t>(16, spans_.size()));
    std::transform(spans_.begin(), spans_.end(), hook.storage.begin(),
                   [](const MatchSpan& span) { return QmSpan{span.offset, span.length}; });
    hook.list = {hook.storage.data(), static_cast<int32_t>(spans_.size()),
                 static_cast<int32_t>(hook.storage.size()), &hook, &HookSpans::Add};
    if (hooks_.lineHook(hookLine_.c_str(), &hook.list) == 0) return false;
    const size_t count =
        static_cast<size_t>(std::clamp<int32_t>(hook.list.count, 0, static_cast<int32_t>(hook.storage.size())));
    spans_.resize(count);
    std::transform(hook.storage.begin(), hook.storage.begin() + static_cast<ptrdiff_t>(count), spans_.begin(),
                   [](const QmSpan& span) { return MatchSpan{span.offset, span.length}; });
  }
  std::string_view text = line;
  if (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  }
  hits.Add(index, text, spans_);
  return true;
}

int32_t FileScanner::ScanLinesOneByOne(std::string_view block, int32_t firstLine, HitLines& hits) {
  const char* p = block.data();
  const char* end = p + block.size();
  int32_t index = firstLine;
  while (p < end) {
    if (control_ != nullptr && control_->stopRequested()) break;
    const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
    const char* next = lf ? static_cast<const char*>(lf) + 1 : end;
    TestLine(std::string_view(p, static_cast<size_t>(next - p)), index, hits);
    ++index;
    p = next;
  }
  return index;
}

template <class FindCandidate>
int32_t FileScanner::ScanCandidateLines(std::string_view block, int32_t firstLine, HitLines& hits,
                                        FindCandidate&& findCandidate, size_t* uncountedFrom) {
  const char* data = block.data();
  size_t pos = 0;  // always the start of a line
  int32_t index = firstLine;
  while (pos < block.size()) {
    const std::optional<size_t> found = findCandidate(pos);
    if (!found) {  // the shortcut failed
      if (uncountedFrom != nullptr) *uncountedFrom = block.size();
      return ScanLinesOneByOne(block.substr(pos), index, hits);
    }
    const size_t candidate = *found;
    if (candidate >= block.size()) break;
    const void* prevLf = candidate > pos ? memrchr(data + pos, '\n', candidate - pos) : nullptr;
    const size_t lineStart = prevLf ? static_cast<size_t>(static_cast<const char*>(prevLf) - data) + 1 : pos;
    index += static_cast<int32_t>(CountLineFeeds(data + pos, data + lineStart));
    const void* lf = std::memchr(data + candidate, '\n', block.size() - candidate);
    const size_t lineEnd = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : block.size();
    if (control_ != nullptr && control_->stopRequested()) break;
    TestLine(block.substr(lineStart, lineEnd - lineStart), index, hits);
    ++index;
    pos = lineEnd;
  }
  if (uncountedFrom != nullptr) {
    *uncountedFrom = pos;
    return index;
  }
  if (pos < block.size()) index += static_cast<int32_t>(CountLineFeeds(data + pos, data + block.size()));
  // A last line without LF counts as a line too.
  if (!block.empty() && block.back() != '\n' && pos < block.size()) ++index;
  return index;
}

int32_t FileScanner::ScanLines(std::string_view block, int32_t firstLine, HitLines& hits) {
  size_t uncounted = block.size();
  const int32_t index = ScanLinesLazily(block, firstLine, hits, &uncounted);
  if (uncounted >= block.size()) return index;
  int32_t rest = static_cast<int32_t>(CountLineFeeds(block.data() + uncounted, block.data() + block.size()));
  if (block.back() != '\n') ++rest;  // a last line without LF counts too
  return index + rest;
}

int32_t FileScanner::ScanLinesLazily(std::string_view block, int32_t firstLine, HitLines& hits,
                                     size_t* uncountedFrom) {
  *uncountedFrom = block.size();
  if (!CanSkipLines()) return ScanLinesOneByOne(block, firstLine, hits);
  if (literal_) {
    return ScanCandidateLines(block, firstLine, hits, [&](size_t pos) -> std::optional<size_t> {
      const size_t at = literal_->Find(block, pos);
      return at == std::string_view::npos ? block.size() : at;
    }, uncountedFrom);
  }
  if (prefilter_ != nullptr) {
    // The automaton reads the lines of ASCII up to the next line that holds another byte; that
    // line is a candidate of its own.
    size_t beyondAscii = 0;
    bool beyondKnown = false;
    return ScanCandidateLines(block, firstLine, hits, [&](size_t pos) -> std::optional<size_t> {
      if (!beyondKnown || beyondAscii < pos) {
        beyondAscii = FindNonAscii(block, pos);
        beyondKnown = true;
      }
      size_t asciiEnd = block.size();
      if (beyondAscii < block.size()) {
        const void* lf = beyondAscii > pos ? memrchr(block.data() + pos, '\n', beyondAscii - pos) : nullptr;
        asciiEnd = lf ? static_cast<size_t>(static_cast<const char*>(lf) - block.data()) + 1 : pos;
      }
      if (asciiEnd > pos) {
        std::optional<size_t> found = prefilter_->Find(block.substr(0, asciiEnd), pos);
        if (!found) {
          blockSearchFailed_ = true;  // line by line from here
          return found;
        }
        if (*found < asciiEnd) return found;
      }
      return beyondAscii;
    }, uncountedFrom);
  }
  return ScanCandidateLines(block, firstLine, hits, [&](size_t pos) -> std::optional<size_t> {
    switch (blockRunner_.Find(*blockPattern_, block, pos)) {
      case PatternRunner::Outcome::Match: return blockRunner_.ovector()[0];
      case PatternRunner::Outcome::NoMatch: return block.size();
      case PatternRunner::Outcome::Error: break;
    }
    // Too much backtracking across lines: this search goes line by line from here.
    blockSearchFailed_ = true;
    return std::nullopt;
  }, uncountedFrom);
}

FileScanner::ReadResult FileScanner::ScanFile(int fd, HitLines& hits, SearchControl* control,
                                              ScanGate* gate) {
  control_ = control;
  interrupt_.control = control;
  struct Reset {
    FileScanner& scanner;
    ~Reset() {
      scanner.control_ = scanner.interrupt_.control = nullptr;
      scanner.converter_.reset();
      // A buffer that a long line grew goes with its file: every reading thread would otherwise
      // keep up to twice the line limit for the rest of the search.
      for (std::string* buffer : {&scanner.buffer_, &scanner.spare_})
        if (buffer->capacity() > kKeptBufferBytes) std::string().swap(*buffer);
    }
  } reset{*this};
  LimitReading(fd);
  try {
    return ReadLines(fd, hits, control, gate);
  } catch (const std::bad_alloc&) {
    // The hits so far stand; the buffers go, so the next file starts from nothing.
    shortfall_.errorCode = ENOMEM;
    std::string().swap(buffer_);
    std::string().swap(spare_);
    std::string().swap(raw_);
    return ReadResult::OutOfMemory;
  }
}

void FileScanner::LimitReading(int fd) {
  // A pipe or a device the caller hands over is read to its end.
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  sizeless_ = regular && info.st_size == 0;
  rawLeft_ = !regular ? UINT64_MAX : sizeless_ ? lineLimit_ : static_cast<uint64_t>(info.st_size);
}

FileScanner::ReadResult FileScanner::ScanSource(ByteSource& source, HitLines& hits, SearchControl* control) {
  source_ = &source;
  struct Reset {
    ByteSource*& source;
    ~Reset() { source = nullptr; }
  } reset{source_};
  return ScanFile(-1, hits, control);
}

void FileScanner::Grow(std::string& buffer, size_t need) const {
  if (buffer.size() >= need) return;
  // Doubled as usual, but never past what a line at the limit needs: two buffers of twice the
  // limit would hold four times it.
  if (buffer.capacity() < need)
    buffer.reserve(std::max(need, std::min(buffer.capacity() * 2, lineLimit_ + 2 * kBlockSize)));
  buffer.resize(need);
}

ssize_t FileScanner::ReadRaw(int fd, char* into, size_t size) {
  if (rawLeft_ == 0) {
    // A file without a size that goes on past the limit is cut there, and that is told.
    if (sizeless_ && !shortfall_.cutAtLimit) {
      char probe[64];  // some files take only whole records (pagemap: 8 bytes)
      ssize_t more;
      do {
        more = read(fd, probe, sizeof probe);
      } while (more < 0 && errno == EINTR);
      shortfall_.cutAtLimit = more > 0;
    }
    return 0;
  }
  size = static_cast<size_t>(std::min<uint64_t>(size, rawLeft_));
  ssize_t got;
  do {
    got = source_ != nullptr ? source_->Read(into, size) : read(fd, into, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) shortfall_.errorCode = errno;
  if (got > 0) rawLeft_ -= static_cast<uint64_t>(got);
  return got;
}

std::optional<FileScanner::ReadResult> FileScanner::ReadHead(int fd, size_t& first) {
  Grow(buffer_, kBlockSize);
  size_t head = 0;
  ssize_t got = 0;
  do {
    got = ReadRaw(fd, buffer_.data() + head, kBlockSize - head);
    if (got > 0) head += static_cast<size_t>(got);
  } while (got > 0 && head < kBinaryProbe);
  if (got < 0) return ReadResult::ReadError;
  rawDone_ = got == 0;
  const std::string_view headBytes(buffer_.data(), head);
  const TextEncoding encoding =
      condition_.Encoding == EncodingRule::Auto ? DetectByteOrderMark(headBytes) : TextEncoding::CodePage;
  const bool wide = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
  if (condition_.SkipBinary && !wide && IsBinaryHead(headBytes)) return ReadResult::Binary;

  first = head;
  if (encoding == TextEncoding::Utf8Bom && SystemCodePage() == CodePage::Utf8) {
    first = head - 3;  // the text is the code page's already
    std::memmove(buffer_.data(), buffer_.data() + 3, first);
  } else if (encoding != TextEncoding::CodePage) {
    converter_.emplace(encoding, SystemCodePage(), true);
    raw_.assign(buffer_.data() + ByteOrderMarkLength(encoding), head - ByteOrderMarkLength(encoding));
    buffer_.clear();
    converter_->Convert(raw_, rawDone_, buffer_);
    first = buffer_.size();
    if (first == 0 && !rawDone_) first = std::string::npos;  // nothing whole yet: read on
  }
  return std::nullopt;
}

ssize_t FileScanner::ReadInto(int fd, std::string& buffer, size_t at) {
  if (!converter_) {
    // The head's reading met the end of most files already: no read to be told it again.
    if (rawDone_) return 0;
    Grow(buffer, at + kBlockSize);
    const ssize_t got = ReadRaw(fd, buffer.data() + at, kBlockSize);
    rawDone_ = got == 0;
    return got;
  }
  buffer.resize(at);
  while (!rawDone_ && buffer.size() == at) {
    raw_.resize(kBlockSize);
    const ssize_t got = ReadRaw(fd, raw_.data(), kBlockSize);
    if (got < 0) return got;
    rawDone_ = got == 0;
    converter_->Convert(std::string_view(raw_.data(), static_cast<size_t>(got)), rawDone_, buffer);
  }
  const size_t produced = buffer.size() - at;
  Grow(buffer, at + kBlockSize);
  return static_cast<ssize_t>(produced);
}

std::optional<FileScanner::ReadResult> FileScanner::SkipLongLine(int fd, std::string& buffer, SearchControl* control,
                                                                 size_t& rest) {
  ++shortfall_.longLines;
  for (;;) {
    if (control != nullptr && !control->Checkpoint()) return ReadResult::Stopped;
    const ssize_t got = ReadInto(fd, buffer, 0);
    if (got < 0) return ReadResult::ReadError;
    if (got == 0) return ReadResult::Done;
    const void* lf = std::memchr(buffer.data(), '\n', static_cast<size_t>(got));
    if (lf == nullptr) continue;
    const size_t next = static_cast<size_t>(static_cast<const char*>(lf) - buffer.data()) + 1;
    rest = static_cast<size_t>(got) - next;
    std::memmove(buffer.data(), buffer.data() + next, rest);
    return std::nullopt;
  }
}

FileScanner::ReadResult FileScanner::ReadLines(int fd, HitLines& hits, SearchControl* control, ScanGate* gate) {
  size_t first = 0;  // bytes of text at the start of buffer_
  if (const auto ended = ReadHead(fd, first)) return *ended;
  std::string* current = &buffer_;
  std::string* other = &spare_;
  size_t have = 0;  // bytes of an unfinished line at the start of the current buffer
  int32_t index = 0;
  ssize_t got = first == std::string::npos ? ReadInto(fd, *current, 0) : static_cast<ssize_t>(first);
  for (;;) {
    if (got < 0) return ReadResult::ReadError;  // the hits so far stand
    if (control != nullptr && !control->Checkpoint()) return ReadResult::Stopped;
    if (gate != nullptr && !gate->BeforeBlock(hits)) return ReadResult::Stopped;
    if (got == 0) {
      if (have > 0) ScanLines(std::string_view(current->data(), have), index, hits);
      return ReadResult::Done;
    }
    const size_t total = have + static_cast<size_t>(got);
    const void* lastLf = memrchr(current->data() + have, '\n', static_cast<size_t>(got));
    if (lastLf == nullptr) {
      if (total > lineLimit_) {
        size_t rest = 0;
        if (const auto ended = SkipLongLine(fd, *current, control, rest)) return *ended;
        ++index;
        have = 0;
        got = rest > 0 ? static_cast<ssize_t>(rest) : ReadInto(fd, *current, 0);
        continue;
      }
      have = total;
      got = ReadInto(fd, *current, have);
      continue;
    }
    const size_t complete = static_cast<size_t>(static_cast<const char*>(lastLf) - current->data()) + 1;
    size_t uncounted = complete;
    index = ScanLinesLazily(std::string_view(current->data(), complete), index, hits, &uncounted);
    // Only the unfinished line moves; the next block is read in behind it in the other buffer,
    // and before the line feeds left uncounted are counted: at the end of the file they need no
    // counting.
    const size_t rest = total - complete;
    Grow(*other, rest + kBlockSize);
    if (rest > 0) std::memcpy(other->data(), current->data() + complete, rest);
    const ssize_t next = ReadInto(fd, *other, rest);
    if (next == 0 && rest == 0) return ReadResult::Done;
    index += static_cast<int32_t>(CountLineFeeds(current->data() + uncounted, current->data() + complete));
    std::swap(current, other);
    have = rest;
    got = next;
  }
}

bool ContextPicker::Wants(int32_t line) {
  const size_t count = hits_.size();
  while (next_ < count && hits_[next_].line < line) ++next_;
  if (next_ < count && hits_[next_].line == line) return false;  // a hit
  if (next_ < count && int64_t{hits_[next_].line} - line <= before_) return true;
  return next_ > 0 && int64_t{line} - hits_[next_ - 1].line <= after_;
}

void FileScanner::ScanContext(int fd, HitLines& hits, int32_t before, int32_t after) {
  if (hits.empty() || (before <= 0 && after <= 0)) return;
  struct Reset {
    FileScanner& scanner;
    ~Reset() {
      scanner.converter_.reset();
      for (std::string* buffer : {&scanner.buffer_, &scanner.spare_})
        if (buffer->capacity() > kKeptBufferBytes) std::string().swap(*buffer);
    }
  } reset{*this};
  LimitReading(fd);
  ContextPicker picker(hits, before, after);
  const int32_t last = picker.last();
  HitLines& context = hits.MutableContext();
  const ScanShortfall shortfall = shortfall_;  // the first reading told what it missed already
  try {
    size_t first = 0;
    if (ReadHead(fd, first)) {
      shortfall_ = shortfall;
      return;
    }
    std::string& buffer = buffer_;
    size_t have = first == std::string::npos ? 0 : first;
    bool skipping = false;  // within a line too long to keep: it counts as one line
    int32_t index = 0;
    const auto take = [&](std::string_view line) {
      if (line.size() > 0 && picker.Wants(index)) {
        if (line.back() == '\n') {
          line.remove_suffix(1);
          if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        }
        context.Add(index, line, {});
      }
      ++index;
    };
    for (;;) {
      size_t start = 0;
      while (index <= last) {
        const void* lf = std::memchr(buffer.data() + start, '\n', have - start);
        if (lf == nullptr) break;
        const size_t end = static_cast<size_t>(static_cast<const char*>(lf) - buffer.data()) + 1;
        if (skipping) {
          skipping = false;
          ++index;
        } else {
          take(std::string_view(buffer.data() + start, end - start));
        }
        start = end;
      }
      if (index > last) break;
      if (skipping) start = have;  // the long line's bytes are not kept
      std::memmove(buffer.data(), buffer.data() + start, have - start);
      have -= start;
      if (have > lineLimit_) {
        skipping = true;
        have = 0;
      }
      const ssize_t got = ReadInto(fd, buffer, have);
      if (got <= 0) {
        if (got == 0 && have > 0 && !skipping) take(std::string_view(buffer.data(), have));
        break;
      }
      have += static_cast<size_t>(got);
    }
  } catch (const std::bad_alloc&) {
    std::string().swap(buffer_);
    std::string().swap(spare_);
    std::string().swap(raw_);
  }
  shortfall_ = shortfall;
}

}  // namespace qm
