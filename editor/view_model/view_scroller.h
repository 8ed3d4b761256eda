// The scrolled place of a text view and what it is measured in: the top line and the horizontal
// offset, the font's line height and character width, the margin, the screen's lines and
// columns, the scroll bars, and keeping a position in view.
#pragma once

#include <cstdint>

#include "editor/model/text_pos.h"
#include "editor/view_model/view_host.h"

namespace qm {

class CTextViewLogic;

class ViewScroller {
 public:
  // Scrolls view's window (through its Host) over view's text.
  explicit ViewScroller(CTextViewLogic& view) : view_(view) {}

  // The text was replaced: back at the top left, bars unlocked, metrics measured again.
  void Reset();
  // Metrics and screen sizes are measured again when next asked for.
  void ForgetMetrics();
  // The window took a new font: metrics, screen sizes and the margin are measured again.
  void SetViewFont();
  void ClientResized();
  void RecalcMarginWidth();

  int32_t LineHeight() {
    if (lineHeight_ < 0) MeasureFont();
    return lineHeight_;
  }
  int32_t CharWidth() {
    if (charWidth_ < 0) MeasureFont();
    return charWidth_;
  }
  int32_t MarginWidth() const { return marginWidth_; }
  int32_t ScreenLines();
  int32_t ScreenColumns();
  int32_t TopLine() const { return topLine_; }
  int32_t HorizontalOffset() const { return offsetChar_; }
  // The top line as a buffer change moved it, nothing scrolled.
  void MoveTopLine(int32_t top) { topLine_ = top; }

  void EnsureVisible(TextPos pos);
  void EnsureVisibleCentred(TextPos pos);
  void ScrollToLine(int32_t top, bool track);
  void ScrollToColumn(int32_t offset, bool track);
  void OnVerticalScroll(ScrollRequest request, int32_t trackPos = 0);
  void OnHorizontalScroll(ScrollRequest request, int32_t trackPos = 0);
  void RecalcVerticalScrollBar();
  void RecalcHorizontalScrollBar();
  // While locked, a change of the text leaves the bar as it is (a block indent recalculates it
  // once at its end).
  void LockHorizontalBar(bool locked) { horizontalBarLocked_ = locked; }
  bool IsVerticalBarLocked() const { return verticalBarLocked_; }
  bool IsHorizontalBarLocked() const { return horizontalBarLocked_; }
  void InvalidateLines(int32_t first, int32_t last);
  // While set, keeping the caret in view scrolls nothing (a run of replacements scrolls once at
  // its end).
  void SuppressScrolling(bool suppress) { scrollSuppressed_ = suppress; }

 private:
  void MeasureFont();
  void ScrollForEnsure(int32_t top, int32_t offset);

  CTextViewLogic& view_;
  int32_t lineHeight_ = -1;
  int32_t charWidth_ = -1;
  int32_t marginWidth_ = 1;
  int32_t screenLines_ = -1;
  int32_t screenChars_ = -1;
  int32_t topLine_ = 0;
  int32_t offsetChar_ = 0;
  bool verticalBarLocked_ = false;
  bool horizontalBarLocked_ = false;
  bool scrollSuppressed_ = false;
};

}  // namespace qm
