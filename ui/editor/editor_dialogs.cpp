/*
 * Builds the editor's find, replace and go-to-line dialogs and moves values between their widgets,
 * the dialog logic and the profile. The find and replace dialogs load their settings into the
 * logic first, fill the widgets from it, and copy the widgets back before each action. Both save
 * in done(), where accepting and rejecting meet, and a flag lets that happen once. The go-to-line
 * dialog saves nothing and only offers its number to the caller.
 */
#include "ui/editor/editor_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "settings/profile_formats.h"
#include "ui/common/qt_text.h"
#include "ui/editor/text_edit_view.h"
#include "platform/profile.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Gathers the keys of both dialogs in one structure. Without a profile the defaults are returned.
// The search text comes from the find keys, also when the replace dialog asks.
EditorFindSettings ReadSettings(const Profile* profile) {
  EditorFindSettings settings;
  if (profile == nullptr) return settings;
  const FindDialogKeys find = ReadFindDialogKeys(*profile);
  const ReplaceDialogKeys replace = ReadReplaceDialogKeys(*profile);
  settings.findMatchCase = find.matchCase;
  settings.findWholeWord = find.wholeWord;
  settings.findWhat = find.findWhat;
  settings.replaceMatchCase = replace.matchCase;
  settings.replaceWholeWord = replace.wholeWord;
  settings.replaceWith = replace.replaceWith;
  settings.replaceSelect = replace.replaceSelect;
  settings.findRegExp = find.regExp;
  settings.replaceRegExp = replace.regExp;
  return settings;
}

QComboBox* TextField(QWidget* parent, const char* name, const Profile* profile, EditorHistory history,
                     const std::string& value) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(U(name));
  combo->setEditable(true);
  // Pressing Enter must not add the text to the list; the history is extended in done() through
  // AddToEditorHistory.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // What is typed is what is searched: no inline completion from the history (its list stays).
  combo->setCompleter(nullptr);
  combo->setMinimumContentsLength(28);
  if (profile != nullptr) {
    for (const std::string& text : ReadEditorHistory(*profile, history)) combo->addItem(FromCodePage(text));
  }
  // Set after the items are added, because the first item put into an empty combo box becomes
  // current and would replace the text.
  combo->setEditText(FromCodePage(value));
  combo->lineEdit()->selectAll();
  return combo;
}

// The text arrives in a variable, which the translation tools cannot read, so callers must mark
// the literal with QT_TRANSLATE_NOOP. The same holds for Button.
QCheckBox* Check(QWidget* parent, const char* name, const char* text, bool on) {
  auto* box = new QCheckBox(QmText::tr(text), parent);
  box->setObjectName(U(name));
  box->setChecked(on);
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QmText::tr(text), parent);
  button->setObjectName(U(name));
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Find

