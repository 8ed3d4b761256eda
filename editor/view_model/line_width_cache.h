// The display width of every line, measured when first asked for, and the widest line, kept up
// to date by each change without a pass over all lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/model/page_block.h"
#include "editor/view_model/width_histogram.h"

namespace qm {

class CTextBuffer;
class CTextViewLogic;

// The widths of all lines of a text measured away from any view, e.g. on the thread that read
// the file, for a view of that text to take over (LineWidthCache::Adopt) instead of measuring
// them on the window's thread.
struct MeasuredWidths {
  std::vector<int32_t> widths;  // one per line a view shows (an empty text shows one)
  WidthHistogram counts;
};
// Reads only buffer: safe on any thread while nobody changes it.
MeasuredWidths MeasureLineWidths(const CTextBuffer& buffer);

class LineWidthCache {
 public:
  // Measures the lines of view (through its LineDisplayWidth, LineText and LineCount).
  explicit LineWidthCache(CTextViewLogic& view) : view_(view) {}

  void Clear();
  // The cached width of line, measured now if it is not known; 0 outside the text.
  int32_t Width(int32_t line);
  int32_t Widest();
  // The text from line on changed and the text now has newCount lines: the lines the change
  // touched are measured again, the rest of the cache moves with them.
  void Update(int32_t line, int32_t newCount);
  // Takes over widths measured for the text the view shows now; ignored when they do not fit it
  // (another line count), so that the lines are measured when asked for as before.
  void Adopt(MeasuredWidths measured);

 private:
  void EnsureSized();
  void InsertUnmeasured(size_t pos, size_t count);

  CTextViewLogic& view_;
  // Display widths per line (-1 not measured). Once every line is measured, the histogram
  // counts them and each change updates only the lines it touched.
  GapVector<int32_t> widths_;
  WidthHistogram counts_;
  bool counted_ = false;
};

}  // namespace qm
