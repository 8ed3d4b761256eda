/*
 * Owns one malloc block, hands it on by move and can have its pages faulted in early.
 */
#include "editor/model/page_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace qm {

PageBlock::PageBlock(size_t size) {
  if (size == 0) return;
  data_ = static_cast<char*>(std::malloc(size));
  // size_ stays 0 when malloc fails, so Populate does nothing on such a block.
  if (data_ != nullptr) size_ = size;
}

PageBlock::~PageBlock() { std::free(data_); }

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void PageBlock::Populate(size_t offset, size_t length) const {
  if (data_ == nullptr || offset >= size_) return;
  if (length > size_ - offset) length = size_ - offset;
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  // The start is rounded up and the end down: with 4096-byte pages, 10000 bytes at address 65552
  // give 69632 to 73728, one page.
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data_ + offset) + page - 1) / page * page;
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data_ + offset + length)) / page * page;
  // Only whole pages that lie inside the block; the kernel fills them without touching their bytes.
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

}  // namespace qm
