// The results of the last search: one FileResult per examined file or document that has hits
// (every file in file-list mode), in order of first examination. One lock serialises every
// operation, so the worker fills the store from its own thread while the window reads it;
// callers hold ids (or indices for as long as no entry can go), never references into it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/matcher.h"

namespace qm {

// Identity of an editor view; used only as a key, never to reach the view.
using ViewKey = const void*;

// One hit line on its own (for building results by hand).
struct LineHit {
  int32_t line = 0;  // 0-based
  std::string text;  // without its line break
  SpanList spans;
};

// A hit line as its file keeps it; the views stay valid until the file's hits change.
struct LineHitView {
  int32_t line = 0;
  std::string_view text;
  std::span<const MatchSpan> spans;
};

// The hit lines of one file in one block of memory: 16 bytes a line to find it, then the spans
// of every line, then their texts one after another. No allocation of its own for any line, and
// one for a whole file when it is copied; the block grows by doubling while lines are added.
class HitLines {
 public:
  HitLines() = default;
  HitLines(const HitLines& other);  // a compact copy
  HitLines(HitLines&& other) noexcept { swap(other); }
  HitLines& operator=(const HitLines& other);
  HitLines& operator=(HitLines&& other) noexcept;
  ~HitLines();
  void swap(HitLines& other) noexcept;

  size_t size() const { return rowCount_; }
  bool empty() const { return rowCount_ == 0; }
  LineHitView operator[](size_t index) const;
  // Bytes of every line's text.
  size_t textBytes() const { return static_cast<size_t>(textSize_); }
  // What the lines take in memory, near enough.
  size_t memoryBytes() const {
    return static_cast<size_t>(textSize_) + rowCount_ * sizeof(Row) + spanCount_ * sizeof(MatchSpan) +
           (context_ ? context_->memoryBytes() : 0);
  }

  class Iterator {
   public:
    Iterator(const HitLines* lines, size_t index) : lines_(lines), index_(index) {}
    LineHitView operator*() const { return (*lines_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const HitLines* lines_;
    size_t index_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, rowCount_}; }

  void Add(int32_t line, std::string_view text, std::span<const MatchSpan> spans);
  void Add(const LineHit& hit) { Add(hit.line, hit.text, hit.spans); }
  // Appends the lines of other and leaves it empty (its block is taken when this has no lines).
  void Append(HitLines&& other);
  // A copy that takes no more room than its lines need.
  HitLines Compact() const { return HitLines(*this); }
  void Erase(size_t index);
  // Keeps the room for the next file.
  void clear() {
    rowCount_ = 0;
    spanCount_ = 0;
    textSize_ = 0;
    if (context_) context_->clear();
  }
  // The lines of context around the hits, when the search asked for them: in line order, no hit
  // line among them, no spans. They go wherever the hits go, and count as no hit. Null: none.
  const HitLines* context() const { return context_ && !context_->empty() ? context_.get() : nullptr; }
  HitLines& MutableContext() {
    if (!context_) context_ = std::make_unique<HitLines>();
    return *context_;
  }
  void Release();  // gives the room back

 private:
  struct Row {
    uint64_t textEnd;
    int32_t line;
    uint32_t spansEnd;
  };
  Row* rows() const { return reinterpret_cast<Row*>(block_); }
  MatchSpan* spans() const { return reinterpret_cast<MatchSpan*>(block_ + rowCap_ * sizeof(Row)); }
  char* text() const { return block_ + rowCap_ * sizeof(Row) + spanCap_ * sizeof(MatchSpan); }
  // Moves the lines into a block with room for that many rows, spans and text bytes.
  void Rebuild(size_t rowCap, size_t spanCap, uint64_t textCap);
  // Room for that many more, doubling what runs short.
  void Grow(size_t rows, size_t spans, size_t textBytes);

