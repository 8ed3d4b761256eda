/*
 * Keeps the top line and the horizontal offset of a view and turns scroll requests and caret moves
 * into window scrolling. Scroll-bar requests go straight to ScrollToLine or ScrollToColumn, while
 * EnsureVisible and EnsureVisibleCentred go through ScrollForEnsure, which also syncs sibling
 * panes. Font metrics, screen lines and screen columns are cached, with -1 for unknown, so a
 * change of font, window size or margin must reset what depends on it before the bars are
 * recalculated.
 */
#include "editor/view_model/view_scroller.h"

#include <algorithm>
#include <utility>

#include "editor/view_model/text_view_logic.h"
#include "editor/view_model/text_layout.h"

namespace qm {

void ViewScroller::Reset() {
  topLine_ = 0;
  offsetChar_ = 0;
  ForgetMetrics();
  verticalBarLocked_ = horizontalBarLocked_ = false;
}

void ViewScroller::ForgetMetrics() {
  lineHeight_ = charWidth_ = -1;
  screenLines_ = screenChars_ = -1;
}

void ViewScroller::SetViewFont() {
  ForgetMetrics();
  RecalcMarginWidth();  // the digits are as wide as the new font's characters
  if (!view_.HasWindow()) return;
  RecalcVerticalScrollBar();
  RecalcHorizontalScrollBar();
  view_.Sel().UpdateCaret();
  view_.Host().InvalidateAll(false);
}

void ViewScroller::ClientResized() {
  screenLines_ = screenChars_ = -1;
  RecalcVerticalScrollBar();
  RecalcHorizontalScrollBar();
}

void ViewScroller::MeasureFont() {
  FontMetrics metrics = view_.Host().MeasureFont();
  // At least 1, since both are used as divisors.
  lineHeight_ = std::max(1, metrics.lineHeight);
  charWidth_ = std::max(1, metrics.charWidth);
}

int32_t ViewScroller::ScreenLines() {
  if (screenLines_ < 0) screenLines_ = std::max(0, view_.Host().ClientSize().y / LineHeight());
  return screenLines_;
}

int32_t ViewScroller::ScreenColumns() {
  if (screenChars_ < 0) screenChars_ = std::max(0, (view_.Host().ClientSize().x - marginWidth_) / CharWidth());
  return screenChars_;
}

void ViewScroller::RecalcMarginWidth() {
  // With 250 lines and characters 8 wide this is 8 * 3 + 14 = 38.
  int32_t width = CharWidth() * DecimalDigits(view_.LineCount()) + 14;
  if (width == marginWidth_) return;
  marginWidth_ = width;
  // ScreenColumns subtracts the margin, so its cached count no longer holds.
  screenChars_ = -1;
  if (view_.HasWindow()) view_.Host().InvalidateAll(true);
}

void ViewScroller::ScrollToLine(int32_t top, bool track) {
  if (top == topLine_) return;
  int32_t dy = LineHeight() * (topLine_ - top);
  // Set before ScrollClient, which repaints the uncovered part at once and needs the new top line
  // for it.
  topLine_ = top;
  if (!view_.HasWindow()) return;
  ViewHost& host = view_.Host();
  ViewPoint size = host.ClientSize();
  host.ScrollClient(0, dy, {0, 0, size.x, size.y});
  if (track) host.SetScrollPosition(ScrollBar::Vertical, topLine_);
  view_.Sel().UpdateCaret();  // our caret is drawn by us: it does not move with the scrolled pixels
}

void ViewScroller::ScrollToColumn(int32_t offset, bool track) {
  if (offset == offsetChar_) return;
  int32_t dx = CharWidth() * (offsetChar_ - offset);
  offsetChar_ = offset;
  if (!view_.HasWindow()) return;
  ViewHost& host = view_.Host();
  ViewPoint size = host.ClientSize();
  // The clip starts right of the margin, so the margin stays put.
  host.ScrollClient(dx, 0, {marginWidth_, 0, size.x, size.y});
  if (track) host.SetScrollPosition(ScrollBar::Horizontal, offsetChar_);
  view_.Sel().UpdateCaret();
}

void ViewScroller::RecalcVerticalScrollBar() {
  if (!view_.HasWindow()) return;
  const int32_t count = view_.LineCount();
  const int32_t page = ScreenLines();
  // Once the whole text fits, the bar is disabled and could not bring back the lines above, so the
  // view returns to the top.
  if (page >= count && topLine_ > 0) {
    topLine_ = 0;
    view_.Host().InvalidateAll(false);
    view_.Sel().UpdateCaret();
  }
  view_.Host().SetScrollBar(ScrollBar::Vertical, {count - 1, page, topLine_, page < count});
}

void ViewScroller::RecalcHorizontalScrollBar() {
  if (!view_.HasWindow()) return;
  const int32_t widest = view_.Layout().WidestLine();
  const int32_t page = ScreenColumns();
  if (page >= widest && offsetChar_ > 0) {
    offsetChar_ = 0;
    view_.Host().InvalidateAll(false);
    view_.Sel().UpdateCaret();
  }
  view_.Host().SetScrollBar(ScrollBar::Horizontal, {std::max(0, widest - 1), page, offsetChar_, page < widest});
}

void ViewScroller::OnVerticalScroll(ScrollRequest request, int32_t trackPos) {
  int32_t top = topLine_;
  const int32_t page = ScreenLines();
  switch (request) {
    case ScrollRequest::LineUp: --top; break;
    case ScrollRequest::LineDown: ++top; break;
    case ScrollRequest::PageUp: top = top - page + 1; break;
    // One line of the old page stays in view: a page of 30 from top 0 goes to top 29.
    case ScrollRequest::PageDown: top = top + page - 1; break;
    case ScrollRequest::Top: top = 0; break;
    case ScrollRequest::Bottom: top = view_.LineCount() - page + 1; break;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack: top = trackPos; break;
    case ScrollRequest::EndScroll: return;
  }
  ScrollToLine(std::clamp(top, 0, view_.LineCount() - 1), true);
}

void ViewScroller::OnHorizontalScroll(ScrollRequest request, int32_t trackPos) {
  int32_t offset = offsetChar_;
  const int32_t page = ScreenColumns();
  const int32_t widest = view_.Layout().WidestLine();
  switch (request) {
    case ScrollRequest::LineUp: --offset; break;
    case ScrollRequest::LineDown: ++offset; break;
    case ScrollRequest::PageUp: offset = offset - page + 1; break;
    case ScrollRequest::PageDown: offset = offset + page - 1; break;
    case ScrollRequest::Top: offset = 0; break;
    case ScrollRequest::Bottom: offset = widest - page + 1; break;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack: offset = trackPos; break;
    case ScrollRequest::EndScroll: return;
  }
  ScrollToColumn(std::clamp(offset, 0, std::max(0, widest - 1)), true);
  view_.Sel().UpdateCaret();
}

void ViewScroller::ScrollForEnsure(int32_t top, int32_t offset) {
  if (scrollSuppressed_) return;
  top = std::clamp(top, 0, view_.LineCount() - 1);
  if (top != topLine_) {
    ScrollToLine(top, true);
    view_.SyncSiblingScroll(true);
  }
  offset = std::clamp(offset, 0, std::max(0, view_.Layout().WidestLine() - 1));
  if (offset != offsetChar_) {
    ScrollToColumn(offset, true);
    view_.Sel().UpdateCaret();
    view_.SyncSiblingScroll(false);
  }
}

void ViewScroller::EnsureVisible(TextPos pos) {
  const int32_t lines = ScreenLines();
  int32_t top = topLine_;
  if (pos.y >= top + lines) top = pos.y - lines + 1;
  if (pos.y < top) top = pos.y;
  const int32_t columns = ScreenColumns();
  const int32_t column = view_.Layout().DisplayColumn(pos.y, pos.x);
  int32_t offset = offsetChar_;
  // The right edge itself counts as visible: with 80 columns and offset 0, column 80 does not
  // scroll and column 81 moves the offset to 1.
  if (offset + columns < column) offset = column - columns;
  if (column < offset) offset = column;
  ScrollForEnsure(top, offset);
}

void ViewScroller::EnsureVisibleCentred(TextPos pos) {
  const int32_t lines = ScreenLines();
  int32_t top = topLine_;
  if (pos.y >= top + lines) {
    top = pos.y - lines / 2 + 1;
  } else if (pos.y < top) {
    top = pos.y - lines / 2;
  }
  const int32_t columns = ScreenColumns();
  const int32_t column = view_.Layout().DisplayColumn(pos.y, pos.x);
  int32_t offset = offsetChar_;
  if (offset + columns < column) offset = column - columns;
  if (column < offset) offset = column;
  ScrollForEnsure(top, offset);
}

void ViewScroller::InvalidateLines(int32_t first, int32_t last) {
  if (!view_.HasWindow()) return;
  const ViewPoint size = view_.Host().ClientSize();
  const int32_t height = LineHeight();
  ViewRect rect{0, 0, size.x, size.y};
  // -1 stands for everything from first down to the bottom of the window; otherwise last is
  // included.
  if (last == -1) {
    rect.top = std::max(0, (first - topLine_) * height);
  } else {
    if (last < first) std::swap(first, last);
    rect.top = std::max(0, (first - topLine_) * height);
    rect.bottom = std::min(size.y, (last - topLine_ + 1) * height);
  }
  if (rect.top < rect.bottom && rect.left < rect.right) view_.Host().Invalidate(rect);
}

}  // namespace qm
