/*
 * Rewrites an open buffer's hit lines in two passes. The first compares each hit with the buffer's
 * present text and leaves before the first edit if one differs; the second replaces whole lines
 * from the bottom up. The undo group opens at the first line whose text really changes, so a run
 * without changes opens none.
 */
#include "app/documents/buffer_replace.h"

#include "editor/model/edit_history.h"
#include "platform/ui_text.h"

namespace qm {

void ReplaceInBuffer(CTextBuffer& buffer, const ReplaceTarget& target, LineReplacer& replacer,
                     FileReplaceReport& report) {
  report.path = target.path;
  report.lines = 0;
  auto skip = [&report](std::string reason) {
    report.outcome = ReplaceOutcome::Skipped;
    report.reason = std::move(reason);
  };
  if (buffer.IsReadOnly()) return skip(UiText(QM_TRANSLATE_NOOP("QmText", "読み取り専用です")));
  for (const HitLineText& hit : target.hits) {
    if (hit.line < 0 || hit.line >= buffer.LineCount() || buffer.LineView(hit.line) != hit.text) {
      return skip(UiText(QM_TRANSLATE_NOOP("QmText", "検索の後で変更されています")));
    }
  }
  std::string replaced;
  bool open = false;
  // From the last line up, so that a replacement holding a line break moves no line still to come.
  for (auto hit = target.hits.rbegin(); hit != target.hits.rend(); ++hit) {
    replaced.clear();
    replacer.ReplaceLine(buffer.LineView(hit->line), replaced);
    if (replaced == buffer.LineView(hit->line)) continue;
    if (!open) {
      buffer.OpenUndoGroup(false);
      open = true;
    }
    int32_t endLine = 0, endX = 0;
    // The range stays within one line, so an empty replacement leaves an empty line and later line
    // numbers hold.
    buffer.RemoveRange(nullptr, hit->line, 0, hit->line, buffer.LineLength(hit->line), kActionReplace);
    if (!replaced.empty()) buffer.InsertAt(nullptr, hit->line, 0, replaced, endLine, endX, kActionReplace);
    ++report.lines;
  }
  if (open) buffer.CloseUndoGroup(nullptr);
  report.outcome = report.lines > 0 ? ReplaceOutcome::Replaced : ReplaceOutcome::Unchanged;
}

}  // namespace qm
