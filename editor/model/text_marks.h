// Spans of a buffer's text that move with its edits, as a view keeps the matches of a search: an
// edit before a span moves it along, an edit that alters its text drops that span alone.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "editor/model/text_buffer.h"
#include "editor/model/text_pos.h"

namespace qm {

// One span on one line: start.y == end.y, start.x < end.x.
struct TextMark {
  TextPos start;
  TextPos end;
  bool operator==(const TextMark&) const = default;
};

// Attached to a buffer as one of its views, it follows every change.
class TextMarks final : public TextBufferView {
 public:
  // Marks in text order; empty or reversed spans and spans over a line end are left out.
  void Assign(std::vector<TextMark> marks);
  void Clear() { marks_.clear(); }
  bool empty() const { return marks_.empty(); }
  size_t size() const { return marks_.size(); }

  // Follows one change of the buffer.
  void Adjust(const PositionAdjuster& adjuster);

  // The marks of one line, in order.
  std::span<const TextMark> OnLine(int32_t line) const;

  // A new content (a load, a reload) leaves no mark standing.
  void OnBufferChanged(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                       int32_t line) override;
  void AfterEditGroup(int32_t, std::string_view) override {}

 private:
  std::vector<TextMark> marks_;  // in text order, never overlapping a line end
};

}  // namespace qm
