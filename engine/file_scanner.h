// Scanning the lines of one file or document into hit lines. A FileScanner depends only on the
// condition, the hooks and the bytes it is given, so several can run side by side.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/matcher.h"
#include "engine/result_store.h"
#include "engine/search_job.h"

namespace qm {

class SearchControl;

class FileScanner {
 public:
  FileScanner(const SearchCondition& condition, const SearchHooks& hooks);

  // One line: a line of a file keeps its LF (and a CR before it); a document line has neither.
  bool TestLine(std::string_view line, int32_t index, std::vector<LineHit>& hits);

  // Every complete line of block (each ending with LF, the last may end without one); lines are
  // numbered from firstLine on. Returns the index after the last line. Gives exactly the hits of
  // TestLine on each line, but skips lines that cannot match without testing them.
  int32_t ScanLines(std::string_view block, int32_t firstLine, std::vector<LineHit>& hits);

  enum class ReadResult { Done, Stopped, ReadError };
  // Reads an open file to its end in large blocks. control (may be null) is consulted between
  // blocks and before each line tested: a stop ends the reading with the hits found so far.
  ReadResult ScanFile(int fd, std::vector<LineHit>& hits, SearchControl* control);

 private:
  bool CanSkipLines() const;
  int32_t ScanLinesOneByOne(std::string_view block, int32_t firstLine, std::vector<LineHit>& hits);

  const SearchCondition& condition_;
  SearchHooks hooks_;
  LineMatcher matcher_;
  SpanList spans_;
  std::string hookLine_;
  // The search pattern again, with ^ and $ at every line, to find candidate lines in a block.
  std::shared_ptr<const CompiledPattern> blockPattern_;
  bool blockSearchFailed_ = false;
  std::string buffer_;
  SearchControl* control_ = nullptr;  // during ScanFile
};

}  // namespace qm
