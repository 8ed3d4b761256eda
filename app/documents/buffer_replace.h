// Replacing in an open document: its buffer takes the change, as one undoable step, and its file is
// left to the user's save.
#pragma once

#include "editor/model/text_buffer.h"
#include "replace/file_replace.h"
#include "replace/replacement.h"

namespace qm {

// Replaces the target's matches in the buffer's lines as one undo group. Fills report (outcome,
// lines changed); a buffer whose lines are no longer the ones the search found, or that is
// read-only, is left unchanged and reported as skipped.
void ReplaceInBuffer(CTextBuffer& buffer, const ReplaceTarget& target, LineReplacer& replacer,
                     FileReplaceReport& report);

}  // namespace qm
