/*
 * Turns keys, commands and drops into insertions and removals on the buffer, then places the caret
 * from the end position the insertion reports. Commands that need several edits wrap them in
 * OpenGroup and CloseGroup, which have to pair on every path out. Overtype mode adds state that
 * lives between calls, because a multi-byte character arrives one byte per TypeChar call. Changes
 * come back through OnBufferChanged, which moves the saved replace selection, and AfterEditGroup,
 * which adds the automatic indent.
 */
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
  // Ranges of valid UTF-8 lead bytes: 0xE3 gives 3, while a continuation byte or an invalid lead
  // such as 0xC0 counts as a character of its own.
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
  // A buffer without lines is refused as well, so the commands can rely on there being a caret
  // line to work on.
  return buffer_ != nullptr && buffer_->LineCount() > 0 && !buffer_->IsReadOnly();
}

void CTextEditViewLogic::OnBufferChanged(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                                         int32_t line) {
  CTextViewLogic::OnBufferChanged(source, adjuster, hint, line);
  // After a reset the old positions mean nothing in the new text, so the saved selection is
  // dropped instead of adjusted.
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
  const TextPos caret = sel_.Caret();
  // Only a line break typed in insert mode is indented, not a pasted one. The caret has to be on
  // the new line by now, since the line above it supplies the indent.
  if (!autoIndent_ || action != kActionTyping || text != "\r\n" || overtype_ || caret.y == 0) return;
  std::string_view above = LineText(caret.y - 1);
  size_t count = 0;
  while (count < above.size() && IsIndentByte(above[count])) ++count;
  // The leading blanks are copied byte for byte: a tab and two spaces above give a count of 3 and
  // the same three bytes here.
  if (count == 0) return;
  TextPos end;
  // No source view: this insertion does not come back here.
  if (Insert(caret, above.substr(0, count), kActionAutoIndent, end, false)) sel_.PlaceCaret(end);
}

bool CTextEditViewLogic::DeleteSelection() {
  if (sel_.IsSelectionEmpty()) return false;
  TextPos s, e;
  sel_.Selection(s, e);
  // The caret goes to the start first, a position that still exists once the range is gone.
  sel_.PlaceCaret(s);
  Remove(s, e, kActionDeleteSelection);
  return true;
}

void CTextEditViewLogic::KeepCaretOnCharacter() {
  const TextPos caret = sel_.Caret();
  const int32_t x = layout_.SnapToChar(caret.y, caret.x);
  if (x != caret.x) sel_.PlaceCaret(TextPos(x, caret.y));
}

void CTextEditViewLogic::TypeChar(unsigned char c) {
  if (host_->IsMouseButtonDown()) return;
  if (c == '\r') {
    overtypeTrailBytes_ = 0;
    // In overtype mode Enter only steps to the next line; on the last line there is none, so a
    // line break is inserted as usual.
    if (overtype_ && sel_.Caret().y < LineCount() - 1) {
      sel_.PlaceCaret(TextPos(0, sel_.Caret().y + 1));
      return;
    }
    OpenGroup(false);
    if (!IsEditable()) {
      // The group is already open here, so it has to be closed before leaving.
      CloseGroup();
      return;
    }
    DeleteSelection();
    TextPos end;
    if (Insert(sel_.Caret(), "\r\n", kActionTyping, end)) sel_.PlaceTypedCaret(end);
    CloseGroup();
    return;
  }
  // Control bytes are never inserted from here; Tab and Backspace have commands of their own.
  if (c < 32 || !IsEditable()) return;

  OpenGroup(c != ' ');
  TextPos pos = sel_.Caret();
  if (sel_.IsSelectionEmpty()) {
    if (overtype_) {
      // Overtype replaces whole characters: the first byte of a typed character removes the
      // character under the caret, its further bytes join it.
      if (overtypeTrailBytes_ > 0 && pos == overtypeNext_) {
        // A further byte of the same character. It counts only if the caret is still where the
        // previous byte left it; otherwise the byte is taken as the start of a new character.
        --overtypeTrailBytes_;
      } else {
        // In UTF-8 a first byte of 0xE3 sets 2 trailing bytes and removes the character at the
        // caret; the next two calls then remove nothing.
        overtypeTrailBytes_ = TypedCharBytes(c) - 1;
        // At the end of the line nothing is removed, so the line grows and its break survives.
        if (pos.x < LineLength(pos.y)) Remove(pos, TextPos(CharEndAt(LineText(pos.y), pos.x), pos.y), kActionTyping);
      }
    }
  } else {
    // The selection is what the typed character replaces, so no other character is removed, but
    // its trailing bytes still have to be expected.
    overtypeTrailBytes_ = overtype_ ? TypedCharBytes(c) - 1 : 0;
    DeleteSelection();
    pos = sel_.Caret();
  }
  const char byte = static_cast<char>(c);
  TextPos end;
  if (Insert(pos, std::string_view(&byte, 1), kActionTyping, end)) sel_.PlaceTypedCaret(end);
  overtypeNext_ = sel_.Caret();
  CloseGroup();
}

