/*
 * Wires a buffer, a host and the view's parts together. Calls from outside either read the buffer
 * through line accessors that check their range, or are handed to the part that keeps the state.
 * Changes come back through OnBufferChanged, which refreshes paint state and widths first, then
 * moves selection and scroll position, and recalculates the scroll bars last. ResetState puts all
 * the parts back to their start, so whatever must outlive a reset has to be set after it.
 */
#include "editor/view_model/text_view_logic.h"

#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "platform/text_util.h"
#include "platform/codepage.h"
#include "platform/ui_text.h"

namespace qm {

namespace {

NullViewHost& NoWindow() {
  static NullViewHost host;
  return host;
}

const EditorColours& DefaultColours() {
  static const EditorColours colours;
  return colours;
}

}  // namespace

int32_t MarginIconIndex(uint32_t flags) {
  // The order is the priority: a line with several flags gets the icon of the first mask that
  // matches. Flags 0x3 give 3, because 0x2 stands at index 3 and 0x1 only at index 12.
  static constexpr uint32_t kIconMasks[] = {0x10000, 0x20000, 0x40000, 0x2,   0x4,     0x8,      0x10,     0x20,
                                            0x40,    0x80,    0x100,   0x200, 0x1,     0x80000,  0x100000, 0x200000};
  for (int32_t i = 0; i < 16; ++i) {
    if ((flags & kIconMasks[i]) != 0) return i;
  }
  return -1;
}

CTextViewLogic::CTextViewLogic(ViewHost* host)
    : host_(host != nullptr ? host : &NoWindow()), hasWindow_(host != nullptr), colours_(&DefaultColours()) {
  // Named with its class because an override in a derived view can't run yet; the parts are
  // members, so they are built by now.
  CTextViewLogic::ResetState();
}

CTextViewLogic::~CTextViewLogic() {
  // The buffer would otherwise keep a pointer to a view that is gone.
  if (buffer_ != nullptr) buffer_->DetachView(this);
}

void CTextViewLogic::SetHost(ViewHost* host) {
  host_ = host != nullptr ? host : &NoWindow();
  hasWindow_ = host != nullptr;
  scroller_.ForgetMetrics();
  scroller_.RecalcMarginWidth();
  sel_.UpdateCaret();
}

void CTextViewLogic::ChooseSyntax(std::string_view fileName) {
  painter_.ChooseSyntax(fileName);
  if (hasWindow_) host_->InvalidateAll(false);
}

void CTextViewLogic::SetColours(const EditorColours* colours) {
  // Only the pointer is kept, so the caller's colours must outlive their use here; null goes back
  // to the defaults.
  colours_ = colours != nullptr ? colours : &DefaultColours();
  if (hasWindow_) host_->InvalidateAll(false);
}

// ---------------------------------------------------------------------------------------------
// Virtual operations

void CTextViewLogic::ResetState() {
  scroller_.Reset();
  sel_.Reset();
  painter_.Reset();
  layout_.Widths().Clear();
  mouse_.Reset();
  bookmarks_.Forget();
  find_.Reset();
  printing_.Reset();
  if (hasWindow_) sel_.UpdateCaret();
}

void CTextViewLogic::PageHeaderText(int32_t, std::string& out) const { out = printing_.pageHeaderText(); }

void CTextViewLogic::PageFooterText(int32_t page, std::string& out) const {
  // A translation has to keep both %d in this order, page first: page 3 of 12 fills in as "3 /
  // 12".
  out = Format(UiText(QM_TRANSLATE_NOOP("QmText", "%d / %d ページ")).c_str(), page, printing_.pageCount());
}

void CTextViewLogic::SyncSiblingScroll(bool vertical) { host_->SyncSiblingScroll(vertical); }

void CTextViewLogic::FollowSiblingScroll(const CTextViewLogic& source, bool vertical) {
  if (vertical) {
    // The source may show more lines than this view has. LineCount is at least 1, so the upper
    // bound never falls below 0.
    scroller_.ScrollToLine(std::clamp(source.Scroller().TopLine(), 0, LineCount() - 1), false);
  } else {
    scroller_.ScrollToColumn(std::max(0, source.Scroller().HorizontalOffset()), false);
  }
  sel_.UpdateCaret();
}

int32_t CTextViewLogic::LineCount() const {
  // A buffer that was never filled has no lines; the view still shows one empty line.
  return buffer_ != nullptr ? std::max(1, buffer_->LineCount()) : 1;
}

int32_t CTextViewLogic::LineLength(int32_t line) const {
  if (buffer_ == nullptr || line < 0 || line >= buffer_->LineCount()) return 0;
  return buffer_->LineLength(line);
}

std::string_view CTextViewLogic::LineText(int32_t line) const {
  if (buffer_ == nullptr || line < 0 || line >= buffer_->LineCount()) return {};
  return buffer_->LineView(line);
}

uint32_t CTextViewLogic::LineFlags(int32_t line) const {
  if (buffer_ == nullptr || line < 0 || line >= buffer_->LineCount()) return 0;
  return buffer_->LineFlags(line);
}

int32_t CTextViewLogic::LineDisplayWidth(int32_t line) { return layout_.Widths().Width(line); }

void CTextViewLogic::CopyRange(TextPos start, TextPos end, std::string& out) const {
  out.clear();
  if (buffer_ == nullptr || buffer_->LineCount() == 0) return;
  start = layout_.ClampToText(start);
  end = layout_.ClampToText(end);
  // The ends may come in either order, as when a selection was made backwards.
  if (end < start) std::swap(start, end);
  buffer_->CopyRange(start.y, start.x, end.y, end.x, out);
}

bool CTextViewLogic::ClipboardHasText() { return host_->ClipboardHasText(); }

bool CTextViewLogic::PutTextToClipboard(std::string_view text) {
  // Returns before the host is called, so empty text leaves the clipboard as it was.
  if (text.empty()) return false;
  return host_->SetClipboardText(text);
}

bool CTextViewLogic::GetTextFromClipboard(std::string& out) {
  out.clear();
  if (!host_->GetClipboardText(out)) return false;
  // The text ends at its first zero byte, as a plain-text clipboard block does.
  if (size_t zero = out.find('\0'); zero != std::string::npos) out.resize(zero);
  return true;
}

void CTextViewLogic::PrepareDragText(std::string& out) {
  out.clear();
  if (sel_.IsSelectionEmpty()) return;
  // The range is stored first and then read back, so the text copied is that of the kept range.
  sel_.KeepDraggedRange();
  TextPos start, end;
  sel_.DraggedRange(start, end);
  CopyRange(start, end, out);
}

uint32_t CTextViewLogic::ColorOf(int32_t index) const { return colours_->ColourOf(index); }

LineColours CTextViewLogic::LineColorOverride(int32_t) const { return {}; }

// ---------------------------------------------------------------------------------------------
// Buffer

void CTextViewLogic::AttachBuffer(CTextBuffer* buffer, MeasuredWidths measured) {
  // The old buffer is released before FindBuffer is asked for a replacement, which may also be
  // null. The reset comes before Adopt and Recount because it clears the widths and forgets the
  // bookmarks; run later, it would throw away both.
  if (buffer_ != nullptr) buffer_->DetachView(this);
  buffer_ = nullptr;
  if (buffer == nullptr) buffer = FindBuffer();
  buffer_ = buffer;
  if (buffer_ != nullptr) buffer_->AttachView(this);
  ResetState();
  layout_.Widths().Adopt(std::move(measured));
  // Another view of the same buffer may have set bookmarks already.
  bookmarks_.Recount();
  scroller_.RecalcMarginWidth();
  scroller_.RecalcVerticalScrollBar();
  scroller_.RecalcHorizontalScrollBar();
}

void CTextViewLogic::DetachBuffer() {
  if (buffer_ == nullptr) return;
  buffer_->DetachView(this);
  buffer_ = nullptr;
  // Runs with buffer_ already null, so the parts start again on a view without text.
  ResetState();
}

void CTextViewLogic::OnBufferChanged(TextBufferView*, const PositionAdjuster* adjuster, uint32_t hint,
                                     int32_t line) {
  if ((hint & HINT_FLAGS) == 0) painter_.ForgetLongLine();
  scroller_.RecalcMarginWidth();
  // After a reset no old position is worth adjusting, so the rest is skipped and both bars are
  // recalculated, locked or not.
  if ((hint & HINT_RESET) != 0) {
    ResetState();
    scroller_.RecalcVerticalScrollBar();
    scroller_.RecalcHorizontalScrollBar();
    return;
  }
  if (line < 0) line = 0;
  const int32_t count = LineCount();
  // A change within one line touches that line's caches only if its width hint is set; any other
  // change refreshes them from the line on.
  if ((hint & HINT_ONE_LINE) != 0) {
    if ((hint & HINT_FLAGS) != 0) bookmarks_.FlagsChanged(line);
    if ((hint & HINT_WIDTH) != 0) {
      painter_.LineChanged(line);
      layout_.Widths().Update(line, count);
    }
  } else {
    painter_.LinesChanged(count, line);
    layout_.Widths().Update(line, count);
  }
  scroller_.InvalidateLines(line, -1);

  if (adjuster != nullptr) {
    sel_.Adjust(*adjuster, mouse_.IsDraggingOut());
    TextPos top(0, scroller_.TopLine());
    adjuster->AdjustPoint(top);
    scroller_.MoveTopLine(std::clamp(top.y, 0, count - 1));
    sel_.UpdateCaret();
  }
  if ((hint & HINT_LINECOUNT) != 0 && !scroller_.IsVerticalBarLocked()) scroller_.RecalcVerticalScrollBar();
  if ((hint & HINT_WIDTH) != 0 && !scroller_.IsHorizontalBarLocked()) scroller_.RecalcHorizontalScrollBar();
}

void CTextViewLogic::EndTypingGroup() {
  if (buffer_ != nullptr) buffer_->History().EndTyping();
}

}  // namespace qm
