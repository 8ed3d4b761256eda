#include "editor/view_model/text_view_logic.h"

#include <algorithm>

#include "editor/model/text_columns.h"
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
  static constexpr uint32_t kIconMasks[] = {0x10000, 0x20000, 0x40000, 0x2,   0x4,     0x8,      0x10,     0x20,
                                            0x40,    0x80,    0x100,   0x200, 0x1,     0x80000,  0x100000, 0x200000};
  for (int32_t i = 0; i < 16; ++i) {
    if ((flags & kIconMasks[i]) != 0) return i;
  }
  return -1;
}

CTextViewLogic::CTextViewLogic(ViewHost* host)
    : host_(host != nullptr ? host : &NoWindow()), hasWindow_(host != nullptr), colours_(&DefaultColours()) {
  CTextViewLogic::ResetState();
}

CTextViewLogic::~CTextViewLogic() {
  if (buffer_ != nullptr) buffer_->DetachView(this);
}

void CTextViewLogic::SetHost(ViewHost* host) {
  host_ = host != nullptr ? host : &NoWindow();
  hasWindow_ = host != nullptr;
  scroller_.ForgetMetrics();
  scroller_.RecalcMarginWidth();
  UpdateCaret();
}

void CTextViewLogic::ChooseSyntax(std::string_view fileName) {
  painter_.ChooseSyntax(fileName);
  if (hasWindow_) host_->InvalidateAll(false);
}

void CTextViewLogic::SetColours(const EditorColours* colours) {
  colours_ = colours != nullptr ? colours : &DefaultColours();
  if (hasWindow_) host_->InvalidateAll(false);
}

// ---------------------------------------------------------------------------------------------
// Virtual operations

void CTextViewLogic::ResetState() {
  scroller_.Reset();
  idealColumn_ = -1;
  anchor_ = caret_ = selStart_ = selEnd_ = TextPos();
  painter_.Reset();
  widths_.Clear();
  mouse_.Reset();
  showInactiveSelection_ = false;
  bookmarks_.Forget();
  find_.Reset();
  printing_.Reset();
  if (hasWindow_) UpdateCaret();
}

void CTextViewLogic::PageHeaderText(int32_t, std::string& out) const { out = printing_.pageHeaderText(); }

void CTextViewLogic::PageFooterText(int32_t page, std::string& out) const {
  out = Format(UiText(QM_TRANSLATE_NOOP("QmText", "%d / %d ページ")).c_str(), page, printing_.pageCount());
}

void CTextViewLogic::SyncSiblingScroll(bool vertical) { host_->SyncSiblingScroll(vertical); }

