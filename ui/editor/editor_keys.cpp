/*
 * Maps key presses to the editor's command ids through two fixed tables, one for keys that leave
 * the text alone and one for the editing keys. Each table is built on its first use and then
 * shared by reference for the rest of the program. CommandOfKeyIn scans whichever table it is
 * given, so the caller decides the order: CTextEditView asks the editing keys first and falls back
 * on its base class. A result of 0 means that no entry matched, so no command in a table may have
 * the id 0.
 */
#include "ui/editor/editor_keys.h"

#include <QKeyEvent>

#include "ui/commands/command_ids.h"

namespace qm {

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

// The keys of the editor's key table that every view has.
const std::vector<EditorKey>& ViewKeys() {
  static const std::vector<EditorKey> keys = [] {
    std::vector<EditorKey> table = {
        {Qt::Key_Left, kNone, ID_EDIT_CHAR_LEFT},          {Qt::Key_Left, kShift, ID_EDIT_EXT_CHAR_LEFT},
        {Qt::Key_Right, kNone, ID_EDIT_CHAR_RIGHT},        {Qt::Key_Right, kShift, ID_EDIT_EXT_CHAR_RIGHT},
        {Qt::Key_Left, kCtrl, ID_EDIT_WORD_LEFT},          {Qt::Key_Left, kCtrlShift, ID_EDIT_EXT_WORD_LEFT},
        {Qt::Key_Right, kCtrl, ID_EDIT_WORD_RIGHT},        {Qt::Key_Right, kCtrlShift, ID_EDIT_EXT_WORD_RIGHT},
        {Qt::Key_Up, kNone, ID_EDIT_LINE_UP},              {Qt::Key_Up, kShift, ID_EDIT_EXT_LINE_UP},
        {Qt::Key_Down, kNone, ID_EDIT_LINE_DOWN},          {Qt::Key_Down, kShift, ID_EDIT_EXT_LINE_DOWN},
        {Qt::Key_Up, kCtrl, ID_EDIT_SCROLL_UP},            {Qt::Key_Down, kCtrl, ID_EDIT_SCROLL_DOWN},
        {Qt::Key_PageUp, kNone, ID_EDIT_PAGE_UP},          {Qt::Key_PageUp, kShift, ID_EDIT_EXT_PAGE_UP},
        {Qt::Key_PageDown, kNone, ID_EDIT_PAGE_DOWN},      {Qt::Key_PageDown, kShift, ID_EDIT_EXT_PAGE_DOWN},
        {Qt::Key_End, kNone, ID_EDIT_LINE_END},            {Qt::Key_End, kShift, ID_EDIT_EXT_LINE_END},
        {Qt::Key_Home, kNone, ID_EDIT_HOME},               {Qt::Key_Home, kShift, ID_EDIT_EXT_HOME},
        {Qt::Key_Home, kCtrl, ID_EDIT_TEXT_BEGIN},         {Qt::Key_Home, kCtrlShift, ID_EDIT_EXT_TEXT_BEGIN},
        {Qt::Key_End, kCtrl, ID_EDIT_TEXT_END},            {Qt::Key_End, kCtrlShift, ID_EDIT_EXT_TEXT_END},
        {Qt::Key_C, kCtrl, ID_EDIT_COPY},                  {Qt::Key_Insert, kCtrl, ID_EDIT_COPY},
        {Qt::Key_A, kCtrl, ID_EDIT_SELECT_ALL},            {Qt::Key_F, kCtrl, ID_EDIT_FIND},
        {Qt::Key_F3, kNone, ID_EDIT_REPEAT},               {Qt::Key_F3, kShift, ID_EDIT_FIND_PREVIOUS},
        {Qt::Key_F2, kCtrl, ID_EDIT_TOGGLE_BOOKMARK},      {Qt::Key_F2, kNone, ID_EDIT_GOTO_NEXT_BOOKMARK},
        {Qt::Key_F2, kShift, ID_EDIT_GOTO_PREV_BOOKMARK},  {Qt::Key_F2, kCtrlShift, ID_EDIT_CLEAR_ALL_BOOKMARKS},
        {Qt::Key_G, kCtrl, ID_EDIT_GO_TO_LINE},
    };
    // Relies on Qt::Key_0 to Qt::Key_9 being consecutive, and on the ten ids of both bookmark
    // groups being so as well. With n = 3, Ctrl+3 gives ID_EDIT_TOGGLE_BOOKMARK0 + 3 and Alt+3
    // gives ID_EDIT_GO_BOOKMARK0 + 3.
    for (int n = 0; n <= 9; ++n) {
      table.push_back({Qt::Key_0 + n, kCtrl, ID_EDIT_TOGGLE_BOOKMARK0 + n});
      table.push_back({Qt::Key_0 + n, kAlt, ID_EDIT_GO_BOOKMARK0 + n});
    }
    return table;
  }();
  return keys;
}

const std::vector<EditorKey>& EditKeys() {
  // Qt usually reports Shift+Tab as Key_Backtab with Shift held, so that pair is listed beside
  // Key_Tab with Shift; both give the same command.
  static const std::vector<EditorKey> keys = {
      {Qt::Key_Delete, Qt::NoModifier, ID_EDIT_DELETE_FORWARD},
      {Qt::Key_Backspace, Qt::NoModifier, ID_EDIT_DELETE_BACK},
      {Qt::Key_Tab, Qt::NoModifier, ID_EDIT_TAB},
      {Qt::Key_Backtab, Qt::ShiftModifier, ID_EDIT_UNTAB},
      {Qt::Key_Tab, Qt::ShiftModifier, ID_EDIT_UNTAB},
      {Qt::Key_Insert, Qt::NoModifier, ID_EDIT_SWITCH_OVRMODE},
      {Qt::Key_X, Qt::ControlModifier, ID_EDIT_CUT},
      {Qt::Key_Delete, Qt::ShiftModifier, ID_EDIT_CUT},
      {Qt::Key_V, Qt::ControlModifier, ID_EDIT_PASTE},
      {Qt::Key_Insert, Qt::ShiftModifier, ID_EDIT_PASTE},
      {Qt::Key_Z, Qt::ControlModifier, ID_EDIT_UNDO},
      {Qt::Key_Backspace, Qt::AltModifier, ID_EDIT_UNDO},
      {Qt::Key_Y, Qt::ControlModifier, ID_EDIT_REDO},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, ID_EDIT_REDO},
      {Qt::Key_H, Qt::ControlModifier, ID_EDIT_REPLACE},
  };
  return keys;
}

int CommandOfKeyIn(const std::vector<EditorKey>& keys, const QKeyEvent& event) {
  // Drops modifiers outside these four, such as KeypadModifier, so that an arrow on the keypad
  // matches like any other. Meta is kept though no entry uses it, so Meta+Ctrl+C does not pass for
  // Ctrl+C.
  const Qt::KeyboardModifiers modifiers =
      event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  for (const EditorKey& key : keys) {
    // The modifiers must be equal, not just included: Ctrl+Shift+Z finds redo and not undo. The
    // first match wins, so a repeated pair would hide the later entry.
    if (key.key == event.key() && key.modifiers == modifiers) return key.command;
  }
  return 0;
}

}  // namespace qm
