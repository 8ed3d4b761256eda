// The worker's deliveries to the search session. The worker never waits for the window: every call
// records what it reports and posts one wake-up to the window's thread if none is outstanding.
// Only the newest path is kept; finished files pile up, known by their entries' ids, and are
// handed over in batches.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/result_store.h"
#include "engine/search_job.h"
#include "engine/search_summary.h"

namespace qm {

struct FileDelivery {
  ResultId id = kNoResultId;
  size_t firstNewHit = 0;
};

// What piled up since the last hand-over, in the order the window must apply it.
struct SinkBatch {
  bool hasPattern = false;
  std::string pattern;
  bool hasPath = false;
  std::string path;
  std::vector<FileDelivery> files;
  std::vector<SkippedFolder> skippedFolders;
  bool hasEnd = false;
  int32_t endFlags = 0;
};

class FrameSearchSink final : public SearchSink {
 public:
  // wake runs on the receiver's thread whenever something new has piled up; store gives the ids
  // of the entries the worker names by index.
  FrameSearchSink(QObject* receiver, const SearchResultStore& store, std::function<void()> wake);

  void OnPatternText(std::string_view patternText) override;
  void OnProgressPath(std::string_view path) override;
  void OnFileResult(int32_t storeIndex, size_t firstNewHit) override;
  void OnFolderSkipped(const SkippedFolder& folder) override;
  void OnSearchEnd(int32_t endFlags) override;
  void OnShortfall(std::string_view path, const ScanShortfall& shortfall) override;

  // What the search so far could not read (summed until Discard).
  ShortfallCounts shortfalls();

  // On the receiver's thread: everything that piled up; the next delivery posts a new wake-up.
  SinkBatch Take();
  // Forgets what piled up (a new search, or the window closing).
  void Discard();

 private:
  void WakeLocked();

  QPointer<QObject> receiver_;
  const SearchResultStore& store_;
  std::function<void()> wake_;
  std::mutex mutex_;
  SinkBatch pending_;
  ShortfallCounts shortfalls_;
  bool wakePosted_ = false;
};

}  // namespace qm