void CTextEditViewLogic::DeleteForward() {
  if (!IsEditable()) return;
  TextPos s, e;
  sel_.Selection(s, e);
  // Without a selection the range becomes the character after the caret or, at the end of a line,
  // the break, which joins the next line. At the end of the text there is nothing to delete.
  if (s == e) {
    const TextPos caret = sel_.Caret();
    s = caret;
    if (caret.x >= LineLength(caret.y)) {
      if (caret.y >= LineCount() - 1) return;
      e = TextPos(0, caret.y + 1);
    } else {
      e = TextPos(CharEndAt(LineText(caret.y), caret.x), caret.y);
    }
  }
  sel_.PlaceCaret(s);
  Remove(s, e, kActionDelete);
  KeepCaretOnCharacter();
}

void CTextEditViewLogic::DeleteBack() {
  if (!IsEditable()) return;
  if (!sel_.IsSelectionEmpty()) {
    // DeleteForward removes a selection the same way.
    DeleteForward();
    return;
  }
  const TextPos old = sel_.Caret();
  TextPos pos = sel_.Caret();
  if (pos.x > 0) {
    // Steps back by a whole character, which may be several bytes.
    pos.x = CharStartBefore(LineText(pos.y), pos.x);
  } else if (pos.y > 0) {
    // From column 0 the range is the line break before the caret, so its removal joins the two
    // lines.
    --pos.y;
    pos.x = LineLength(pos.y);
  }
  sel_.PlaceCaret(pos);
  // At the very start of the text neither branch moved pos, so there is nothing to remove.
  if (pos != old) Remove(pos, old, kActionBackspace);
  KeepCaretOnCharacter();
}

// Widens the selection to whole lines and returns the first and last. Callers use it only when the
// selection spans lines, which keeps lastLine from falling below firstLine.
void CTextEditViewLogic::SetBlockRange(int32_t& firstLine, int32_t& lastLine) {
  TextPos s, e;
  sel_.Selection(s, e);
  firstLine = s.y;
  lastLine = e.y;
  TextPos blockEnd = e;
  if (e.x == 0) {
    lastLine = e.y - 1;
    blockEnd = TextPos(0, e.y);
  } else {
    blockEnd = e.y < LineCount() - 1 ? TextPos(0, e.y + 1) : TextPos(LineLength(e.y), e.y);
  }
  const TextPos blockStart(0, firstLine);
  sel_.SetAnchor(blockStart);
  sel_.SetSelection(blockStart, blockEnd);
  sel_.SetCaret(blockEnd);
  scroller_.EnsureVisible(blockEnd);
}

