// The edit history of a text buffer: records gathered into groups, one undo or redo step per
// group, and the saved position. The texts of the actions are in edit_texts.h.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/text_pos.h"

namespace qm {

// What an edit was, for the menu texts and the view's after-edit hook.
enum EditAction : int32_t {
  kActionUnknown = 0,
  kActionPaste = 1,
  kActionDeleteSelection = 2,
  kActionCut = 3,
  kActionTyping = 4,
  kActionBackspace = 5,
  kActionIndent = 6,
  kActionDragDrop = 7,
  kActionReplace = 8,
  kActionDelete = 9,
  kActionAutoIndent = 10,
};

enum EditRecordFlag : uint32_t {
  kRecordInsert = 0x1,      // clear: a removal
  kRecordGroupStart = 0x100,
};

// One change. text is the inserted text, or the removed text with its lines joined by CR LF;
// breaks gives, for a removal over several lines, where in text each joining CR LF starts (lines
// may hold CR and LF bytes of their own, so the text alone does not say where they were).
// A short text lives inside the record (no allocation for a single character).
struct EditRecord {
  uint32_t flags = 0;
  TextPos start;
  TextPos end;
  int32_t action = kActionUnknown;
  std::string text;
  std::vector<int32_t> breaks;

  bool IsInsert() const { return (flags & kRecordInsert) != 0; }
  bool StartsGroup() const { return (flags & kRecordGroupStart) != 0; }
};

// The records and positions; CTextBuffer replays them.
class EditHistory {
 public:
  static constexpr int32_t kLimit = 1024;

  void Reset();  // no records, position 0, saved position 0, no open group
  void Clear() { Reset(); }

  // merge joins the group before only while it takes typed characters (TakesTyping).
  void OpenGroup(bool merge);
  // First half of closing a group: with a view and something applied, the next change starts a
  // new group and the result is true (the view is then told); EndGroup finishes the close.
  bool CloseGroup(bool withView);
  void EndGroup() { groupOpen_ = false; }
  // Drops the redo records and, at the limit, the oldest group (never the group being built, so one
  // command stays one step whatever its size); then appends.
  void Record(bool insert, TextPos start, TextPos end, std::string_view text, int32_t action,
              std::vector<int32_t> breaks = {});

  bool HasUndo() const { return position_ > 0; }
  bool HasRedo() const { return position_ < Count(); }
  int32_t Count() const { return static_cast<int32_t>(records_.size()); }
  int32_t Position() const { return position_; }
  int32_t SavedPosition() const { return savedPosition_; }
  bool GroupOpen() const { return groupOpen_; }
  bool StartNextGroup() const { return startNextGroup_; }
  bool AtSavedPosition() const { return position_ == savedPosition_; }
  void MarkSaved() {
    savedPosition_ = position_;
    EndTyping();
  }
  // The last group ends with typing and nothing has happened since: typed characters may join it.
  bool TakesTyping() const { return takesTyping_; }
  // Something other than typing happened (a caret move, a save, undo): the next typed character
  // starts a group of its own.
  void EndTyping() { takesTyping_ = false; }
  const EditRecord& At(int32_t index) const { return records_[static_cast<size_t>(index)]; }

  // Undo steps position back one record at a time, redo forward.
  const EditRecord& StepBack() { return records_[static_cast<size_t>(--position_)]; }
  const EditRecord& StepForward() { return records_[static_cast<size_t>(position_++)]; }

  // First record of the group that ends just before at, and the record at at; -1 if none.
  int32_t GroupStartBefore(int32_t at) const;

 private:
  std::deque<EditRecord> records_;  // the oldest group leaves at the front
  int32_t position_ = 0;
  int32_t savedPosition_ = 0;
  bool groupOpen_ = false;
  bool startNextGroup_ = false;
  bool takesTyping_ = false;
  bool growingAlone_ = false;  // the group being built is the only one and has reached the limit
};

}  // namespace qm
