#include "editor/view_model/find_dialogs.h"

#include <algorithm>

#include <vector>

#include "editor/view_model/text_edit_view_logic.h"

namespace qm {

namespace {

// The selected bytes when the selection lies within one line and is not empty.
bool SelectedLineText(const CTextViewLogic& view, std::string& out) {
  TextPos s, e;
  view.Sel().Selection(s, e);
  if (s == e || s.y != e.y) return false;
  out.assign(view.LineText(s.y).substr(static_cast<size_t>(s.x), static_cast<size_t>(e.x - s.x)));
  return true;
}

// Where positions taken before a run of replacements lie after them. The positions are visited
// in text order, and each replacement lies before the positions still to come.
class ReplacementTracker {
 public:
  TextPos Map(TextPos pos) const {
    if (pos.y == line_) return TextPos(newX_ + (pos.x - oldX_), newY_);
    return TextPos(pos.x, pos.y + lineShift_);
  }
  // The match at `original` of `length` bytes, found at `mapped`, now ends at `end`.
  void Replaced(TextPos original, int32_t length, TextPos mapped, TextPos end) {
    lineShift_ += end.y - mapped.y;
    line_ = original.y;
    oldX_ = original.x + length;
    newX_ = end.x;
    newY_ = end.y;
  }

 private:
  int32_t line_ = -1;  // original line of the last replacement
  int32_t oldX_ = 0;   // original offset just after it
  int32_t newX_ = 0;   // where that offset is now
  int32_t newY_ = 0;
  int32_t lineShift_ = 0;  // lines added before every later original line
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Find dialog

uint32_t CFindDialogLogic::Flags() const {
  return (wholeWord ? FIND_WHOLE_WORD : 0) | (matchCase ? FIND_MATCH_CASE : 0) | (directionUp ? FIND_DIRECTION_UP : 0) |
         (regExp ? FIND_REGEX : 0);
}

void CFindDialogLogic::Open(const EditorFindSettings& settings) {
  const LastSearch& last = view_.Find().GetLastSearch();
  if (last.valid) {
    matchCase = (last.flags & FIND_MATCH_CASE) != 0;
    wholeWord = (last.flags & FIND_WHOLE_WORD) != 0;
    directionUp = (last.flags & FIND_DIRECTION_UP) != 0;
    regExp = (last.flags & FIND_REGEX) != 0;
    text = last.text;
  } else {
    matchCase = settings.findMatchCase != 0;
    wholeWord = settings.findWholeWord != 0;
    regExp = settings.findRegExp != 0;
    directionUp = false;
    text = settings.findWhat;
  }
  SelectedLineText(view_, text);
  current = view_.Sel().Caret();
  view_.Sel().SetShowInactiveSelection(true);
}

bool CFindDialogLogic::FindNext() {
  TextPos found;
  int32_t length = 0;
  std::string invalid;
  if (!view_.Find().CheckPattern(text, Flags(), invalid)) {
    view_.Host().ShowMessage(invalid);
    return false;
  }
  const TextPos from = directionUp ? std::min(current, view_.Find().SearchStart(Flags())) : current;
  if (view_.Find().FindText(text, from, Flags(), true, found, &length)) {
    view_.Find().HighlightText(found, length);
    return true;
  }
  view_.Host().ShowMessage(NotFoundMessage(text));
  current = TextPos(0, 0);
  return false;
}

void CFindDialogLogic::Close(bool ok, EditorFindSettings& settings) {
  view_.Sel().SetShowInactiveSelection(false);
  if (!ok) return;
  view_.Find().SetLastSearch(text, Flags());
  settings.findMatchCase = matchCase ? 1 : 0;
  settings.findWholeWord = wholeWord ? 1 : 0;
  settings.findRegExp = regExp ? 1 : 0;
  settings.findWhat = text;
}

// ---------------------------------------------------------------------------------------------
// Replace dialog

uint32_t CReplaceDialogLogic::Flags() const {
  return (wholeWord ? FIND_WHOLE_WORD : 0) | (matchCase ? FIND_MATCH_CASE : 0) | (regExp ? FIND_REGEX : 0);
}

bool CReplaceDialogLogic::PatternValid() const {
  std::string invalid;
  if (view_.Find().CheckPattern(findText, Flags(), invalid)) return true;
  view_.Host().ShowMessage(invalid);
  return false;
}

std::string CReplaceDialogLogic::ReplacementOfSelection() const {
  TextPos s, e;
  view_.Sel().Selection(s, e);
  std::string with;
  if (!view_.Find().ReplacementFor(s, findText, Flags(), replaceText, with)) with = replaceText;
  return with;
}

TextPos CReplaceDialogLogic::BlockBegin() const { return view_.SavedReplaceBegin(); }
TextPos CReplaceDialogLogic::BlockEnd() const { return view_.SavedReplaceEnd(); }

bool CReplaceDialogLogic::Open(const EditorFindSettings& settings) {
  if (!view_.IsEditable()) return false;
  const LastSearch& last = view_.Find().GetLastSearch();
  if (last.valid) {
    matchCase = (last.flags & FIND_MATCH_CASE) != 0;
    wholeWord = (last.flags & FIND_WHOLE_WORD) != 0;
    regExp = (last.flags & FIND_REGEX) != 0;
    findText = last.text;
  } else {
    matchCase = settings.replaceMatchCase != 0;
    wholeWord = settings.replaceWholeWord != 0;
    regExp = settings.replaceRegExp != 0;
    findText = settings.findWhat;
  }
  replaceText = settings.replaceWith;
  if (!view_.Sel().IsSelectionEmpty()) {
    // The block is the saved selection, which follows every change of the text.
    view_.SaveReplaceSelection();
    scope = settings.replaceSelect == kScopeSelection ? kScopeSelection : kScopeWholeFile;
    scopeSelectionAllowed = true;
    start = BlockBegin();
    SelectedLineText(view_, findText);
  } else {
    scope = kScopeWholeFile;
    scopeSelectionAllowed = false;
    start = view_.Sel().Caret();
  }
  current = start;
  found = false;
  view_.Sel().SetShowInactiveSelection(true);
  return true;
}

void CReplaceDialogLogic::Close(EditorFindSettings& settings) {
  view_.Sel().SetShowInactiveSelection(false);
  view_.RestoreReplaceSelection();
  settings.replaceMatchCase = matchCase ? 1 : 0;
  settings.replaceWholeWord = wholeWord ? 1 : 0;
  settings.replaceRegExp = regExp ? 1 : 0;
  settings.findWhat = findText;
  settings.replaceWith = replaceText;
  settings.replaceSelect = scope == kScopeSelection ? 0 : 1;
}

bool CReplaceDialogLogic::ReplaceFindNext(bool withMessage) {
  TextPos hit;
  int32_t length = 0;
  bool ok = InSelectionScope()
                ? view_.Find().FindTextInBlock(findText, current, BlockBegin(), BlockEnd(), Flags(), false, hit, &length)
                : view_.Find().FindText(findText, current, Flags(), true, hit, &length);
  if (ok) {
    current = hit;
    view_.Find().HighlightText(hit, length);
    return true;
  }
  if (withMessage) view_.Host().ShowMessage(NotFoundMessage(findText));
  start = InSelectionScope() ? BlockBegin() : TextPos(0, 0);
  return false;
}

void CReplaceDialogLogic::FindNextClicked() {
  if (!PatternValid()) return;
  if (!found) {
    current = start;
  } else {
    ++current.x;
  }
  found = ReplaceFindNext(true);
}

// Replaces the selected match; a match that ends where the block ends keeps the replacement
// inside the block.
void CReplaceDialogLogic::ReplaceMatch(const std::string& with) {
  TextPos s, e;
  view_.Sel().Selection(s, e);
  const bool endsBlock = scopeSelectionAllowed && view_.HasSavedReplaceSelection() && BlockEnd() == e;
  view_.ReplaceSelection(with);
  if (endsBlock) view_.SetSavedReplaceEnd(view_.Sel().Caret());
}

void CReplaceDialogLogic::ReplaceClicked() {
  if (!PatternValid()) return;
  if (!found) {
    current = start;
    found = ReplaceFindNext(true);
    return;
  }
  ReplaceMatch(ReplacementOfSelection());
  current = view_.Sel().Caret();  // just after the replacement
  found = ReplaceFindNext(true);
}

int32_t CReplaceDialogLogic::ReplaceAllClicked() {
  if (!PatternValid()) return 0;
  if (!found) {
    current = start;
    found = ReplaceFindNext(true);
  }
  if (!found) return 0;

  // Every match there is now, in the order the search meets them: from the first one to the
  // end of the scope, then (whole file) from the top up to the first one. A replacement can
  // neither add matches to this list nor be found again.
  // A match's length need not be the text's when case is ignored.
  struct Match {
    TextPos at;
    int32_t length;
    std::string with;  // its replacement, groups taken from the text as it is now
  };
  const TextPos first = current;
  const uint32_t flags = Flags();
  const TextPos scopeEnd = InSelectionScope() ? BlockEnd() : view_.Layout().TextEnd();
  std::vector<Match> after, before;
  int32_t length = 0;
  auto replacement = [&](TextPos hit) {
    std::string with;
    if (!view_.Find().ReplacementFor(hit, findText, flags, replaceText, with)) with = replaceText;
    return with;
  };
  for (TextPos from = first, hit; view_.Find().FindTextInBlock(findText, from, first, scopeEnd, flags, false, hit, &length);) {
    after.push_back({hit, length, replacement(hit)});
    from = TextPos(hit.x + length, hit.y);
  }
  if (!InSelectionScope()) {
    for (TextPos from(0, 0), hit;
         view_.Find().FindTextInBlock(findText, from, TextPos(0, 0), first, flags, false, hit, &length);) {
      before.push_back({hit, length, replacement(hit)});
      from = TextPos(hit.x + length, hit.y);
    }
  }

  int32_t count = 0;
  view_.Scroller().SuppressScrolling(true);
  view_.EditAsOneStep([&] {
    // Replacements after the first match never move the matches before it.
    for (const std::vector<Match>* list : {&after, &before}) {
      ReplacementTracker tracker;
      for (const Match& match : *list) {
        const TextPos at = tracker.Map(match.at);
        view_.Sel().SetAnchor(at);
        view_.Sel().SetSelection(at, TextPos(at.x + match.length, at.y));
        view_.Sel().SetCaret(TextPos(at.x + match.length, at.y));
        ReplaceMatch(match.with);
        tracker.Replaced(match.at, match.length, at, view_.Sel().Caret());
        ++count;
      }
    }
  });
  view_.Scroller().SuppressScrolling(false);
  current = view_.Sel().Caret();
  found = false;
  start = InSelectionScope() ? BlockBegin() : TextPos(0, 0);
  view_.Scroller().EnsureVisible(view_.Sel().Caret());
  if (count > 0) view_.Host().ShowMessage(ReplacedMessage(count));
  return count;
}

}  // namespace qm
