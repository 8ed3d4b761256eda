// The build wizard driven as a user drives it: clicks and double-clicks in its pages, the
// keyboard in its field, its buttons and its size grip.
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "ui/build_wizard/build_wizard_dlg.h"
#include "ui/build_wizard/column_compare.h"
#include "ui/build_wizard/page_regex.h"
#include "ui/resizable/resizable_property_sheet.h"

using qm::CBuildWizardDlg;
using qm::CPageRegEX;

namespace {

// Row of the page whose element column reads element, -1 if none.
int RowOf(CPageRegEX* page, const QString& element) {
  // Compares the whole text, case included, from the top. The result is a position in the current
  // order, so a row found before a sort has to be looked up again after it.
  QTableWidget* list = page->list();
  for (int r = 0; r < list->rowCount(); ++r)
    if (list->item(r, 0)->text() == element) return r;
  // ClickRow and DoubleClickRow reject this value with QVERIFY before they ask the table for an
  // item.
  return -1;
}

// The point is in viewport coordinates and depends on the scroll position, so callers scroll the
// row into view first. Column 1 is the default because it is wide, while column 2 has width 0 and
// no area to click.
QPoint CellCentre(QTableWidget* list, int row, int column = 1) {
  return list->visualItemRect(list->item(row, column)).center();
}

// A failed QVERIFY leaves this helper alone; the calling test is marked as failed but goes on with
// its next line.
void ClickRow(CPageRegEX* page, int row) {
  QVERIFY(row >= 0);
  // Has to come before CellCentre: the metacharacter page has 24 rows, and the centre of a row
  // scrolled out of sight would lie outside the viewport.
  page->list()->scrollToItem(page->list()->item(row, 1));
  QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, CellCentre(page->list(), row));
}

// Finds its target as ClickRow does, then sends a double-click as well.
void DoubleClickRow(CPageRegEX* page, int row) {
  QVERIFY(row >= 0);
  page->list()->scrollToItem(page->list()->item(row, 1));
  const QPoint at = CellCentre(page->list(), row);
  // A user's double-click starts with a plain click on the same spot, so the row has already been
  // clicked when the double-click arrives. The point is worked out once, so that both events hit
  // the same cell.
  QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(page->list()->viewport(), Qt::LeftButton, {}, at);
}

// Sorting is driven through the header's viewport, which receives the mouse events, rather than by
// calling a sort method.
void ClickHeader(CPageRegEX* page, int column) {
  QHeaderView* header = page->list()->horizontalHeader();
  // sectionViewportPosition gives the section's left edge, and 4 pixels further right is still
  // inside even the 52-pixel first column.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
}

// Copies the texts from top to bottom in the order shown now, so that lists taken before and after
// a sort can be compared.
QStringList Column(CPageRegEX* page, int column) {
  QStringList texts;
  for (int r = 0; r < page->list()->rowCount(); ++r) texts.append(page->list()->item(r, column)->text());
  return texts;
}

}  // namespace

// Qt Test runs each private slot as a test, with columnComparison_data feeding columnComparison.
// The two helpers stand in the plain private section so that they are not run as tests. Tests that
// need a wizard build their own, so none depends on what another left behind.
class BuildWizardTest : public QObject {
  Q_OBJECT

 private:
  // The caller owns the wizard. Page pointers taken from it must not be used after the returned
  // pointer goes out of scope.
  std::unique_ptr<CBuildWizardDlg> OpenWizard(const QString& text) {
    auto wizard = std::make_unique<CBuildWizardDlg>(text);
    wizard->show();
    wizard->activateWindow();
    // A missing activation is just reported, so the checks that need no focus can still run. The
    // hasFocus check in doubleClickInsertsAtTheCaret does need an active window.
    if (!QTest::qWaitForWindowActive(wizard.get())) qWarning("wizard window not active");
    return wizard;
  }

  // Tabs and pages() share one index: 0 metacharacters, 1 character classes, 2 quantifiers, 3
  // samples. The tab is brought to the front first because the tests then click in that page's
  // list.
  CPageRegEX* ShowPage(CBuildWizardDlg* wizard, int index) {
    wizard->sheet()->setCurrentIndex(index);
    return wizard->pages()[index];
  }

