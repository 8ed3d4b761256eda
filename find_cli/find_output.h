// How quillmarsh-find prints what the search hands it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/result_format.h"
#include "engine/search_job.h"
#include "engine/search_summary.h"
#include "find_cli/find_options.h"

namespace qm {

class FindOutput final : public SearchSink {
 public:
  // onEnd runs on the worker thread after the end was recorded.
  // Prints each file's hit lines as they come and then frees them, so memory does not grow with
  // the hits; the counts of the summary are kept here instead.
  FindOutput(SearchResultStore& store, const ResultFormatter& formatter, std::FILE* out,
             std::function<void()> onEnd = {});

  void OnPatternText(std::string_view) override {}
  void OnProgressPath(std::string_view) override {}
  void OnFileResult(int32_t storeIndex, size_t firstNewHit) override;
  // On standard error at once, as "quillmarsh-find: FOLDER: reason".
  void OnFolderSkipped(const SkippedFolder& folder) override;
  void OnSearchEnd(int32_t endFlags) override;
  // Told on standard error at once, and summed for the summary.
  void OnShortfall(std::string_view path, const ScanShortfall& shortfall) override;

  // Waits up to the given milliseconds for the end; true once it came.
  bool WaitForEnd(int milliseconds);
  int32_t endFlags() const { return endFlags_.load(); }
  // Files with hit lines and hit lines, as pruning the store would have counted them.
  HitCounts found() const { return {files_, lines_}; }
  // Read once the search has ended.
  const ShortfallCounts& shortfalls() const { return shortfalls_; }
  // errno of the first write of the results that failed, 0 while none did.
  int writeError() const { return writeError_.load(); }

 private:
  void Write(const std::string& text);

  SearchResultStore& store_;
  std::vector<bool> hadHits_;  // by store index
  int32_t files_ = 0;
  int32_t lines_ = 0;
  ResultFormatter formatter_;
  std::FILE* out_;
  std::string line_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::atomic<int32_t> endFlags_{0};
  std::function<void()> onEnd_;
  ShortfallCounts shortfalls_;
  std::atomic<int> writeError_{0};
};


}  // namespace qm
