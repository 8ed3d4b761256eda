#include "engine/result_store.h"

#include <algorithm>

namespace qm {

std::string SearchResultStore::PathKey(const std::string& folder, const std::string& name) {
  std::string key;
  key.reserve(folder.size() + name.size() + 1);
  key += folder;
  key += '\0';
  key += name;
  return key;
}

int32_t SearchResultStore::FindByPathLocked(const std::string& name, const std::string& folder) const {
  const auto it = newestByPath_.find(PathKey(folder, name));
  return it == newestByPath_.end() ? -1 : it->second;
}

void SearchResultStore::IndexLocked(int32_t index) {
  const FileResult& entry = entries_[static_cast<size_t>(index)];
  int32_t& newest = newestByPath_.try_emplace(PathKey(entry.folder, entry.name), index).first->second;
  newest = std::max(newest, index);
}

void SearchResultStore::ReindexLocked() {
  newestByPath_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) IndexLocked(static_cast<int32_t>(i));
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
  const auto index = static_cast<int32_t>(entries_.size() - 1);
  IndexLocked(index);
  return index;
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
  ReindexLocked();
}

size_t SearchResultStore::appendHits(int32_t index, std::vector<LineHit>&& hits) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return 0;
  auto& target = entries_[static_cast<size_t>(index)].hits;
  const size_t before = target.size();
  if (target.empty()) {
    target = std::move(hits);
  } else {
    target.insert(target.end(), std::make_move_iterator(hits.begin()), std::make_move_iterator(hits.end()));
  }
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

void SearchResultStore::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.clear();
  newestByPath_.clear();
}

HitCounts SearchResultStore::pruneAndCount() {
  std::lock_guard<std::mutex> guard(mutex_);
  HitCounts counts;
  std::erase_if(entries_, [](const FileResult& entry) { return entry.hits.empty(); });
  ReindexLocked();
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
