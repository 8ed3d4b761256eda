// The results of the last search: one FileResult per examined file or document, in order of
// first examination. One lock serialises every operation, so the worker fills the store from its
// own thread while the window reads it; callers hold indices, never references into it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/matcher.h"

namespace qm {

// Identity of an editor view; used only as a key, never to reach the view.
using ViewKey = const void*;

struct LineHit {
  int32_t line = 0;  // 0-based
  std::string text;  // without its line break
  SpanList spans;
};

struct FileResult {
  ViewKey owner = nullptr;
  std::string name;
  std::string folder;
  std::vector<LineHit> hits;
};

struct HitCounts {
  int32_t files = 0;
  int32_t lines = 0;
  bool operator==(const HitCounts&) const = default;
};

class SearchResultStore {
 public:
  // Lookups run from the newest entry back, so the newest of two equal keys wins. -1: none.
  int32_t findOrAddByView(ViewKey view, bool create);
  int32_t findOrAddByPath(const std::string& name, const std::string& folder, bool create);
  // Appends an entry without looking for an equal one first: for a caller that knows there is
  // none (a folder's first walk in a search).
  int32_t add(std::string name, std::string folder);
  int32_t attachView(const std::string& folder, const std::string& name, ViewKey view);
  int32_t indexOfView(ViewKey view) const;

  void setNameAndFolder(int32_t index, std::string name, std::string folder);
  // Appends hits to an entry; returns how many it held before.
  size_t appendHits(int32_t index, std::vector<LineHit>&& hits);

  // The spans of the view's hit on that line, when the hit's text still equals the line; a hit
  // whose text differs is dropped (the file changed since the search).
  std::optional<SpanList> spansForLine(ViewKey view, int32_t line, std::string_view text);

  // Frees the hit lines of an entry once a caller has no more use for them (the command-line
  // tool, after printing them); the entry stays.
  void releaseHits(int32_t index);

  // Files of this search left out unread as binary; clear() resets the count.
  void countSkippedBinary() { skippedBinary_.fetch_add(1, std::memory_order_relaxed); }
  int32_t skippedBinary() const { return skippedBinary_.load(std::memory_order_relaxed); }

  void clear();
  // Drops the entries without hits and counts the rest and their hit lines.
  HitCounts pruneAndCount();

  int32_t count() const;
  FileResult entry(int32_t index) const;  // a copy

  // Reads entries under the lock without copying them.
  template <class Reader>
  auto read(Reader&& reader) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return reader(static_cast<const std::vector<FileResult>&>(entries_));
  }

 private:
  static size_t PathHash(std::string_view folder, std::string_view name);
  int32_t FindByPathLocked(const std::string& name, const std::string& folder) const;
  void CatchUpIndexLocked() const;
  void ResetIndexLocked();

  mutable std::mutex mutex_;
  std::vector<FileResult> entries_;
  // Entries by the hash of their folder and name (equal hashes are told apart by the texts), so
  // that a search over 100 000 files does not scan the whole store for every file.
  // Built on the first lookup after entries were added, so a search that never looks up pays
  // nothing for it.
  mutable std::unordered_multimap<size_t, int32_t> byPathHash_;
  mutable size_t indexed_ = 0;
  std::atomic<int32_t> skippedBinary_{0};
};

}  // namespace qm
