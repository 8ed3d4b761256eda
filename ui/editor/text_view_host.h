// The text view's window as its logic sees it: fonts measured, areas repainted and scrolled,
// the scroll bars, the caret, the pointer's shape, timers, the clipboard, dragging and messages,
// each done on the CTextView it belongs to.
#pragma once

#include <QString>
#include <Qt>
#include <functional>

#include "editor/view_model/view_host.h"

class QDrag;

namespace qm {

class CTextView;

// Runs a drag with the data and the allowed actions and answers the action the target took. The
// platform's drag loop by default; offscreen there is none, and the tests put theirs in.
using DragRunner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)>;
// The one the views' drags go through; empty for the platform's.
DragRunner& CurrentDragRunner();

// The exact bytes of a text dragged or copied from one of our views.
const QString& ViewBytesMime();

class TextViewHost final : public ViewHost {
 public:
  explicit TextViewHost(CTextView& view) : view_(view) {}

  FontMetrics MeasureFont() override;
  ViewPoint ClientSize() override;
  void Invalidate(const ViewRect& rect) override;
  void InvalidateAll(bool erase) override;
  void ScrollClient(int32_t dx, int32_t dy, const ViewRect& clip) override;
  void SetScrollBar(ScrollBar bar, const ScrollBarState& state) override;
  void SetScrollPosition(ScrollBar bar, int32_t pos) override;
  void SyncSiblingScroll(bool) override {}
  void PlaceCaret(bool visible, ViewPoint at) override;
  void PlaceDropCaret(bool visible, ViewPoint at) override;
  void SetCursorShape(CursorShape shape) override;
  void SetMouseCapture(bool) override {}  // the button's own grab holds the mouse
  void StartTimer(int32_t id, int32_t milliseconds) override;
  void StopTimer(int32_t id) override;
  bool IsMouseButtonDown() override;
  bool ClipboardHasText() override;
  bool GetClipboardText(std::string& text) override;
  bool SetClipboardText(std::string_view text) override;
  DropEffect RunDragLoop(std::string_view text, DropEffects allowed) override;
  void ShowMessage(std::string_view text) override;

 private:
  CTextView& view_;
};

}  // namespace qm
