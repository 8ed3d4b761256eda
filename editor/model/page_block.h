// Storage for the large arrays of a text buffer: the bytes of a loaded file and its line list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace qm {

// One malloc block that can be faulted in ahead of use (from another thread, while the owner
// writes elsewhere in it): a fresh 100 MB block otherwise costs 25 000 page faults in the thread
// that first writes it.
class PageBlock {
 public:
  PageBlock() = default;
  // An empty block (data() null) when the memory is not to be had.
  explicit PageBlock(size_t size);
  ~PageBlock();
  PageBlock(PageBlock&& other) noexcept { *this = std::move(other); }
  PageBlock& operator=(PageBlock&& other) noexcept;
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;

  char* data() const { return data_; }
  size_t size() const { return size_; }
  // Makes the whole pages of the range resident without changing a byte of them.
  void Populate(size_t offset, size_t length) const;

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};

// A sequence of trivially copyable items with a gap at the place of the last change, so that
// inserting or removing items next to where the previous change was costs the same at the start
// as at the end. Indexing is one comparison.
template <class T>
class GapVector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  size_t size() const { return capacity_ - GapLength(); }
  bool empty() const { return size() == 0; }
  T& operator[](size_t i) { return Items()[i < gapStart_ ? i : i + GapLength()]; }
  const T& operator[](size_t i) const { return Items()[i < gapStart_ ? i : i + GapLength()]; }

  void reserve(size_t count) {
    if (count > capacity_) Grow(count - size());
  }
  void push_back(const T& item) { insert(size(), &item, 1); }
  void insert(size_t pos, const T* items, size_t count) {
    if (GapLength() < count) Grow(count);
    MoveGap(pos);
    std::memcpy(static_cast<void*>(Items() + gapStart_), items, count * sizeof(T));
    gapStart_ += count;
  }
  void erase(size_t pos, size_t count) {
    MoveGap(pos);
    gapEnd_ += count;
  }
  // Faults in the room for items not yet added (see PageBlock::Populate).
  void PopulateSpare() const { block_.Populate(gapStart_ * sizeof(T), GapLength() * sizeof(T)); }
  void clear() {
    block_ = PageBlock();
    capacity_ = gapStart_ = gapEnd_ = 0;
  }

 private:
  T* Items() const { return reinterpret_cast<T*>(block_.data()); }
  size_t GapLength() const { return gapEnd_ - gapStart_; }

  void MoveGap(size_t pos) {
    T* items = Items();
    if (pos < gapStart_) {
      std::memmove(static_cast<void*>(items + pos + GapLength()), items + pos, (gapStart_ - pos) * sizeof(T));
      gapEnd_ -= gapStart_ - pos;
      gapStart_ = pos;
    } else if (pos > gapStart_) {
      std::memmove(static_cast<void*>(items + gapStart_), items + gapEnd_, (pos - gapStart_) * sizeof(T));
      gapEnd_ += pos - gapStart_;
      gapStart_ = pos;
    }
  }

  void Grow(size_t extra) {
    const size_t used = size();
    size_t capacity = capacity_ * 2;
    if (capacity < used + extra) capacity = used + extra;
    if (capacity < 16) capacity = 16;
    PageBlock block(capacity * sizeof(T));
    if (block.data() == nullptr) throw std::bad_alloc();
    T* items = reinterpret_cast<T*>(block.data());
    const size_t tail = capacity_ - gapEnd_;
    if (gapStart_ > 0) std::memcpy(static_cast<void*>(items), Items(), gapStart_ * sizeof(T));
    if (tail > 0) std::memcpy(static_cast<void*>(items + capacity - tail), Items() + gapEnd_, tail * sizeof(T));
    block_ = std::move(block);
    gapEnd_ = capacity - tail;
    capacity_ = capacity;
  }

  PageBlock block_;
  size_t capacity_ = 0;
  size_t gapStart_ = 0;
  size_t gapEnd_ = 0;
};

}  // namespace qm
