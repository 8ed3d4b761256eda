// The keyboard's caret movements of a text view: by characters, words, lines, pages and to the
// ends of the text, each plain or extending the selection, and scrolling by a line.
#pragma once

#include "editor/model/text_pos.h"

namespace qm {

class CTextViewLogic;

class CaretMoves {
 public:
  // Moves the caret and the selection of view.
  explicit CaretMoves(CTextViewLogic& view) : view_(view) {}

  void MoveLeft(bool select);
  void MoveRight(bool select);
  void MoveWordLeft(bool select);
  void MoveWordRight(bool select);
  void MoveUp(bool select);
  void MoveDown(bool select);
  void MovePageUp(bool select);
  void MovePageDown(bool select);
  void MoveLineHome(bool select);
  void MoveLineEnd(bool select);
  void MoveTextStart(bool select);
  void MoveTextEnd(bool select);
  void ScrollLineUp();
  void ScrollLineDown();

 private:
  // The common end of a move: the ideal column follows the caret (a vertical move keeps it),
  // the caret is scrolled into view, and the selection runs from the anchor (the caret itself
  // unless select) to the caret.
  void FinishMove(TextPos caret, bool select);
  void FinishVerticalMove(TextPos caret, bool select);
  // A move that does not extend a selection first puts the caret at its start or end.
  bool CollapseLeft(bool select, TextPos& caret) const;
  bool CollapseRight(bool select, TextPos& caret) const;

  CTextViewLogic& view_;
};

}  // namespace qm
