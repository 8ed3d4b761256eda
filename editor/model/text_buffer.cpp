// CTextBuffer's line store, its edits with undo and their replay, line flags and views; the file
// I/O is in text_buffer_file.cpp.
#include "editor/model/text_buffer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "editor/model/edit_texts.h"

namespace qm {

using detail::AppendToLine;
using detail::FreeLine;
using detail::MakeLine;
using detail::ReserveLine;

namespace {

// The text of an insertion ends at its first zero byte.
std::string_view UpToZero(std::string_view text) {
  const void* zero = std::memchr(text.data(), 0, text.size());
  return zero == nullptr ? text : text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
}

// Pieces of an inserted text: breaks at CR, CR LF counting as one; a lone LF stays in its piece.
void SplitAtCr(std::string_view text, std::vector<std::string_view>& pieces) {
  // Pieces are views into text, one more than there are breaks, so the list gets at least one even
  // for empty text. "a\r\nb\r" gives "a", "b" and an empty last piece, which becomes the new line
  // after the final CR.
  size_t start = 0;
  for (;;) {
    size_t cr = text.find('\r', start);
    if (cr == std::string_view::npos) break;
    pieces.push_back(text.substr(start, cr - start));
    start = cr + 1;
    // The bound matters when CR is the last byte: start then equals the size, which find and
    // substr still accept.
    if (start < text.size() && text[start] == '\n') ++start;
  }
  pieces.push_back(text.substr(start));
}

}  // namespace

void InsertAdjuster::AdjustPoint(TextPos& point) const {
  if (point.y < start_.y) return;
  if (point.y > start_.y) {
    point.y += end_.y - start_.y;
  } else if (point.x > start_.x) {
    point = TextPos(end_.x + (point.x - start_.x), point.y + (end_.y - start_.y));
  }
}

void RemoveAdjuster::AdjustPoint(TextPos& point) const {
  if (point.y < start_.y) return;
  if (point.y > end_.y) {
    point.y -= end_.y - start_.y;
  } else if (point.y == end_.y && point.x >= end_.x) {
    // Tested before the start line because both ends may share a line. Removing x 2 to 5 there
    // moves a point at 9 to 6; the start-line case would pull it back to 2.
    point = TextPos(start_.x + point.x - end_.x, start_.y);
  } else if (point.y == start_.y) {
    // The minimum covers both cases: a point before start keeps its x, one inside the range falls
    // back to start.
    point = TextPos(std::min(point.x, start_.x), start_.y);
  } else {
    point = start_;
  }
}

CTextBuffer::CTextBuffer() = default;

CTextBuffer::~CTextBuffer() { FreeLines(); }

bool CTextBuffer::ActionName(int32_t action, std::string& out) const {
  const EditText* text = EditActionText(action);
  if (text == nullptr) return false;
  out = text->japanese;
  return true;
}

void CTextBuffer::MarkModified(bool modified) { modified_ = modified; }

// --- lines ---

void CTextBuffer::FreeLines() {
  // Lines that are not owned point into loadBlocks_, so the blocks are let go last. A SharedLines
  // taken earlier holds its own references and keeps its blocks alive.
  for (size_t i = 0; i < lines_.size(); ++i) FreeLine(lines_[i]);
  lines_.clear();
  loadBlocks_.clear();
}

bool CTextBuffer::IsValidPos(int32_t line, int32_t x) const {
  // x may equal the length, the place after the last byte where text can be appended. The line is
  // tested first because LineLength needs a valid index.
  return line >= 0 && line < LineCount() && x >= 0 && x <= LineLength(line);
}

// --- content ---

bool CTextBuffer::StartEmpty(int32_t style) {
  Clear();
  // WriteText refuses a style without break bytes, so such a style becomes CR LF here.
  if (LineBreakBytes(style).empty()) style = kLineEndCrLf;
  lines_.push_back(MakeLine(nullptr, 0));
  lineEndStyle_ = style;
  encoding_ = TextEncoding::CodePage;
  initialised_ = true;
  readOnly_ = false;
  inexact_ = false;
  modified_ = false;
  history_.Reset();
  // Sent last, so that views reading the buffer from the callback find the new line, style and
  // flags in place.
  NotifyViews(nullptr, nullptr, HINT_RESET, -1);
  return true;
}

// Leaves no lines at all and notifies nobody: a caller that fills the buffer again has to send
// HINT_RESET itself. The modified and read-only flags keep their values.
void CTextBuffer::Clear() {
  FreeLines();
  history_.Clear();
  initialised_ = false;
}

std::shared_ptr<const SharedLines> CTextBuffer::ShareLines() const {
  auto shared = std::make_shared<SharedLines>();
  // Holding the blocks keeps the views of unedited lines valid even after the buffer drops them.
  shared->blocks = loadBlocks_;
  const size_t count = lines_.size();
  size_t editedBytes = 0;
  // The first pass only adds up the owned bytes, so that the reserve below is exact. The views in
  // lines point into this object's own edited string, so they depend on this very object staying
  // alive.
  for (size_t i = 0; i < count; ++i) {
    if (lines_[i].owned) editedBytes += static_cast<size_t>(lines_[i].length);
  }
  shared->edited.reserve(editedBytes);  // no reallocation below: the views into it stay valid
  shared->lines.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const TextLine& line = lines_[i];
    if (line.owned) {
      const size_t at = shared->edited.size();
      shared->edited.append(line.text, static_cast<size_t>(line.length));
      shared->lines.emplace_back(shared->edited.data() + at, static_cast<size_t>(line.length));
    } else {
      shared->lines.emplace_back(line.text, static_cast<size_t>(line.length));
    }
  }
  return shared;
}