void CTextEditViewLogic::IndentOrTab() {
  if (!IsEditable()) return;
  TextPos s, e;
  sel_.Selection(s, e);
  if (s.y != e.y) {
    OpenGroup(false);
    int32_t first, last;
    SetBlockRange(first, last);
    // Locked while the lines change, so that the bar is worked out once afterwards rather than for
    // each line.
    scroller_.LockHorizontalBar(true);
    TextPos end;
    for (int32_t line = first; line <= last; ++line) Insert(TextPos(0, line), "\t", kActionIndent, end);
    scroller_.LockHorizontalBar(false);
    scroller_.RecalcHorizontalScrollBar();
    CloseGroup();
    return;
  }
  const TextPos caret = sel_.Caret();
  const std::string_view text = LineText(caret.y);
  if (overtype_ && static_cast<size_t>(caret.x) < text.size()) {
    // Overtype: the caret only moves on to the next tab stop.
    int32_t column = layout_.DisplayColumn(caret.y, caret.x);
    // The next multiple of kTabSize past the column: with a size of 4, column 5 gives 8, and
    // column 8 gives 12, so the caret moves on even from a tab stop.
    const int32_t target = column + kTabSize - column % kTabSize;
    size_t pos = static_cast<size_t>(caret.x);
    while (pos < text.size() && column < target) {
      column += CellColumns(text, pos, column);
      bool tab = text[pos] == '\t';
      pos = static_cast<size_t>(CharEndAt(text, static_cast<int32_t>(pos)));
      // A tab in the text reaches its stop by itself, so the move ends after it.
      if (tab) break;
    }
    sel_.PlaceCaret(TextPos(static_cast<int32_t>(pos), caret.y));
    return;
  }
  OpenGroup(false);
  // Here a tab is inserted in place of any selection within the line, as one undo step.
  DeleteSelection();
  TextPos end;
  if (Insert(sel_.Caret(), "\t", kActionTyping, end)) sel_.PlaceTypedCaret(end);
  CloseGroup();
}

void CTextEditViewLogic::UnindentOrBackTab() {
  if (!IsEditable()) return;
  TextPos s, e;
  sel_.Selection(s, e);
  if (s.y != e.y) {
    OpenGroup(false);
    int32_t first, last;
    SetBlockRange(first, last);
    scroller_.LockHorizontalBar(true);
    for (int32_t line = first; line <= last; ++line) {
      std::string_view text = LineText(line);
      int32_t count = 0;
      // Takes at most one level of indent: up to kTabSize spaces, or fewer followed by one tab.
      // With a size of 4, five leading spaces lose four, and two spaces and a tab lose all three
      // bytes.
      while (count < kTabSize && static_cast<size_t>(count) < text.size() && text[static_cast<size_t>(count)] == ' ') {
        ++count;
      }
      if (count < kTabSize && static_cast<size_t>(count) < text.size() && text[static_cast<size_t>(count)] == '\t') {
        ++count;
      }
      // Lines without leading blanks are left unchanged.
      if (count > 0) Remove(TextPos(0, line), TextPos(count, line), kActionIndent);
    }
    scroller_.LockHorizontalBar(false);
    scroller_.RecalcHorizontalScrollBar();
    CloseGroup();
    return;
  }
  // Within one line only the caret moves, back to the previous tab stop; no text is removed.
  const TextPos caret = sel_.Caret();
  if (caret.x == 0) return;
  const int32_t column = layout_.DisplayColumn(caret.y, caret.x);
  int32_t target = kTabSize * (column / kTabSize);
  // A caret already on a stop goes one further back: with a size of 4, column 8 goes to 4 and
  // column 6 also to 4.
  if (target == column && target > 0) target -= kTabSize;
  const std::string_view text = LineText(caret.y);
  // Tabs and wide characters make columns differ from byte offsets, so the line is walked from its
  // start to find the byte at the target column.
  size_t pos = 0;
  int32_t at = 0;
  while (pos < text.size() && at < target) {
    const int32_t width = CellColumns(text, pos, at);
    // A wide character across the target: stop at its start, so the caret always moves left.
    if (at + width > target) break;
    at += width;
    pos = static_cast<size_t>(CharEndAt(text, static_cast<int32_t>(pos)));
  }
  sel_.PlaceCaret(TextPos(static_cast<int32_t>(pos), caret.y));
}

void CTextEditViewLogic::Cut() {
  if (!IsEditable() || sel_.IsSelectionEmpty()) return;
  TextPos s, e;
  sel_.Selection(s, e);
  std::string text;
  CopyRange(s, e, text);
  // The text leaves the document only once the clipboard holds it.
  if (!PutTextToClipboard(text)) return;
  sel_.PlaceCaret(s);
  Remove(s, e, kActionCut);
  KeepCaretOnCharacter();
}

