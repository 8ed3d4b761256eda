// A fake window with fixed metrics (8 x 16 pixels, 100 x 10 cells of text) and a buffer loaded
// from lines, for the view logic tests.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/model/text_buffer.h"
#include "editor/view_model/text_edit_view_logic.h"
#include "editor/view_model/view_host.h"

namespace qm {

class FakeHost final : public ViewHost {
 public:
  FontMetrics metrics{16, 8};
  ViewPoint size{830, 160};  // 10 rows; 100 columns right of a 30-pixel margin

  std::vector<ViewRect> invalidated;
  int erasedAll = 0;
  int repaintedAll = 0;
  std::vector<ViewPoint> scrolls;  // (dx, dy)
  ScrollBarState vertical, horizontal;
  bool caretVisible = false;
  ViewPoint caretAt;
  bool dropCaretVisible = false;
  bool captured = false;
  bool timerRunning = false;
  bool mouseDown = false;
  bool hasClipboard = false;
  bool clipboardFails = false;
  std::string clipboard;
  std::vector<std::string> messages;
  DropEffect dragAnswer = DropEffect::None;
  std::string dragged;
  DropEffects allowedEffects = 0;
  std::function<void()> duringDrag;

  FontMetrics MeasureFont() override { return metrics; }
  ViewPoint ClientSize() override { return size; }
  void Invalidate(const ViewRect& rect) override { invalidated.push_back(rect); }
  void InvalidateAll(bool erase) override { erase ? ++erasedAll : ++repaintedAll; }
  void ScrollClient(int32_t dx, int32_t dy, const ViewRect&) override { scrolls.push_back({dx, dy}); }
  void SetScrollBar(ScrollBar bar, const ScrollBarState& state) override {
    (bar == ScrollBar::Vertical ? vertical : horizontal) = state;
  }
  void SetScrollPosition(ScrollBar bar, int32_t pos) override {
    (bar == ScrollBar::Vertical ? vertical : horizontal).pos = pos;
  }
  void SyncSiblingScroll(bool) override {}
  void PlaceCaret(bool visible, ViewPoint at) override {
    caretVisible = visible;
    caretAt = at;
  }
  void PlaceDropCaret(bool visible, ViewPoint) override { dropCaretVisible = visible; }
  void SetCursorShape(CursorShape) override {}
  void SetMouseCapture(bool on) override { captured = on; }
  void StartTimer(int32_t, int32_t) override { timerRunning = true; }
  void StopTimer(int32_t) override { timerRunning = false; }
  bool IsMouseButtonDown() override { return mouseDown; }
  bool ClipboardHasText() override { return hasClipboard; }
  bool GetClipboardText(std::string& text) override {
    if (!hasClipboard) return false;
    text = clipboard;
    return true;
  }
  bool SetClipboardText(std::string_view text) override {
    if (clipboardFails) return false;
    clipboard.assign(text);
    hasClipboard = true;
    return true;
  }
  DropEffect RunDragLoop(std::string_view text, DropEffects allowed) override {
    allowedEffects = allowed;
    dragged.assign(text);
    if (duringDrag) duringDrag();
    return dragAnswer;
  }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
};

class ViewTest : public ::testing::Test {
 protected:
  // Loads the lines (joined by CR LF) as a file, so the history starts empty, and attaches a
  // focused view to them.
  void Load(const std::vector<std::string>& lines) {
    // Tests run as parallel processes: each needs a file of its own.
    std::string path = ::testing::TempDir() + "quillmarsh_view_test_" + std::to_string(getpid()) + ".txt";
    {
      std::ofstream file(path, std::ios::binary);
      for (size_t i = 0; i < lines.size(); ++i) file << (i ? "\r\n" : "") << lines[i];
    }
    ASSERT_TRUE(buffer.LoadText(path, kLineEndDetect));
    std::remove(path.c_str());
    view.AttachBuffer(&buffer);
    view.Sel().OnSetFocus();
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < buffer.LineCount(); ++i) lines.emplace_back(buffer.LineView(i));
    return lines;
  }

  // Client point of a cell's left edge (the hit test adds half a cell, so this hits the cell).
  ViewPoint Cell(int32_t column, int32_t row) const {
    return {view.Scroller().MarginWidth() + 8 * column, 16 * row + 4};
  }

  void Type(std::string_view text) {
    for (char c : text) view.TypeChar(static_cast<unsigned char>(c));
  }

  FakeHost host;
  CTextBuffer buffer;
  CTextEditViewLogic view{&host};
};

using LineList = std::vector<std::string>;

}  // namespace qm
