// The texts of the edit actions: their names, and the undo and redo menu texts made with them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui_text.h"

namespace qm {

class CTextBuffer;

// One string resource of the editor: the Japanese text the user sees and the English one.
struct EditText {
  int32_t id;
  const char* japanese;  // UTF-8
  const char* english;
};

// Resource ids of the undo and redo menu texts ("%s" receives the action name).
enum EditTextId : int32_t {
  IDS_UNDO_ACTION = 8615,  // something can be undone
  IDS_REDO_ACTION = 8616,  // something can be redone
  IDS_UNDO = 8617,         // nothing to undo
  IDS_REDO = 8618,         // nothing to redo
};

// The name of an action code and its resource id; null for a code outside the table.
const EditText* EditActionText(int32_t action);
// A menu text resource or an action name resource by id; null if unknown.
const EditText* FindEditText(int32_t id);
const char* TextIn(const EditText& text, UiLanguage language);

// The name of the group ending just before at / starting at at (0: the current position), from
// the buffer's ActionName; "" if there is none or its action has no name.
void UndoLabel(const CTextBuffer& buffer, std::string& out, int32_t at);
void RedoLabel(const CTextBuffer& buffer, std::string& out, int32_t at);

// The undo / redo menu item texts for a buffer's current position: 8615 with UndoLabel when
// something can be undone, else 8617; 8616 with RedoLabel, else 8618. The action names come from
// the buffer's ActionName in Japanese, from the English table otherwise.
std::string UndoMenuText(const CTextBuffer& buffer, UiLanguage language = UiLanguage::Japanese);
std::string RedoMenuText(const CTextBuffer& buffer, UiLanguage language = UiLanguage::Japanese);

}  // namespace qm
