/*
 * Prints results to out_ and troubles to standard error while the search runs, and keeps the
 * tallies for the summary. OnFileResult formats a store entry into line_, passes it to Write and
 * then has the store drop the hits. Write records a failure in writeError_, which the main thread
 * polls to stop the search. OnSearchEnd flushes, publishes the end flags and wakes a thread
 * waiting in WaitForEnd.
 */
#include "find_cli/find_output.h"

#include <cerrno>
#include <chrono>

#include "platform/text_util.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace qm {

FindOutput::FindOutput(SearchResultStore& store, const ResultFormatter& formatter, std::FILE* out,
                       std::function<void()> onEnd)
    : store_(store), formatter_(formatter), out_(out), onEnd_(std::move(onEnd)) {}

void FindOutput::Write(const std::string& text) {
  if (writeError_.load() != 0) return;  // the results are lost already: the search is being stopped
  // A short write counts as a failure just as a failed flush does. EIO stands in where errno is 0,
  // because 0 in writeError_ means no failure.
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || (flushEveryFile_ && std::fflush(out_) != 0))
    writeError_.store(errno != 0 ? errno : EIO);
}

void FindOutput::OnShortfall(std::string_view path, const ScanShortfall& shortfall) {
  shortfalls_.Add(shortfall);
  const std::string where(path);
  // The checks from here on are independent, so one file can get several lines.
  if (shortfall.errorCode != 0)
    std::fprintf(stderr, "quillmarsh-find: %s: %s\n", where.c_str(), SystemErrorText(shortfall.errorCode).c_str());
  switch (shortfall.trouble) {
    case InnerTrouble::None: break;
    case InnerTrouble::TooLarge:
      std::fprintf(stderr, "quillmarsh-find: %s: not searched: too large unpacked (size or ratio cap)\n", where.c_str());
      break;
    case InnerTrouble::Encrypted: std::fprintf(stderr, "quillmarsh-find: %s: not searched: encrypted\n", where.c_str()); break;
    case InnerTrouble::Damaged:
      std::fprintf(stderr, "quillmarsh-find: %s: damaged or of a form that cannot be read\n", where.c_str());
      break;
  }
  if (shortfall.longLines > 0) {
    std::fprintf(stderr, "quillmarsh-find: %s: %d line(s) over 64 MB passed over\n", where.c_str(),
                 shortfall.longLines);
  }
  if (shortfall.cutAtLimit)
    std::fprintf(stderr, "quillmarsh-find: %s: the file states no size: read only to its first 64 MB\n", where.c_str());
  if (shortfall.gaveUpLines > 0) {
    std::fprintf(stderr,
                 "quillmarsh-find: %s: %d line(s) not searched to their end: the pattern reached its "
                 "backtracking limit\n",
                 where.c_str(), shortfall.gaveUpLines);
  }
}

void FindOutput::OnFileResult(int32_t storeIndex, size_t firstNewHit) {
  const bool hadHits = store_.read([&](const std::vector<FileResult>& entries) {
    if (storeIndex < 0 || static_cast<size_t>(storeIndex) >= entries.size()) return false;
    const FileResult& file = entries[static_cast<size_t>(storeIndex)];
    // An entry without hits prints its name alone and adds nothing to files_ or lines_.
    if (file.hits.empty()) {
      line_.clear();
      formatter_.File(file.folder, file.name, line_);
      Write(line_);
      return false;
    }
    // Earlier hits of the entry were printed and freed already: all it holds is new.
    if (hadHits_.size() <= static_cast<size_t>(storeIndex)) hadHits_.resize(static_cast<size_t>(storeIndex) + 1);
    // The entry is emptied after each batch, so a later batch can look like the first; hadHits_
    // remembers. Batches of 3 and 2 rows for one index give files_ 1 and lines_ 5.
    const bool firstOfFile = firstNewHit == 0 && !hadHits_[static_cast<size_t>(storeIndex)];
    if (firstOfFile) {
      hadHits_[static_cast<size_t>(storeIndex)] = true;
      ++files_;
    }
    line_.clear();
    // Each batch names its file: a file searched again prints its new rows after another file's.
    formatter_.Lines(file, 0, line_);
    Write(line_);  // one write per file
    lines_ += static_cast<int32_t>(file.hits.size());
    return true;
  });
  // Inside read the entries are const, so the hits are dropped after it returns, once Write has
  // had their lines.
  if (hadHits) store_.releaseHits(storeIndex);
}

void FindOutput::OnFolderSkipped(const SkippedFolder& folder) {
  skippedFolders_.fetch_add(1);
  const int error = folder.reason == SkippedFolder::Reason::NotAFolder ? ENOTDIR : folder.errorCode;
  std::fprintf(stderr, "quillmarsh-find: %s: %s\n", folder.folder.c_str(), SystemErrorText(error).c_str());
}

void FindOutput::OnSearchEnd(int32_t endFlags) {
  // Buffered results may fail only at this flush; an earlier error is kept.
  if (std::fflush(out_) != 0 && writeError_.load() == 0) writeError_.store(errno != 0 ? errno : EIO);
  {
    // Storing under the mutex keeps WaitForEnd from missing the notification between its check of
    // the flags and its sleep.
    std::lock_guard<std::mutex> guard(mutex_);
    endFlags_.store(endFlags);
  }
  ended_.notify_all();
  if (onEnd_) onEnd_();
}

bool FindOutput::WaitForEnd(int milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Flags of 0 mean still running, so OnSearchEnd has to be given non-zero flags.
  return ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return endFlags_.load() != 0; });
}

}  // namespace qm
