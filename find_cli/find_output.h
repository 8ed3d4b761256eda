// How quillmarsh-find prints what the search hands it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/search_job.h"
#include "find_cli/find_options.h"

namespace qm {

class FindOutput final : public SearchSink {
 public:
  // onEnd runs on the worker thread after the end was recorded.
  // Prints each file's hit lines as they come and then frees them, so memory does not grow with
  // the hits; the counts of the summary are kept here instead.
  FindOutput(SearchResultStore& store, OutputFormat format, std::FILE* out,
             std::function<void()> onEnd = {});

  void OnPatternText(std::string_view) override {}
  void OnProgressPath(std::string_view) override {}
  void OnFileResult(int32_t storeIndex, size_t firstNewHit) override;
  // On standard error at once, as "quillmarsh-find: FOLDER: reason".
  void OnFolderSkipped(const SkippedFolder& folder) override;
  void OnSearchEnd(int32_t endFlags) override;

  // Waits up to the given milliseconds for the end; true once it came.
  bool WaitForEnd(int milliseconds);
  int32_t endFlags() const { return endFlags_.load(); }
  // Files with hit lines and hit lines, as pruning the store would have counted them.
  HitCounts found() const { return {files_, lines_}; }

 private:
  void PrintHit(const FileResult& file, const LineHitView& hit, bool namesFile);
  void PrintFile(const FileResult& file);

  SearchResultStore& store_;
  std::vector<bool> hadHits_;  // by store index
  int32_t files_ = 0;
  int32_t lines_ = 0;
  OutputFormat format_;
  std::FILE* out_;
  std::string line_;
  std::string path_;  // of the file being printed
  std::mutex mutex_;
  std::condition_variable ended_;
  std::atomic<int32_t> endFlags_{0};
  std::function<void()> onEnd_;
};

// A JSON string literal of code-page bytes (converted to UTF-8, undecodable bytes as U+FFFD).
std::string JsonString(std::string_view bytes);

}  // namespace qm
