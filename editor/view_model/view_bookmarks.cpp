/*
 * Keeps bookmarks as line flags in the buffer and holds only one thing itself, whether a plain
 * bookmark exists. Toggling writes the flag on the caret's line; going to one searches the
 * buffer's flags and moves caret and view to the line found. Without a buffer the commands change
 * no flag.
 */
#include "editor/view_model/view_bookmarks.h"

#include "editor/view_model/text_view_logic.h"

namespace qm {

void ViewBookmarks::Recount() {
  CTextBuffer* buffer = view_.Buffer();
  exist_ = buffer != nullptr && FirstLineWithFlag(*buffer, kFlagBookmark) >= 0;
}

void ViewBookmarks::FlagsChanged(int32_t line) {
  // Only raises the answer: a flag cleared on this line says nothing about the others.
  if ((view_.LineFlags(line) & kFlagBookmark) != 0) exist_ = true;
}

void ViewBookmarks::ToggleNumberedBookmark(int32_t n) {
  CTextBuffer* buffer = view_.Buffer();
  // Comes before the checks, so typing is split into a new undo group even when nothing is
  // toggled.
  view_.EndTypingGroup();
  if (buffer == nullptr || buffer->LineCount() == 0 || n < 0 || n > 9) return;
  const uint32_t flag = NumberedBookmarkFlag(n);
  buffer->ChangeLineFlag(view_.Sel().Caret().y, flag, (view_.LineFlags(view_.Sel().Caret().y) & flag) == 0, true);
}

void ViewBookmarks::GoToMarkedLine(int32_t line) {
  const TextPos pos(0, line);
  // Caret, both selection ends and anchor meet at column 0, so no earlier selection survives the
  // jump.
  view_.Sel().SetCaret(pos);
  view_.Sel().SetSelection(pos, pos);
  view_.Sel().SetAnchor(pos);
  view_.Scroller().EnsureVisible(pos);
}

void ViewBookmarks::GoToNumberedBookmark(int32_t n) {
  CTextBuffer* buffer = view_.Buffer();
  if (buffer == nullptr || n < 0 || n > 9) return;
  int32_t line = LineWithSingleFlag(*buffer, NumberedBookmarkFlag(n));
  if (line >= 0) GoToMarkedLine(line);
}

void ViewBookmarks::ToggleBookmark() {
  CTextBuffer* buffer = view_.Buffer();
  view_.EndTypingGroup();
  if (buffer == nullptr || buffer->LineCount() == 0) return;
  buffer->ChangeLineFlag(view_.Sel().Caret().y, kFlagBookmark, (view_.LineFlags(view_.Sel().Caret().y) & kFlagBookmark) == 0, false);
  // Searched again because removing one bookmark may leave others.
  exist_ = FirstLineWithFlag(*buffer, kFlagBookmark) >= 0;
}

void ViewBookmarks::GoToNextBookmark() {
  CTextBuffer* buffer = view_.Buffer();
  if (buffer == nullptr || buffer->LineCount() == 0) return;
  int32_t line = NextMarkedLine(*buffer, view_.Sel().Caret().y);
  if (line >= 0) GoToMarkedLine(line);
}

void ViewBookmarks::GoToPreviousBookmark() {
  CTextBuffer* buffer = view_.Buffer();
  if (buffer == nullptr || buffer->LineCount() == 0) return;
  int32_t line = PreviousMarkedLine(*buffer, view_.Sel().Caret().y);
  if (line >= 0) GoToMarkedLine(line);
}

void ViewBookmarks::ClearAllBookmarks() {
  CTextBuffer* buffer = view_.Buffer();
  view_.EndTypingGroup();
  if (buffer == nullptr) return;
  const int32_t count = buffer->LineCount();
  for (int32_t line = 0; line < count; ++line) {
    // Lines without the flag are skipped, and a marked line's other flags stay.
    if ((buffer->LineFlags(line) & kFlagBookmark) != 0) buffer->ChangeLineFlag(line, kFlagBookmark, false, false);
  }
  exist_ = false;
}

void ViewBookmarks::GoToLine(int32_t number) {
  // The view counts at least one line, so number 1 passes even for an empty buffer; hence the
  // second check before the flag is set. Number 10 goes to index 9.
  if (number < 1 || number > view_.LineCount()) return;
  const TextPos pos(0, number - 1);
  view_.Sel().PutCaret(pos);
  // Later vertical moves then aim for column 0, not the column held before the jump.
  view_.Sel().SetIdealColumn(0);
  view_.EndTypingGroup();
  CTextBuffer* buffer = view_.Buffer();
  if (buffer != nullptr && buffer->LineCount() > 0) buffer->ChangeLineFlag(pos.y, kFlagHitLine, true, true);
  view_.Sel().UpdateCaret();
  view_.Scroller().EnsureVisibleCentred(pos);
}

}  // namespace qm
