// The editor's dialogs: find and replace (modeless, their choices kept in "Edit\Find" and
// "Edit\Replace"), and go to line. The steps of their buttons are the dialog logic's.
#pragma once

#include <QDialog>

#include "editor/view_model/find_dialogs.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qm {

class CTextView;
class CTextEditView;

class CFindDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CFindDlg(CTextView& view);

  QComboBox* findWhat() const { return findWhat_; }
  QPushButton* findNextButton() const { return findNext_; }

 protected:
  // QDialog sends accept(), reject() and the closing of a visible window through done(), so this
  // one override sees each of those endings.
  void done(int result) override;

 private:
  void FindNext();

  // A reference cannot be rebound, so a dialog serves one view for its whole life.
  CTextView& view_;
  CFindDialogLogic logic_;
  QComboBox* findWhat_;
  QCheckBox* wholeWord_;
  QCheckBox* matchCase_;
  QRadioButton* up_;
  QRadioButton* down_;
  QPushButton* findNext_;
  bool closed_ = false;
};

class CReplaceDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CReplaceDlg(CTextEditView& view);

  QComboBox* findWhat() const { return findWhat_; }
  QComboBox* replaceWith() const { return replaceWith_; }

 protected:
  void done(int result) override;

 private:
  void TakeFields();
  void ShowState();

  // Held by reference, so the dialog must not outlive the view; CTextEditView's destructor deletes
  // a dialog that still exists.
  CTextEditView& view_;
  CReplaceDialogLogic logic_;
  QComboBox* findWhat_;
  QComboBox* replaceWith_;
  QCheckBox* wholeWord_;
  QCheckBox* matchCase_;
  QRadioButton* selection_;
  QRadioButton* wholeFile_;
  QPushButton* findNext_;
  bool closed_ = false;
};

class CGoToLineDlg : public QDialog {
  Q_OBJECT

 public:
  // No reference to the view is kept as a member, unlike in the two dialogs above; line_ is the
  // only one, and the line is read through lineNumber().
  explicit CGoToLineDlg(CTextView& view);
  int lineNumber() const;

 private:
  QSpinBox* line_;
};

}  // namespace qm