void CTextViewLogic::FollowSiblingScroll(const CTextViewLogic& source, bool vertical) {
  if (vertical) {
    scroller_.ScrollToLine(std::clamp(source.Scroller().TopLine(), 0, LineCount() - 1), false);
  } else {
    scroller_.ScrollToColumn(std::max(0, source.Scroller().HorizontalOffset()), false);
  }
  UpdateCaret();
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

int32_t CTextViewLogic::LineDisplayWidth(int32_t line) { return widths_.Width(line); }

void CTextViewLogic::CopyRange(TextPos start, TextPos end, std::string& out) const {
  out.clear();
  if (buffer_ == nullptr || buffer_->LineCount() == 0) return;
  start = ClampToText(start);
  end = ClampToText(end);
  if (end < start) std::swap(start, end);
  buffer_->CopyRange(start.y, start.x, end.y, end.x, out);
}

bool CTextViewLogic::ClipboardHasText() { return host_->ClipboardHasText(); }

bool CTextViewLogic::PutTextToClipboard(std::string_view text) {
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
  if (IsSelectionEmpty()) return;
  Selection(dragStart_, dragEnd_);
  CopyRange(dragStart_, dragEnd_, out);
}

uint32_t CTextViewLogic::ColorOf(int32_t index) const { return colours_->ColourOf(index); }

LineColours CTextViewLogic::LineColorOverride(int32_t) const { return {}; }

// ---------------------------------------------------------------------------------------------
// Buffer

void CTextViewLogic::AttachBuffer(CTextBuffer* buffer, MeasuredWidths measured) {
  if (buffer_ != nullptr) buffer_->DetachView(this);
  buffer_ = nullptr;
  if (buffer == nullptr) buffer = FindBuffer();
  buffer_ = buffer;
  if (buffer_ != nullptr) buffer_->AttachView(this);
  ResetState();
  widths_.Adopt(std::move(measured));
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
  ResetState();
}

void CTextViewLogic::OnBufferChanged(TextBufferView*, const PositionAdjuster* adjuster, uint32_t hint,
                                     int32_t line) {
  if ((hint & HINT_FLAGS) == 0) painter_.ForgetLongLine();
  scroller_.RecalcMarginWidth();
  if ((hint & HINT_RESET) != 0) {
    ResetState();
    scroller_.RecalcVerticalScrollBar();
    scroller_.RecalcHorizontalScrollBar();
    return;
  }
  if (line < 0) line = 0;
  const int32_t count = LineCount();
  if ((hint & HINT_ONE_LINE) != 0) {
    if ((hint & HINT_FLAGS) != 0) bookmarks_.FlagsChanged(line);
    if ((hint & HINT_WIDTH) != 0) {
      painter_.LineChanged(line);
      widths_.Update(line, count);
    }
  } else {
    painter_.LinesChanged(count, line);
    widths_.Update(line, count);
  }
  scroller_.InvalidateLines(line, -1);

  if (adjuster != nullptr) {
    adjuster->AdjustPoint(caret_);
    adjuster->AdjustPoint(selStart_);
    adjuster->AdjustPoint(selEnd_);
    adjuster->AdjustPoint(anchor_);
    if (mouse_.IsDraggingOut()) {
      adjuster->AdjustPoint(dragStart_);
      adjuster->AdjustPoint(dragEnd_);
    }
    TextPos top(0, scroller_.TopLine());
    adjuster->AdjustPoint(top);
    scroller_.MoveTopLine(std::clamp(top.y, 0, count - 1));
    UpdateCaret();
  }
  if ((hint & HINT_LINECOUNT) != 0 && !scroller_.IsVerticalBarLocked()) scroller_.RecalcVerticalScrollBar();
  if ((hint & HINT_WIDTH) != 0 && !scroller_.IsHorizontalBarLocked()) scroller_.RecalcHorizontalScrollBar();
}

int32_t CTextViewLogic::WidestLine() { return widths_.Widest(); }

// ---------------------------------------------------------------------------------------------
// Metrics and layout

TextPos CTextViewLogic::ClientToText(ViewPoint point) {
  int32_t line = std::clamp(point.y / scroller_.LineHeight() + scroller_.TopLine(), 0, LineCount() - 1);
  int32_t column =
      std::max(0, (point.x - scroller_.MarginWidth()) / scroller_.CharWidth() + scroller_.HorizontalOffset());
  if (painter_.IsLongLine(line)) return TextPos(painter_.LongLineOffsetAtColumn(column), line);
  return TextPos(OffsetAtColumn(LineText(line), column), line);
}

ViewPoint CTextViewLogic::TextToClient(TextPos pos) {
  const int32_t column = DisplayColumn(pos.y, pos.x) - scroller_.HorizontalOffset();
  const int32_t row = pos.y - scroller_.TopLine();
  return {scroller_.CharWidth() * column + scroller_.MarginWidth(), scroller_.LineHeight() * row};
}

int32_t CTextViewLogic::DisplayColumn(int32_t line, int32_t x) const {
  if (painter_.IsLongLine(line)) return painter_.LongLineColumn(x);
  return qm::DisplayColumn(LineText(line), x, kTabSize);
}

int32_t CTextViewLogic::NearestOffset(int32_t line, int32_t column) const {
  return NearestOffsetOf(LineText(line), column);
}

int32_t CTextViewLogic::SnapToChar(int32_t line, int32_t x) const { return SnapToCharOf(LineText(line), x); }

TextPos CTextViewLogic::ClampToText(TextPos pos) const {
  pos.y = std::clamp(pos.y, 0, LineCount() - 1);
  pos.x = std::clamp(pos.x, 0, LineLength(pos.y));
  return pos;
}

TextPos CTextViewLogic::TextEnd() const {
  int32_t last = LineCount() - 1;
  return TextPos(LineLength(last), last);
}

// ---------------------------------------------------------------------------------------------
// Caret and selection

void CTextViewLogic::SetSelection(TextPos start, TextPos end) {
  if (start == selStart_) {
    if (end != selEnd_) scroller_.InvalidateLines(end.y, selEnd_.y);
  } else {
    scroller_.InvalidateLines(start.y, end.y);
    scroller_.InvalidateLines(selStart_.y, selEnd_.y);
  }
  selStart_ = start;
  selEnd_ = end;
}

void CTextViewLogic::Selection(TextPos& start, TextPos& end) const {
  start = std::min(selStart_, selEnd_);
  end = std::max(selStart_, selEnd_);
}

bool CTextViewLogic::IsInsideSelection(TextPos pos) const {
  TextPos s, e;
  Selection(s, e);
  if (pos.y < s.y || pos.y > e.y) return false;
  if (s.y < pos.y && pos.y < e.y) return true;
  if (s.y == e.y) return s.x <= pos.x && pos.x < e.x;
  if (pos.y == e.y) return pos.x < e.x;
  return pos.x >= s.x;
}

void CTextViewLogic::SetCaret(TextPos pos) {
  // Positions from outside (a search hit, a stored place) may be stale: keep the caret on the
  // text. It is not snapped: between the bytes of a character being typed it must stay put.
  pos = ClampToText(pos);
  caret_ = pos;
  idealColumn_ = DisplayColumn(pos.y, pos.x);
  UpdateCaret();
  if (!placingTypedCaret_) EndTypingGroup();
}

void CTextViewLogic::EndTypingGroup() {
  if (buffer_ != nullptr) buffer_->History().EndTyping();
}

void CTextViewLogic::UpdateCaret() {
  if (!hasWindow_) return;
  bool visible = focused_ && !caretHidden_ && DisplayColumn(caret_.y, caret_.x) >= scroller_.HorizontalOffset();
  host_->PlaceCaret(visible, TextToClient(caret_));
}

void CTextViewLogic::ShowCaretAgain() {
  caretHidden_ = false;
  UpdateCaret();
}

void CTextViewLogic::HideCaretForDrop() {
  caretHidden_ = true;
  UpdateCaret();
}

void CTextViewLogic::SetShowInactiveSelection(bool show) {
  if (show == showInactiveSelection_) return;
  showInactiveSelection_ = show;
  if (!IsSelectionEmpty()) scroller_.InvalidateLines(selStart_.y, selEnd_.y);
}

void CTextViewLogic::OnSetFocus() {
  focused_ = true;
  if (!IsSelectionEmpty()) scroller_.InvalidateLines(selStart_.y, selEnd_.y);
  UpdateCaret();
}

void CTextViewLogic::OnKillFocus() {
  focused_ = false;
  EndTypingGroup();  // what comes next may be typed in another view
  UpdateCaret();
  if (!IsSelectionEmpty()) scroller_.InvalidateLines(selStart_.y, selEnd_.y);
  if (mouse_.IsMouseSelecting()) mouse_.EndMouseSelection();
}

bool CTextViewLogic::CursorAt(ViewPoint point, CursorShape& shape) {
  if (point.x < scroller_.MarginWidth()) {
    shape = CursorShape::Margin;
    return true;
  }
  if (IsInsideSelection(ClientToText(point))) {
    if (dragDropDisabled_) return false;
    shape = CursorShape::Arrow;
    return true;
  }
  shape = CursorShape::IBeam;
  return true;
}

void CTextViewLogic::PlaceCaret(TextPos pos) {
  anchor_ = pos;
  SetSelection(pos, pos);
  SetCaret(pos);
  scroller_.EnsureVisible(pos);
}

// ---------------------------------------------------------------------------------------------
// Painting

MarginPaint CTextViewLogic::PaintMargin(int32_t line) const { return painter_.Margin(line); }

void CTextViewLogic::DrawLine(int32_t line, LinePaint& out) { painter_.Line(line, out); }

void CTextViewLogic::DrawLineColumns(int32_t line, int32_t firstColumn, int32_t lastColumn, LinePaint& out) {
  painter_.LineColumns(line, firstColumn, lastColumn, out);
}

}  // namespace qm
