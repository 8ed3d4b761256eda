/*
 * Checks resizing on three levels: the rectangle arithmetic of ApplyResizeRules alone, a dialog
 * that applies the rules to its registered controls, and a property sheet that is fitted to its
 * parent. The dialog tests place the controls and set the size before InitResizing, because that
 * geometry is the base from which later sizes are worked out.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QTest>

#include "test_util.h"
#include "ui/resizable/resizable_property_sheet.h"
#include "ui/resizable/resize_dlg.h"

using qm::ResizeRule;
// Lets QTest carry the enum in data columns; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ResizeRule)

namespace {

class ResizableTest : public QObject {
  Q_OBJECT

 private slots:
  void rules_data() {
    QTest::addColumn<ResizeRule>("horizontal");
    QTest::addColumn<ResizeRule>("vertical");
    QTest::addColumn<QRect>("expected");
    // Control (10, 20, 30 x 40) in a 100 x 200 client area that grows to 150 x 300.
    QTest::newRow("fixed") << ResizeRule::Fixed << ResizeRule::Fixed << QRect(10, 20, 30, 40);
    // The growth of 50 x 100 goes entirely into the size: 30 + 50 = 80 and 40 + 100 = 140.
    QTest::newRow("stretch") << ResizeRule::Stretch << ResizeRule::Stretch << QRect(10, 20, 80, 140);
    QTest::newRow("move") << ResizeRule::Move << ResizeRule::Move << QRect(60, 120, 30, 40);
    // The control's centre keeps its relative place: 25 of 100 becomes 37.5 of 150, less half the
    // width is 22.5, rounded to 23. Vertically 40 of 200 becomes 60 of 300, less 20 is 40.
    QTest::newRow("centre") << ResizeRule::Centre << ResizeRule::Centre << QRect(23, 40, 30, 40);
    // Position and size are both multiplied by 1.5.
    QTest::newRow("scale") << ResizeRule::Scale << ResizeRule::Scale << QRect(15, 30, 45, 60);
    QTest::newRow("stretch across, move down") << ResizeRule::Stretch << ResizeRule::Move << QRect(10, 120, 80, 40);
  }
  void rules() {
    QFETCH(ResizeRule, horizontal);
    QFETCH(ResizeRule, vertical);
    QFETCH(QRect, expected);
    QCOMPARE(qm::ApplyResizeRules(QRect(10, 20, 30, 40), horizontal, vertical, QSize(100, 200), QSize(150, 300)),
             expected);
    // Back at the first size every rule gives the first rectangle again.
    QCOMPARE(qm::ApplyResizeRules(QRect(10, 20, 30, 40), horizontal, vertical, QSize(100, 200), QSize(100, 200)),
             QRect(10, 20, 30, 40));
  }

  void dialogFollowsItsEdgesAndKeepsItsMinimum() {
    qm::CResizeDlg dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    auto* still = new QPushButton("still", &dialog);
    edit->setGeometry(10, 10, 200, 24);
    ok->setGeometry(220, 10, 70, 24);
    still->setGeometry(10, 60, 70, 24);
    dialog.resize(300, 200);
    dialog.InitResizing();
    dialog.AddControl(edit, ResizeRule::Stretch, ResizeRule::Fixed);
    dialog.AddControl(ok, ResizeRule::Move, ResizeRule::Fixed);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    dialog.resize(400, 260);
    QCOMPARE(dialog.size(), QSize(400, 260));
    QCOMPARE(edit->geometry(), QRect(10, 10, 300, 24));
    QCOMPARE(ok->geometry(), QRect(320, 10, 70, 24));
    // This button was never passed to AddControl, so it keeps its place.
    QCOMPARE(still->geometry(), QRect(10, 60, 70, 24));
    QSizeGrip* grip = dialog.sizeGrip();
    QVERIFY(grip);
    // QRect::bottomRight is the last pixel inside, hence one less than the size of 400 x 260.
    QCOMPARE(grip->geometry().bottomRight(), QPoint(399, 259));

    // It cannot get smaller than it was at the start.
    dialog.resize(120, 80);
    QCOMPARE(dialog.size(), QSize(300, 200));
    QCOMPARE(dialog.minimumSize(), QSize(300, 200));
    QCOMPARE(edit->geometry(), QRect(10, 10, 200, 24));
    QCOMPARE(ok->geometry(), QRect(220, 10, 70, 24));
  }

  void forbiddenDimensionStaysFixed() {
    qm::CResizeDlg dialog;
    auto* edit = new QLineEdit(&dialog);
    edit->setGeometry(10, 10, 200, 24);
    dialog.resize(300, 200);
    dialog.InitResizing(true, false);
    dialog.AddControl(edit, ResizeRule::Stretch, ResizeRule::Stretch);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(350, 400);
    // The height asked for is refused, so the vertical Stretch has nothing to hand out, while the
    // width passes its extra 50 on to the edit.
    QCOMPARE(dialog.size(), QSize(350, 200));
    QCOMPARE(edit->geometry(), QRect(10, 10, 250, 24));
  }

  void sheetFitsItsParent() {
    QWidget parent;
    parent.resize(400, 300);
    auto* sheet = new qm::CResizablePropertySheet(&parent);
    auto* page = new QWidget;
    sheet->AddPage(page, "page");
    sheet->AddPage(new QWidget, "other");
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    sheet->Resize();
    QCOMPARE(sheet->geometry(), QRect(0, 0, 400, 300));
    const QSize pageBefore = page->size();
    sheet->Resize(QRect(10, 10, 300, 200));
    QCOMPARE(sheet->geometry(), QRect(10, 10, 300, 200));
    // The page should lose exactly what the sheet lost, 100 each way. The check is retried because
    // the layout may reach the page only once events are processed.
    QTRY_COMPARE(page->size(), pageBefore - QSize(100, 100));
  }

  void sheetWithoutParentSaysSo() {
    qm::CResizablePropertySheet sheet;
    sheet.setGeometry(5, 5, 50, 50);
    // Armed before Resize, because the message box blocks that call until it is answered.
    auto answer = qm::test::AnswerMessageBox();
    sheet.Resize(QRect(0, 0, 300, 200));
    QVERIFY(answer->seen);
    QCOMPARE(answer->title, QString("Quillmarsh"));
    QCOMPARE(answer->text, QString("Cannot resize property sheet. Sheet has no parent"));
    // The requested 300 x 200 is not applied after the message.
    QCOMPARE(sheet.geometry().size(), QSize(50, 50));
  }
};

}  // namespace

QObject* NewResizableTest() { return new ResizableTest; }

#include "resizable_test.moc"
