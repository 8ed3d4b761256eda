// Scanning the lines of one file or document into hit lines. A FileScanner depends only on the
// condition, the hooks and the bytes it is given, so several can run side by side.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "engine/block_prefilter.h"
#include "engine/matcher.h"
#include "engine/required_literal.h"
#include "engine/result_store.h"
#include "engine/search_job.h"
#include "platform/text_encoding.h"

namespace qm {

class SearchControl;

// Picks the lines of context around hit lines, asked line by line in increasing order.
class ContextPicker {
 public:
  ContextPicker(const HitLines& hits, int32_t before, int32_t after)
      : hits_(hits), before_(before), after_(after) {}
  bool Wants(int32_t line);
  // No line after this one is wanted.
  int32_t last() const {
    return hits_.empty() ? -1 : static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{hits_[hits_.size() - 1].line} + after_));
  }

 private:
  const HitLines& hits_;
  int32_t before_;
  int32_t after_;
  size_t next_ = 0;  // the first hit at or after the line asked last
};

// The context of hits over lines given one by one (a document's), into hits.MutableContext().
template <class LineAt>
void CollectContext(HitLines& hits, int32_t before, int32_t after, int32_t lineCount, LineAt&& lineAt) {
  if (hits.empty()) return;
  ContextPicker picker(hits, before, after);
  HitLines& context = hits.MutableContext();
  const int32_t last = std::min(picker.last(), lineCount - 1);
  for (int32_t i = std::max(0, hits[0].line - before); i <= last; ++i)
    if (picker.Wants(i)) context.Add(i, lineAt(i), {});
}

// Asked between the blocks of a file, with the hits so far: false ends the reading there. It may
// also wait (a reader that has run too far ahead of the hand-over).
class ScanGate {
 public:
  virtual ~ScanGate() = default;
  virtual bool BeforeBlock(const HitLines& hits) = 0;
};

// Bytes to scan that do not come from a file of their own (a member of an archive, the text of
// a document): Read as read(2) does, 0 at the end, -1 with errno on failure.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual ssize_t Read(char* into, size_t size) = 0;
};

class FileScanner {
 public:
  FileScanner(const SearchCondition& condition, const SearchHooks& hooks);

  // One line: a line of a file keeps its LF (and a CR before it); a document line has neither.
  bool TestLine(std::string_view line, int32_t index, HitLines& hits);

  // Every complete line of block (each ending with LF, the last may end without one); lines are
  // numbered from firstLine on. Returns the index after the last line. Gives exactly the hits of
  // TestLine on each line, but skips lines that cannot match without testing them.
  int32_t ScanLines(std::string_view block, int32_t firstLine, HitLines& hits);

  // Binary: the file was left out unread, as the condition's SkipBinary asks.
  enum class ReadResult { Done, Stopped, ReadError, OutOfMemory, Binary };
  // Reads an open file to its end in large blocks. control (may be null) is consulted between
  // blocks, before each line tested and between the matches within a line: a stop ends the
  // reading with the hits found so far. gate (may be null) is asked between blocks too. A file
  // with a byte-order mark is searched as its text in the code page when the condition's Encoding
  // is auto: its lines, their numbers and the spans are those of the converted text. A line of
  // which more than the line limit would have to be held before its end is read is passed over,
  // so the memory held stays bounded (the limit and two blocks); a failed allocation ends the
  // file with the hits so far.
  ReadResult ScanFile(int fd, HitLines& hits, SearchControl* control, ScanGate* gate = nullptr);
  // The same over bytes of a source.
  ReadResult ScanSource(ByteSource& source, HitLines& hits, SearchControl* control);

  // The lines around the hits of a file read by ScanFile, read again from the start of fd: up to
  // before lines over and after lines under each hit, the hit lines themselves left out, into
  // hits.MutableContext(). Lines are split, numbered and converted as ScanFile does.
  void ScanContext(int fd, HitLines& hits, int32_t before, int32_t after);

