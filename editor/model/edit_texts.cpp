/*
 * Builds the undo and redo menu texts from two constant tables and the buffer's edit history. The
 * history position selects a record, its action code leads to a name, and the name fills the
 * placeholder in the menu text. Japanese names come from the buffer's ActionName, English ones
 * from the table here.
 */
#include "editor/model/edit_texts.h"

#include <iterator>

#include "editor/model/text_buffer.h"

namespace qm {

namespace {

// The order follows the action codes, not the ids: 8623 stands at index 9 because kActionDelete is
// 9.
constexpr EditText kEditTexts[] = {
    {8619, "不明", "Unknown"},
    {8620, "貼り付け", "Paste"},
    {8621, "選択の削除", "Delete Selection"},
    {8622, "切り取り", "Cut"},
    {8624, "入力", "Typing"},
    {8625, "バック スペース", "Backspace"},
    {8626, "インデント", "Indent"},
    {8627, "ドラッグ アンド ドロップ", "Drag And Drop"},
    {8628, "置換", "Replace"},
    {8623, "削除", "Delete"},
    {8629, "アート インデント", "Auto Indent"},
};  // indexed by EditAction

constexpr EditText kMenuTexts[] = {
    {IDS_UNDO_ACTION, "元に戻す(&U) %s\tCtrl+Z", "&Undo %s\tCtrl+Z"},
    {IDS_REDO_ACTION, "やり直し(&R) %s\tCtrl+Y", "&Redo %s\tCtrl+Y"},
    {IDS_UNDO, "元に戻す(&U)\tCtrl+Z", "&Undo\tCtrl+Z"},
    {IDS_REDO, "やり直し(&R)\tCtrl+Z", "&Redo\tCtrl+Z"},
};

std::string WithName(const EditText& text, UiLanguage language, const std::string& name) {
  std::string out = TextIn(text, language);
  const size_t at = out.find("%s");
  // Only the first placeholder is replaced; a "%s" inside the name stays as it is.
  if (at != std::string::npos) out.replace(at, 2, name);
  return out;
}

std::string NameOf(const CTextBuffer& buffer, int32_t recordIndex, UiLanguage language, bool undo) {
  std::string name;
  if (language == UiLanguage::Japanese) {
    // recordIndex plays no part here: the 0 makes the label functions start from the history's
    // current position.
    if (undo) UndoLabel(buffer, name, 0);
    else RedoLabel(buffer, name, 0);
  } else if (recordIndex >= 0) {
    if (const EditText* text = EditActionText(buffer.History().At(recordIndex).action)) name = text->english;
  }
  return name;
}

}  // namespace

const EditText* EditActionText(int32_t action) {
  if (action < 0 || action >= static_cast<int32_t>(std::size(kEditTexts))) return nullptr;
  return &kEditTexts[action];
}

const EditText* FindEditText(int32_t id) {
  for (const EditText& text : kEditTexts) {
    if (text.id == id) return &text;
  }
  for (const EditText& text : kMenuTexts) {
    if (text.id == id) return &text;
  }
  return nullptr;
}

const char* TextIn(const EditText& text, UiLanguage language) {
  return language == UiLanguage::Japanese ? text.japanese : text.english;
}

void UndoLabel(const CTextBuffer& buffer, std::string& out, int32_t at) {
  out.clear();
  const EditHistory& history = buffer.History();
  // With groups starting at records 0 and 3 and position 5, the search walks back from record 4 to
  // 3, whose action names the whole group. At position 0 it gives -1 and out stays empty.
  const int32_t start = history.GroupStartBefore(at == 0 ? history.Position() : at);
  if (start < 0 || !buffer.ActionName(history.At(start).action, out)) out.clear();
}

void RedoLabel(const CTextBuffer& buffer, std::string& out, int32_t at) {
  out.clear();
  const EditHistory& history = buffer.History();
  if (at == 0) at = history.Position();
  // A position equal to Count() has no record to redo, and At does no bounds check of its own.
  if (at < 0 || at >= history.Count() || !buffer.ActionName(history.At(at).action, out)) out.clear();
}

std::string UndoMenuText(const CTextBuffer& buffer, UiLanguage language) {
  if (!buffer.History().HasUndo()) return TextIn(*FindEditText(IDS_UNDO), language);
  const EditHistory& history = buffer.History();
  const int32_t start = history.GroupStartBefore(history.Position());
  return WithName(*FindEditText(IDS_UNDO_ACTION), language, NameOf(buffer, start, language, true));
}

std::string RedoMenuText(const CTextBuffer& buffer, UiLanguage language) {
  if (!buffer.History().HasRedo()) return TextIn(*FindEditText(IDS_REDO), language);
  return WithName(*FindEditText(IDS_REDO_ACTION), language,
                  NameOf(buffer, buffer.History().Position(), language, false));
}

}  // namespace qm
