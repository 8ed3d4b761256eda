// Go to line.
#include <algorithm>

#include "editor/view_model/text_layout.h"
#include "editor/view_model/text_view_logic.h"

namespace qm {

// ---------------------------------------------------------------------------------------------
// Bookmarks and go to line

void CTextViewLogic::GoToLine(int32_t number) {
  if (number < 1 || number > LineCount()) return;
  const TextPos pos(0, number - 1);
  caret_ = pos;
  idealColumn_ = 0;
  EndTypingGroup();
  if (buffer_ != nullptr && buffer_->LineCount() > 0) buffer_->ChangeLineFlag(pos.y, kFlagHitLine, true, true);
  UpdateCaret();
  EnsureVisibleCentred(pos);
}

}  // namespace qm
