// The find and replace dialogs without their windows: their data, their initial values, and the
// steps their buttons run. The Qt dialogs copy their fields into the public data before a step
// and show what it left there afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/text_pos.h"

namespace qm {

class CTextViewLogic;
class CTextEditViewLogic;

// The editor's keys in the profile: "Edit\Find" MatchCase, WholeWord, FindWhat and "Edit\Replace"
// MatchCase, WholeWord, ReplaceWith, ReplaceSelect. The settings layer reads and writes them.
struct EditorFindSettings {
  int32_t findMatchCase = 0;
  int32_t findWholeWord = 0;
  std::string findWhat;
  int32_t replaceMatchCase = 0;
  int32_t replaceWholeWord = 0;
  std::string replaceWith;
  int32_t replaceSelect = 1;  // 0 the selection, 1 the whole file
  int32_t findRegExp = 0;     // "RegExp" of either section: the text is a regular expression
  int32_t replaceRegExp = 0;
};

class CFindDialogLogic {
 public:
  explicit CFindDialogLogic(CTextViewLogic& view) : view_(view) {}

  // Initial values from the view's last search or the settings, the text from a selection within
  // one line; the view shows its selection while the dialog is up.
  void Open(const EditorFindSettings& settings);
  bool FindNextEnabled() const { return !text.empty(); }
  // True: the match is selected and the dialog closes with OK. False: "not found" was shown and
  // the search starts over from the top next time.
  bool FindNext();
  // By either button; with OK the last search and the settings take the dialog's values.
  void Close(bool ok, EditorFindSettings& settings);
  uint32_t Flags() const;

  bool matchCase = false;
  bool wholeWord = false;
  bool regExp = false;
  bool directionUp = false;
  std::string text;
  TextPos current;

 private:
  CTextViewLogic& view_;
};

class CReplaceDialogLogic {
 public:
  enum Scope : int32_t { kScopeSelection = 0, kScopeWholeFile = 1 };

  explicit CReplaceDialogLogic(CTextEditViewLogic& view) : view_(view) {}

  // False when the view is not editable (the dialog is not shown).
  bool Open(const EditorFindSettings& settings);
  // Restores the selection the dialog started with and writes the settings, by either button.
  void Close(EditorFindSettings& settings);

  bool FindNextEnabled() const { return !findText.empty(); }
  bool SelectionScopeEnabled() const { return scopeSelectionAllowed; }
  void FindNextClicked();
  void ReplaceClicked();
  // Replaces every match that exists when it starts, each once, and nothing else; reports the
  // count. Answers the count.
  int32_t ReplaceAllClicked();
  bool ReplaceFindNext(bool withMessage);

  TextPos BlockBegin() const;
  TextPos BlockEnd() const;

  bool found = false;
  TextPos current;
  bool scopeSelectionAllowed = false;
  TextPos start;
  bool matchCase = false;
  bool wholeWord = false;
  bool regExp = false;  // with $1 ... ${name} of the match's groups in the replacement
  std::string findText;
  std::string replaceText;
  int32_t scope = kScopeWholeFile;

 private:
  bool InSelectionScope() const { return scope == kScopeSelection && scopeSelectionAllowed; }
  uint32_t Flags() const;
  void ReplaceMatch(const std::string& with);
  // The selected match's replacement: the text, or with a regular expression its groups filled in.
  std::string ReplacementOfSelection() const;
  // False, with the message shown, when a regular expression does not compile.
  bool PatternValid() const;

  CTextEditViewLogic& view_;
};

}  // namespace qm
