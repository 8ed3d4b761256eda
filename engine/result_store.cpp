/*
 * Packs a file's hit lines into one growing block of memory and keeps the entries of a search in a
 * vector behind one mutex. Entries are appended with rising ids, hits are moved into them, and
 * pruning then shifts the indices but not the ids. The methods ending in Locked expect the caller
 * to hold mutex_, which is not recursive, so they must not call a public method that locks. The
 * path index stores positions in entries_ and is filled only on lookup, so whatever removes or
 * renames entries has to reset it.
 */
#include "engine/result_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qm {

// The context is copied before the early return, so it survives even when there are no hit lines.
// The counts are still 0 when Rebuild runs, so it only allocates; they are set after the three
// copies.
HitLines::HitLines(const HitLines& other) {
  if (const HitLines* context = other.context()) context_ = std::make_unique<HitLines>(*context);
  if (other.rowCount_ == 0) return;
  Rebuild(other.rowCount_, other.spanCount_, other.textSize_);
  // Rows, spans and texts are copied one by one because the source may have spare room between
  // them, while this block has none.
  std::memcpy(rows(), other.rows(), other.rowCount_ * sizeof(Row));
  if (other.spanCount_ > 0) std::memcpy(spans(), other.spans(), other.spanCount_ * sizeof(MatchSpan));
  if (other.textSize_ > 0) std::memcpy(text(), other.text(), static_cast<size_t>(other.textSize_));
  rowCount_ = other.rowCount_;
  spanCount_ = other.spanCount_;
  textSize_ = other.textSize_;
}

HitLines& HitLines::operator=(const HitLines& other) {
  // The copy is made first and then swapped in, so a failed allocation leaves the old lines as
  // they were.
  if (this != &other) HitLines(other).swap(*this);
  return *this;
}

HitLines& HitLines::operator=(HitLines&& other) noexcept {
  // The temporary takes other's block and, after the swap, frees the old one; other ends up empty.
  HitLines(std::move(other)).swap(*this);
  return *this;
}

HitLines::~HitLines() { ::operator delete(block_); }

void HitLines::swap(HitLines& other) noexcept {
  std::swap(block_, other.block_);
  std::swap(rowCount_, other.rowCount_);
  std::swap(rowCap_, other.rowCap_);
  std::swap(spanCount_, other.spanCount_);
  std::swap(spanCap_, other.spanCap_);
  std::swap(textSize_, other.textSize_);
  std::swap(textCap_, other.textCap_);
  std::swap(context_, other.context_);
}

LineHitView HitLines::operator[](size_t index) const {
  const Row* r = rows();
  // A row stores only where its text and spans end; they start where the previous row's end. With
  // texts "ab" and "cde" the ends are 2 and 5, so row 1 starts at 2 and is 3 bytes long. The index
  // must be below size().
  const uint64_t textStart = index == 0 ? 0 : r[index - 1].textEnd;
  const uint32_t spansStart = index == 0 ? 0 : r[index - 1].spansEnd;
  return {r[index].line, std::string_view(text() + textStart, static_cast<size_t>(r[index].textEnd - textStart)),
          std::span<const MatchSpan>(spans() + spansStart, r[index].spansEnd - spansStart)};
}

// Each capacity must be at least the matching count, since everything held is copied over. The new
// block is allocated before anything changes, so a throw leaves the lines intact.
void HitLines::Rebuild(size_t rowCap, size_t spanCap, uint64_t textCap) {
  if (rowCap > UINT32_MAX || spanCap > UINT32_MAX) throw std::bad_alloc();
  const size_t textBytes = static_cast<size_t>(textCap);
  char* block = static_cast<char*>(::operator new(rowCap * sizeof(Row) + spanCap * sizeof(MatchSpan) + textBytes));
  char* newSpans = block + rowCap * sizeof(Row);
  char* newText = newSpans + spanCap * sizeof(MatchSpan);
  if (rowCount_ > 0) std::memcpy(block, rows(), rowCount_ * sizeof(Row));
  if (spanCount_ > 0) std::memcpy(newSpans, spans(), spanCount_ * sizeof(MatchSpan));
  if (textSize_ > 0) std::memcpy(newText, text(), static_cast<size_t>(textSize_));
  ::operator delete(block_);
  // The capacities may change only now: spans() and text() work out their addresses from them, and
  // the copies above still had to find the old places.
  block_ = block;
  rowCap_ = static_cast<uint32_t>(rowCap);
  spanCap_ = static_cast<uint32_t>(spanCap);
  textCap_ = textCap;
}

void HitLines::Grow(size_t rows, size_t spans, size_t textBytes) {
  const auto room = [](uint64_t count, uint64_t cap, uint64_t more, uint64_t least) {
    // A part that still has room keeps its capacity. Otherwise, 16 rows in use of 16 and 1 more
    // give max(17, 32, 16) = 32, and the first row ever gives 16.
    return count + more <= cap ? cap : std::max({count + more, cap * 2, least});
  };
  Rebuild(static_cast<size_t>(room(rowCount_, rowCap_, rows, 16)),
          static_cast<size_t>(room(spanCount_, spanCap_, spans, 16)), room(textSize_, textCap_, textBytes, 1024));
}

