// The program's main window driven as a user drives it: keys, menus, buttons and the dialog, with
// a settings file and a folder tree of each test's own.
#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QToolButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QTabWidget>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "ui/main_frame/font_dialog.h"
#include "app/shell/quillmarsh_app.h"
#include "platform/text_util.h"
#include "platform/profile.h"
#include "settings/font_record.h"
#include "tests/ui_frame/frame_fixture.h"
#include "ui/commands/command_ids.h"
#include "ui/find_dialog/find_in_files_dlg.h"
#include "ui/find_dialog/folder_picker.h"
#include "ui/main_frame/frame_search_sink.h"
#include "ui/main_frame/grip_bar.h"
#include "ui/main_frame/main_frame.h"
#include "ui/options/color_button.h"
#include "ui/options/option_pages.h"
#include "ui/options/option_sheet.h"
#include "ui/result_pane/page_search_result.h"

using namespace qm;
using namespace frame_fixture;

namespace {

// A plug-in's file hook that keeps the worker busy until the test lets it go.
std::atomic<bool> g_holdWorker{false};
int32_t HoldingFileHook(const char*, const char*, int32_t) {
  while (g_holdWorker.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return 1;
}

}  // namespace

class FrameTest : public QObject, public FrameFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void init() { NewDir(); }
  void cleanup() { EndAll(); }

  void oneSearchFromEndToEnd() {
    MakeTree(9);
    Start();
    QVERIFY(!Action(ID_SEARCH_AGAIN)->isEnabled());  // nothing to search again yet
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    // f0, f3, f6: one hit line each, one row each.
    QCOMPARE(Rows(), 3);
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：9, 発見ﾌｧｲﾙ/行数：3/3)"));
    QCOMPARE(frame()->statusPanes().paneText(2), U("検索文字：alpha"));
    QCOMPARE(frame()->statusPanes().paneText(3), U("時間： 00:00"));
    QVERIFY(!frame()->bars().resultBar()->isHidden());
    QCOMPARE(frame()->store().count(), 3);  // pruned to the files with hits