void CTextEditViewLogic::Paste() {
  if (!IsEditable()) return;
  // Removing the selection and inserting the text share a group, so one undo brings the old text
  // back.
  OpenGroup(false);
  DeleteSelection();
  std::string text;
  TextPos end;
  if (GetTextFromClipboard(text) && !text.empty() && Insert(sel_.Caret(), text, kActionPaste, end)) sel_.PlaceCaret(end);
  KeepCaretOnCharacter();
  CloseGroup();
}

// The text goes in at the clicked point and the selected text is not deleted, unlike in Paste.
bool CTextEditViewLogic::PasteAt(std::string_view text, ViewPoint point) {
  if (!IsEditable()) return false;
  // The text ends at its first zero byte, as the clipboard's does.
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return false;
  const TextPos pos = layout_.ClientToText(point);
  OpenGroup(false);
  TextPos end;
  const bool inserted = Insert(pos, text, kActionPaste, end);
  if (inserted) sel_.PlaceCaret(end);
  KeepCaretOnCharacter();
  CloseGroup();
  return inserted;
}

bool CTextEditViewLogic::Undo() {
  if (!IsEditable() || !buffer_->History().HasUndo()) return false;
  TextPos caret;
  if (!buffer_->UndoGroup(caret)) return false;
  // The caret recorded with the group is clamped, so it always lands inside the text as it is now.
  sel_.PlaceCaret(layout_.ClampToText(caret));
  KeepCaretOnCharacter();
  return true;
}

bool CTextEditViewLogic::Redo() {
  if (!IsEditable() || !buffer_->History().HasRedo()) return false;
  TextPos caret;
  if (!buffer_->RedoGroup(caret)) return false;
  sel_.PlaceCaret(layout_.ClampToText(caret));
  KeepCaretOnCharacter();
  return true;
}

// Opens no group itself, so a caller that wants the deletion and the insertion undone together
// runs it inside EditAsOneStep.
bool CTextEditViewLogic::ReplaceSelection(std::string_view text) {
  if (!IsEditable() || sel_.IsSelectionEmpty()) return false;
  DeleteSelection();
  const TextPos start = sel_.Caret();
  // An empty text leaves end at start, so the selection collapses where the old text was.
  TextPos end = start;
  if (!text.empty()) Insert(start, text, kActionReplace, end);
  sel_.SetAnchor(end);
  sel_.SetSelection(start, end);
  sel_.SetCaret(end);
  scroller_.EnsureVisible(end);
  return true;
}