void HitLines::Add(int32_t line, std::string_view lineText, std::span<const MatchSpan> lineSpans) {
  // The counts never exceed the capacities, so these subtractions cannot wrap, whereas adding to
  // the counts could.
  if (rowCount_ == rowCap_ || lineSpans.size() > spanCap_ - spanCount_ || lineText.size() > textCap_ - textSize_)
    Grow(1, lineSpans.size(), lineText.size());
  if (!lineText.empty()) std::memcpy(text() + textSize_, lineText.data(), lineText.size());
  if (!lineSpans.empty()) std::memcpy(spans() + spanCount_, lineSpans.data(), lineSpans.size() * sizeof(MatchSpan));
  textSize_ += lineText.size();
  spanCount_ += static_cast<uint32_t>(lineSpans.size());
  // The row is written last because it records the ends, which are the sizes after this line's
  // text and spans were added.
  rows()[rowCount_++] = Row{textSize_, line, spanCount_};
}

void HitLines::Append(HitLines&& other) {
  if (rowCount_ == 0) {
    // With no lines here, other's block is taken whole instead of copied. Other gets the old block
    // in exchange and can fill it again.
    swap(other);
    other.clear();
    return;
  }
  if (other.rowCount_ == 0) return;
  if (other.context_ && !other.context_->empty()) MutableContext().Append(std::move(*other.context_));
  if (other.rowCount_ > rowCap_ - rowCount_ || other.spanCount_ > spanCap_ - spanCount_ ||
      other.textSize_ > textCap_ - textSize_)
    Grow(other.rowCount_, other.spanCount_, static_cast<size_t>(other.textSize_));
  // The ends in other's rows count from its own start, so they are shifted by what is already
  // held. With 10 text bytes and 2 spans here, a row ending at 5 and 1 becomes 15 and 3.
  const uint64_t textBase = textSize_;
  const uint32_t spansBase = spanCount_;
  if (other.spanCount_ > 0) std::memcpy(spans() + spanCount_, other.spans(), other.spanCount_ * sizeof(MatchSpan));
  if (other.textSize_ > 0) std::memcpy(text() + textSize_, other.text(), static_cast<size_t>(other.textSize_));
  Row* target = rows() + rowCount_;
  const Row* source = other.rows();
  for (uint32_t i = 0; i < other.rowCount_; ++i)
    target[i] = Row{textBase + source[i].textEnd, source[i].line, spansBase + source[i].spansEnd};
  rowCount_ += other.rowCount_;
  spanCount_ += other.spanCount_;
  textSize_ += other.textSize_;
  other.clear();
}

// Closes the gap in all three parts and keeps the capacities; index must be below size(). The
// lengths are read first, because moving the rows overwrites the erased one.
void HitLines::Erase(size_t index) {
  Row* r = rows();
  const uint64_t textStart = index == 0 ? 0 : r[index - 1].textEnd;
  const uint32_t spansStart = index == 0 ? 0 : r[index - 1].spansEnd;
  const uint64_t textLength = r[index].textEnd - textStart;
  const uint32_t spanCount = r[index].spansEnd - spansStart;
  std::memmove(text() + textStart, text() + textStart + textLength,
               static_cast<size_t>(textSize_ - textStart - textLength));
  std::memmove(spans() + spansStart, spans() + spansStart + spanCount,
               (spanCount_ - spansStart - spanCount) * sizeof(MatchSpan));
  std::memmove(r + index, r + index + 1, (rowCount_ - index - 1) * sizeof(Row));
  --rowCount_;
  spanCount_ -= spanCount;
  textSize_ -= textLength;
  // Later rows still hold their old ends. Erasing row 1 from text ends 2, 5, 9 removes 3 bytes and
  // leaves 2, 6.
  for (size_t i = index; i < rowCount_; ++i) {
    r[i].textEnd -= textLength;
    r[i].spansEnd -= spanCount;
  }
}

void HitLines::Release() { HitLines().swap(*this); }

int32_t FindResult(const std::vector<FileResult>& entries, ResultId id, int32_t hint) {
  if (id == kNoResultId) return -1;
  if (hint >= 0 && static_cast<size_t>(hint) < entries.size() && entries[static_cast<size_t>(hint)].id == id)
    return hint;
  // The binary search needs ids in ascending order, which holds because entries are only appended
  // with growing ids and pruning keeps their order.
  const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const FileResult& entry, ResultId wanted) { return entry.id < wanted; });
  return it != entries.end() && it->id == id ? static_cast<int32_t>(it - entries.begin()) : -1;
}

