#include "editor/model/text_marks.h"

#include <algorithm>

namespace qm {

void TextMarks::Assign(std::vector<TextMark> marks) {
  std::erase_if(marks, [](const TextMark& mark) { return mark.start.y != mark.end.y || !(mark.start < mark.end); });
  std::stable_sort(marks.begin(), marks.end(),
                   [](const TextMark& a, const TextMark& b) { return a.start < b.start; });
  marks_ = std::move(marks);
}

void TextMarks::Adjust(const PositionAdjuster& adjuster) {
  // A change that leaves a mark's text alone moves it whole: its end goes where the change takes
  // it and its start keeps its distance (text typed right at its start goes before it). The
  // adjusters keep positions in order, so the marks stay sorted.
  size_t kept = 0;
  for (TextMark& mark : marks_) {
    if (adjuster.Alters(mark.start, mark.end)) continue;
    const int32_t length = mark.end.x - mark.start.x;
    adjuster.AdjustPoint(mark.end);
    mark.start = TextPos(mark.end.x - length, mark.end.y);
    marks_[kept++] = mark;
  }
  marks_.resize(kept);
}

void TextMarks::OnBufferChanged(TextBufferView*, const PositionAdjuster* adjuster, uint32_t hint, int32_t) {
  if ((hint & HINT_RESET) != 0) {
    Clear();
  } else if (adjuster != nullptr) {
    Adjust(*adjuster);
  }
}

std::span<const TextMark> TextMarks::OnLine(int32_t line) const {
  const auto first = std::lower_bound(marks_.begin(), marks_.end(), line,
                                      [](const TextMark& mark, int32_t y) { return mark.start.y < y; });
  auto last = first;
  while (last != marks_.end() && last->start.y == line) ++last;
  return {first, last};
}

}  // namespace qm
