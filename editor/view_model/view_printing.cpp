/*
 * Splits the view's text into printed pages by measuring the wrapped height of its lines. Paginate
 * sets up the print rectangle and records the first line of each page; PageLines, FooterBand and
 * HeaderBand then read that layout. The header and footer switches must be set before Paginate, as
 * they shrink the print rectangle.
 */
#include "editor/view_model/view_printing.h"

#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"

namespace qm {

PrintLayout ViewPrinting::Paginate(ViewRect pageRect, const PrintMargins& margins, PrintMeasure& measure) {
  PrintLayout layout;
  if (pageRect.right < pageRect.left) std::swap(pageRect.left, pageRect.right);
  if (pageRect.bottom < pageRect.top) std::swap(pageRect.top, pageRect.bottom);
  layout.pageRect = pageRect;
  layout.lineHeight = std::max(1, measure.LineHeight());
  // FooterBand and HeaderBand compute the same height, so they match the space taken off here.
  const int32_t band = layout.lineHeight + layout.lineHeight / 2;
  ViewRect& print = layout.printRect;
  print = pageRect;
  print.left += margins.left;
  print.top += margins.top;
  print.right -= margins.right;
  print.bottom -= margins.bottom;
  if (pageFooter_) print.bottom -= band;
  if (pageHeader_) print.top += band;
  const int32_t width = std::max(1, print.right - print.left);

  std::string expanded;
  auto heightOf = [&](int32_t line) {
    std::string_view text = view_.LineText(line);
    if (text.empty()) return layout.lineHeight;
    ExpandTabsInto(text, 0, expanded);
    return measure.WrappedHeight(expanded, width);
  };
  layout.pages.reserve(32);
  layout.pages.push_back(0);
  const int32_t count = view_.LineCount();
  int64_t y = print.top + static_cast<int64_t>(heightOf(0));
  for (int32_t line = 1; line < count; ++line) {
    const int32_t height = heightOf(line);
    y += height;
    if (y > print.bottom) {
      layout.pages.push_back(line);
      y = print.top + static_cast<int64_t>(height);
    }
  }
  pageCount_ = layout.PageCount();
  return layout;
}

void PrintLayout::PageLines(int32_t page, int32_t lineCount, int32_t& first, int32_t& end) const {
  first = end = 0;
  if (page < 1 || page > PageCount()) return;
  first = pages[static_cast<size_t>(page - 1)];
  // With pages {0, 3} and 5 lines, page 1 is [0, 3) and page 2 is [3, 5).
  end = page < PageCount() ? pages[static_cast<size_t>(page)] : lineCount;
}

ViewRect PrintLayout::FooterBand() const {
  const int32_t band = lineHeight + lineHeight / 2;
  return {printRect.left, printRect.bottom, printRect.right, printRect.bottom + band};
}

ViewRect PrintLayout::HeaderBand() const {
  const int32_t band = lineHeight + lineHeight / 2;
  return {printRect.left, printRect.top - band, printRect.right, printRect.top};
}

}  // namespace qm
