#include "ui/main_frame/frame_search_sink.h"

#include <QMetaObject>

namespace qm {

FrameSearchSink::FrameSearchSink(QObject* receiver, const SearchResultStore& store, std::function<void()> wake)
    : receiver_(receiver), store_(store), wake_(std::move(wake)) {}

// The caller must hold mutex_, which guards wakePosted_ as well as the batch.
void FrameSearchSink::WakeLocked() {
  if (wakePosted_) return;
  wakePosted_ = true;
  // Queued: the worker goes on at once; the receiver being gone drops the call.
  QMetaObject::invokeMethod(receiver_.data(), wake_, Qt::QueuedConnection);
}

void FrameSearchSink::OnPatternText(std::string_view patternText) {
  std::lock_guard<std::mutex> guard(mutex_);
  pending_.hasPattern = true;
  pending_.pattern.assign(patternText);
  WakeLocked();
}

void FrameSearchSink::OnProgressPath(std::string_view path) {
  std::lock_guard<std::mutex> guard(mutex_);
  pending_.hasPath = true;
  pending_.path.assign(path);  // reuses the buffer: no allocation per file once it is big enough
  WakeLocked();
}

void FrameSearchSink::OnFileResult(int32_t storeIndex, size_t firstNewHit) {
  // The index holds only until the end of the search prunes the store; the id holds for good.
  const ResultId id = store_.idAt(storeIndex);
  std::lock_guard<std::mutex> guard(mutex_);
  pending_.files.push_back({id, firstNewHit});
  WakeLocked();
}

void FrameSearchSink::OnFolderSkipped(const SkippedFolder& folder) {
  std::lock_guard<std::mutex> guard(mutex_);
  pending_.skippedFolders.push_back(folder);
  WakeLocked();
}

void FrameSearchSink::OnSearchEnd(int32_t endFlags) {
  std::lock_guard<std::mutex> guard(mutex_);
  pending_.hasEnd = true;
  pending_.endFlags = endFlags;
  WakeLocked();
}

void FrameSearchSink::OnShortfall(std::string_view, const ScanShortfall& shortfall) {
  std::lock_guard<std::mutex> guard(mutex_);
  shortfalls_.Add(shortfall);
}

ShortfallCounts FrameSearchSink::shortfalls() {
  std::lock_guard<std::mutex> guard(mutex_);
  return shortfalls_;
}

SinkBatch FrameSearchSink::Take() {
  SinkBatch batch;
  std::lock_guard<std::mutex> guard(mutex_);
  batch.hasPattern = std::exchange(pending_.hasPattern, false);
  batch.pattern.swap(pending_.pattern);
  batch.hasPath = std::exchange(pending_.hasPath, false);
  if (batch.hasPath) batch.path = pending_.path;  // keep the worker's buffer
  batch.files.swap(pending_.files);
  batch.skippedFolders.swap(pending_.skippedFolders);
  batch.hasEnd = std::exchange(pending_.hasEnd, false);
  batch.endFlags = pending_.endFlags;
  wakePosted_ = false;
  return batch;
}

void FrameSearchSink::Discard() {
  std::lock_guard<std::mutex> guard(mutex_);
  pending_.hasPattern = pending_.hasPath = pending_.hasEnd = false;
  pending_.files.clear();
  pending_.skippedFolders.clear();
  shortfalls_ = {};
}

}  // namespace qm