// --- flags ---

void CTextBuffer::ChangeLineFlag(int32_t line, uint32_t flag, bool on, bool exclusive) {
  // Zero or several bits at once are ignored; the tests below treat the flag as one bit.
  if (std::popcount(flag) != 1) return;
  if (line == -1) {
    line = FirstLineWithFlag(*this, flag);
    if (line < 0) return;
    exclusive = false;
  }
  if (line < 0 || line >= LineCount()) return;
  TextLine& target = lines_[static_cast<size_t>(line)];
  const uint32_t flags = on ? (target.flags | flag) : (target.flags & ~flag);
  // Leaves before the exclusive step, so setting a flag the line already has touches no other line
  // and notifies no view. This is also where line -1 with on set ends, as the line found carries
  // the flag already.
  if (flags == target.flags) return;
  if (exclusive && on) {
    // The old carrier is cleared and announced before the new line is set, so its notification
    // does not show the flag on both lines.
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (static_cast<int32_t>(i) != line && (lines_[i].flags & flag) != 0) {
        lines_[i].flags &= ~flag;
        NotifyViews(nullptr, nullptr, kHintFlagsChanged, static_cast<int32_t>(i));
        break;
      }
    }
  }
  lines_[static_cast<size_t>(line)].flags = flags;
  NotifyViews(nullptr, nullptr, kHintFlagsChanged, line);
}

void CTextBuffer::CopyRange(int32_t startLine, int32_t startX, int32_t endLine, int32_t endX, std::string& out,
                            std::string_view lineBreak) const {
  out.clear();
  if (!IsValidPos(startLine, startX) || !IsValidPos(endLine, endX) ||
      TextPos(endX, endLine) < TextPos(startX, startLine)) {
    return;
  }
  // Whole lines are counted, which gives an upper bound. For "abc", "de", "fgh" from x 1 on the
  // first to x 2 on the last, 14 bytes are reserved and the 10 of "bc\r\nde\r\nfg" used.
  size_t size = 0;
  for (int32_t i = startLine; i <= endLine; ++i) size += static_cast<size_t>(LineLength(i)) + lineBreak.size();
  out.reserve(size);
  if (startLine == endLine) {
    out.append(LineView(startLine).substr(static_cast<size_t>(startX), static_cast<size_t>(endX - startX)));
    return;
  }
  out.append(LineView(startLine).substr(static_cast<size_t>(startX)));
  for (int32_t i = startLine + 1; i < endLine; ++i) {
    out.append(lineBreak);
    out.append(LineView(i));
  }
  out.append(lineBreak);
  out.append(LineView(endLine).substr(0, static_cast<size_t>(endX)));
}

// --- raw changes ---

