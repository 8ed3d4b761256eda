#include "editor/model/edit_history.h"

#include <iterator>

#include "editor/model/text_buffer.h"

namespace qm {

namespace {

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
  if (at != std::string::npos) out.replace(at, 2, name);
  return out;
}

std::string NameOf(const CTextBuffer& buffer, int32_t recordIndex, UiLanguage language, bool undo) {
  std::string name;
  if (language == UiLanguage::Japanese) {
    if (undo) buffer.UndoLabel(name, 0);
    else buffer.RedoLabel(name, 0);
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

std::string UndoMenuText(const CTextBuffer& buffer, UiLanguage language) {
  if (!buffer.HasUndo()) return TextIn(*FindEditText(IDS_UNDO), language);
  const EditHistory& history = buffer.History();
  const int32_t start = history.GroupStartBefore(history.Position());
  return WithName(*FindEditText(IDS_UNDO_ACTION), language, NameOf(buffer, start, language, true));
}

std::string RedoMenuText(const CTextBuffer& buffer, UiLanguage language) {
  if (!buffer.HasRedo()) return TextIn(*FindEditText(IDS_REDO), language);
  return WithName(*FindEditText(IDS_REDO_ACTION), language,
                  NameOf(buffer, buffer.History().Position(), language, false));
}

void EditHistory::Reset() {
  records_.clear();
  position_ = 0;
  savedPosition_ = 0;
  groupOpen_ = false;
  startNextGroup_ = false;
  takesTyping_ = false;
  growingAlone_ = false;
}

void EditHistory::OpenGroup(bool merge) {
  groupOpen_ = true;
  startNextGroup_ = position_ == 0 || !merge || !takesTyping_;
}

bool EditHistory::CloseGroup(bool withView) {
  const bool report = withView && position_ > 0;
  if (report) startNextGroup_ = true;
  return report;
}

void EditHistory::Record(bool insert, TextPos start, TextPos end, std::string_view text, int32_t action,
                         std::vector<int32_t> breaks) {
  if (position_ < Count()) {
    // The saved state lies among the records no longer reachable: no position matches it again.
    if (savedPosition_ > position_) savedPosition_ = -1;
    records_.erase(records_.begin() + position_, records_.end());
    growingAlone_ = false;
  }
  if (Count() >= kLimit && (startNextGroup_ || !growingAlone_)) {
    size_t drop = 1;
    while (drop < records_.size() && !records_[drop].StartsGroup()) ++drop;
    if (drop == records_.size() && !startNextGroup_) {
      // The only group left is the one this record continues: it stays whole however long it
      // grows, so one command is one step whatever its size.
      growingAlone_ = true;
    } else {
      records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(drop));
      if (savedPosition_ >= 0) savedPosition_ -= static_cast<int32_t>(drop);
    }
  }
  EditRecord record;
  record.flags = insert ? uint32_t{kRecordInsert} : 0u;
  if (startNextGroup_) {
    startNextGroup_ = false;
    growingAlone_ = false;
    record.flags |= kRecordGroupStart;
  }
  record.start = start;
  record.end = end;
  record.action = action;
  record.text.assign(text);
  record.breaks = std::move(breaks);
  records_.push_back(std::move(record));
  position_ = Count();
  takesTyping_ = action == kActionTyping;
}

int32_t EditHistory::GroupStartBefore(int32_t at) const {
  if (at <= 0 || at > Count()) return -1;
  int32_t i = at - 1;
  while (i > 0 && !records_[static_cast<size_t>(i)].StartsGroup()) --i;
  return i;
}

}  // namespace qm
