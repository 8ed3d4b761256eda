// The build wizard opened from the find-in-files dialog's "文字列..." and "ファイル..." buttons,
// wired the way the main frame wires it; the edited text goes back into the dialog's lists.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "engine/search_condition.h"
#include "ui/build_wizard/build_wizard_dlg.h"
#include "ui/build_wizard/page_regex.h"
#include "ui/find_dialog/find_in_files_dlg.h"
#include "ui/resizable/resizable_property_sheet.h"

using qm::CBuildWizardDlg;
using qm::CFindInFilesDlg;
using qm::CPageRegEX;

namespace {

// Looks the element up by its exact text in column 0, so the tests do not depend on row numbers.
// The tab is selected first because the mouse events go to that page's list.
void DoubleClickElement(CBuildWizardDlg* wizard, int pageIndex, const QString& element) {
  wizard->sheet()->setCurrentIndex(pageIndex);
  QTableWidget* list = wizard->pages()[pageIndex]->list();
  for (int r = 0; r < list->rowCount(); ++r) {
    if (list->item(r, 0)->text() != element) continue;
    // visualItemRect depends on the scroll position, so the row is brought into view before its
    // centre is taken.
    list->scrollToItem(list->item(r, 1));
    const QPoint at = list->visualItemRect(list->item(r, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    return;
  }
  // Reached when no row matched, since the loop returns after its double-click. QFAIL records the
  // failure and leaves this helper, not the lambda that called it.
  QFAIL(qPrintable(QStringLiteral("no row ") + element));
}

// Runs drive on the wizard once it is open.
void WhenWizardOpens(std::function<void(CBuildWizardDlg*)> drive, bool* driven) {
  // The lambda copies drive and the pointer, because this function returns before the timer fires.
  // The flag itself stays with the test and must outlive the wizard.
  QTimer::singleShot(0, [drive, driven] {
    auto* wizard = qobject_cast<CBuildWizardDlg*>(QApplication::activeModalWidget());
    QVERIFY(wizard);
    // The flag set afterwards tells that the steps were run; checks that fail inside drive record
    // their own failures.
    drive(wizard);
    *driven = true;
  });
}

}  // namespace

// Both tests follow one path: fill a condition, open the dialog on it, queue the wizard's steps,
// click a wizard button and read the combo box afterwards.
class FindDialogWizardTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CFindInFilesDlg> OpenFindDialog(qm::SearchCondition& condition) {
    auto dialog = std::make_unique<CFindInFilesDlg>(condition);
    // The hook keeps a plain pointer, since the unique_ptr is handed to the caller. Moving it does
    // not move the dialog, so the pointer holds as long as the dialog lives.
    CFindInFilesDlg* parent = dialog.get();
    // Run yields the edited text on OK and no value on Cancel, and the hook passes either on
    // unchanged.
    dialog->SetWizardHook([parent](const QString& text) { return CBuildWizardDlg::Run(parent, text); });
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get())) qWarning("dialog not exposed");
    return dialog;
  }

  // The cast gives null if the control with this id is not a combo box.
  static QComboBox* List(CFindInFilesDlg* dialog, int id) { return qobject_cast<QComboBox*>(dialog->control(id)); }

 private slots:
  void searchTextGoesThroughTheWizard() {
    qm::SearchCondition condition;
    condition.RegEx = 1;
    qm::AddToHistory(condition.Strings, "older", true);
    // Added last, so it is the entry that the combo box shows first, ahead of "older".
    qm::AddToHistory(condition.Strings, "abc", true);
    auto dialog = OpenFindDialog(condition);
    QComboBox* searchText = List(dialog.get(), CFindInFilesDlg::IdSearchText);
    QCOMPARE(searchText->currentText(), QStringLiteral("abc"));

    bool driven = false;
    // Has to be queued before the button is clicked, because that click does not return while the
    // modal wizard is open.
    WhenWizardOpens(
        [](CBuildWizardDlg* wizard) {
          QCOMPARE(wizard->field()->text(), QStringLiteral("abc"));
          QCOMPARE(wizard->field()->selectedText(), QStringLiteral("abc"));
          // Select the "b" and put a class over it, then append a quantifier at the end.
          QTest::keyClick(wizard->field(), Qt::Key_Home);
          QTest::keyClick(wizard->field(), Qt::Key_Right);
          QTest::keyClick(wizard->field(), Qt::Key_Right, Qt::ShiftModifier);
          DoubleClickElement(wizard, 0, QStringLiteral("[]"));
          QCOMPARE(wizard->field()->text(), QStringLiteral("a[]c"));
          // Without this "+" would go in at the caret left by the last insertion; at the end it
          // follows "c" and gives "a[]c+".
          QTest::keyClick(wizard->field(), Qt::Key_End);
          DoubleClickElement(wizard, 2, QStringLiteral("+"));
          QTest::mouseClick(wizard->okButton(), Qt::LeftButton);
        },
        &driven);
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdTextWizard)), Qt::LeftButton);
    // Without this check, a button that opened no wizard could go unnoticed, above all in the
    // Cancel part, where the text is expected to stay the same.
    QVERIFY(driven);
    QCOMPARE(searchText->currentText(), QStringLiteral("a[]c+"));

    // Cancel leaves the list as it was.
    driven = false;
    WhenWizardOpens(
        [](CBuildWizardDlg* wizard) {
          // Changes the field before Cancel, so that the unchanged list shows the edit was
          // dropped.
          DoubleClickElement(wizard, 0, QStringLiteral("\\d"));
          QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
        },
        &driven);
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdTextWizard)), Qt::LeftButton);
    QVERIFY(driven);
    QCOMPARE(searchText->currentText(), QStringLiteral("a[]c+"));
  }

  void masksGoThroughTheWizard() {
    qm::SearchCondition condition;
    // The masks have a regular-expression switch of their own, separate from the RegEx switch that
    // the other test sets.
    condition.RegExFile = 1;
    qm::AddToHistory(condition.Files, "txt", true);
    qm::AddToHistory(condition.Folders, "/tmp", true);
    auto dialog = OpenFindDialog(condition);
    QComboBox* masks = List(dialog.get(), CFindInFilesDlg::IdMasks);

    bool driven = false;
    WhenWizardOpens(
        [](CBuildWizardDlg* wizard) {
          QCOMPARE(wizard->field()->text(), QStringLiteral("txt"));
          // Drops the selection that the wizard opens with, so "$" is added after "txt" instead of
          // replacing it.
          QTest::keyClick(wizard->field(), Qt::Key_End);
          DoubleClickElement(wizard, 0, QStringLiteral("$"));
          QTest::mouseClick(wizard->okButton(), Qt::LeftButton);
        },
        &driven);
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdMaskWizard)), Qt::LeftButton);
    QVERIFY(driven);
    QCOMPARE(masks->currentText(), QStringLiteral("txt$"));
  }
};

// Supplies main with a QApplication; the moc include below belongs to the class defined here.
QTEST_MAIN(FindDialogWizardTest)
#include "find_dialog_wizard_test.moc"