void CTextBuffer::InsertPieces(int32_t line, int32_t x, const std::string_view* pieces, size_t count,
                               int32_t& endLine, int32_t& endX) {
  // Expects a valid position and at least one piece; RawInsert and RawInsertPieces notify the
  // views and set the modified flag afterwards. Inserting "X" and "Y" at x 2 of "hello" leaves
  // "heX" and "Yllo", with the end at x 1 of the second line.
  TextLine& first = lines_[static_cast<size_t>(line)];
  if (count == 1) {
    const int32_t n = static_cast<int32_t>(pieces[0].size());
    // Besides making room, this gives a loaded line memory of its own, since the shared load
    // blocks must not be written.
    ReserveLine(first, first.length + n);
    // The extra byte carries the terminator along, and memmove is needed because the ranges
    // overlap. For "abcd" with x 1 and n 2, the four bytes "bcd" and zero move from 1 to 3.
    std::memmove(first.text + x + n, first.text + x, static_cast<size_t>(first.length - x) + 1);
    std::memcpy(first.text + x, pieces[0].data(), static_cast<size_t>(n));
    first.length += n;
    endLine = line;
    endX = x + n;
    return;
  }
  // The last new line takes the last piece and the first line's tail; build it before the first
  // line is cut.
  const std::string_view tail(first.text + x, static_cast<size_t>(first.length - x));
  const std::string_view lastPiece = pieces[count - 1];
  std::vector<TextLine> added;
  added.reserve(count - 1);
  for (size_t i = 1; i + 1 < count; ++i) {
    added.push_back(MakeLine(pieces[i].data(), static_cast<int32_t>(pieces[i].size())));
  }
  TextLine last = MakeLine(lastPiece.data(), static_cast<int32_t>(lastPiece.size()));
  AppendToLine(last, tail.data(), static_cast<int32_t>(tail.size()));
  added.push_back(last);
  // No growth is asked for; the line must own its bytes before the zero is written into it. This
  // may move the text, so tail is not to be used from here on.
  ReserveLine(first, first.length);
  first.length = x;
  first.text[x] = '\0';
  AppendToLine(first, pieces[0].data(), static_cast<int32_t>(pieces[0].size()));
  // Inserting may move the entries of lines_, so first must not be used after this.
  lines_.insert(static_cast<size_t>(line) + 1, added.data(), added.size());
  endLine = line + static_cast<int32_t>(count) - 1;
  // The end of the inserted text, not of the line: the old tail follows it.
  endX = static_cast<int32_t>(lastPiece.size());
}

bool CTextBuffer::RawInsert(int32_t line, int32_t x, std::string_view text, int32_t& endLine, int32_t& endX,
                            TextBufferView* source) {
  if (readOnly_ || !IsValidPos(line, x)) return false;
  // Typing inserts no CR: one piece, and no list to allocate.
  std::vector<std::string_view> split;
  if (text.find('\r') != std::string_view::npos) SplitAtCr(text, split);
  const std::string_view* pieces = split.empty() ? &text : split.data();
  const size_t count = split.empty() ? 1 : split.size();
  // Summed in 64 bits so that the sizes cannot wrap before they are compared. With x 4 in a line
  // of 10 bytes, "ab\rc" gives a first line of 4 + 2 = 6 and a last one of 1 + 10 - 4 = 7.
  const int64_t firstLength = static_cast<int64_t>(x) + static_cast<int64_t>(pieces[0].size()) +
                              (count == 1 ? LineLength(line) - x : 0);
  const int64_t lastLength = static_cast<int64_t>(pieces[count - 1].size()) + LineLength(line) - x;
  if (firstLength > detail::kMaxLineLength || lastLength > detail::kMaxLineLength ||
      static_cast<int64_t>(LineCount()) + static_cast<int64_t>(count) > INT32_MAX) {
    return false;
  }
  InsertPieces(line, x, pieces, count, endLine, endX);
  const InsertAdjuster adjuster(TextPos(x, line), TextPos(endX, endLine));
  NotifyViews(source, &adjuster, endLine > line ? kHintLinesChanged : kHintLineChanged, line);
  if (!modified_) MarkModified(true);
  return true;
}