    // F5 runs the same search again and gives the same rows; it shows the hidden result bar.
    Action(ID_VIEW_SEARCH_RESULT)->trigger();
    QVERIFY(frame()->bars().resultBar()->isHidden());
    QVERIFY(Action(ID_SEARCH_AGAIN)->isEnabled());
    QTest::keyClick(frame(), Qt::Key_F5);
    QVERIFY(!frame()->bars().resultBar()->isHidden());
    WaitIdle();
    QCOMPARE(Rows(), 3);
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：9, 発見ﾌｧｲﾙ/行数：3/3)"));

    // A click on the file-name header sorts by it; a second click reverses the order.
    auto names = [&] {
      QStringList list;
      for (int row = 0; row < Rows(); ++row) {
        list << frame()->bars().resultPage()->model()->index(row, ResultRowModel::kFileName).data().toString();
      }
      return list;
    };
    QCOMPARE(names(), (QStringList{U("f0.txt"), U("f6.txt"), U("f3.txt")}));  // the order of the walk
    QHeaderView* header = frame()->bars().resultPage()->list()->horizontalHeader();
    const QPoint nameHeader(header->sectionViewportPosition(ResultRowModel::kFileName) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    QCOMPARE(names(), (QStringList{U("f0.txt"), U("f3.txt"), U("f6.txt")}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    QCOMPARE(names(), (QStringList{U("f6.txt"), U("f3.txt"), U("f0.txt")}));

    // A click selects one row; Ctrl+C copies it alone.
    QTableView* list = frame()->bars().resultPage()->list();
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), tree() + U("/sub\tf3.txt\t2\tan alpha line\n"));

    // The rows can be copied with Ctrl+C from the list.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied.count(U("\tan alpha line\n")), 3);
  }

  void defaultDateRangeTakesTodayWhole() {
    // A first start: the modified range shows today to today, and the files were written today.
    MakeTree(9);
    Start();
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      seen = true;
      QTest::mouseClick(dialog->control(CFindInFilesDlg::IdUpdateTime), Qt::LeftButton);
      for (const auto& [id, text] : {std::pair{int(CFindInFilesDlg::IdSearchText), U("alpha")},
                                     std::pair{int(CFindInFilesDlg::IdFolders), tree()}}) {
        auto* combo = qobject_cast<QComboBox*>(dialog->control(id));
        combo->setEditText(QString());
        QTest::keyClicks(combo, text);
      }
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdSearch)), Qt::LeftButton);
    });
    QTest::keyClick(frame(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(seen);
    Activate();
    WaitIdle();
    QVERIFY(app_->condition().UpdateTime);
    QCOMPARE(DateText(app_->condition().UpdateTo), DateText(LocalNow()));
    QCOMPARE(Rows(), 3);
  }

  void overlappingFoldersShowEachFileOnce() {
    // tree/sub is searched first; inside tree it is not entered again.
    MakeTree(9);
    Start();
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      seen = true;
      for (const auto& [id, text] : {std::pair{int(CFindInFilesDlg::IdSearchText), U("alpha")},
                                     std::pair{int(CFindInFilesDlg::IdFolders), tree() + U("/sub;") + tree()}}) {
        auto* combo = qobject_cast<QComboBox*>(dialog->control(id));
        combo->setEditText(QString());
        QTest::keyClicks(combo, text);
      }
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdSearch)), Qt::LeftButton);
    });
    QTest::keyClick(frame(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(seen);
    Activate();
    WaitIdle();
    // Every row shows its file or stands under a row of the same file; the summary counts each
    // file once.
    QCOMPARE(Rows(), 3);
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：9, 発見ﾌｧｲﾙ/行数：3/3)"));
    const ResultRowModel* model = frame()->bars().resultPage()->model();
    int f3Rows = 0;
    for (int row = 0; row < Rows(); ++row) {
      const QString shown = model->index(row, ResultRowModel::kFileName).data().toString();
      const RowTarget target = model->Target(row);
      if (shown.isEmpty()) {
        QVERIFY(row > 0);
        QCOMPARE(model->Target(row - 1).name, target.name);
      } else {
        QCOMPARE(shown.toStdString(), target.name);
      }
      f3Rows += target.name == "f3.txt";
    }
    QCOMPARE(f3Rows, 1);
    // The last row copied alone names its file.
    QTableView* list = frame()->bars().resultPage()->list();
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 1)).center());
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.startsWith(tree()) && copied.count(U("\t")) == 3 && !copied.startsWith(U("\t")), qPrintable(copied));
  }

  // Folders and files left out through the dialog's fields; emptied, they leave nothing out.
  void exclusionsThroughTheDialog() {
    MakeTree(10);  // hits in f0, f6 and, in sub, f3, f9
    QVERIFY(QDir().mkpath(tree() + QStringLiteral("/node_modules")));
    WriteFile(tree() + QStringLiteral("/node_modules/m.txt"), "alpha\n");
    Start();
    DialogInput input(U("alpha"));
    input.excludeFolders = U("SUB; node_modules");
    SearchThroughDialog(input);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：5, 発見ﾌｧｲﾙ/行数：2/2)"));
    input.excludeFolders = U("node_modules");
    input.excludeFiles = U("f0.*;*9.txt");
    SearchThroughDialog(input);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：8, 発見ﾌｧｲﾙ/行数：2/2)"));
    QStringList names;
    for (int row = 0; row < Rows(); ++row) names << frame()->bars().resultPage()->model()->index(row, ResultRowModel::kFileName).data().toString();
    QCOMPARE(names, (QStringList{U("f6.txt"), U("f3.txt")}));
    input.excludeFolders = QString();
    input.excludeFiles = QString();
    SearchThroughDialog(input);
    WaitIdle();
    QCOMPARE(Rows(), 5);
  }

  void summaries_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fileList");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("rows");
    QTest::newRow("lines found") << U("alpha") << false << U("検索完了(検索ﾌｧｲﾙ数：10, 発見ﾌｧｲﾙ/行数：4/4)") << 4;
    QTest::newRow("nothing found") << U("omega") << false << U("検索完了(検索ﾌｧｲﾙ数：10) 文字列が見つからなかった") << 0;
    QTest::newRow("file list") << U("alpha") << true << U("検索完了(発見ﾌｧｲﾙ数：10)") << 10;
  }

  void summaries() {
    QFETCH(QString, text);
    QFETCH(bool, fileList);
    QFETCH(QString, summary);
    QFETCH(int, rows);
    MakeTree(10);
    Start();
    SearchThroughDialog({text, QStringLiteral("*.txt"), fileList});
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), summary);
    QCOMPARE(Rows(), rows);
  }

  // A line on which the pattern reaches the engine's limits is counted after the summary (the
  // line holds the pattern's literal, so the pattern itself must decide it).
  void summaryCountsALineThePatternGaveUpOn() {
    MakeTree(2);
    QByteArray line = "yyy";
    for (int i = 0; i < 150000; ++i) line += "a/";
    WriteFile(tree() + QStringLiteral("/long.txt"), "b/yyy\n" + line + "\n");
    Start();
    SearchThroughDialog({U("****/****yyy"), QStringLiteral("*.txt"), false});
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：3, 発見ﾌｧｲﾙ/行数：1/1) (照合を打ち切った行：1)"));
    QCOMPARE(Rows(), 1);
  }

  void fileListThatFindsNothing() {
    MakeTree(3);
    Start();
    SearchThroughDialog({U("x"), QStringLiteral("*.none"), true});
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了 ファイルが見つからなかった"));
  }

  void pauseThenStop() {
    MakeTree(3000);
    Start();
    uint32_t now = 1000;
    frame()->searchSession().SetClock([&now] { return now; });
    SearchThroughDialog(Paused(U("alpha")));
    // Paused: the dialog is refused; F5 (key and button) resumes, stop is offered.
    QCOMPARE(frame()->searchPhase(), SearchPhase::Paused);
    QVERIFY(!EnabledInMenu(U("表示(&V)"), ID_EDIT_FIND_IN_FILES));
    QVERIFY(Action(ID_SEARCH_AGAIN)->isEnabled());
    QVERIFY(frame()->bars().searchToolBar()->widgetForAction(Action(ID_SEARCH_AGAIN))->isEnabled());
    QVERIFY(!Action(ID_SEARCH_PAUSE)->isEnabled());
    QVERIFY(Action(ID_SEARCH_STOP)->isEnabled());
    QVERIFY(!Action(ID_EDIT_REPLACE_IN_FILES)->isEnabled());

    // The status bar says that the search is paused, and its clock stands still.
    QVERIFY2(frame()->statusPanes().paneText(1).startsWith(U("一時停止中（F5 で再開）")), qPrintable(frame()->statusPanes().paneText(1)));
    const QString held = frame()->statusPanes().paneText(3);
    const int rowsWhilePaused = Rows();
    now += 3100;
    frame()->searchSession().Tick();
    QCOMPARE(frame()->statusPanes().paneText(3), held);
    QTest::qWait(100);  // time for more rows to arrive, were the worker not held
    QCOMPARE(Rows(), rowsWhilePaused);  // held: nothing more arrives
    QCOMPARE(frame()->searchPhase(), SearchPhase::Paused);

    // F5 resumes it to its end; the time it stood paused is not counted.
    PressButton(ID_SEARCH_AGAIN);
    QVERIFY(frame()->searchPhase() != SearchPhase::Paused);
    QVERIFY(!frame()->statusPanes().paneText(1).startsWith(U("一時停止中")));
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：3000, 発見ﾌｧｲﾙ/行数：1000/1000)"));
    QCOMPARE(frame()->statusPanes().paneText(3), U("時間： 00:00"));

    // Paused again, Esc releases and stops it.
    QTest::keyClick(frame(), Qt::Key_F5);
    QTest::keyClick(frame(), Qt::Key_Pause);
    QCOMPARE(frame()->searchPhase(), SearchPhase::Paused);
    QTest::keyClick(frame(), Qt::Key_Escape);
    WaitIdle();
    QVERIFY(frame()->statusPanes().paneText(1).startsWith(U("検索がｷｬﾝｾﾙされた(検索ﾌｧｲﾙ数：")));
    QVERIFY(!frame()->statusPanes().paneText(1).contains(U("見つからなかった")));
    QVERIFY(frame()->statusPanes().paneText(3).startsWith(U("時間： ")));
    QVERIFY(!frame()->statusPanes().paneText(3).contains(U(" ―")));

    // Idle again: pause and stop are refused, F5 runs a new search to its end, and the spinner
    // turns while one runs.
    QVERIFY(!Action(ID_SEARCH_PAUSE)->isEnabled());
    QVERIFY(!Action(ID_SEARCH_STOP)->isEnabled());
    QTest::keyClick(frame(), Qt::Key_F5);
    QVERIFY(frame()->searchPhase() != SearchPhase::Idle);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：3000, 発見ﾌｧｲﾙ/行数：1000/1000)"));
    QCOMPARE(Rows(), 1000);
  }

  // The clock: a spinner that turns while the worker runs, and stands with the time while the
  // search is paused. The worker is kept running by a file hook that waits to be released.
  void spinnerTurnsOnlyWhileRunning() {
    MakeTree(3);
    Start();
    app_->condition().SetSearchText("alpha");
    app_->condition().SetMasks("*.txt");
    app_->condition().SetFolders(tree().toStdString());
    g_holdWorker = true;
    SearchHooks hooks;
    hooks.fileHook = &HoldingFileHook;
    uint32_t now = 1000;
    frame()->searchSession().SetClock([&now] { return now; });
    frame()->StartSearch(hooks);
    QCOMPARE(frame()->searchPhase(), SearchPhase::Running);
    const QString spinners = U("―＼｜／");
    const auto spinner = [&] { return frame()->statusPanes().paneText(3).right(1); };
    QTRY_VERIFY(spinners.contains(spinner()));
    const QString first = spinner();
    QTRY_VERIFY(spinner() != first);

    QTest::keyClick(frame(), Qt::Key_Pause);
    QCOMPARE(frame()->searchPhase(), SearchPhase::Paused);
    const QString held = frame()->statusPanes().paneText(3);
    for (int tick = 0; tick < 3; ++tick) {
      now += 300;
      frame()->searchSession().Tick();
      QCOMPARE(frame()->statusPanes().paneText(3), held);
    }

    QTest::keyClick(frame(), Qt::Key_F5);
    QCOMPARE(frame()->searchPhase(), SearchPhase::Running);
    QTRY_VERIFY(frame()->statusPanes().paneText(3) != held);
    g_holdWorker = false;
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：3, 発見ﾌｧｲﾙ/行数：1/1)"));
  }

  // Folders of the list that are missing (or no folders) are named after the summary; the
  // others are searched. A search of nothing but a typo no longer reads like an empty tree.
  void missingFoldersAreNamed() {
    MakeTree(3);
    Start();
    const QString missing = dir_->filePath(U("no-such-folder"));
    const QString file = tree() + U("/f0.txt");
    SearchCondition& condition = app_->condition();
    condition.SetSearchText("alpha");
    condition.SetMasks("*.txt");
    condition.SetFolders((missing + U(";") + tree() + U(";") + file).toStdString());
    frame()->UpdateCommands();
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：3, 発見ﾌｧｲﾙ/行数：1/1) ﾌｫﾙﾀﾞが見つからなかった：%1;%2")
                                             .arg(missing, file));
    QCOMPARE(Rows(), 1);

    condition.SetFolders(missing.toStdString());
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1),
             U("検索完了(検索ﾌｧｲﾙ数：0) 文字列が見つからなかった ﾌｫﾙﾀﾞが見つからなかった：%1").arg(missing));
    // The next search starts without the old report.
    condition.SetFolders(tree().toStdString());
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：3, 発見ﾌｧｲﾙ/行数：1/1)"));
  }

  // An emptied mask field searches every file of the folders, also when F5 runs it again.
  void emptyMasksSearchEveryFile() {
    MakeTree(3);
    WriteFile(tree() + U("/notes.md"), "an alpha note\n");
    Start();
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：3, 発見ﾌｧｲﾙ/行数：1/1)"));
    SearchThroughDialog({U("alpha"), QString()});
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：4, 発見ﾌｧｲﾙ/行数：2/2)"));
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：4, 発見ﾌｧｲﾙ/行数：2/2)"));
  }

  void stopRightAfterTheStart() {
    MakeTree(30);
    Start();
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    QCOMPARE(Rows(), 10);
    // Esc at once: the search ends cancelled and the old rows are gone.
    QTest::keyClick(frame(), Qt::Key_F5);
    QTest::keyClick(frame(), Qt::Key_Escape);
    WaitIdle();
    QVERIFY(frame()->statusPanes().paneText(1).startsWith(U("検索がｷｬﾝｾﾙされた(検索ﾌｧｲﾙ数：")));
    QVERIFY(Rows() < 10);
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(Rows(), 10);
  }

  void secondStartWhileRunningDoesNothing() {
    MakeTree(3000);
    Start();
    SearchThroughDialog(Paused(U("alpha")));
    frame()->StartSearch();  // refused: the paused search stays as it is
    QCOMPARE(frame()->searchPhase(), SearchPhase::Paused);
    QTest::keyClick(frame(), Qt::Key_Escape);
    WaitIdle();
    QVERIFY(frame()->statusPanes().paneText(1).startsWith(U("検索がｷｬﾝｾﾙされた")));
  }

  void closeDuringSearch() {
    MakeTree(3000);
    Start();
    SearchThroughDialog(Paused(U("alpha")));
    QCOMPARE(frame()->searchPhase(), SearchPhase::Paused);
    QVERIFY(frame()->close());  // stops the held worker and waits for it, no deadlock
    QVERIFY(!frame()->IsSearchActive());
    Exit();
    Profile profile;
    QVERIFY(profile.Open(ini().toStdString(), nullptr));
    QVERIFY(profile.HasKey("setting", "WindowPos"));
    QCOMPARE(profile.ReadText("SearchInfo\\Strings", "00", ""), std::string("alpha"));
  }

  void menusAndCommandStates() {
    Start();
    // Without a document: the five popups of the first menu, and its items in order.
    QStringList titles;
    for (QAction* action : frame()->menuBar()->actions()) titles << action->text();
    QCOMPARE(titles, (QStringList{U("ﾌｧｲﾙ(&F)"), U("表示(&V)"), U("ツール(&T)"), U("プラグイン(&P)"), U("ﾍﾙﾌﾟ(&H)")}));
    QStringList file;
    for (QAction* action : frame()->menus().popup(U("ﾌｧｲﾙ(&F)"))->actions()) {
      file << (action->isSeparator() ? U("-") : action->text() + U("=") + action->data().toString());
    }
    QCOMPARE(file, (QStringList{U("新規作成(&N)\tCtrl+N=57600"), U("開く(&O)...\tCtrl+O=57601"), U("-"),
                                U("ﾌﾟﾘﾝﾀの設定(&R)...=57606"), U("-"), U("最近使ったﾌｧｲﾙ=57616"), U("-"),
                                U("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)=57665")}));
    QCOMPARE(Action(ID_EDIT_FIND_IN_FILES)->text(), U("ファイル検索\tCtrl+D"));
    QCOMPARE(Action(ID_VIEW_FONT)->statusTip(), U("フォントの変更"));
    QCOMPARE(Action(ID_SEARCH_STOP)->toolTip(), U("検索を停止(Esc)"));

    // Idle with a searchable condition.
    QVERIFY(EnabledInMenu(U("表示(&V)"), ID_VIEW_FONT));
    QVERIFY(Action(ID_EDIT_FIND_IN_FILES)->isEnabled());
    QVERIFY(!Action(ID_WINDOW_CLOSE_ALL)->isEnabled());  // fewer than two windows
    QVERIFY(!Action(ID_SEARCH_PAUSE)->isEnabled());
    QVERIFY(!Action(ID_SEARCH_STOP)->isEnabled());
    QVERIFY(!Action(ID_SEARCH_AGAIN)->isEnabled());
    app_->condition().SetSearchText("x");
    app_->condition().SetFolders(tree().toStdString());
    frame()->UpdateCommands();
    QVERIFY(Action(ID_SEARCH_AGAIN)->isEnabled());

    // The result-bar toggle: check mark follows the bar; the tool-bar button shows it.
    QVERIFY(frame()->bars().mainToolBar()->actions().contains(Action(ID_VIEW_SEARCH_RESULT)));
    QVERIFY(Action(ID_VIEW_SEARCH_RESULT)->isChecked());
    Action(ID_VIEW_SEARCH_RESULT)->trigger();
    QVERIFY(frame()->bars().resultBar()->isHidden());
    QVERIFY(!Action(ID_VIEW_SEARCH_RESULT)->isChecked());
    Action(ID_VIEW_SEARCH_RESULT)->trigger();
    QVERIFY(!frame()->bars().resultBar()->isHidden());

    // A tool-bar button's prompt shows in pane 0 while the mouse is on it.
    QCOMPARE(frame()->statusPanes().paneText(0), U("ﾚﾃﾞｨ"));
    QWidget* fontButton = frame()->bars().mainToolBar()->widgetForAction(Action(ID_VIEW_FONT));
    QTest::mouseMove(fontButton);
    QTRY_COMPARE(frame()->statusPanes().paneText(0), U("フォントの変更"));
    QTest::mouseMove(frame()->mdiArea());
    QTRY_COMPARE(frame()->statusPanes().paneText(0), U("ﾚﾃﾞｨ"));

    // In an open menu the prompt of the item under the mouse covers the whole bar.
    QMenu* fileMenu = frame()->menus().popup(U("ﾌｧｲﾙ(&F)"));
    fileMenu->popup(frame()->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(fileMenu));
    QTest::mouseMove(fileMenu, fileMenu->actionGeometry(Action(ID_APP_EXIT)).center());
    QTRY_COMPARE(frame()->statusBar()->currentMessage(), U("ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示"));
    fileMenu->close();
    Activate();

    // The tool-bar and status-bar toggles of the View menu.
    QMenu* view = frame()->menus().popup(U("表示(&V)"));
    emit view->aboutToShow();
    QVERIFY(Action(ID_VIEW_TOOLBAR)->isChecked());
    Action(ID_VIEW_TOOLBAR)->trigger();
    Action(ID_VIEW_STATUS_BAR)->trigger();
    emit view->aboutToShow();
    QVERIFY(frame()->bars().mainToolBar()->isHidden());
    QVERIFY(!Action(ID_VIEW_TOOLBAR)->isChecked());
    QVERIFY(!Action(ID_VIEW_STATUS_BAR)->isChecked());
    QVERIFY(!frame()->bars().searchToolBar()->isHidden());  // only the main bar goes
    Action(ID_VIEW_TOOLBAR)->trigger();
    Action(ID_VIEW_STATUS_BAR)->trigger();
    QVERIFY(!frame()->bars().mainToolBar()->isHidden());
    QVERIFY(!frame()->statusBar()->isHidden());

    // Replace in files opens the find-in-files dialog with its replacement row.
    QString message;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      message = dialog->windowTitle() + U("|") + qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdSearch))->text();
      QVERIFY(dialog->control(CFindInFilesDlg::IdReplaceText)->isVisible());
      dialog->reject();
    });
    QTest::keyClick(frame(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(message, U("ファイル置換|置換"));
    Activate();

    // The about box.
    OnNextModal([&](QWidget* modal) {
      message = modal->windowTitle() + U("|") + modal->findChildren<QLabel*>().last()->text();
      qobject_cast<QDialog*>(modal)->accept();
    });
    Action(ID_APP_ABOUT)->trigger();
    QCOMPARE(message, U("Quillmarshのﾊﾞｰｼﾞｮﾝ情報|Quillmarsh Version " QM_VERSION_TEXT));
  }

  void closeAllNeedsTwoWindowsAndClosesBoth() {
    Start();
    auto open = [&] {
      QMdiSubWindow* window = frame()->mdiArea()->addSubWindow(new QWidget);
      window->show();
      return window;
    };
    open();
    frame()->UpdateCommands();
    QVERIFY(frame()->menus().documentMenuShown());
    QVERIFY(!EnabledInMenu(U("ｳｨﾝﾄﾞｳ(&W)"), ID_WINDOW_CLOSE_ALL));
    open();
    QVERIFY(EnabledInMenu(U("ｳｨﾝﾄﾞｳ(&W)"), ID_WINDOW_CLOSE_ALL));
    Action(ID_WINDOW_CLOSE_ALL)->trigger();
    QTRY_VERIFY(frame()->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(frame()->statusPanes().paneText(0), U("ﾚﾃﾞｨ"));
    // The last window gone, the menu without a document is back.
    QTRY_VERIFY(!frame()->menus().documentMenuShown());
    QVERIFY(!frame()->menus().popup(U("ｳｨﾝﾄﾞｳ(&W)")));

    // A window that refuses to close ends the round; the ones closed before it stay closed.
    struct Refusing : QWidget {
      void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    QMdiSubWindow* refusing = frame()->mdiArea()->addSubWindow(new Refusing);
    refusing->show();
    open();
    Action(ID_WINDOW_CLOSE_ALL)->trigger();
    QTRY_COMPARE(frame()->mdiArea()->subWindowList(), QList<QMdiSubWindow*>{refusing});
    QCOMPARE(frame()->statusPanes().paneText(0), U("ﾚﾃﾞｨ"));

    // The program ends with that window still open: the frame goes without touching itself.
    Exit();
  }

  // The pattern error of F5 reads as it was written, with its line break, whatever the code page.
  void searchTextErrorOnF5_data() {
    QTest::addColumn<QByteArray>("codePage");
    QTest::newRow("UTF-8") << QByteArray("65001");
    QTest::newRow("Shift-JIS") << QByteArray("932");
    QTest::newRow("Western") << QByteArray("1252");
  }

  void searchTextErrorOnF5() {
    QFETCH(QByteArray, codePage);
    WriteFile(ini(), "[setting]\nCodePage=" + codePage + "\n");
    Start();
    app_->condition().RegEx = 1;
    app_->condition().Strings = {"("};
    app_->condition().SetFolders(tree().toStdString());
    frame()->UpdateCommands();
    QString text;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      text = box->text();
      box->accept();
    });
    QTest::keyClick(frame(), Qt::Key_F5);
    QVERIFY2(text.startsWith(U("正規表現不正：\n")) && text.size() > 8, qPrintable(text));
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QCOMPARE(frame()->searchPhase(), SearchPhase::Idle);
  }

  // Pane 2 shows the search text as typed, with the switches that change what it matches, also
  // for Japanese text under either code page.
  void statusShowsTheTypedText_data() {
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QByteArray>("text");  // in the code page
    QTest::addColumn<int>("matchCase");
    QTest::addColumn<int>("wholeWord");
    QTest::addColumn<int>("regEx");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("65001") << QByteArray("alpha") << 0 << 0 << 0 << U("検索文字：alpha");
    QTest::newRow("whole word") << QByteArray("65001") << QByteArray("static") << 0 << 1 << 0
                                << U("検索文字：static（単語）");
    QTest::newRow("Japanese, case") << QByteArray("65001") << QByteArray("晴れ") << 1 << 0 << 0
                                    << U("検索文字：晴れ（大/小区別）");
    QTest::newRow("Shift-JIS, all") << QByteArray("932") << QByteArray("\x90\xB0\x82\xEA") << 1 << 1 << 1
                                    << U("検索文字：晴れ（大/小区別、単語、正規表現）");
    QTest::newRow("wildcards") << QByteArray("65001") << QByteArray("a*b?") << 0 << 0 << 0 << U("検索文字：a*b?");
  }

  void statusShowsTheTypedText() {
    QFETCH(QByteArray, codePage);
    QFETCH(QByteArray, text);
    QFETCH(int, matchCase);
    QFETCH(int, wholeWord);
    QFETCH(int, regEx);
    QFETCH(QString, shown);
    MakeTree(3);
    WriteFile(ini(), "[setting]\nCodePage=" + codePage + "\n");
    Start();
    SearchCondition& condition = app_->condition();
    condition.MachCase = matchCase;
    condition.WholeWord = wholeWord;
    condition.RegEx = regEx;
    condition.SetSearchText(text.toStdString());
    condition.SetFolders(tree().toStdString());
    frame()->UpdateCommands();
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(2), shown);
    QCOMPARE(frame()->statusBar()->findChild<QLabel*>(U("pane2"))->toolTip(), shown);  // whole when cut
  }

  // The search just started is in the settings file at once: a crash or a kill from here on
  // loses neither it nor its histories.
  void settingsWrittenWhenASearchStarts() {
    MakeTree(3);
    Start();
    SearchThroughDialog({U("alpha"), U("*.txt;*.md")});
    WaitIdle();
    const auto stored = [&](const char* section, const char* key) {
      Profile profile;
      if (!profile.Open(ini().toStdString(), nullptr)) return std::string("(no file)");
      return profile.ReadText(section, key, "(none)");
    };
    QCOMPARE(stored("SearchInfo\\Strings", "00"), std::string("alpha"));
    QCOMPARE(stored("SearchInfo\\Files", "00"), std::string("*.txt;*.md"));
    QCOMPARE(stored("SearchInfo\\Folders", "00"), tree().toStdString());
    QCOMPARE(stored("SearchInfo", "MachCase"), std::string("0"));
    // F5 writes what it searches with too.
    app_->condition().MachCase = 1;
    app_->condition().SetSearchText("beta");
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(stored("SearchInfo\\Strings", "00"), std::string("beta"));
    QCOMPARE(stored("SearchInfo\\Strings", "01"), std::string("alpha"));
    QCOMPARE(stored("SearchInfo", "MachCase"), std::string("1"));
  }

  void historiesAcrossRestart() {
    MakeTree(3);
    Start();
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    DialogInput second(U("plain"), U("*.txt;*.c"));
    second.pressEnter = true;
    SearchThroughDialog(second);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(2), U("検索文字：plain"));
    Restart();
    QStringList strings, masks, folders;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      auto items = [&](int id) {
        QStringList list;
        auto* combo = qobject_cast<QComboBox*>(dialog->control(id));
        for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
        return list;
      };
      strings = items(CFindInFilesDlg::IdSearchText);
      masks = items(CFindInFilesDlg::IdMasks);
      folders = items(CFindInFilesDlg::IdFolders);
      dialog->reject();
    });
    QTest::keyClick(frame(), Qt::Key_D, Qt::ControlModifier);
    Activate();
    QCOMPARE(strings, (QStringList{U("plain"), U("alpha")}));
    QCOMPARE(masks, (QStringList{U("*.txt;*.c"), U("*.txt")}));
    QCOMPARE(folders, QStringList{tree()});
    // F5 after the restart searches for the newest text.
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(2), U("検索文字：plain"));
  }

  void placementBarsAndColumnsPersist() {
    Start();
    frame()->setGeometry(40, 50, 700, 520);
    QTRY_COMPARE(frame()->geometry(), QRect(40, 50, 700, 520));
    frame()->resizeDocks({frame()->bars().resultBar()}, {260}, Qt::Vertical);
    frame()->bars().resultPage()->list()->horizontalHeader()->resizeSection(1, 123);
    Action(ID_VIEW_FILELIST_TAB)->trigger();  // hide the file-list bar
    QVERIFY(frame()->bars().fileListBar()->isHidden());
    QTRY_VERIFY(std::abs(frame()->bars().resultBar()->height() - 260) <= 2);  // the layout has taken the size
    const int height = frame()->bars().resultBar()->height();
    QVERIFY(std::abs(height - 260) <= 2);
    Restart();
    QCOMPARE(frame()->geometry(), QRect(40, 50, 700, 520));
    QCOMPARE(frame()->bars().resultBar()->height(), height);
    QVERIFY(frame()->bars().fileListBar()->isHidden());
    QVERIFY(!Action(ID_VIEW_FILELIST_TAB)->isChecked());
    QCOMPARE(frame()->bars().resultPage()->list()->horizontalHeader()->sectionSize(1), 123);
    Exit();
    Profile profile;
    QVERIFY(profile.Open(ini().toStdString(), nullptr));
    QCOMPARE(profile.ReadText("setting", "WindowPos", ""), std::string("0,1,-1,-1,-1,-1,40,50,740,570"));
    QCOMPARE(profile.ReadInt("BarSetting\\BarResult-SCBar-130", "sizeHorzCY", 0), height);
  }

  void optionsChangeTheCopiedColumns() {
    MakeTree(4);
    Start();
    OnNextModal([&](QWidget* modal) {
      auto* sheet = qobject_cast<COptionSheet*>(modal);
      QVERIFY(sheet);
      sheet->tabs()->setCurrentIndex(1);
      for (QCheckBox* box : sheet->copyPage()->findChildren<QCheckBox*>()) {
        // A click on the box itself: the row is wider than its text.
        const QPoint indicator(6, box->height() / 2);
        if (box->text() == U("フォルダ") || box->text() == U("行番号")) QTest::mouseClick(box, Qt::LeftButton, {}, indicator);
      }
      QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    });
    QMenu* tools = frame()->menus().popup(U("ツール(&T)"));
    emit tools->aboutToShow();
    QVERIFY(Action(ID_TOOLS_OPTIONS)->isEnabled());
    Action(ID_TOOLS_OPTIONS)->trigger();
    Activate();
    QCOMPARE(app_->settings().CopyFolder, 0);
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    frame()->bars().resultPage()->list()->setFocus();
    frame()->RunCommand(ID_RESULT_COPY_ALL);
    QCOMPARE(QApplication::clipboard()->text(), U("f0.txt\tan alpha line\nf3.txt\tan alpha line\n"));
  }

  // Qt's own dialogs speak the language of the interface: the font dialog of the View menu, the
  // colour dialog of the options sheet, a file dialog.
  void standardDialogsInTheInterfaceLanguage() {
    Start();
    const auto texts = [](QWidget* dialog) {
      QStringList shown;
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) shown << button->text();
      for (QLabel* label : dialog->findChildren<QLabel*>()) shown << label->text();
      return shown;
    };
    QStringList font;
    OnNextModal([&](QWidget* modal) {
      QVERIFY(qobject_cast<CFontDlg*>(modal));
      font = texts(modal);
      qobject_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(frame()->bars().mainToolBar()->widgetForAction(Action(ID_VIEW_FONT)), Qt::LeftButton);
    Activate();
    QVERIFY2(font.contains(U("フォント(&F)")) && font.contains(U("キャンセル")), qPrintable(font.join(U("|"))));
    QVERIFY(!font.contains(U("Cancel")));

    QStringList colour;
    OnNextModal([&](QWidget* modal) {
      auto* sheet = qobject_cast<COptionSheet*>(modal);
      QVERIFY(sheet);
      OnNextModal([&](QWidget* inner) {
        QVERIFY(qobject_cast<QColorDialog*>(inner));
        colour = texts(inner);
        qobject_cast<QDialog*>(inner)->reject();
      });
      QTest::mouseClick(sheet->colorPage()->findChildren<CColorButton*>().first(), Qt::LeftButton);
      QTRY_VERIFY(!colour.isEmpty());
      sheet->reject();
    });
    Action(ID_TOOLS_OPTIONS)->trigger();
    Activate();
    QVERIFY2(colour.contains(U("キャンセル")) && !colour.contains(U("Cancel")), qPrintable(colour.join(U("|"))));
    QVERIFY(!colour.contains(U("&Basic colors")));

    QFileDialog files(frame());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    const QStringList file = texts(&files);
    QVERIFY2(file.contains(U("キャンセル")) && !file.contains(U("Cancel")), qPrintable(file.join(U("|"))));
    QVERIFY(!file.contains(U("Look in:")));
  }

  void fontChangeReachesTheListAndTheFile() {
    Start();
    QFont chosen = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    chosen.setPointSize(14);
    const int pixels = QFontInfo(chosen).pixelSize();
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFontDlg*>(modal);
      QVERIFY(dialog);
      dialog->setCurrentFont(chosen);
      dialog->accept();
    });
    QTest::mouseClick(frame()->bars().mainToolBar()->widgetForAction(Action(ID_VIEW_FONT)), Qt::LeftButton);
    Activate();
    QCOMPARE(QFontInfo(frame()->bars().resultPage()->list()->font()).pixelSize(), pixels);
    QCOMPARE(frame()->bars().resultPage()->list()->font().family().toLower(), chosen.family().toLower());
    Exit();
    Profile profile;
    QVERIFY(profile.Open(ini().toStdString(), nullptr));
    auto bytes = profile.ReadBinary("setting", "ViewFont");
    QVERIFY(bytes);
    LogFontRecord record;
    QVERIFY(DecodeLogFont(*bytes, record));
    QCOMPARE(record.height, -pixels);
    QCOMPARE(QString::fromStdString(record.face()).toLower(), chosen.family().toLower());
    // The next start builds the same font from the file.
    Start();
    QCOMPARE(frame()->bars().resultPage()->list()->font().pixelSize(), pixels);
    QCOMPARE(frame()->bars().resultPage()->list()->font().family().toLower(), chosen.family().toLower());
  }

  void sinkKeepsTheNewestPathAndTheOrderOfFiles() {
    // The worker's side from a thread of its own: it never waits for this thread.
    QObject receiver;
    int wakes = 0;
    SearchResultStore store;
    for (int i = 0; i < 1000; ++i) store.add("f" + std::to_string(i), "/tree");
    FrameSearchSink sink(&receiver, store, [&] { ++wakes; });
    std::thread worker([&] {
      sink.OnPatternText("pat");
      for (int i = 0; i < 1000; ++i) {
        sink.OnProgressPath("/tree/f" + std::to_string(i));
        sink.OnFileResult(i, static_cast<size_t>(i % 2));
      }
      sink.OnSearchEnd(kEndCompleted);
    });
    worker.join();
    QCOMPARE(wakes, 0);  // posted, not yet delivered
    QCoreApplication::processEvents();
    QCOMPARE(wakes, 1);  // one wake-up for everything that piled up
    SinkBatch batch = sink.Take();
    QVERIFY(batch.hasPattern);
    QCOMPARE(batch.pattern, std::string("pat"));
    QCOMPARE(batch.path, std::string("/tree/f999"));
    QCOMPARE(batch.files.size(), size_t(1000));
    for (int i = 0; i < 1000; ++i) {
      QCOMPARE(batch.files[size_t(i)].id, store.idAt(i));
      QCOMPARE(batch.files[size_t(i)].firstNewHit, size_t(i % 2));
    }
    QVERIFY(batch.hasEnd);
    QCOMPARE(batch.endFlags, int32_t(kEndCompleted));
    // Taken: the next delivery wakes the receiver again.
    sink.OnProgressPath("/next");
    QCoreApplication::processEvents();
    QCOMPARE(wakes, 2);
    batch = sink.Take();
    QVERIFY(!batch.hasPattern && !batch.hasEnd && batch.files.empty());
    QCOMPARE(batch.path, std::string("/next"));
  }

  // Reports reach the panes through the session's sink, as the worker's and the plug-ins' do.
  void progressReports() {
    Start();
    SearchSink& sink = frame()->searchSession().progressSink();
    frame()->statusPanes().SetPane(1, U("before"));
    frame()->statusPanes().SetPane(2, U("keep"));
    frame()->statusPanes().SetPane(3, U("time"));
    sink.OnProgressPath("/some/path");  // a path: only pane 1 changes
    QTRY_COMPARE(frame()->statusPanes().paneText(1), U("/some/path"));
    QCOMPARE(frame()->statusPanes().paneText(2), U("keep"));
    QCOMPARE(frame()->statusPanes().paneText(3), U("time"));
    sink.OnPatternText("abc");  // the pattern: pane 2 shows it, pane 3 empties
    QTRY_COMPARE(frame()->statusPanes().paneText(2), U("検索文字：abc"));
    QCOMPARE(frame()->statusPanes().paneText(3), QString());
    sink.OnSearchEnd(2);  // neither completed nor cancelled: no end
    QCoreApplication::processEvents();
    QCOMPARE(frame()->statusPanes().paneText(1), U("/some/path"));
    sink.OnProgressPath("");
    QTRY_COMPARE(frame()->statusPanes().paneText(1), QString());
  }

  void minimisedAtCloseKeepsThePlacement() {
    Start();
    frame()->setGeometry(30, 40, 640, 480);
    QTRY_COMPARE(frame()->geometry(), QRect(30, 40, 640, 480));
    Restart();
    frame()->showMinimized();
    QTRY_VERIFY(frame()->isMinimized());
    Exit();
    Profile profile;
    QVERIFY(profile.Open(ini().toStdString(), nullptr));
    QCOMPARE(profile.ReadText("setting", "WindowPos", ""), std::string("0,1,-1,-1,-1,-1,30,40,670,520"));
  }

  void commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("codePage");  // 0: none given
    QTest::addColumn<QStringList>("files");
    QTest::newRow("nothing") << QStringList{} << true << QString() << 0 << QStringList{};
    QTest::newRow("all") << QStringList{"--ini", "/x/q.ini", "--code-page", "932", "a.txt", "b"} << true
                         << QStringLiteral("/x/q.ini") << 932 << QStringList{"a.txt", "b"};
    QTest::newRow("after --") << QStringList{"--", "--ini"} << true << QString() << 0 << QStringList{"--ini"};
    QTest::newRow("unknown code page") << QStringList{"--code-page", "437"} << false << QString() << 0 << QStringList{};
    QTest::newRow("missing value") << QStringList{"--ini"} << false << QString() << 0 << QStringList{};
    QTest::newRow("unknown option") << QStringList{"-x"} << false << QString() << 0 << QStringList{};
  }

  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(QString, ini);
    QFETCH(int, codePage);
    QFETCH(QStringList, files);
    CommandLine parsed;
    std::string error;
    arguments.prepend(QStringLiteral("quillmarsh"));
    QCOMPARE(ParseCommandLine(arguments, parsed, error), ok);
    QCOMPARE(error.empty(), ok);
    if (!ok) return;
    QCOMPARE(QString::fromStdString(parsed.iniPath), ini);
    QCOMPARE(parsed.codePage.value_or(0), codePage);
    QStringList parsedFiles;
    for (const auto& file : parsed.files) parsedFiles << QString::fromStdString(file);
    QCOMPARE(parsedFiles, files);
  }

  void storedBarHeightBelowMinimum() {
    WriteFile(ini(), "[BarSetting\\BarResult-SCBar-130]\nsizeHorzCY=10\n");
    Start();
    QCOMPARE(frame()->bars().resultBar()->sizes().horz.cy, 32);
    QVERIFY(frame()->bars().resultBar()->height() >= 32);
  }

  void unusableWindowPosIsCentred_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("nine numbers") << QByteArray("0,1,-1,-1,-1,-1,40,50,740");
    QTest::newRow("eleven numbers") << QByteArray("0,1,-1,-1,-1,-1,40,50,740,570,3");
    QTest::newRow("not a number") << QByteArray("0,1,-1,-1,-1,-1,40,x,740,570");
  }

  void unusableWindowPosIsCentred() {
    QFETCH(QByteArray, value);
    WriteFile(ini(), "[setting]\nWindowPos=" + value + "\n");
    Start();
    const QRect screen = frame()->screen()->availableGeometry();
    QVERIFY(std::abs(frame()->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(std::abs(frame()->geometry().center().y() - screen.center().y()) <= 1);
    QVERIFY(!frame()->isMaximized());
  }

  void maximisedPlacementAndCentredDefault() {
    Start();
    // No stored placement: centred on the screen.
    const QRect screen = frame()->screen()->availableGeometry();
    QVERIFY(std::abs(frame()->geometry().center().x() - screen.center().x()) <= 1);
    frame()->setGeometry(10, 20, 600, 400);
    frame()->showMaximized();
    QTRY_VERIFY(frame()->isMaximized());
    Restart();
    QTRY_VERIFY(frame()->isMaximized());
    QCOMPARE(frame()->normalGeometry(), QRect(10, 20, 600, 400));
  }

  // The docked bars carry a gripper and a close button, no caption and no float button; a closed
  // bar comes back through the View menu also while no document is open.
  void barsHaveAGripAndCloseButtonAndComeBackFromTheMenu() {
    Start();
    QVERIFY(!frame()->menus().documentMenuShown());
    QMenu* view = frame()->menus().popup(U("表示(&V)"));
    for (CGripBar* bar : {frame()->bars().fileListBar(), frame()->bars().resultBar()}) {
      GripHandle* handle = bar->handle();
      QCOMPARE(bar->titleBarWidget(), handle);
      QCOMPARE(handle->findChildren<QAbstractButton*>(), QList<QAbstractButton*>{handle->closeButton()});
      QVERIFY(handle->findChildren<QLabel*>().isEmpty());
      // Docked at the top or the bottom: a narrow strip down the left edge, the page beside it.
      QVERIFY(handle->alongLeftEdge());
      QCOMPARE(handle->width(), GripHandle::kThickness);
      QVERIFY(handle->height() > handle->width());
      QVERIFY(bar->widget()->geometry().left() > handle->geometry().right());
      QVERIFY(bar->widget()->geometry().top() <= handle->geometry().top());

      QTest::mouseClick(handle->closeButton(), Qt::LeftButton);
      QVERIFY(bar->isHidden());
    }
    emit view->aboutToShow();
    for (int id : {ID_VIEW_FILELIST_TAB, ID_VIEW_SEARCH_RESULT}) {
      QVERIFY(view->actions().contains(Action(id)));
      QVERIFY(Action(id)->isEnabled());
      QVERIFY(!Action(id)->isChecked());
      Action(id)->trigger();
    }
    QVERIFY(!frame()->bars().fileListBar()->isHidden());
    QVERIFY(!frame()->bars().resultBar()->isHidden());

    // The tool bars' context menu names the bars as the View menu does.
    std::unique_ptr<QMenu> context(frame()->createPopupMenu());
    QStringList names;
    for (QAction* action : context->actions()) names << action->text();
    QVERIFY(names.contains(U("検索結果")));
    QVERIFY(names.contains(U("ﾌｧｲﾙﾘｽﾄ")));
    QVERIFY(!names.contains(U("compare_result")));

    // Docked at a side, the handle runs along the top with the button at its right end.
    frame()->addDockWidget(Qt::LeftDockWidgetArea, frame()->bars().resultBar());
    GripHandle* handle = frame()->bars().resultBar()->handle();
    QTRY_VERIFY(!handle->alongLeftEdge());
    QTRY_COMPARE(handle->height(), GripHandle::kThickness);
    QVERIFY(handle->width() > handle->height());
    QVERIFY(handle->closeButton()->geometry().left() > handle->width() / 2);
    QVERIFY(frame()->bars().resultBar()->widget()->geometry().top() > handle->geometry().bottom());
  }

  // The plug-in folder is chosen while no search runs, with the picker of its own title.
  void pluginFolderWhileIdle() {
    const QString plugins = dir_->filePath(U("plugins"));
    QVERIFY(QDir().mkpath(plugins + U("/more")));
    WriteFile(ini(), "[setting]\nPluginPath=" + plugins.toUtf8() + "\n");
    MakeTree(3000);
    Start();
    QVERIFY(EnabledInMenu(U("プラグイン(&P)"), ID_PLUGIN_SETTINGS));
    QString title;
    bool addBox = true;
    OnNextModal([&](QWidget* modal) {
      auto* picker = qobject_cast<CFolderPickerDlg*>(modal);
      QVERIFY(picker);
      title = picker->windowTitle();
      addBox = picker->addBox()->isVisible();
      QTRY_VERIFY(picker->indexOf(plugins + U("/more")).isValid());
      picker->SelectPath(plugins + U("/more"));
      QTest::mouseClick(picker->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    Action(ID_PLUGIN_SETTINGS)->trigger();
    QCOMPARE(title, U("プラグインﾌｫﾙﾀﾞ設定"));
    QVERIFY(!addBox);
    QCOMPARE(QString::fromStdString(app_->settings().PluginPath), plugins + U("/more"));
    Activate();

    SearchThroughDialog(Paused(U("alpha")));
    QVERIFY(!EnabledInMenu(U("プラグイン(&P)"), ID_PLUGIN_SETTINGS));
    QTest::keyClick(frame(), Qt::Key_Escape);
    WaitIdle();
    QVERIFY(EnabledInMenu(U("プラグイン(&P)"), ID_PLUGIN_SETTINGS));
  }

  void closeButtonThenToggleKeepsTheSize() {
    WriteFile(ini(), "[BarSetting\\BarResult-SCBar-130]\nsizeHorzCY=150\n");
    Start();
    frame()->resizeDocks({frame()->bars().resultBar()}, {210}, Qt::Vertical);
    QTRY_VERIFY(std::abs(frame()->bars().resultBar()->height() - 210) <= 2);  // the layout has taken the size
    const int height = frame()->bars().resultBar()->height();
    frame()->bars().resultBar()->close();  // what the bar's close button does
    QVERIFY(frame()->bars().resultBar()->isHidden());
    frame()->UpdateCommands();
    QVERIFY(!Action(ID_VIEW_SEARCH_RESULT)->isChecked());
    Action(ID_VIEW_SEARCH_RESULT)->trigger();
    QVERIFY(!frame()->bars().resultBar()->isHidden());
    QTRY_COMPARE(frame()->bars().resultBar()->height(), height);
  }
};

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
