// What only a window knows or can do, as the editor's view logic asks for it. The Qt view
// implements it; tests use a fake with fixed metrics. Points and rectangles are client pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

struct ViewPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ViewPoint&) const = default;
};

struct ViewRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const ViewRect&) const = default;
};

// The extent of "X" in the view's normal font.
struct FontMetrics {
  int32_t lineHeight = 1;
  int32_t charWidth = 1;
};

enum class ScrollBar { Vertical, Horizontal };

// Range 0 ... max, the page and the thumb position; a bar that is not needed is disabled (and
// still shown).
struct ScrollBarState {
  int32_t max = 0;
  int32_t page = 0;
  int32_t pos = 0;
  bool enabled = false;
  bool operator==(const ScrollBarState&) const = default;
};

// Scroll-bar requests, as the bars send them.
enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, Top, Bottom, ThumbPosition, ThumbTrack, EndScroll };

enum class CursorShape { Margin, Arrow, IBeam };

enum class DropEffect { None, Copy, Move };

// The effects a drag source allows, as bits.
using DropEffects = uint32_t;
inline constexpr DropEffects kDropCopy = 0x1;
inline constexpr DropEffects kDropMove = 0x2;

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
};

class ViewHost {
 public:
  virtual ~ViewHost() = default;

  virtual FontMetrics MeasureFont() = 0;
  virtual ViewPoint ClientSize() = 0;  // width in x, height in y

  // Repaint requests; nothing is erased unless asked.
  virtual void Invalidate(const ViewRect& rect) = 0;
  virtual void InvalidateAll(bool erase) = 0;
  // Moves the pixels inside clip by (dx, dy) and repaints what was uncovered at once.
  virtual void ScrollClient(int32_t dx, int32_t dy, const ViewRect& clip) = 0;
  virtual void SetScrollBar(ScrollBar bar, const ScrollBarState& state) = 0;
  virtual void SetScrollPosition(ScrollBar bar, int32_t pos) = 0;  // the thumb alone
  // Tells the other panes of a splitter (if any) to follow this view's top line or offset.
  virtual void SyncSiblingScroll(bool vertical) = 0;

  // The caret (2 pixels wide, one line high) and the grey drop caret of a drag over the view.
  virtual void PlaceCaret(bool visible, ViewPoint at) = 0;
  virtual void PlaceDropCaret(bool visible, ViewPoint at) = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;

  virtual void SetMouseCapture(bool captured) = 0;
  virtual void StartTimer(int32_t id, int32_t milliseconds) = 0;
  virtual void StopTimer(int32_t id) = 0;
  virtual bool IsMouseButtonDown() = 0;  // left or right, held right now

  // Plain text in the system code page.
  virtual bool ClipboardHasText() = 0;
  virtual bool GetClipboardText(std::string& text) = 0;
  virtual bool SetClipboardText(std::string_view text) = 0;
  // Runs the drag loop with text offered as plain text; the effect the target chose.
  virtual DropEffect RunDragLoop(std::string_view text, DropEffects allowed) = 0;

  // A message box with an OK button and the title "Quillmarsh"; the text is UTF-8.
  virtual void ShowMessage(std::string_view text) = 0;
};

// Stands in for the window while there is none: nothing is drawn, metrics are empty. A host
// that needs only a few of the calls derives from it.
class NullViewHost : public ViewHost {
 public:
  FontMetrics MeasureFont() override { return {}; }
  ViewPoint ClientSize() override { return {}; }
  void Invalidate(const ViewRect&) override {}
  void InvalidateAll(bool) override {}
  void ScrollClient(int32_t, int32_t, const ViewRect&) override {}
  void SetScrollBar(ScrollBar, const ScrollBarState&) override {}
  void SetScrollPosition(ScrollBar, int32_t) override {}
  void SyncSiblingScroll(bool) override {}
  void PlaceCaret(bool, ViewPoint) override {}
  void PlaceDropCaret(bool, ViewPoint) override {}
  void SetCursorShape(CursorShape) override {}
  void SetMouseCapture(bool) override {}
  void StartTimer(int32_t, int32_t) override {}
  void StopTimer(int32_t) override {}
  bool IsMouseButtonDown() override { return false; }
  bool ClipboardHasText() override { return false; }
  bool GetClipboardText(std::string&) override { return false; }
  bool SetClipboardText(std::string_view) override { return false; }
  DropEffect RunDragLoop(std::string_view, DropEffects) override { return DropEffect::None; }
  void ShowMessage(std::string_view) override {}
};

}  // namespace qm