  char* block_ = nullptr;
  uint32_t rowCount_ = 0;
  uint32_t rowCap_ = 0;
  uint32_t spanCount_ = 0;
  uint32_t spanCap_ = 0;
  uint64_t textSize_ = 0;
  uint64_t textCap_ = 0;
  std::unique_ptr<HitLines> context_;
};

// Who a file result is: given when the store makes the entry and never again in the store's
// life (a clear() included), kept when pruning moves the entry. Ids grow in store order.
using ResultId = uint64_t;
inline constexpr ResultId kNoResultId = 0;

// Where inside a file the lines of a result were read: the names of the members of archives
// within archives, outermost first (none: the file itself), and whether they are the text of a
// document rather than its bytes. The result's name is then the place as shown,
// "logs.zip{2024/app.log}", which no path names.
struct InnerPlace {
  std::vector<std::string> members;
  bool document = false;
  bool inside() const { return document || !members.empty(); }
  bool operator==(const InnerPlace&) const = default;
};

struct FileResult {
  ViewKey owner = nullptr;
  std::string name;
  std::string folder;
  HitLines hits;
  ResultId id = kNoResultId;
  InnerPlace inner;
};

// The index of the entry with that id among entries (the store's, read under its lock), -1 when
// it is gone; hint, the index it had last, is tried first.
int32_t FindResult(const std::vector<FileResult>& entries, ResultId id, int32_t hint = -1);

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
  // Makes the view the owner of the entry with that id; its index, or -1 when it is gone.
  int32_t attachViewById(ResultId id, ViewKey view);
  int32_t indexOfView(ViewKey view) const;
  // The id of the entry at the index, kNoResultId for none; and back, -1 when it is gone.
  ResultId idAt(int32_t index) const;
  int32_t indexOfId(ResultId id) const;

  void setNameAndFolder(int32_t index, std::string name, std::string folder);
  void setInnerPlace(int32_t index, InnerPlace place);
  // Appends hits to an entry; returns how many it held before.
  size_t appendHits(int32_t index, HitLines&& hits);
  size_t appendHits(int32_t index, std::vector<LineHit>&& hits);

  // The spans of the view's hit on that line, when the hit's text still equals the line; a hit
  // whose text differs is dropped (the file changed since the search).
  std::optional<SpanList> spansForLine(ViewKey view, int32_t line, std::string_view text);

  // Frees the hit lines of an entry once a caller has no more use for them (the command-line
  // tool, after printing them); the entry stays.
  void releaseHits(int32_t index);

  // Files this search examined: every entry made, and the files counted here that got none
  // since they had nothing to keep. clear() resets the count; pruning leaves it.
  void countExamined(int32_t files = 1) { examined_.fetch_add(files, std::memory_order_relaxed); }
  int32_t examined() const { return examined_.load(std::memory_order_relaxed); }

  // Archives and compressed files this search read, and the members it searched in them (also
  // counted as examined); clear() resets the counts.
  void countArchive(int32_t members) {
    archives_.fetch_add(1, std::memory_order_relaxed);
    members_.fetch_add(members, std::memory_order_relaxed);
  }
  int32_t archives() const { return archives_.load(std::memory_order_relaxed); }
  int32_t members() const { return members_.load(std::memory_order_relaxed); }

  // Files of this search left out unread as binary; clear() resets the count.
  void countSkippedBinary() { skippedBinary_.fetch_add(1, std::memory_order_relaxed); }
  int32_t skippedBinary() const { return skippedBinary_.load(std::memory_order_relaxed); }

  // Removes every entry; the ids go on from where they were, so an old id finds nothing.
  void clear();
  // Drops the entries without hits and counts the rest and their hit lines; the others keep their ids.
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
  int32_t AddLocked(ViewKey owner, std::string name, std::string folder);

  mutable std::mutex mutex_;
  std::vector<FileResult> entries_;
  ResultId nextId_ = 1;
  // Entries by the hash of their folder and name (equal hashes are told apart by the texts), so
  // that a search over 100 000 files does not scan the whole store for every file.
  // Built on the first lookup after entries were added, so a search that never looks up pays
  // nothing for it.
  mutable std::unordered_multimap<size_t, int32_t> byPathHash_;
  mutable size_t indexed_ = 0;
  std::atomic<int32_t> skippedBinary_{0};
  std::atomic<int32_t> examined_{0};
  std::atomic<int32_t> archives_{0};
  std::atomic<int32_t> members_{0};
};

}  // namespace qm