CFindDlg::CFindDlg(CTextView& view) : QDialog(&view), view_(view), logic_(view.logic()) {
  setObjectName(U("findDialog"));
  setWindowTitle(QmText::tr("文字列の検索"));
  // The dialog deletes itself once closed, so it must be created with new, and a pointer to it
  // must not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  // Has to run before the widgets are made, since their first values are read from logic_.
  logic_.Open(ReadSettings(view.profile()));

  findWhat_ = TextField(this, "findWhat", view.profile(), EditorHistory::Find, logic_.text);
  wholeWord_ = Check(this, "wholeWord", QT_TRANSLATE_NOOP("QmText", "単語の検索"), logic_.wholeWord);
  matchCase_ = Check(this, "matchCase", QT_TRANSLATE_NOOP("QmText", "大文字/小文字の区別"), logic_.matchCase);
  regExp_ = Check(this, "regExp", QT_TRANSLATE_NOOP("QmText", "正規表現を使う"), logic_.regExp);
  auto* direction = new QGroupBox(QmText::tr("検索する方向"), this);
  up_ = new QRadioButton(QmText::tr("上へ"), direction);
  up_->setObjectName(U("up"));
  down_ = new QRadioButton(QmText::tr("下へ"), direction);
  down_->setObjectName(U("down"));
  (logic_.directionUp ? up_ : down_)->setChecked(true);
  auto* directionLayout = new QHBoxLayout(direction);
  directionLayout->addWidget(up_);
  directionLayout->addWidget(down_);
  findNext_ = Button(this, "findNext", QT_TRANSLATE_NOOP("QmText", "次を検索"));
  findNext_->setDefault(true);
  auto* cancel = Button(this, "cancel", QT_TRANSLATE_NOOP("QmText", "キャンセル"));

  auto* label = new QLabel(QmText::tr("検索文字列："), this);
  label->setBuddy(findWhat_);
  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(findWhat_, 0, 1, 1, 2);
  grid->addWidget(findNext_, 0, 3);
  grid->addWidget(wholeWord_, 1, 0, 1, 2);
  grid->addWidget(direction, 1, 2, 2, 1);
  grid->addWidget(cancel, 1, 3);
  grid->addWidget(matchCase_, 2, 0, 1, 2);
  grid->addWidget(regExp_, 3, 0, 1, 2);
  setSizeGripEnabled(false);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  auto enable = [this] { findNext_->setEnabled(!findWhat_->currentText().isEmpty()); };
  connect(findWhat_, &QComboBox::editTextChanged, this, enable);
  // The fields were filled before the signal was connected, so the button's first state has to be
  // set by hand.
  enable();
  connect(findNext_, &QPushButton::clicked, this, &CFindDlg::FindNext);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Copies the widgets into the logic and searches. The dialog closes only when the search returns
// true; otherwise it stays open with its fields for another try.
void CFindDlg::FindNext() {
  logic_.text = ToCodePage(findWhat_->currentText());
  logic_.matchCase = matchCase_->isChecked();
  logic_.wholeWord = wholeWord_->isChecked();
  logic_.regExp = regExp_->isChecked();
  logic_.directionUp = up_->isChecked();
  // The button's state depends on the typed QString, while this test looks at the converted bytes
  // that are really searched.
  if (logic_.text.empty()) return;
  if (logic_.FindNext()) accept();
}

// Cancel and the window's close button arrive here too, through reject(). They still close the
// logic, but only an accepted dialog writes its keys and history.
void CFindDlg::done(int result) {
  if (!closed_) {
    closed_ = true;
    // Read again so that logic_.Close starts from the profile's present values, not from those of
    // the time the dialog opened.
    EditorFindSettings settings = ReadSettings(view_.profile());
    logic_.Close(result == Accepted, settings);
    if (result == Accepted) {
      if (Profile* profile = view_.profile()) {
        // The values are matched by position, so the order must follow the members of
        // FindDialogKeys; two swapped flags would still compile.
        WriteFindDialogKeys(*profile, {settings.findMatchCase, settings.findWholeWord, settings.findWhat, settings.findRegExp});
        AddToEditorHistory(*profile, EditorHistory::Find, settings.findWhat);
      }
    }
  }
  QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------
// Replace

CReplaceDlg::CReplaceDlg(CTextEditView& view) : QDialog(&view), view_(view), logic_(view.editLogic()) {
  setObjectName(U("replaceDialog"));
  setWindowTitle(QmText::tr("置換"));
  setAttribute(Qt::WA_DeleteOnClose);
  logic_.Open(ReadSettings(view.profile()));

  findWhat_ = TextField(this, "findWhat", view.profile(), EditorHistory::Find, logic_.findText);
  replaceWith_ = TextField(this, "replaceWith", view.profile(), EditorHistory::Replace, logic_.replaceText);
  wholeWord_ = Check(this, "wholeWord", QT_TRANSLATE_NOOP("QmText", "単語の検索"), logic_.wholeWord);
  matchCase_ = Check(this, "matchCase", QT_TRANSLATE_NOOP("QmText", "大文字/小文字の区別"), logic_.matchCase);
  regExp_ = Check(this, "regExp", QT_TRANSLATE_NOOP("QmText", "正規表現を使う"), logic_.regExp);
  regExp_->setToolTip(QmText::tr("置換文字列の $1 … $9、${名前} はグループ、$$ は $"));
  auto* scope = new QGroupBox(QmText::tr("置換"), this);
  selection_ = new QRadioButton(QmText::tr("選択範囲"), scope);
  selection_->setObjectName(U("selection"));
  wholeFile_ = new QRadioButton(QmText::tr("ﾌｧｲﾙ全体"), scope);
  wholeFile_->setObjectName(U("wholeFile"));
  // Only the selection choice can be greyed out; the whole file is always available as the scope.
  selection_->setEnabled(logic_.SelectionScopeEnabled());
  (logic_.scope == CReplaceDialogLogic::kScopeSelection ? selection_ : wholeFile_)->setChecked(true);
  auto* scopeLayout = new QVBoxLayout(scope);
  scopeLayout->addWidget(selection_);
  scopeLayout->addWidget(wholeFile_);

  findNext_ = Button(this, "findNext", QT_TRANSLATE_NOOP("QmText", "次を検索"));
  findNext_->setDefault(true);
  auto* replace = Button(this, "replace", QT_TRANSLATE_NOOP("QmText", "置換"));
  auto* replaceAll = Button(this, "replaceAll", QT_TRANSLATE_NOOP("QmText", "全て置換"));
  auto* cancel = Button(this, "cancel", QT_TRANSLATE_NOOP("QmText", "キャンセル"));

  auto* findLabel = new QLabel(QmText::tr("検索文字列："), this);
  findLabel->setBuddy(findWhat_);
  auto* replaceLabel = new QLabel(QmText::tr("置換文字列："), this);
  replaceLabel->setBuddy(replaceWith_);
  auto* grid = new QGridLayout(this);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(findWhat_, 0, 1, 1, 2);
  grid->addWidget(replaceLabel, 1, 0);
  grid->addWidget(replaceWith_, 1, 1, 1, 2);
  grid->addWidget(wholeWord_, 2, 0, 1, 2);
  grid->addWidget(matchCase_, 3, 0, 1, 2);
  grid->addWidget(regExp_, 4, 0, 1, 2);
  grid->addWidget(scope, 2, 2, 3, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(findNext_);
  buttons->addWidget(replace);
  buttons->addWidget(replaceAll);
  buttons->addWidget(cancel);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 3, 5, 1);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Only the find button follows the search text. The two replace buttons stay enabled, which is
  // why their handlers test for an empty text themselves.
  auto enable = [this] { findNext_->setEnabled(!findWhat_->currentText().isEmpty()); };
  connect(findWhat_, &QComboBox::editTextChanged, this, enable);
  enable();
  // Unlike the find dialog, this one stays open after each of its actions, so a user can alternate
  // between finding and replacing.
  connect(findNext_, &QPushButton::clicked, this, [this] {
    TakeFields();
    if (!logic_.findText.empty()) logic_.FindNextClicked();
  });
  // An empty search text replaces nothing: it would match everywhere.
  connect(replace, &QPushButton::clicked, this, [this] {
    TakeFields();
    if (!logic_.findText.empty()) logic_.ReplaceClicked();
  });
  connect(replaceAll, &QPushButton::clicked, this, [this] {
    TakeFields();
    if (!logic_.findText.empty()) logic_.ReplaceAllClicked();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Every action and done() call this first, so the logic works with what the fields show now. An
// option added to the dialog must be copied here or its changes have no effect.
void CReplaceDlg::TakeFields() {
  logic_.findText = ToCodePage(findWhat_->currentText());
  logic_.replaceText = ToCodePage(replaceWith_->currentText());
  logic_.matchCase = matchCase_->isChecked();
  logic_.wholeWord = wholeWord_->isChecked();
  logic_.regExp = regExp_->isChecked();
  logic_.scope = selection_->isChecked() ? CReplaceDialogLogic::kScopeSelection : CReplaceDialogLogic::kScopeWholeFile;
}

// The result is not looked at: this dialog's cancel button is its ordinary way out, so the fields
// are saved on every close, even if nothing was replaced.
void CReplaceDlg::done(int result) {
  if (!closed_) {
    closed_ = true;
    // Picks up edits made since the last button press, before logic_.Close puts the values into
    // settings.
    TakeFields();
    EditorFindSettings settings = ReadSettings(view_.profile());
    logic_.Close(settings);
    if (Profile* profile = view_.profile()) {
      // Matched by position like the find keys, with the regular-expression flag last. The search
      // text is stored here as well and enters the same history the find dialog uses.
      WriteReplaceDialogKeys(*profile, {settings.replaceMatchCase, settings.replaceWholeWord, settings.findWhat,
                                        settings.replaceWith, settings.replaceSelect, settings.replaceRegExp});
      AddToEditorHistory(*profile, EditorHistory::Find, settings.findWhat);
      AddToEditorHistory(*profile, EditorHistory::Replace, settings.replaceWith);
    }
  }
  QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------
// Go to line

CGoToLineDlg::CGoToLineDlg(CTextView& view) : QDialog(&view) {
  // There is no delete-on-close here, because the caller reads lineNumber() after the dialog has
  // closed. The caller therefore decides how long the object lives.
  setObjectName(U("goToLineDialog"));
  setWindowTitle(QmText::tr("指定行へ移動"));
  const int count = view.logic().LineCount();
  line_ = new QSpinBox(this);
  line_->setObjectName(U("lineNumber"));
  line_->setRange(1, count);
  // The caret's row counts from 0 and the user's lines from 1, so row 0 is shown as 1.
  line_->setValue(view.logic().Sel().Caret().y + 1);
  line_->selectAll();
  auto* label = new QLabel(QmText::tr("行番号 (1 - %1)：").arg(count), this);
  label->setBuddy(line_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QmText::tr("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(line_, 1);
  layout->addLayout(row);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Counts from 1 and lies within the line count taken when the dialog was built; subtract 1 to get
// a caret row.
int CGoToLineDlg::lineNumber() const { return line_->value(); }

}  // namespace qm
