// The bookmarks of a text view: the numbered ones (Ctrl+0 ... Ctrl+9, Alt+0 ... Alt+9) and the
// plain ones (Ctrl+F2, F2, Shift+F2), kept as line flags of the buffer so that every view of it
// sees them; and going to a line by its number, which moves the hit line's mark there.
#pragma once

#include <cstdint>

namespace qm {

class CTextViewLogic;

class ViewBookmarks {
 public:
  // Sets the bookmarks on the caret's line of view and moves its caret to them.
  explicit ViewBookmarks(CTextViewLogic& view) : view_(view) {}

  void ToggleNumberedBookmark(int32_t n);
  void GoToNumberedBookmark(int32_t n);
  void ToggleBookmark();
  void GoToNextBookmark();
  void GoToPreviousBookmark();
  void ClearAllBookmarks();
  bool BookmarksExist() const { return exist_; }
  // number counts from 1; a number outside the text is ignored. The selection stays as it is.
  void GoToLine(int32_t number);

  // What the view tells: nothing is known, a buffer came (another view of it may have set some),
  // the flags of a line changed.
  void Forget() { exist_ = false; }
  void Recount();
  void FlagsChanged(int32_t line);

 private:
  void GoToMarkedLine(int32_t line);

  CTextViewLogic& view_;
  bool exist_ = false;
};

}  // namespace qm