 private slots:
  void pagesComeFromTheStringTable() {
    auto wizard = OpenWizard(QString());
    const QStringList titles = {QStringLiteral("メタ文字"), QStringLiteral("文字クラス"), QStringLiteral("量指定子"),
                                QStringLiteral("サンプル")};
    // These counts follow the string table and change with it. The 27 samples are counted again in
    // wizard_samples_test.cpp.
    const QList<int> rowCounts = {24, 2, 6, 27};
    QCOMPARE(wizard->sheet()->count(), 4);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(wizard->sheet()->tabText(i), titles[i]);
      CPageRegEX* page = ShowPage(wizard.get(), i);
      QCOMPARE(page->list()->rowCount(), rowCounts[i]);
      QCOMPARE(page->list()->columnCount(), 3);
      // No row has been clicked yet, so the explanation box holds just its heading word.
      QCOMPARE(page->detail()->toPlainText(), QStringLiteral("詳細"));
    }

    CPageRegEX* meta = ShowPage(wizard.get(), 0);
    QHeaderView* header = meta->list()->horizontalHeader();
    QCOMPARE(meta->list()->horizontalHeaderItem(0)->text(), QStringLiteral("文字"));
    QCOMPARE(meta->list()->horizontalHeaderItem(1)->text(), QStringLiteral("説明"));
    QCOMPARE(meta->list()->horizontalHeaderItem(2)->text(), QStringLiteral("詳細"));
    QCOMPARE(header->sectionSize(0), 52);
    QCOMPARE(header->sectionSize(1), 420);
    // Width 0 hides the explanation from the user, but its text stays readable through item(r, 2),
    // which the loop below relies on.
    QCOMPARE(header->sectionSize(2), 0);

    // Rows keep the table's order; the explanation sits in the hidden column.
    QCOMPARE(meta->list()->item(0, 0)->text(), QStringLiteral("."));
    QCOMPARE(meta->list()->item(0, 1)->text(), QStringLiteral("改行を除く任意の 1 文字"));
    QCOMPARE(meta->list()->item(15, 0)->text(), QStringLiteral("\\d"));
    const int hex = RowOf(meta, QStringLiteral("\\x??"));
    // Rows count from 0, so 23 is the last of the 24 rows.
    QCOMPARE(hex, 23);
    QCOMPARE(meta->list()->item(hex, 1)->text(), QStringLiteral("16 進数"));
    QVERIFY(meta->list()->item(hex, 2)->text().isEmpty());

