#include "editor/model/edit_history.h"

namespace qm {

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
