#include "engine/result_store.h"

#include <algorithm>

namespace qm {

size_t SearchResultStore::PathHash(std::string_view folder, std::string_view name) {
  const size_t h = std::hash<std::string_view>{}(folder);
  return h ^ (std::hash<std::string_view>{}(name) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

int32_t SearchResultStore::FindByPathLocked(const std::string& name, const std::string& folder) const {
  CatchUpIndexLocked();
  int32_t newest = -1;
  const auto [first, last] = byPathHash_.equal_range(PathHash(folder, name));
  for (auto it = first; it != last; ++it) {
    const FileResult& entry = entries_[static_cast<size_t>(it->second)];
    if (it->second > newest && entry.name == name && entry.folder == folder) newest = it->second;
  }
  return newest;
}

void SearchResultStore::CatchUpIndexLocked() const {
  for (; indexed_ < entries_.size(); ++indexed_) {
    const FileResult& entry = entries_[indexed_];
    byPathHash_.emplace(PathHash(entry.folder, entry.name), static_cast<int32_t>(indexed_));
  }
}

void SearchResultStore::ResetIndexLocked() {
  byPathHash_.clear();
  indexed_ = 0;
}

int32_t SearchResultStore::findOrAddByView(ViewKey view, bool create) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].owner == view) return static_cast<int32_t>(i);
  if (!create) return -1;
  entries_.push_back(FileResult{view, {}, {}, {}});
  return static_cast<int32_t>(entries_.size() - 1);
}

int32_t SearchResultStore::findOrAddByPath(const std::string& name, const std::string& folder, bool create) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (const int32_t found = FindByPathLocked(name, folder); found >= 0 || !create) return found;
  entries_.push_back(FileResult{nullptr, name, folder, {}});
  return static_cast<int32_t>(entries_.size() - 1);
}

int32_t SearchResultStore::add(std::string name, std::string folder) {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.push_back(FileResult{nullptr, std::move(name), std::move(folder), {}});
  return static_cast<int32_t>(entries_.size() - 1);
}

int32_t SearchResultStore::attachView(const std::string& folder, const std::string& name, ViewKey view) {
  if (folder.empty() || name.empty()) return -1;
  std::lock_guard<std::mutex> guard(mutex_);
  const int32_t index = FindByPathLocked(name, folder);
  if (index >= 0) entries_[static_cast<size_t>(index)].owner = view;
  return index;
}

int32_t SearchResultStore::indexOfView(ViewKey view) const {
  if (view == nullptr) return -1;
  std::lock_guard<std::mutex> guard(mutex_);
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].owner == view) return static_cast<int32_t>(i);
  return -1;
}

void SearchResultStore::setNameAndFolder(int32_t index, std::string name, std::string folder) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
  FileResult& entry = entries_[static_cast<size_t>(index)];
  if (entry.name == name && entry.folder == folder) return;
  entry.name = std::move(name);
  entry.folder = std::move(folder);
  ResetIndexLocked();
}

size_t SearchResultStore::appendHits(int32_t index, std::vector<LineHit>&& hits) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return 0;
  auto& target = entries_[static_cast<size_t>(index)].hits;
  const size_t before = target.size();
  // Moving the elements (not the vector) leaves the caller its capacity for the next file.
  target.insert(target.end(), std::make_move_iterator(hits.begin()), std::make_move_iterator(hits.end()));
  hits.clear();
  return before;
}

std::optional<SpanList> SearchResultStore::spansForLine(ViewKey view, int32_t line, std::string_view text) {
  if (view == nullptr) return std::nullopt;
  std::lock_guard<std::mutex> guard(mutex_);
  for (size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].owner != view) continue;
    auto& hits = entries_[i].hits;
    for (auto it = hits.begin(); it != hits.end(); ++it) {
      if (it->line != line) continue;
      if (it->text == text) return it->spans;
      hits.erase(it);
      return std::nullopt;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

void SearchResultStore::releaseHits(int32_t index) {
  std::vector<LineHit> released;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
    released.swap(entries_[static_cast<size_t>(index)].hits);
  }
}

void SearchResultStore::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.clear();
  ResetIndexLocked();
  skippedBinary_.store(0, std::memory_order_relaxed);
}

HitCounts SearchResultStore::pruneAndCount() {
  std::lock_guard<std::mutex> guard(mutex_);
  HitCounts counts;
  std::erase_if(entries_, [](const FileResult& entry) { return entry.hits.empty(); });
  ResetIndexLocked();
  for (const FileResult& entry : entries_) {
    ++counts.files;
    counts.lines += static_cast<int32_t>(entry.hits.size());
  }
  return counts;
}

int32_t SearchResultStore::count() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<int32_t>(entries_.size());
}

FileResult SearchResultStore::entry(int32_t index) const {
  std::lock_guard<std::mutex> guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return {};
  return entries_[static_cast<size_t>(index)];
}

}  // namespace qm