    // Every element of the first three pages but \x?? explains itself; the samples do not.
    for (int i = 0; i < 4; ++i) {
      CPageRegEX* page = ShowPage(wizard.get(), i);
      for (int r = 0; r < page->list()->rowCount(); ++r) {
        const bool explained = !page->list()->item(r, 2)->text().isEmpty();
        // False for all of page 3 and for row 23 of page 0. Row 23 of another page would not be
        // exempt, hence the test of i as well.
        const bool expected = i < 3 && !(i == 0 && r == hex);
        QVERIFY2(explained == expected, qPrintable(page->title() + u' ' + page->list()->item(r, 0)->text()));
      }
    }
    QCOMPARE(Column(ShowPage(wizard.get(), 1), 0), (QStringList{QStringLiteral("-"), QStringLiteral("^")}));
  }

  void selectingARowShowsItsExplanation() {
    auto wizard = OpenWizard(QString());
    CPageRegEX* meta = ShowPage(wizard.get(), 0);
    ClickRow(meta, RowOf(meta, QStringLiteral("{}")));
    QCOMPARE(meta->detail()->toPlainText(), QStringLiteral("「量指定子」タブを参照。"));

    // Line breaks of an explanation are shown as line breaks.
    ClickRow(meta, RowOf(meta, QStringLiteral(".")));
    // Each line break starts a new text block, so two blocks mean one break, and the last block is
    // the example line.
    QCOMPARE(meta->detail()->document()->blockCount(), 2);
    QVERIFY(meta->detail()->document()->lastBlock().text().startsWith(QStringLiteral("例：")));
  }

  void doubleClickInsertsAtTheCaret() {
    auto wizard = OpenWizard(QStringLiteral("abc"));
    // The wizard opens with its whole text selected. The End key below drops that selection;
    // otherwise the inserted element would replace "abc" instead of following it.
    QCOMPARE(wizard->field()->selectedText(), QStringLiteral("abc"));
    QTest::keyClick(wizard->field(), Qt::Key_End);
    CPageRegEX* meta = ShowPage(wizard.get(), 0);
    DoubleClickRow(meta, RowOf(meta, QStringLiteral("\\d")));
    QCOMPARE(wizard->field()->text(), QStringLiteral("abc\\d"));
    // The caret ends behind the insertion: 3 characters of "abc" plus 2 of "\d" give 5.
    QCOMPARE(wizard->field()->cursorPosition(), 5);
    // The clicks went to the list, so the focus has to come back for the user to go on typing.
    QVERIFY(wizard->field()->hasFocus());

    // The field's undo takes the insertion back.
    QTest::keyClick(wizard->field(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(wizard->field()->text(), QStringLiteral("abc"));
  }

  void doubleClickReplacesTheSelection() {
    auto wizard = OpenWizard(QStringLiteral("xyz"));
    QTest::keyClick(wizard->field(), Qt::Key_Home);
    QTest::keyClick(wizard->field(), Qt::Key_Right);
    // Home and Right put the caret at 1, and Shift+Right extends it to 2, which selects "y" with
    // the caret at the selection's end.
    QTest::keyClick(wizard->field(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(wizard->field()->selectedText(), QStringLiteral("y"));

    CPageRegEX* quantifiers = ShowPage(wizard.get(), 2);
    DoubleClickRow(quantifiers, RowOf(quantifiers, QStringLiteral("{m,n}?")));
    QCOMPARE(wizard->field()->text(), QStringLiteral("x{m,n}?z"));
    // The element has 6 characters and starts at 1, so the caret stands at 7, in front of "z".
    QCOMPARE(wizard->field()->cursorPosition(), 7);

    // A selection made backwards (caret at its start) is replaced the same way.
    wizard->field()->setText(QStringLiteral("a-b"));
    QTest::keyClick(wizard->field(), Qt::Key_End);
    QTest::keyClick(wizard->field(), Qt::Key_Left);
    // From the end at 3, Left goes to 2 and Shift+Left to 1, selecting "-" with the caret in front
    // of it. The 3 characters of "\d+" then end at 4.
    QTest::keyClick(wizard->field(), Qt::Key_Left, Qt::ShiftModifier);
    CPageRegEX* samples = ShowPage(wizard.get(), 3);
    DoubleClickRow(samples, RowOf(samples, QStringLiteral("\\d+")));
    QCOMPARE(wizard->field()->text(), QStringLiteral("a\\d+b"));
    QCOMPARE(wizard->field()->cursorPosition(), 4);
  }

  void headerClicksSort() {
    auto wizard = OpenWizard(QString());
    CPageRegEX* quantifiers = ShowPage(wizard.get(), 2);
    // The table's own order, kept to show below that the click really moved rows.
    const QStringList original = Column(quantifiers, 0);

    ClickHeader(quantifiers, 0);
    QCOMPARE(quantifiers->sortColumn(), 0);
    QVERIFY(quantifiers->sortAscending());
    QStringList ascending = Column(quantifiers, 0);
    for (int i = 1; i < ascending.size(); ++i)
      QVERIFY2(qm::CompareColumnTexts(ascending[i - 1], ascending[i]) <= 0, qPrintable(ascending.join(u' ')));
    // Without this, a header click that did nothing would pass if the table happened to be in
    // ascending order already.
    QVERIFY(ascending != original);
    QCOMPARE(quantifiers->list()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    ClickHeader(quantifiers, 0);
    QVERIFY(!quantifiers->sortAscending());
    QStringList descending = Column(quantifiers, 0);
    // The arguments are swapped against the ascending loop: a later text must not be greater than
    // the one before it. Equal neighbours pass in both directions.
    for (int i = 1; i < descending.size(); ++i)
      QVERIFY2(qm::CompareColumnTexts(descending[i], descending[i - 1]) <= 0, qPrintable(descending.join(u' ')));

    // Another column starts ascending again; each row keeps its own texts together.
    ClickHeader(quantifiers, 1);
    QCOMPARE(quantifiers->sortColumn(), 1);
    QVERIFY(quantifiers->sortAscending());
    // The sorts have moved the rows, so the element is looked up afresh and its description
    // checked beside it.
    const int row = RowOf(quantifiers, QStringLiteral("{n}"));
    QCOMPARE(quantifiers->list()->item(row, 1)->text(), QStringLiteral("n 回繰り返しマッチ"));
  }

  void columnComparison_data() {
    // The column names and types must match the QFETCH lines of columnComparison.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    // As plain text "10" would come before "2"; as numbers it comes after.
    QTest::newRow("numbers") << "10" << "2" << 1;
    QTest::newRow("numbers 2") << "100" << "100" << 0;
    QTest::newRow("empty is zero") << "" << "5" << -1;
    // A number ranks above a text, although the character "7" comes before "x".
    QTest::newRow("number against text") << "7" << "x" << 1;
    // Dates are day/month/year. Read from the left, 31 would beat 01, but 2004 against 2005
    // decides first.
    QTest::newRow("date by year first") << "31/12/2004" << "01/01/2005" << -1;
    QTest::newRow("date by month") << "01/02/2005" << "31/01/2005" << 1;
    QTest::newRow("date by day") << "02/03/2005" << "01/03/2005" << 1;
    QTest::newRow("text") << "abc" << "abd" << -1;
    QTest::newRow("text equal") << "\\d" << "\\d" << 0;
    QTest::newRow("huge numbers do not overflow") << "99999999999999999999999" << "1" << 1;
  }

  void columnComparison() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int order = qm::CompareColumnTexts(a, b);
    // Reduces the result to -1, 0 or 1, so a comparison may return any size of number: 7 gives 1 -
    // 0 = 1, and -3 gives 0 - 1 = -1.
    QCOMPARE((order > 0) - (order < 0), sign);
  }

  void resizingKeepsTheLayout() {
    auto wizard = OpenWizard(QString());
    // The geometry at opening is the baseline for the exact offsets checked after the resize.
    const QRect field = wizard->field()->geometry();
    const QRect ok = wizard->okButton()->geometry();
    const QRect cancel = wizard->cancelButton()->geometry();
    // Reads the geometry anew on each call, so the same rules are checked at the opening size,
    // enlarged and shrunk back.
    auto checkSheet = [&] {
      const QRect sheet = wizard->sheet()->geometry();
      QCOMPARE(sheet.topLeft(), QPoint(0, 0));
      // left() + width() is the first pixel past the sheet, whereas QRect::right() is one less.
      // The gap to the buttons is thus exactly 6 pixels, as is the one to the field below.
      QCOMPARE(sheet.left() + sheet.width() + 6, wizard->okButton()->geometry().left());
      QCOMPARE(sheet.top() + sheet.height() + 6, wizard->field()->geometry().top());
    };
    checkSheet();
    // The field lies at the bottom and the buttons at the top right.
    QVERIFY(field.top() > wizard->height() / 2);
    QVERIFY(ok.left() > wizard->width() / 2 && ok.top() < cancel.top());

    const QSize first = wizard->size();
    wizard->resize(first + QSize(120, 80));
    // The window system may apply a resize later, so this waits until the size has arrived before
    // the children are measured.
    QTRY_COMPARE(wizard->size(), first + QSize(120, 80));
    // Top and bottom both move by 80 and the right edge by 120: the field goes down and gets wider
    // but keeps its height. The buttons just move right by 120.
    QCOMPARE(wizard->field()->geometry(), field.adjusted(0, 80, 120, 80));
    QCOMPARE(wizard->okButton()->geometry(), ok.translated(120, 0));
    QCOMPARE(wizard->cancelButton()->geometry(), cancel.translated(120, 0));
    checkSheet();
    // The active page follows the sheet: its list over a 100-pixel explanation.
    CPageRegEX* page = wizard->pages()[0];
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the page height when
    // the box touches the page's lower edge.
    QTRY_COMPARE(page->detail()->geometry().bottom() + 1, page->height());
    QCOMPARE(page->detail()->height(), 100);
    QCOMPARE(page->list()->width(), page->width());

    // Never smaller than it opened.
    wizard->resize(first - QSize(200, 200));
    // The window was 120 by 80 larger before this request, so it did shrink, but stopped at its
    // opening size.
    QCOMPARE(wizard->size(), first);
    checkSheet();
  }

  void runReturnsTheFieldOnOkOnly() {
    bool driven = false;
    // Run does not return until the dialog is closed, so the user's steps are queued first and
    // fire once its event loop runs.
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<CBuildWizardDlg*>(QApplication::activeModalWidget());
      QVERIFY(wizard);
      QCOMPARE(wizard->field()->text(), QStringLiteral("a"));
      QTest::keyClick(wizard->field(), Qt::Key_End);
      CPageRegEX* meta = wizard->pages()[0];
      DoubleClickRow(meta, RowOf(meta, QStringLiteral("+")));
      QTest::mouseClick(wizard->okButton(), Qt::LeftButton);
      // Set last: a check that fails earlier leaves the lambda and keeps this false, which the
      // test then reports.
      driven = true;
    });
    QCOMPARE(CBuildWizardDlg::Run(nullptr, QStringLiteral("a")), std::optional<QString>(QStringLiteral("a+")));
    QVERIFY(driven);

    QTimer::singleShot(0, [] {
      auto* wizard = qobject_cast<CBuildWizardDlg*>(QApplication::activeModalWidget());
      QVERIFY(wizard);
      // The edit must be thrown away: Cancel yields no value at all, neither "changed" nor the
      // original "a".
      wizard->field()->setText(QStringLiteral("changed"));
      QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
    });
    QCOMPARE(CBuildWizardDlg::Run(nullptr, QStringLiteral("a")), std::nullopt);
  }
};

// Creates the QApplication that widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(BuildWizardTest)
#include "build_wizard_test.moc"