  // What TestLine and ScanFile could not search since the last call; empties it.
  ScanShortfall TakeShortfall() { return std::exchange(shortfall_, ScanShortfall{}); }

  static constexpr size_t kDefaultLineLimit = 64 * 1024 * 1024;
  void SetLineLimit(size_t bytes) { lineLimit_ = bytes; }
  void SetMatchWindow(size_t bytes) { matcher_.SetWindow(bytes); }

 private:
  // Asks the search's control between the matches within a line.
  struct ControlInterrupt final : MatchInterrupt {
    SearchControl* control = nullptr;
    bool Continue() override;
  };

  ReadResult ReadLines(int fd, HitLines& hits, SearchControl* control, ScanGate* gate);
  // Reads the head of the file: its mark decides the conversion, a NUL in it a binary file.
  // The text it yields is left at the start of buffer_ (first bytes; npos: none whole yet).
  std::optional<ReadResult> ReadHead(int fd, size_t& first);
  ssize_t ReadRaw(int fd, char* into, size_t size);
  // Puts the next text at `at` of buffer (converted when the file is); 0 at the end of the file.
  ssize_t ReadInto(int fd, std::string& buffer, size_t at);
  // Reads of the file from now on end at the size it has now (see rawLeft_).
  void LimitReading(int fd);
  // Makes buffer hold at least need bytes.
  void Grow(std::string& buffer, size_t need) const;
  // Reads on to the end of a line too long to keep; the bytes after its LF are left at the
  // start of buffer (rest). Done when the file ended first.
  std::optional<ReadResult> SkipLongLine(int fd, std::string& buffer, SearchControl* control, size_t& rest);

  bool CanSkipLines() const;
  int32_t ScanLinesOneByOne(std::string_view block, int32_t firstLine, HitLines& hits);
  // Tests the lines that hold a candidate, from the first candidate at or after pos on; finds
  // the next candidate at or after a line start, npos when there is none, or an error.
  template <class FindCandidate>
  int32_t ScanCandidateLines(std::string_view block, int32_t firstLine, HitLines& hits,
                             FindCandidate&& findCandidate, size_t* uncountedFrom);
  // ScanLines that may leave the line feeds after the last tested line uncounted: it returns
  // the index of the line that starts at *uncountedFrom.
  int32_t ScanLinesLazily(std::string_view block, int32_t firstLine, HitLines& hits,
                          size_t* uncountedFrom);

  const SearchCondition& condition_;
  SearchHooks hooks_;
  LineMatcher matcher_;
  SpanList spans_;
  std::string hookLine_;
  // A literal every match holds: only the lines that hold it are tested.
  std::optional<LiteralFinder> literal_;
  // Otherwise an automaton that finds the candidate lines of a block,
  std::unique_ptr<BlockPrefilter::Scanner> prefilter_;
  // or, for a pattern it does not take, the search pattern again, with ^ at every line.
  std::shared_ptr<const CompiledPattern> blockPattern_;
  PatternRunner blockRunner_;
  bool blockSearchFailed_ = false;
  // Blocks are read into one buffer while the line left unfinished by the other is carried over.
  std::string buffer_;
  std::string spare_;
  size_t lineLimit_ = kDefaultLineLimit;
  // Bytes of the file still to be read: its size when it was opened (a file that grows, or whose
  // size is a lie, is not read for ever), or the line limit for a file that states none.
  uint64_t rawLeft_ = 0;
  bool sizeless_ = false;
  std::string raw_;  // the file's bytes before conversion, when it is converted
  std::optional<StreamConverter> converter_;  // during ScanFile, for a file that is converted
  bool rawDone_ = false;                      // the file's bytes are all read (its end was met)
  SearchControl* control_ = nullptr;  // during ScanFile
  ByteSource* source_ = nullptr;      // during ScanSource, read instead of the file
  ControlInterrupt interrupt_;
  ScanShortfall shortfall_;
};

}  // namespace qm
