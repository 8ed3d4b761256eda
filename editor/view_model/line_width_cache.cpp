/*
 * Keeps one display width per line plus a histogram of them, so the widest line is known without a
 * pass over the text. Widths are filled in on demand, or taken over at once from a MeasuredWidths
 * built elsewhere. The counts_ histogram is valid only while counted_ is set, and from then on
 * Update has to be told of each change so that array, histogram and text stay in step.
 */
#include "editor/view_model/line_width_cache.h"

#include <algorithm>
#include <array>

#include "editor/model/text_buffer.h"
#include "editor/model/text_columns.h"
#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"

namespace qm {

void LineWidthCache::Clear() {
  widths_.clear();
  counts_.Clear();
  counted_ = false;
}

// Inserts -1 entries in blocks of at most 256 from one shared array: 600 lines go in as 256, 256
// and 88.
void LineWidthCache::InsertUnmeasured(size_t pos, size_t count) {
  static const std::array<int32_t, 256> kUnmeasured = [] {
    std::array<int32_t, 256> items;
    items.fill(-1);
    return items;
  }();
  widths_.reserve(widths_.size() + count);
  while (count > 0) {
    size_t n = std::min(count, kUnmeasured.size());
    widths_.insert(pos, kUnmeasured.data(), n);
    pos += n;
    count -= n;
  }
}

// A line count that differs from the cache makes every stored width doubtful, so all restart as
// unmeasured.
void LineWidthCache::EnsureSized() {
  size_t count = static_cast<size_t>(view_.LineCount());
  if (widths_.size() != count) {
    widths_.clear();
    InsertUnmeasured(0, count);
    counted_ = false;
  }
}

int32_t LineWidthCache::Width(int32_t line) {
  EnsureSized();
  if (line < 0 || static_cast<size_t>(line) >= widths_.size()) return 0;
  int32_t& width = widths_[static_cast<size_t>(line)];
  if (width < 0) width = DisplayWidth(view_.LineText(line), kTabSize);
  return width;
}

void LineWidthCache::Update(int32_t line, int32_t newCount) {
  if (widths_.empty()) return;  // nothing measured yet
  const int32_t oldCount = static_cast<int32_t>(widths_.size());
  const int32_t delta = newCount - oldCount;
  // The change reaches past the cached lines, so the cache cannot be patched and starts over
  // empty.
  if (line + std::max(0, -delta) >= oldCount) {
    widths_.clear();
    counted_ = false;
    return;
  }
  if (counted_) {
    for (int32_t i = line; i <= line + std::max(0, -delta); ++i) counts_.Remove(widths_[static_cast<size_t>(i)]);
  }
  if (delta > 0) InsertUnmeasured(static_cast<size_t>(line) + 1, static_cast<size_t>(delta));
  if (delta < 0) widths_.erase(static_cast<size_t>(line) + 1, static_cast<size_t>(-delta));
  for (int32_t i = line; i <= line + std::max(0, delta); ++i) {
    widths_[static_cast<size_t>(i)] = -1;
    if (counted_) counts_.Add(view_.LineDisplayWidth(i));
  }
}

MeasuredWidths MeasureLineWidths(const CTextBuffer& buffer) {
  MeasuredWidths measured;
  const int32_t count = buffer.LineCount();
  measured.widths.reserve(static_cast<size_t>(std::max(count, 1)));
  for (int32_t i = 0; i < count; ++i) measured.widths.push_back(DisplayWidth(buffer.LineView(i), kTabSize));
  // Matches the single line a view shows for an empty text; without it Adopt would refuse the
  // result.
  if (count == 0) measured.widths.push_back(0);
  for (const int32_t width : measured.widths) measured.counts.Add(width);
  return measured;
}

void LineWidthCache::Adopt(MeasuredWidths measured) {
  if (measured.widths.empty() || measured.widths.size() != static_cast<size_t>(view_.LineCount())) return;
  widths_.clear();
  widths_.insert(0, measured.widths.data(), measured.widths.size());
  counts_ = std::move(measured.counts);
  counted_ = true;
}

int32_t LineWidthCache::Widest() {
  // The full pass runs once; later calls read the maximum that Update maintains.
  if (!counted_) {
    EnsureSized();
    counts_.Clear();
    const int32_t count = static_cast<int32_t>(widths_.size());
    for (int32_t i = 0; i < count; ++i) counts_.Add(view_.LineDisplayWidth(i));
    counted_ = true;
  }
  return counts_.Max();
}

}  // namespace qm