// Checks neither the position nor the read-only flag; UndoGroup does both first. Breaks are
// offsets into text: "ab\r\nc" with the break 2 gives "ab" and "c", while a CR at an offset not
// listed stays inside its piece.
void CTextBuffer::RawInsertPieces(int32_t line, int32_t x, std::string_view text,
                                  const std::vector<int32_t>& breaks, int32_t& endLine, int32_t& endX) {
  std::vector<std::string_view> pieces;
  size_t from = 0;
  for (int32_t at : breaks) {
    pieces.push_back(text.substr(from, static_cast<size_t>(at) - from));
    from = static_cast<size_t>(at) + 2;  // the joining CR LF
  }
  pieces.push_back(text.substr(std::min(from, text.size())));
  InsertPieces(line, x, pieces.data(), pieces.size(), endLine, endX);
  const InsertAdjuster adjuster(TextPos(x, line), TextPos(endX, endLine));
  NotifyViews(nullptr, &adjuster, endLine > line ? kHintLinesChanged : kHintLineChanged, line);
  if (!modified_) MarkModified(true);
}

bool CTextBuffer::RawRemove(int32_t startLine, int32_t startX, int32_t endLine, int32_t endX,
                            TextBufferView* source) {
  if (readOnly_ || !IsValidPos(startLine, startX) || !IsValidPos(endLine, endX) ||
      TextPos(endX, endLine) < TextPos(startX, startLine)) {
    return false;
  }
  TextLine& first = lines_[static_cast<size_t>(startLine)];
  // Even a removal writes to the line, so a loaded one needs its own memory first.
  ReserveLine(first, first.length);
  uint32_t hint = kHintLineChanged;
  if (startLine == endLine) {
    std::memmove(first.text + startX, first.text + endX, static_cast<size_t>(first.length - endX) + 1);
    first.length -= endX - startX;
  } else {
    // The order matters: the rest of the last line is copied into the first before that line is
    // freed, and the lines are freed before their entries leave lines_.
    const TextLine& last = lines_[static_cast<size_t>(endLine)];
    first.length = startX;
    first.text[startX] = '\0';
    AppendToLine(first, last.text + endX, last.length - endX);
    for (int32_t i = startLine + 1; i <= endLine; ++i) FreeLine(lines_[static_cast<size_t>(i)]);
    lines_.erase(static_cast<size_t>(startLine) + 1, static_cast<size_t>(endLine - startLine));
    hint = kHintLinesChanged;
  }
  const RemoveAdjuster adjuster(TextPos(startX, startLine), TextPos(endX, endLine));
  NotifyViews(source, &adjuster, hint, startLine);
  if (!modified_) MarkModified(true);
  return true;
}

// --- editing with undo ---

bool CTextBuffer::InsertAt(TextBufferView* view, int32_t line, int32_t x, std::string_view text, int32_t& endLine,
                           int32_t& endX, int32_t action) {
  // What the user inserts ends at its zero byte; undo and redo give lines back whole.
  return InsertWhole(view, line, x, UpToZero(text), endLine, endX, action);
}

bool CTextBuffer::InsertWhole(TextBufferView* view, int32_t line, int32_t x, std::string_view text, int32_t& endLine,
                              int32_t& endX, int32_t action) {
  if (!RawInsert(line, x, text, endLine, endX, view)) return false;
  // Inside a group opened by the caller the record just joins it, and closing is left to that
  // caller.
  const bool opened = !history_.GroupOpen();
  if (opened) OpenUndoGroup(false);
  history_.Record(true, TextPos(x, line), TextPos(endX, endLine), text, action);
  if (opened) CloseUndoGroup(view);
  return true;
}

bool CTextBuffer::RemoveRange(TextBufferView* view, int32_t startLine, int32_t startX, int32_t endLine,
                              int32_t endX, int32_t action) {
  // A reversed range passes this test, but CopyRange returns nothing for it and RawRemove refuses
  // it, so no record is made.
  if (readOnly_ || !IsValidPos(startLine, startX) || !IsValidPos(endLine, endX)) return false;
  std::string removed;
  CopyRange(startLine, startX, endLine, endX, removed);
  // Where the joining CR LFs stand, so that undo gives back lines that hold CR bytes unchanged.
  std::vector<int32_t> breaks;
  if (endLine > startLine) {
    breaks.reserve(static_cast<size_t>(endLine - startLine));
    // For "abc", "de", "f" removed from x 1 to the end, the text is "bc\r\nde\r\nf" and the breaks
    // are 2 and 2 + 2 + 2 = 6. They are measured here because the lines are gone after RawRemove.
    int64_t at = LineLength(startLine) - startX;
    for (int32_t i = startLine + 1; i <= endLine; ++i) {
      breaks.push_back(static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX)));
      at += 2 + LineLength(i);
    }
  }
  if (!RawRemove(startLine, startX, endLine, endX, view)) return false;
  const bool opened = !history_.GroupOpen();
  if (opened) OpenUndoGroup(false);
  history_.Record(false, TextPos(startX, startLine), TextPos(endX, endLine), removed, action, std::move(breaks));
  if (opened) CloseUndoGroup(view);
  return true;
}

