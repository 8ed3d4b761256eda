#include "engine/result_store.h"

#include <algorithm>

namespace qm {

LineHitView HitLines::operator[](size_t index) const {
  const Row& row = rows_[index];
  const uint64_t textStart = index == 0 ? 0 : rows_[index - 1].textEnd;
  const uint32_t spansStart = index == 0 ? 0 : rows_[index - 1].spansEnd;
  return {row.line, std::string_view(text_.data() + textStart, static_cast<size_t>(row.textEnd - textStart)),
          std::span<const MatchSpan>(spans_.data() + spansStart, row.spansEnd - spansStart)};
}

void HitLines::Add(int32_t line, std::string_view text, std::span<const MatchSpan> spans) {
  text_.append(text);
  spans_.insert(spans_.end(), spans.begin(), spans.end());
  rows_.push_back(Row{text_.size(), line, static_cast<uint32_t>(spans_.size())});
}

void HitLines::Append(HitLines&& other) {
  if (rows_.empty()) {
    std::swap(*this, other);
    other.clear();
    return;
  }
  const uint64_t textBase = text_.size();
  const uint32_t spansBase = static_cast<uint32_t>(spans_.size());
  text_.append(other.text_);
  spans_.insert(spans_.end(), other.spans_.begin(), other.spans_.end());
  rows_.reserve(rows_.size() + other.rows_.size());
  for (const Row& row : other.rows_) rows_.push_back(Row{textBase + row.textEnd, row.line, spansBase + row.spansEnd});
  other.clear();
}

HitLines HitLines::Compact() const {
  HitLines copy;
  copy.text_.reserve(text_.size());
  copy.text_ = text_;
  copy.rows_.reserve(rows_.size());
  copy.rows_.assign(rows_.begin(), rows_.end());
  copy.spans_.reserve(spans_.size());
  copy.spans_.assign(spans_.begin(), spans_.end());
  return copy;
}

void HitLines::Erase(size_t index) {
  const LineHitView hit = (*this)[index];
  const uint64_t textLength = hit.text.size();
  const uint32_t spanCount = static_cast<uint32_t>(hit.spans.size());
  const size_t textStart = static_cast<size_t>(hit.text.data() - text_.data());
  const size_t spansStart = static_cast<size_t>(hit.spans.data() - spans_.data());
  text_.erase(textStart, textLength);
  spans_.erase(spans_.begin() + static_cast<ptrdiff_t>(spansStart),
               spans_.begin() + static_cast<ptrdiff_t>(spansStart + spanCount));
  rows_.erase(rows_.begin() + static_cast<ptrdiff_t>(index));
  for (size_t i = index; i < rows_.size(); ++i) {
    rows_[i].textEnd -= textLength;
    rows_[i].spansEnd -= spanCount;
  }
}

void HitLines::clear() {
  text_.clear();
  rows_.clear();
  spans_.clear();
}

void HitLines::Release() {
  std::string().swap(text_);
  std::vector<Row>().swap(rows_);
  std::vector<MatchSpan>().swap(spans_);
}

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
  countExamined();
  return static_cast<int32_t>(entries_.size() - 1);
}

int32_t SearchResultStore::findOrAddByPath(const std::string& name, const std::string& folder, bool create) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (const int32_t found = FindByPathLocked(name, folder); found >= 0 || !create) return found;
  entries_.push_back(FileResult{nullptr, name, folder, {}});
  countExamined();
  return static_cast<int32_t>(entries_.size() - 1);
}

int32_t SearchResultStore::add(std::string name, std::string folder) {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.push_back(FileResult{nullptr, std::move(name), std::move(folder), {}});
  countExamined();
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

size_t SearchResultStore::appendHits(int32_t index, HitLines&& hits) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return 0;
  HitLines& target = entries_[static_cast<size_t>(index)].hits;
  const size_t before = target.size();
  target.Append(std::move(hits));
  return before;
}

size_t SearchResultStore::appendHits(int32_t index, std::vector<LineHit>&& hits) {
  HitLines lines;
  for (const LineHit& hit : hits) lines.Add(hit);
  hits.clear();
  return appendHits(index, std::move(lines));
}

std::optional<SpanList> SearchResultStore::spansForLine(ViewKey view, int32_t line, std::string_view text) {
  if (view == nullptr) return std::nullopt;
  std::lock_guard<std::mutex> guard(mutex_);
  for (size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].owner != view) continue;
    HitLines& hits = entries_[i].hits;
    for (size_t k = 0; k < hits.size(); ++k) {
      const LineHitView hit = hits[k];
      if (hit.line != line) continue;
      if (hit.text == text) return SpanList(hit.spans.begin(), hit.spans.end());
      hits.Erase(k);
      return std::nullopt;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

void SearchResultStore::releaseHits(int32_t index) {
  HitLines released;  // freed outside the lock
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
    std::swap(released, entries_[static_cast<size_t>(index)].hits);
  }
}

void SearchResultStore::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.clear();
  ResetIndexLocked();
  skippedBinary_.store(0, std::memory_order_relaxed);
  examined_.store(0, std::memory_order_relaxed);
}

HitCounts SearchResultStore::pruneAndCount() {
  std::lock_guard<std::mutex> guard(mutex_);
  HitCounts counts;
  std::erase_if(entries_, [](const FileResult& entry) { return entry.hits.empty(); });
  // A search examines far more files than it keeps: give back the room of the others.
  entries_.shrink_to_fit();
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
