#include "editor/view_model/text_edit_view_logic.h"

#include <algorithm>
#include <string>

#include "editor/model/edit_history.h"
#include "editor/view_model/text_layout.h"
#include "platform/codepage.h"

namespace qm {

namespace {

// Bytes of the character that a typed lead byte starts.
int32_t TypedCharBytes(unsigned char lead) {
  switch (SystemCodePage()) {
    case CodePage::Utf8:
      if (lead >= 0xC2 && lead <= 0xDF) return 2;
      if (lead >= 0xE0 && lead <= 0xEF) return 3;
      if (lead >= 0xF0 && lead <= 0xF4) return 4;
      return 1;
    case CodePage::ShiftJis:
      return IsShiftJisLead(lead) ? 2 : 1;
    case CodePage::Western:
      return 1;
  }
  return 1;
}

bool IsIndentByte(char byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

CTextEditViewLogic::CTextEditViewLogic(ViewHost* host) : CTextViewLogic(host) {}

void CTextEditViewLogic::ResetState() {
  overtype_ = false;
  autoIndent_ = true;
  overtypeTrailBytes_ = 0;
  CTextViewLogic::ResetState();
}

bool CTextEditViewLogic::IsEditable() const {
  return buffer_ != nullptr && buffer_->LineCount() > 0 && !buffer_->IsReadOnly();
}

void CTextEditViewLogic::OnBufferChanged(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                                         int32_t line) {
  CTextViewLogic::OnBufferChanged(source, adjuster, hint, line);
  if ((hint & HINT_RESET) != 0) {
    replaceSelectionSaved_ = false;
    return;
  }
  if (replaceSelectionSaved_) {
    Adjust(adjuster, savedBegin_);
    Adjust(adjuster, savedEnd_);
  }
}

void CTextEditViewLogic::AfterEditGroup(int32_t action, std::string_view text) {
  if (!autoIndent_ || action != kActionTyping || text != "\r\n" || overtype_ || caret_.y == 0) return;
  std::string_view above = LineText(caret_.y - 1);
  size_t count = 0;
  while (count < above.size() && IsIndentByte(above[count])) ++count;
  if (count == 0) return;
  TextPos end;
  // No source view: this insertion does not come back here.
  if (Insert(caret_, above.substr(0, count), kActionAutoIndent, end, false)) PlaceCaret(end);
}

bool CTextEditViewLogic::DeleteSelection() {
  if (IsSelectionEmpty()) return false;
  TextPos s, e;
  Selection(s, e);
  PlaceCaret(s);
  Remove(s, e, kActionDeleteSelection);
  return true;
}

void CTextEditViewLogic::PlaceTypedCaret(TextPos pos) {
  placingTypedCaret_ = true;
  PlaceCaret(pos);
  placingTypedCaret_ = false;
}

void CTextEditViewLogic::KeepCaretOnCharacter() {
  const int32_t x = SnapToChar(caret_.y, caret_.x);
  if (x != caret_.x) PlaceCaret(TextPos(x, caret_.y));
}

void CTextEditViewLogic::TypeChar(unsigned char c) {
  if (host_->IsMouseButtonDown()) return;
  if (c == '\r') {
    overtypeTrailBytes_ = 0;
    if (overtype_ && caret_.y < LineCount() - 1) {
      PlaceCaret(TextPos(0, caret_.y + 1));
      return;
    }
    OpenGroup(false);
    if (!IsEditable()) {
      CloseGroup();
      return;
    }
    DeleteSelection();
    TextPos end;
    if (Insert(caret_, "\r\n", kActionTyping, end)) PlaceTypedCaret(end);
    CloseGroup();
    return;
  }
  if (c < 32 || !IsEditable()) return;

  OpenGroup(c != ' ');
  TextPos pos = caret_;
  if (IsSelectionEmpty()) {
    if (overtype_) {
      // Overtype replaces whole characters: the first byte of a typed character removes the
      // character under the caret, its further bytes join it.
      if (overtypeTrailBytes_ > 0 && caret_ == overtypeNext_) {
        --overtypeTrailBytes_;
      } else {
        overtypeTrailBytes_ = TypedCharBytes(c) - 1;
        if (caret_.x < LineLength(caret_.y)) {
          Remove(caret_, TextPos(CharEndAt(LineText(caret_.y), caret_.x), caret_.y), kActionTyping);
        }
      }
    }
  } else {
    overtypeTrailBytes_ = overtype_ ? TypedCharBytes(c) - 1 : 0;
    DeleteSelection();
    pos = caret_;
  }
  const char byte = static_cast<char>(c);
  TextPos end;
  if (Insert(pos, std::string_view(&byte, 1), kActionTyping, end)) PlaceTypedCaret(end);
  overtypeNext_ = caret_;
  CloseGroup();
}

void CTextEditViewLogic::DeleteForward() {
  if (!IsEditable()) return;
  TextPos s, e;
  Selection(s, e);
  if (s == e) {
    s = caret_;
    if (caret_.x >= LineLength(caret_.y)) {
      if (caret_.y >= LineCount() - 1) return;
      e = TextPos(0, caret_.y + 1);
    } else {
      e = TextPos(CharEndAt(LineText(caret_.y), caret_.x), caret_.y);
    }
  }
  PlaceCaret(s);
  Remove(s, e, kActionDelete);
  KeepCaretOnCharacter();
}

void CTextEditViewLogic::DeleteBack() {
  if (!IsEditable()) return;
  if (!IsSelectionEmpty()) {
    DeleteForward();
    return;
  }
  const TextPos old = caret_;
  TextPos pos = caret_;
  if (pos.x > 0) {
    pos.x = CharStartBefore(LineText(pos.y), pos.x);
  } else if (pos.y > 0) {
    --pos.y;
    pos.x = LineLength(pos.y);
  }
  PlaceCaret(pos);
  if (pos != old) Remove(pos, old, kActionBackspace);
  KeepCaretOnCharacter();
}

void CTextEditViewLogic::SetBlockRange(int32_t& firstLine, int32_t& lastLine) {
  TextPos s, e;
  Selection(s, e);
  firstLine = s.y;
  lastLine = e.y;
  TextPos blockEnd = e;
  if (e.x == 0) {
    lastLine = e.y - 1;
    blockEnd = TextPos(0, e.y);
  } else {
    blockEnd = e.y < LineCount() - 1 ? TextPos(0, e.y + 1) : TextPos(LineLength(e.y), e.y);
  }
  anchor_ = TextPos(0, firstLine);
  SetSelection(anchor_, blockEnd);
  SetCaret(blockEnd);
  scroller_.EnsureVisible(blockEnd);
}

void CTextEditViewLogic::IndentOrTab() {
  if (!IsEditable()) return;
  TextPos s, e;
  Selection(s, e);
  if (s.y != e.y) {
    OpenGroup(false);
    int32_t first, last;
    SetBlockRange(first, last);
    scroller_.LockHorizontalBar(true);
    TextPos end;
    for (int32_t line = first; line <= last; ++line) Insert(TextPos(0, line), "\t", kActionIndent, end);
    scroller_.LockHorizontalBar(false);
    scroller_.RecalcHorizontalScrollBar();
    CloseGroup();
    return;
  }
  const std::string_view text = LineText(caret_.y);
  if (overtype_ && static_cast<size_t>(caret_.x) < text.size()) {
    // Overtype: the caret only moves on to the next tab stop.
    int32_t column = DisplayColumn(caret_.y, caret_.x);
    const int32_t target = column + kTabSize - column % kTabSize;
    size_t pos = static_cast<size_t>(caret_.x);
    while (pos < text.size() && column < target) {
      column += CellColumns(text, pos, column);
      bool tab = text[pos] == '\t';
      pos = static_cast<size_t>(CharEndAt(text, static_cast<int32_t>(pos)));
      if (tab) break;
    }
    PlaceCaret(TextPos(static_cast<int32_t>(pos), caret_.y));
    return;
  }
  OpenGroup(false);
  DeleteSelection();
  TextPos end;
  if (Insert(caret_, "\t", kActionTyping, end)) PlaceTypedCaret(end);
  CloseGroup();
}

void CTextEditViewLogic::UnindentOrBackTab() {
  if (!IsEditable()) return;
  TextPos s, e;
  Selection(s, e);
  if (s.y != e.y) {
    OpenGroup(false);
    int32_t first, last;
    SetBlockRange(first, last);
    scroller_.LockHorizontalBar(true);
    for (int32_t line = first; line <= last; ++line) {
      std::string_view text = LineText(line);
      int32_t count = 0;
      while (count < kTabSize && static_cast<size_t>(count) < text.size() && text[static_cast<size_t>(count)] == ' ') {
        ++count;
      }
      if (count < kTabSize && static_cast<size_t>(count) < text.size() && text[static_cast<size_t>(count)] == '\t') {
        ++count;
      }
      if (count > 0) Remove(TextPos(0, line), TextPos(count, line), kActionIndent);
    }
    scroller_.LockHorizontalBar(false);
    scroller_.RecalcHorizontalScrollBar();
    CloseGroup();
    return;
  }
  if (caret_.x == 0) return;
  const int32_t column = DisplayColumn(caret_.y, caret_.x);
  int32_t target = kTabSize * (column / kTabSize);
  if (target == column && target > 0) target -= kTabSize;
  const std::string_view text = LineText(caret_.y);
  size_t pos = 0;
  int32_t at = 0;
  while (pos < text.size() && at < target) {
    const int32_t width = CellColumns(text, pos, at);
    // A wide character across the target: stop at its start, so the caret always moves left.
    if (at + width > target) break;
    at += width;
    pos = static_cast<size_t>(CharEndAt(text, static_cast<int32_t>(pos)));
  }
  PlaceCaret(TextPos(static_cast<int32_t>(pos), caret_.y));
}

void CTextEditViewLogic::Cut() {
  if (!IsEditable() || IsSelectionEmpty()) return;
  TextPos s, e;
  Selection(s, e);
  std::string text;
  CopyRange(s, e, text);
  // The text leaves the document only once the clipboard holds it.
  if (!PutTextToClipboard(text)) return;
  PlaceCaret(s);
  Remove(s, e, kActionCut);
  KeepCaretOnCharacter();
}

void CTextEditViewLogic::Paste() {
  if (!IsEditable()) return;
  OpenGroup(false);
  DeleteSelection();
  std::string text;
  TextPos end;
  if (GetTextFromClipboard(text) && !text.empty() && Insert(caret_, text, kActionPaste, end)) PlaceCaret(end);
  KeepCaretOnCharacter();
  CloseGroup();
}

bool CTextEditViewLogic::PasteAt(std::string_view text, ViewPoint point) {
  if (!IsEditable()) return false;
  // The text ends at its first zero byte, as the clipboard's does.
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return false;
  const TextPos pos = ClientToText(point);
  OpenGroup(false);
  TextPos end;
  const bool inserted = Insert(pos, text, kActionPaste, end);
  if (inserted) PlaceCaret(end);
  KeepCaretOnCharacter();
  CloseGroup();
  return inserted;
}

bool CTextEditViewLogic::Undo() {
  if (!IsEditable() || !buffer_->History().HasUndo()) return false;
  TextPos caret;
  if (!buffer_->UndoGroup(caret)) return false;
  PlaceCaret(ClampToText(caret));
  KeepCaretOnCharacter();
  return true;
}

bool CTextEditViewLogic::Redo() {
  if (!IsEditable() || !buffer_->History().HasRedo()) return false;
  TextPos caret;
  if (!buffer_->RedoGroup(caret)) return false;
  PlaceCaret(ClampToText(caret));
  KeepCaretOnCharacter();
  return true;
}

bool CTextEditViewLogic::ReplaceSelection(std::string_view text) {
  if (!IsEditable() || IsSelectionEmpty()) return false;
  DeleteSelection();
  const TextPos start = caret_;
  TextPos end = start;
  if (!text.empty()) Insert(start, text, kActionReplace, end);
  anchor_ = end;
  SetSelection(start, end);
  SetCaret(end);
  scroller_.EnsureVisible(end);
  return true;
}

void CTextEditViewLogic::InsertComposedText(std::string_view text) {
  std::string bytes;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 32) bytes += c;  // no line breaks or controls
  }
  if (bytes.empty()) return;
  OpenGroup(false);
  if (!IsEditable()) {
    CloseGroup();
    return;
  }
  overtypeTrailBytes_ = 0;
  if (!DeleteSelection() && overtype_) {
    const std::string_view line = LineText(caret_.y);
    int32_t end = caret_.x;
    for (size_t pos = 0; pos < bytes.size() && end < static_cast<int32_t>(line.size());
         pos += CharLength(bytes, pos)) {
      end = CharEndAt(line, end);
    }
    if (end > caret_.x) Remove(caret_, TextPos(end, caret_.y), kActionTyping);
  }
  TextPos end;
  if (Insert(caret_, bytes, kActionTyping, end)) PlaceCaret(end);
  KeepCaretOnCharacter();
  CloseGroup();
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

void CTextEditViewLogic::DragSourceFinished(DropEffect effect) {
  if (effect == DropEffect::Move) Remove(dragStart_, dragEnd_, kActionDragDrop);
}

bool CTextEditViewLogic::DropText(std::string_view text, ViewPoint point) {
  const TextPos pos = ClientToText(point);
  if (Mouse().IsDraggingOut() && IsInsideSelection(pos)) {
    PlaceCaret(pos);
    return false;
  }
  TextPos end;
  if (!Insert(pos, text, kActionDragDrop, end)) return false;
  end.x = SnapToChar(end.y, end.x);
  anchor_ = pos;
  SetSelection(pos, end);
  SetCaret(end);
  scroller_.EnsureVisible(end);
  return true;
}

void CTextEditViewLogic::ShowDropIndicator(ViewPoint point) {
  if (!dropIndicatorShown_) {
    HideCaretForDrop();
    dropIndicatorShown_ = true;
  }
  const TextPos pos = ClientToText(point);
  host_->PlaceDropCaret(DisplayColumn(pos.y, pos.x) >= scroller_.HorizontalOffset(), TextToClient(pos));
}

void CTextEditViewLogic::HideDropIndicator() {
  if (!dropIndicatorShown_) return;
  dropIndicatorShown_ = false;
  host_->PlaceDropCaret(false, {});
  ShowCaretAgain();
}

DropEffect CTextEditViewLogic::OnDragEnter(ViewPoint point, bool ctrl) {
  ShowDropIndicator(point);
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

DropEffect CTextEditViewLogic::OnDragOver(ViewPoint point, bool ctrl) {
  if (!IsEditable() || IsDragDropDisabled()) {
    HideDropIndicator();
    return DropEffect::None;
  }
  ShowDropIndicator(point);
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

void CTextEditViewLogic::OnDragLeave() { HideDropIndicator(); }

bool CTextEditViewLogic::OnDrop(std::string_view text, ViewPoint point) {
  HideDropIndicator();
  if (!IsEditable() || IsDragDropDisabled()) return false;
  return DropText(text, point);
}

DropEffect CTextEditViewLogic::OnDragScroll(ViewPoint point, bool ctrl) {
  const ViewPoint size = host_->ClientSize();
  const int32_t lastLine = LineCount() - 1;
  const int32_t widest = WidestLine();
  bool scrolled = false;
  if (point.y < 5 && scroller_.TopLine() > 0) {
    scroller_.ScrollToLine(scroller_.TopLine() - 1, true);
    scrolled = true;
  } else if (point.y >= size.y - 5 && scroller_.TopLine() < lastLine) {
    scroller_.ScrollToLine(scroller_.TopLine() + 1, true);
    scrolled = true;
  } else if (point.x < scroller_.MarginWidth() + 5 && scroller_.HorizontalOffset() > 0) {
    scroller_.ScrollToColumn(scroller_.HorizontalOffset() - 1, true);
    scrolled = true;
  } else if (point.x >= size.x - 5 && scroller_.HorizontalOffset() < widest - 1) {
    scroller_.ScrollToColumn(scroller_.HorizontalOffset() + 1, true);
    scrolled = true;
  }
  if (scrolled && dropIndicatorShown_) ShowDropIndicator(point);
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

// ---------------------------------------------------------------------------------------------
// The replace dialog's saved selection

void CTextEditViewLogic::SaveReplaceSelection() {
  Selection(savedBegin_, savedEnd_);
  replaceSelectionSaved_ = true;
}

void CTextEditViewLogic::RestoreReplaceSelection() {
  if (!replaceSelectionSaved_) return;
  replaceSelectionSaved_ = false;
  SetSelection(ClampToText(savedBegin_), ClampToText(savedEnd_));
}

}  // namespace qm
