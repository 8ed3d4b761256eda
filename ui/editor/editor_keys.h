// The editor's key table: the keys of every text view, and those only an edit view adds.
#pragma once

#include <Qt>
#include <vector>

class QKeyEvent;

namespace qm {

// The command a key of the editor's key table gives, 0 for none.
struct EditorKey {
  int key;
  Qt::KeyboardModifiers modifiers;
  int command;
};

// Caret movement, copy, select all, find, bookmarks and go to line.
const std::vector<EditorKey>& ViewKeys();
// Deleting, tabs, overtype, cut, paste, undo, redo and replace.
const std::vector<EditorKey>& EditKeys();
// The command of event's key and modifiers (Shift, Ctrl, Alt, Meta) in keys, 0 for none.
int CommandOfKeyIn(const std::vector<EditorKey>& keys, const QKeyEvent& event);

}  // namespace qm