void CTextEditViewLogic::InsertComposedText(std::string_view text) {
  std::string bytes;
  for (char c : text) {
    // The cast matters: where char is signed, bytes from 0x80 up would be negative and every
    // non-ASCII character would be dropped.
    if (static_cast<unsigned char>(c) >= 32) bytes += c;  // no line breaks or controls
  }
  if (bytes.empty()) return;
  OpenGroup(false);
  if (!IsEditable()) {
    CloseGroup();
    return;
  }
  // Forgets a character still being typed byte by byte, so that the next typed byte starts a new
  // one.
  overtypeTrailBytes_ = 0;
  // DeleteSelection has to run first: it does its work in either mode, and its false result tells
  // that overtype should replace characters instead.
  if (!DeleteSelection() && overtype_) {
    const TextPos caret = sel_.Caret();
    const std::string_view line = LineText(caret.y);
    int32_t end = caret.x;
    // Passes one existing character for each new one, whatever their byte lengths, and stops at
    // the end of the line: three new characters before the last two replace just those two.
    for (size_t pos = 0; pos < bytes.size() && end < static_cast<int32_t>(line.size());
         pos += CharLength(bytes, pos)) {
      end = CharEndAt(line, end);
    }
    if (end > caret.x) Remove(caret, TextPos(end, caret.y), kActionTyping);
  }
  TextPos end;
  if (Insert(sel_.Caret(), bytes, kActionTyping, end)) sel_.PlaceCaret(end);
  KeepCaretOnCharacter();
  CloseGroup();
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

void CTextEditViewLogic::DragSourceFinished(DropEffect effect) {
  if (effect != DropEffect::Move) return;
  TextPos start, end;
  // The selection cannot be used here, because a drop into this same view has made the inserted
  // text the selection.
  sel_.DraggedRange(start, end);
  Remove(start, end, kActionDragDrop);
}

bool CTextEditViewLogic::DropText(std::string_view text, ViewPoint point) {
  const TextPos pos = layout_.ClientToText(point);
  // Text dropped onto itself only moves the caret; false tells the caller that nothing was
  // inserted.
  if (Mouse().IsDraggingOut() && sel_.IsInsideSelection(pos)) {
    sel_.PlaceCaret(pos);
    return false;
  }
  TextPos end;
  if (!Insert(pos, text, kActionDragDrop, end)) return false;
  // The last bytes dropped may join those that follow into one character, so the end is moved to a
  // character boundary before it is selected.
  end.x = layout_.SnapToChar(end.y, end.x);
  sel_.SetAnchor(pos);
  sel_.SetSelection(pos, end);
  sel_.SetCaret(end);
  scroller_.EnsureVisible(end);
  return true;
}

void CTextEditViewLogic::ShowDropIndicator(ViewPoint point) {
  // Called again for each step of a drag, so the flag makes sure the normal caret is hidden once
  // and later shown once.
  if (!dropIndicatorShown_) {
    sel_.HideCaretForDrop();
    dropIndicatorShown_ = true;
  }
  const TextPos pos = layout_.ClientToText(point);
  // The drop caret is hidden when its column is scrolled off to the left: at offset 10, a position
  // in column 7 is not shown.
  host_->PlaceDropCaret(layout_.DisplayColumn(pos.y, pos.x) >= scroller_.HorizontalOffset(), layout_.TextToClient(pos));
}

void CTextEditViewLogic::HideDropIndicator() {
  if (!dropIndicatorShown_) return;
  dropIndicatorShown_ = false;
  host_->PlaceDropCaret(false, {});
  sel_.ShowCaretAgain();
}

DropEffect CTextEditViewLogic::OnDragEnter(ViewPoint point, bool ctrl) {
  ShowDropIndicator(point);
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

DropEffect CTextEditViewLogic::OnDragOver(ViewPoint point, bool ctrl) {
  if (!IsEditable() || sel_.IsDragDropDisabled()) {
    // Takes down an indicator that OnDragEnter may already have put up.
    HideDropIndicator();
    return DropEffect::None;
  }
  ShowDropIndicator(point);
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

void CTextEditViewLogic::OnDragLeave() { HideDropIndicator(); }

bool CTextEditViewLogic::OnDrop(std::string_view text, ViewPoint point) {
  // Hidden before the checks, so that a refused drop also gets the normal caret back.
  HideDropIndicator();
  if (!IsEditable() || sel_.IsDragDropDisabled()) return false;
  return DropText(text, point);
}

DropEffect CTextEditViewLogic::OnDragScroll(ViewPoint point, bool ctrl) {
  const ViewPoint size = host_->ClientSize();
  const int32_t lastLine = LineCount() - 1;
  const int32_t widest = layout_.WidestLine();
  bool scrolled = false;
  // One step in one direction per call, tried in the order top, bottom, left, right. In the top
  // left corner the view scrolls up until the first line is reached, and only then left.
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
  // The text has moved under a resting pointer, so the indicator is placed again for the new
  // position.
  if (scrolled && dropIndicatorShown_) ShowDropIndicator(point);
  return ctrl ? DropEffect::Copy : DropEffect::Move;
}

// ---------------------------------------------------------------------------------------------
// The replace dialog's saved selection

void CTextEditViewLogic::SaveReplaceSelection() {
  // From here on OnBufferChanged moves both ends with each edit, until they are restored or the
  // buffer is reset.
  sel_.Selection(savedBegin_, savedEnd_);
  replaceSelectionSaved_ = true;
}

void CTextEditViewLogic::RestoreReplaceSelection() {
  if (!replaceSelectionSaved_) return;
  replaceSelectionSaved_ = false;
  // Clamped because SetSavedReplaceEnd stores whatever position it is given.
  sel_.SetSelection(layout_.ClampToText(savedBegin_), layout_.ClampToText(savedEnd_));
}

}  // namespace qm