// --- views ---

void CTextBuffer::AttachView(TextBufferView* view) {
  if (view != nullptr) views_.push_back(view);
}

void CTextBuffer::DetachView(TextBufferView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it != views_.end()) views_.erase(it);
}

void CTextBuffer::NotifyViews(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                              int32_t line) {
  // Views are reached by index and the size is read again at each step, so a view attached from a
  // callback is notified in the same round.
  for (size_t i = 0; i < views_.size(); ++i) views_[i]->OnBufferChanged(source, adjuster, hint, line);
}

// --- undo and redo ---

void CTextBuffer::OpenUndoGroup(bool merge) { history_.OpenGroup(merge); }

void CTextBuffer::CloseUndoGroup(TextBufferView* view) {
  // view is used below without a test of its own, so CloseGroup must return false when told there
  // is no view.
  if (history_.CloseGroup(view != nullptr)) {
    const EditRecord& last = history_.At(history_.Position() - 1);
    const int32_t action = last.action;
    const std::string text = last.text;  // the hook may edit and so add records
    view->AfterEditGroup(action, text);
  }
  history_.EndGroup();
}

// Replaying a record sets the modified flag like any edit. After save, one insertion and undo, the
// position is the saved one again, and this clears the flag.
void CTextBuffer::MarkModifiedByPosition() {
  if (modified_ && history_.AtSavedPosition()) {
    MarkModified(false);
  } else if (!modified_ && !history_.AtSavedPosition()) {
    MarkModified(true);
  }
}

// Replays records backwards, as the positions in a record fit the text as it stood right after
// that edit. The caret ends where the group's earliest record puts it, and is left alone when
// false is returned.
bool CTextBuffer::UndoGroup(TextPos& caret) {
  if (!history_.HasUndo() || readOnly_) return false;
  history_.EndTyping();
  do {
    const EditRecord& record = history_.StepBack();
    int32_t endLine = 0;
    int32_t endX = 0;
    if (record.IsInsert()) {
      RawRemove(record.start.y, record.start.x, record.end.y, record.end.x);
      caret = record.start;
    } else {
      // A removal within one line has no breaks, and one over several lines has one for each line
      // joined. A record whose count does not match is split at its CRs instead.
      if (record.end.y == record.start.y || record.breaks.size() == static_cast<size_t>(record.end.y - record.start.y)) {
        if (IsValidPos(record.start.y, record.start.x)) {
          RawInsertPieces(record.start.y, record.start.x, record.text, record.breaks, endLine, endX);
        }
      } else {
        RawInsert(record.start.y, record.start.x, record.text, endLine, endX);
      }
      caret = record.end;
    }
    if (record.StartsGroup()) break;
  } while (history_.Position() > 0);
  MarkModifiedByPosition();
  return true;
}

bool CTextBuffer::RedoGroup(TextPos& caret) {
  if (!history_.HasRedo() || readOnly_) return false;
  history_.EndTyping();
  do {
    // The flag sits on a group's first record, so the loop looks ahead at the next record and
    // stops before one that starts another group, whereas UndoGroup tests the record it has just
    // replayed.
    const EditRecord& record = history_.StepForward();
    int32_t endLine = 0;
    int32_t endX = 0;
    if (record.IsInsert()) {
      // The text splits at the same CRs as when first inserted, so it ends at record.end again and
      // the caret can be taken from there.
      RawInsert(record.start.y, record.start.x, record.text, endLine, endX);
      caret = record.end;
    } else {
      RawRemove(record.start.y, record.start.x, record.end.y, record.end.x);
      caret = record.start;
    }
  } while (history_.HasRedo() && !history_.At(history_.Position()).StartsGroup());
  MarkModifiedByPosition();
  return true;
}

}  // namespace qm
