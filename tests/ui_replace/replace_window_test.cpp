// Replace in files through the main window as a user does it: Ctrl+R, the dialog, the search, the
// preview of a row, "置換" with its question, the report in the summary pane, and "元に戻す".
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/docview/doc_manager.h"
#include "app/docview/quillmarsh_doc.h"
#include "app/docview/quillmarsh_view.h"
#include "tests/ui_frame/frame_fixture.h"
#include "ui/replace/replace_bar.h"

using namespace qm;
using namespace frame_fixture;

namespace {

// Answers a message box that owner opens, for as long as owner is open.
void OnMessageFrom(QPointer<QWidget> owner, std::function<void(QMessageBox*)> body) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [owner, body, poll] {
    if (!owner || !owner->isVisible()) return;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->parentWidget() == owner) {
      body(box);
      return;
    }
    QTimer::singleShot(10, *poll);
  };
  QTimer::singleShot(0, *poll);
}

}  // namespace

class ReplaceWindowTest : public QObject, public FrameFixture {
  Q_OBJECT

 private:
  // Ctrl+R, the dialog filled in and its "置換" clicked; refused gets the message the dialog
  // showed instead of starting, if it did.
  void ReplaceThroughDialog(const QString& text, const QString& with, bool regex = false, QString* refusedOut = nullptr) {
    QString refused;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      auto fill = [&](int id, const QString& value) {
        auto* combo = qobject_cast<QComboBox*>(dialog->control(id));
        combo->setEditText(QString());
        QTest::keyClicks(combo, value);
      };
      fill(CFindInFilesDlg::IdSearchText, text);
      fill(CFindInFilesDlg::IdReplaceText, with);
      fill(CFindInFilesDlg::IdMasks, U("*.txt"));
      fill(CFindInFilesDlg::IdFolders, tree());
      auto* regexBox = qobject_cast<QCheckBox*>(dialog->control(CFindInFilesDlg::IdRegEx));
      if (regexBox->isChecked() != regex) QTest::mouseClick(regexBox, Qt::LeftButton);
      OnMessageFrom(dialog, [&refused, dialog](QMessageBox* box) {
        refused = box->text();
        box->accept();
        dialog->reject();
      });
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdSearch)), Qt::LeftButton);
    });
    QTest::keyClick(frame(), Qt::Key_R, Qt::ControlModifier);
    Activate();
    WaitIdle();
    if (refusedOut) *refusedOut = refused;
  }

  CReplaceBar* bar() const { return frame()->bars().replaceBar(); }

  void ClickRow(int row) {
    QTableView* list = frame()->bars().resultPage()->list();
    const QRect rect = list->visualRect(list->model()->index(row, 3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // "置換" and the question answered; questionOut gets the question's text.
  void ClickReplace(QMessageBox::StandardButton answer, QString* questionOut = nullptr, QString* filesOut = nullptr,
                    bool activate = true) {
    QString question, files;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      question = box->text();
      files = box->informativeText();
      QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
    QTest::mouseClick(bar()->replaceButton(), Qt::LeftButton);
    if (activate) Activate();
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->IsRunning(), 20000);
    if (questionOut) *questionOut = question;
    if (filesOut) *filesOut = files;
  }

 private slots:
  void init() { NewDir(); }
  void cleanup() { EndAll(); }

  void replaceAsksShowsItsReportAndIsUndone() {
    MakeTree(9);  // f0, f3, f6 hold "an alpha line"
    const QString f0 = tree() + U("/f0.txt"), f3 = tree() + U("/sub/f3.txt"), f6 = tree() + U("/f6.txt");
    const QByteArray original = ReadAll(f0);
    Start();
    QString refused;
    ReplaceThroughDialog(U("alpha"), U("beta"), false, &refused);
    QVERIFY(refused.isEmpty());
    QCOMPARE(Rows(), 3);
    QVERIFY(bar()->isVisible());
    QVERIFY(bar()->replaceButton()->isEnabled());
    QVERIFY(!bar()->undoButton()->isEnabled());

    // The chosen row as it is and as it will be.
    ClickRow(1);
    QCOMPARE(bar()->previewBefore(), U("前：an alpha line"));
    QCOMPARE(bar()->previewAfter(), U("後：an beta line"));

    // "No" writes nothing.
    QString question;
    ClickReplace(QMessageBox::No, &question);
    QCOMPARE(question, U("3 個のファイルの 3 行を置換します。よろしいですか？"));
    QCOMPARE(ReadAll(f0), original);

    // A file made read-only since the search is left and named; the others change.
    QFile::setPermissions(f6, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ClickReplace(QMessageBox::Yes);
    QCOMPARE(ReadAll(f0), QByteArray("plain text\nan beta line\nplain text\n"));
    QCOMPARE(ReadAll(f3), ReadAll(f0));
    QCOMPARE(ReadAll(f6), original);
    QCOMPARE(ReadAll(f0 + U(".bak")), original);  // BackupFile is on by default
    const QString report = frame()->statusPanes().paneText(1);
    QVERIFY2(report.startsWith(U("置換完了(置換ﾌｧｲﾙ/行数：2/2, ｽｷｯﾌﾟ：1)")), qPrintable(report));
    QVERIFY2(report.contains(U("f6.txt：読み取り専用です")), qPrintable(report));
    QVERIFY(!bar()->replaceButton()->isEnabled());  // once per search
    QVERIFY(bar()->undoButton()->isEnabled());
    QVERIFY(!Action(ID_EDIT_REPLACE_IN_FILES)->isEnabled() || !bar()->IsRunning());

    // A plain search afterwards offers no replace, but the undo of the last one stays.
    SearchThroughDialog(DialogInput(U("beta")));
    WaitIdle();
    QVERIFY(!bar()->replaceButton()->isEnabled());
    QVERIFY(bar()->undoButton()->isEnabled());

    QTest::mouseClick(bar()->undoButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->IsRunning(), 20000);
    QCOMPARE(ReadAll(f0), original);
    QCOMPARE(ReadAll(f3), original);
    QCOMPARE(frame()->statusPanes().paneText(1), U("元に戻しました(ﾌｧｲﾙ数：2, 戻せなかったﾌｧｲﾙ数：0)"));
    QVERIFY(!bar()->undoButton()->isEnabled());
    // The backups of the files put back go with the undo.
    QVERIFY(!QFile::exists(f0 + U(".bak")));
    QVERIFY(!QFile::exists(f3 + U(".bak")));
  }

  // The question names the first files with their lines and counts the rest; the window has the
  // focus again once it is answered. The dialog gets the focus back after its own messages.
  void questionNamesTheFilesAndFocusComesBack() {
    MakeTree(36);  // 12 files hold "alpha"
    Start();
    ReplaceThroughDialog(U("alpha"), U("beta"));
    QCOMPARE(Rows(), 12);
    QString question, files;
    ClickReplace(QMessageBox::No, &question, &files, false);
    QCOMPARE(question, U("12 個のファイルの 12 行を置換します。よろしいですか？"));
    const QStringList lines = files.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 11);
    const QString first = frame()->bars().resultPage()->model()->index(0, 0).data().toString() + U("/") +
                          frame()->bars().resultPage()->model()->index(0, 1).data().toString();
    QVERIFY2(lines[0] == first + U("：1 行"), qPrintable(lines[0]));
    QCOMPARE(lines[10], U("…ほか 2 個のファイル"));
    QTRY_VERIFY(frame()->isActiveWindow());
    QTRY_VERIFY(bar()->replaceButton()->hasFocus());

    bool refocused = false;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      qobject_cast<QComboBox*>(dialog->control(CFindInFilesDlg::IdSearchText))->setEditText(U("(unclosed"));
      auto* regexBox = qobject_cast<QCheckBox*>(dialog->control(CFindInFilesDlg::IdRegEx));
      if (!regexBox->isChecked()) QTest::mouseClick(regexBox, Qt::LeftButton);
      OnMessageFrom(dialog, [&, dialog](QMessageBox* box) {
        box->accept();
        QTimer::singleShot(0, dialog, [&, dialog] {
          refocused = QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }, 2000);
          dialog->reject();
        });
      });
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdSearch)), Qt::LeftButton);
    });
    QTest::keyClick(frame(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(refocused);
  }

  void undoRefusesAFileChangedAgain() {
    MakeTree(4);  // f0, f3
    Start();
    app_->settings().BackupFile = 0;  // what the options sheet's switch sets
    ReplaceThroughDialog(U("(al)pha"), U("[$1]"), true);
    ClickReplace(QMessageBox::Yes);
    QVERIFY(!QFile::exists(tree() + U("/f0.txt.bak")));
    const QString f3 = tree() + U("/sub/f3.txt");
    QCOMPARE(ReadAll(f3), QByteArray("plain text\nan [al] line\nplain text\n"));
    WriteFile(f3, "mine\n");
    MoveModifiedTimeLater(f3);
    QTest::mouseClick(bar()->undoButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->IsRunning(), 20000);
    QCOMPARE(ReadAll(f3), QByteArray("mine\n"));
    QCOMPARE(ReadAll(tree() + U("/f0.txt")), QByteArray("plain text\nan alpha line\nplain text\n"));
    const QString report = frame()->statusPanes().paneText(1);
    QVERIFY2(report.contains(U("f3.txt：置換の後で変更されています")), qPrintable(report));
  }

  // The summary pane names the first file left by its name, whatever its folder's name holds (a
  // full-width colon is common in Japanese names), in either language; the tool tip has its path.
  void theSummaryNamesTheFileLeftByItsName_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("reason");
    QTest::newRow("ja") << U("ja") << U("置換完了(置換ﾌｧｲﾙ/行数：1/1, ｽｷｯﾌﾟ：1)") << U("：") << U("読み取り専用です");
    QTest::newRow("en") << U("en") << U("Replaced (files/lines replaced: 1/1, skipped: 1)") << U(": ")
                        << U("it is read-only");
  }

  void theSummaryNamesTheFileLeftByItsName() {
    QFETCH(QString, language);
    QFETCH(QString, summary);
    QFETCH(QString, separator);
    QFETCH(QString, reason);
    const QString left = tree() + U("/議事録：第1回/memo.txt");
    QVERIFY(QDir().mkpath(tree() + U("/議事録：第1回")));
    WriteFile(left, "an alpha line\n");
    WriteFile(tree() + U("/plain.txt"), "an alpha line\n");
    QFile::setPermissions(left, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    Start(language.toLatin1().constData());
    ReplaceThroughDialog(U("alpha"), U("beta"));
    QCOMPARE(Rows(), 2);
    ClickReplace(QMessageBox::Yes);
    QCOMPARE(frame()->statusPanes().paneText(1), summary + U(" memo.txt") + separator + reason);
    QCOMPARE(frame()->statusBar()->findChild<QLabel*>(U("pane1"))->toolTip(), left + separator + reason);
  }

  void anOpenDocumentIsReplacedInItsBufferAsOneUndoStep() {
    MakeTree(4);  // f0, f3
    const QString f0 = tree() + U("/f0.txt"), f3 = tree() + U("/sub/f3.txt");
    const QByteArray original = ReadAll(f0);
    Start();
    CQuillmarshView* view = app_->documents()->OpenDocument(f0);
    QVERIFY(view);
    CQuillmarshDoc& document = view->document();
    Activate();
    ReplaceThroughDialog(U("alpha"), U("omega"));
    ClickReplace(QMessageBox::Yes);
    QCOMPARE(QByteArray(document.buffer().LineView(1).data(), 12), QByteArray("an omega lin"));
    QVERIFY(document.IsModified());
    QCOMPARE(ReadAll(f0), original);  // the file waits for the user's save
    QCOMPARE(ReadAll(f3), QByteArray("plain text\nan omega line\nplain text\n"));
    QVERIFY2(frame()->statusPanes().paneText(1).startsWith(U("置換完了(置換ﾌｧｲﾙ/行数：2/2, ｽｷｯﾌﾟ：0)")),
             qPrintable(frame()->statusPanes().paneText(1)));

    // One undo in the editor takes the whole replacement back.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(std::string(document.buffer().LineView(1)), std::string("an alpha line"));
    QVERIFY(!document.buffer().History().HasUndo());
  }

  void aReplacementNamingAMissingGroupIsRefusedBeforeTheSearch() {
    MakeTree(3);
    Start();
    QString refused;
    ReplaceThroughDialog(U("(al)pha"), U("$2"), true, &refused);
    QVERIFY2(refused.startsWith(U("置換文字列に誤りがあります：")), qPrintable(refused));
    QCOMPARE(Rows(), 0);
    QVERIFY(!bar()->isVisible());

    // A search that finds nothing offers nothing to replace.
    ReplaceThroughDialog(U("not_in_any_file"), U("x"));
    QVERIFY(!bar()->isVisible());
    QVERIFY(!bar()->CanReplace());
  }
};

QTEST_MAIN(ReplaceWindowTest)
#include "replace_window_test.moc"