// Folder and name are mixed unequally, so their order matters: the index and the lookup must both
// pass the folder first.
size_t SearchResultStore::PathHash(std::string_view folder, std::string_view name) {
  const size_t h = std::hash<std::string_view>{}(folder);
  return h ^ (std::hash<std::string_view>{}(name) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

int32_t SearchResultStore::FindByPathLocked(const std::string& name, const std::string& folder) const {
  CatchUpIndexLocked();
  int32_t newest = -1;
  const auto [first, last] = byPathHash_.equal_range(PathHash(folder, name));
  // Equal keys come in no useful order from the map, so the highest position is picked to get the
  // newest entry. Names are compared too, as different paths can share a hash.
  for (auto it = first; it != last; ++it) {
    const FileResult& entry = entries_[static_cast<size_t>(it->second)];
    if (it->second > newest && entry.name == name && entry.folder == folder) newest = it->second;
  }
  return newest;
}

// indexed_ is the number of leading entries already in the map, so each call adds just those
// appended since. It changes mutable members of a const store and therefore needs the lock as
// well.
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

int32_t SearchResultStore::AddLocked(ViewKey owner, std::string name, std::string folder) {
  // The id is used up only after push_back succeeded. The new entry enters the path index at the
  // next lookup.
  entries_.push_back(FileResult{owner, std::move(name), std::move(folder), {}, nextId_, {}});
  ++nextId_;
  countExamined();
  return static_cast<int32_t>(entries_.size() - 1);
}

int32_t SearchResultStore::findOrAddByView(ViewKey view, bool create) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].owner == view) return static_cast<int32_t>(i);
  if (!create) return -1;
  // The new entry has no name or folder until setNameAndFolder gives it them.
  return AddLocked(view, {}, {});
}

int32_t SearchResultStore::findOrAddByPath(const std::string& name, const std::string& folder, bool create) {
  // Search and insertion share one lock, so two threads cannot both add the same path.
  std::lock_guard<std::mutex> guard(mutex_);
  if (const int32_t found = FindByPathLocked(name, folder); found >= 0 || !create) return found;
  return AddLocked(nullptr, name, folder);
}

int32_t SearchResultStore::add(std::string name, std::string folder) {
  std::lock_guard<std::mutex> guard(mutex_);
  return AddLocked(nullptr, std::move(name), std::move(folder));
}

int32_t SearchResultStore::attachView(const std::string& folder, const std::string& name, ViewKey view) {
  // Entries made for a view start with empty names, and an empty path must not match one of them.
  if (folder.empty() || name.empty()) return -1;
  std::lock_guard<std::mutex> guard(mutex_);
  const int32_t index = FindByPathLocked(name, folder);
  if (index >= 0) entries_[static_cast<size_t>(index)].owner = view;
  return index;
}

int32_t SearchResultStore::attachViewById(ResultId id, ViewKey view) {
  std::lock_guard<std::mutex> guard(mutex_);
  const int32_t index = FindResult(entries_, id);
  if (index >= 0) entries_[static_cast<size_t>(index)].owner = view;
  return index;
}

ResultId SearchResultStore::idAt(int32_t index) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return index >= 0 && static_cast<size_t>(index) < entries_.size() ? entries_[static_cast<size_t>(index)].id
                                                                      : kNoResultId;
}

int32_t SearchResultStore::indexOfId(ResultId id) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return FindResult(entries_, id);
}

int32_t SearchResultStore::indexOfView(ViewKey view) const {
  // Entries added by path have a null owner, so a null view would match the newest of them.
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
  // An entry already indexed sits under the hash of its old path, so the index is built again at
  // the next lookup.
  ResetIndexLocked();
}

void SearchResultStore::setInnerPlace(int32_t index, InnerPlace place) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
  entries_[static_cast<size_t>(index)].inner = std::move(place);
}

size_t SearchResultStore::appendHits(int32_t index, HitLines&& hits) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return 0;
  HitLines& target = entries_[static_cast<size_t>(index)].hits;
  // The old size is also the index of the first new hit. A bad index gives 0 too, and then hits is
  // left untouched.
  const size_t before = target.size();
  target.Append(std::move(hits));
  return before;
}

size_t SearchResultStore::appendHits(int32_t index, std::vector<LineHit>&& hits) {
  // The lines are packed before the lock is taken; the other overload takes it.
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
      // The spans are copied out, since the view into the block may go stale once the lock is
      // released.
      if (hit.text == text) return SpanList(hit.spans.begin(), hit.spans.end());
      // hit points into the block and must not be used after this.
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
    // The entry is left without hits, so a later pruneAndCount drops it.
    std::swap(released, entries_[static_cast<size_t>(index)].hits);
  }
}

void SearchResultStore::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.clear();
  ResetIndexLocked();
  skippedBinary_.store(0, std::memory_order_relaxed);
  examined_.store(0, std::memory_order_relaxed);
  archives_.store(0, std::memory_order_relaxed);
  members_.store(0, std::memory_order_relaxed);
}

HitCounts SearchResultStore::pruneAndCount() {
  std::lock_guard<std::mutex> guard(mutex_);
  HitCounts counts;
  // Lines of context alone do not keep an entry. Positions shift here, hence the index reset
  // below.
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
  // Copies all hit lines while holding the lock; read() avoids that. A bad index gives an entry
  // with kNoResultId.
  return entries_[static_cast<size_t>(index)];
}

}  // namespace qm
