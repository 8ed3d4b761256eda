// Plug-ins as a user meets them in the main window: their buttons and menu items, the plug-in
// folder command, their commands and the searches they run or ask for.
#include <dlfcn.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/file_system.h"
#include "tests/ui_frame/frame_fixture.h"
#include "ui/common/qt_text.h"
#include "ui/find_dialog/folder_picker.h"
#include "ui/commands/copy_data_target.h"
#include "ui/main_frame/plugin_messages.h"

using namespace qm;
using namespace frame_fixture;

namespace {

// The title is the key for frame()->popup(), which answers with the popup of the menu bar now
// shown. A document being open swaps the bar, so the tests ask again instead of keeping the
// pointer.
const QString kPluginMenu = QStringLiteral("プラグイン(&P)");

// What a menu shows: "-" for a separator, else the item's text.
QStringList Items(QMenu* menu) {
  // Separators show as "-", so one list comparison checks texts, order and separators together.
  QStringList items;
  for (QAction* action : menu->actions()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return items;
}

// Answers 42 and notes the thread it was called on.
class Receiver final : public QObject, public PluginMessageReceiver {
 public:
  // 42 differs from both the 0 of an undelivered message and the -1 the test starts from, so it
  // proves that this method ran. The thread noted is the one that delivers, not the one that sent.
  intptr_t OnPluginMessage(uint32_t message, uintptr_t, intptr_t) override {
    thread = QThread::currentThread();
    this->message = message;
    return 42;
  }
  QThread* thread = nullptr;
  uint32_t message = 0;
};

// An editor window's stand-in: takes the copy-data text.
class TextTaker final : public QWidget, public CopyDataTarget {
 public:
  // Appends, so a text delivered twice would read "insertedinserted" and fail the comparison.
  void InsertCopyData(std::string_view text) override { taken += std::string(text); }
  std::string taken;
};

// lParam is a pointer for some messages and a plain number for others; a number has to be cast to
// a pointer by the caller first, as the QM_PROGRESS_END call does.
intptr_t Send(uint32_t message, uintptr_t wParam, const void* lParam) {
  return Quillmarsh_SendMessage(message, wParam, reinterpret_cast<intptr_t>(lParam));
}

}  // namespace

class PluginsTest : public QObject, public FrameFixture {
  Q_OBJECT

  QString plugins() const { return dir_->filePath(QStringLiteral("plugins")); }
  // init() hands this path to the probe plug-in through QM_PROBE_LOG.
  QString log() const { return dir_->filePath(QStringLiteral("probe.log")); }

  // A built plug-in copied into a folder under the given name; only the owner may write either,
  // whatever the umask.
  void Put(const QString& folder, const char* plugin, const QString& as) {
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QLatin1Char('/') + as;
    // QFile::copy does not overwrite, so an earlier copy under the same name has to go first.
    QFile::remove(target);
    QVERIFY(QFile::copy(QStringLiteral(QM_PLUGIN_BUILD_DIR "/%1.so").arg(QLatin1String(plugin)), target));
    const auto ownerWrites = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                             QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                             QFileDevice::ExeOther;
    // Walks up from the folder and stops before the test's directory: for plugins/next it sets
    // next, then plugins. The folder must therefore lie below dir_, or the end condition is never
    // met.
    for (QDir up(folder); up.absolutePath() != dir_->path(); up.cdUp()) QFile::setPermissions(up.absolutePath(), ownerWrites);
    QFile::setPermissions(target, ownerWrites);
  }

  // The program started with the plug-in folder of the test.
  void StartWithPlugins() {
    // Written before Start(), because the program takes its plug-in folder from the ini file when
    // it starts.
    WriteFile(ini(), "[setting]\nPluginPath=" + plugins().toUtf8() + "\n");
    Start();
  }

  // A missing file gives an empty list, the same as an empty one. Tests remove the file just
  // before the step they examine, so that only this step's lines are compared.
  QStringList Log() const {
    QFile file(log());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QList<QAction*> Buttons() const { return frame()->bars().pluginToolBar()->actions(); }

  // The message naming what was not loaded, while it is open.
  QMessageBox* LeftOutMessage() const {
    auto* box = frame()->findChild<QMessageBox*>(QStringLiteral("pluginsLeftOut"));
    return box && box->isVisible() ? box : nullptr;
  }

  // "プラグイン設定..." with folder chosen in the picker.
  void ChooseFolderAgain(const QString& folder) {
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
      auto* picker = qobject_cast<CFolderPickerDlg*>(modal);
      QVERIFY(picker);
      seen = true;
      QTRY_VERIFY(picker->indexOf(folder).isValid());
      picker->SelectPath(folder);
      QTest::mouseClick(picker->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ClickPluginItem(U("プラグイン設定..."));
    QVERIFY(seen);
  }

  // Opens the plug-in menu of the menu bar shown and clicks the item with that text.
  void ClickPluginItem(const QString& text) {
    QMenu* menu = frame()->menus().popup(kPluginMenu);
    QVERIFY(menu);
    menu->popup(frame()->mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == text) item = action;
    QVERIFY2(item, qPrintable(text));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }

  void ClickButton(int index) {
    QVERIFY(index < Buttons().size());
    QWidget* button = frame()->bars().pluginToolBar()->widgetForAction(Buttons()[index]);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  QStringList Column(int column) const {
    QStringList texts;
    auto* model = frame()->bars().resultPage()->model();
    for (int row = 0; row < model->rowCount(); ++row) texts << model->index(row, column).data().toString();
    return texts;
  }

  void WriteSources() {
    QDir().mkpath(tree() + QStringLiteral("/sub"));
    WriteFile(tree() + QStringLiteral("/a.c"),
              "puts(\"alpha\");\n"
              "alpha = 1; // TODO: rename\n"
              "s = \"x\"; t = alpha;\n");
    WriteFile(tree() + QStringLiteral("/sub/b.h"), "/* FIXME */ char* s = \"alpha\";\n// TODO later\n");
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    if (qEnvironmentVariableIsSet("QM_PLUGINS_CHILD")) return;
    NewDir();
    qputenv("QM_PROBE_LOG", log().toUtf8());
  }
  void cleanup() {
    EndAll();
    for (const char* name : {"QM_PROBE_LOG", "QM_PROBE_EXECUTE", "QM_PROBE_SEARCH", "QM_PROBE_FOLDER", "QM_CRASH_AT"})
      qunsetenv(name);
  }

  // A sender on another thread waits until the receiver's thread has delivered its message; while
  // the route is closed it is answered 0 at once.
  void messagesFromAnotherThread() {
    Receiver receiver;
    SetPluginMessageReceiver(&receiver, &receiver);
    std::atomic<intptr_t> answer{-1};
    std::thread sender([&] { answer = Quillmarsh_SendMessage(QM_WM_SEARCH_PROGRESS, 0, 0); });
    // This wait runs the event loop, and that is what delivers the message. Joining first would
    // deadlock: the sender waits for this thread while this thread waits for the sender.
    QTRY_COMPARE(answer.load(), intptr_t{42});
    sender.join();
    QCOMPARE(receiver.thread, QThread::currentThread());
    QCOMPARE(receiver.message, uint32_t{QM_WM_SEARCH_PROGRESS});

    // Cleared so that a message slipping through the closed route would show up here.
    receiver.message = 0;
    ClosePluginMessages();
    std::thread refused([&] { answer = Quillmarsh_SendMessage(QM_WM_PLUGIN_SEARCH, 0, 0); });
    refused.join();  // without this thread delivering anything
    QCOMPARE(answer.load(), intptr_t{0});
    QCOMPARE(receiver.message, uint32_t{0});
    OpenPluginMessages();
    QCOMPARE(Quillmarsh_SendMessage(QM_WM_PLUGIN_SEARCH, 0, 0), intptr_t{42});  // this thread: at once
    // The receiver lives on this function's stack, so it is taken off the route before the
    // function returns.
    SetPluginMessageReceiver(nullptr, nullptr);
    QCOMPARE(Quillmarsh_SendMessage(QM_WM_PLUGIN_SEARCH, 0, 0), intptr_t{0});
  }

  void twoPluginsInBothMenuBarsAndTheToolBar() {
    Put(plugins(), "outside_strings", QStringLiteral("outside_strings.so"));
    Put(plugins(), "todo_markers", QStringLiteral("todo_markers.so"));
    StartWithPlugins();
    const QStringList expected = {U("プラグイン設定..."), U("-"), U("文字列リテラルの外だけ検索"), U("TODO と FIXME を数える")};
    QMenu* menu = frame()->menus().popup(kPluginMenu);
    QVERIFY(!frame()->menus().documentMenuShown());
    QCOMPARE(Items(menu), expected);
    QCOMPARE(Buttons().size(), 2);
    QCOMPARE(Buttons()[0]->data().toInt(), ID_PLUGIN_FIRST);
    QCOMPARE(Buttons()[1]->data().toInt(), ID_PLUGIN_FIRST + 1);
    QVERIFY(!Buttons()[1]->icon().isNull());
    // Opening the menu builds the items again; none doubles.
    QVERIFY(EnabledInMenu(kPluginMenu, ID_PLUGIN_FIRST + 1));
    QCOMPARE(Items(frame()->menus().popup(kPluginMenu)), expected);

    // A document open: the other menu bar, with the same items.
    frame()->mdiArea()->addSubWindow(new QWidget)->show();
    QTRY_VERIFY(frame()->menus().documentMenuShown());
    QVERIFY(frame()->menus().popup(kPluginMenu) != menu);
    QCOMPARE(Items(frame()->menus().popup(kPluginMenu)), expected);
  }

  void noPluginNoSeparator() {
    QVERIFY(QDir().mkpath(plugins()));
    StartWithPlugins();
    QCOMPARE(Items(frame()->menus().popup(kPluginMenu)), QStringList({U("プラグイン設定...")}));
    QVERIFY(Buttons().isEmpty());
  }

  void aNewFolderReleasesEveryPluginBeforeAnyLoads() {
    Put(plugins(), "probe", QStringLiteral("a.so"));
    Put(plugins(), "probe", QStringLiteral("b.so"));
    const QString next = plugins() + QStringLiteral("/next");
    Put(next, "probe", QStringLiteral("c.so"));
    StartWithPlugins();
    QCOMPARE(Buttons().size(), 2);
    QFile::remove(log());
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
      auto* picker = qobject_cast<CFolderPickerDlg*>(modal);
      QVERIFY(picker);
      seen = true;
      QCOMPARE(picker->windowTitle(), U("プラグインﾌｫﾙﾀﾞ設定"));
      QVERIFY(!picker->addBox()->isVisible());
      QTRY_VERIFY(picker->indexOf(next).isValid());
      picker->SelectPath(next);
      QTest::mouseClick(picker->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ClickPluginItem(U("プラグイン設定..."));
    QVERIFY(seen);
    QCOMPARE(Log(), QStringList({"release a.so", "release b.so", "create c.so", "icon c.so"}));
    QCOMPARE(Buttons().size(), 1);
    QCOMPARE(Items(frame()->menus().popup(kPluginMenu)), QStringList({U("プラグイン設定..."), U("-"), U("c.so")}));
    QCOMPARE(app_->settings().PluginPath, next.toStdString());
  }

  // The default plug-in folder need not exist: the picker then starts at the nearest folder above.
  void aMissingPluginFolderStartsThePickerAbove() {
    const QString next = plugins() + QStringLiteral("/next");
    Put(next, "probe", QStringLiteral("c.so"));
    WriteFile(ini(), "[setting]\nPluginPath=" + plugins().toUtf8() + "/missing/too\n");
    Start();
    QVERIFY(Buttons().isEmpty());
    QString selected;
    QString field;
    OnNextModal([&](QWidget* modal) {
      auto* picker = qobject_cast<CFolderPickerDlg*>(modal);
      QVERIFY(picker);
      selected = picker->selectedPath();
      field = picker->pathField()->text();
      QTRY_VERIFY(picker->indexOf(next).isValid());
      picker->SelectPath(next);
      QTest::mouseClick(picker->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ClickPluginItem(U("プラグイン設定..."));
    QCOMPARE(selected, plugins());
    QCOMPARE(field, plugins());
    QCOMPARE(Buttons().size(), 1);
  }

  // The picker reaches any folder: the folder above with its button, any other by its path.
  void thePickerLeavesThePluginFolder() {
    Put(plugins(), "probe", QStringLiteral("a.so"));
    const QString elsewhere = dir_->filePath(QStringLiteral("elsewhere"));
    Put(elsewhere, "probe", QStringLiteral("e.so"));
    StartWithPlugins();
    QString above;
    bool stayedOpen = false;
    OnNextModal([&](QWidget* modal) {
      auto* picker = qobject_cast<CFolderPickerDlg*>(modal);
      QVERIFY(picker);
      QVERIFY(picker->pathField()->isVisible());
      QTest::mouseClick(picker->upButton(), Qt::LeftButton);
      above = picker->selectedPath();
      QCOMPARE(picker->pathField()->text(), above);
      // Typed, Enter goes there and keeps the picker open; OK takes it.
      picker->pathField()->selectAll();
      QTest::keyClicks(picker->pathField(), elsewhere);
      QTest::keyClick(picker->pathField(), Qt::Key_Return);
      stayedOpen = picker->isVisible();
      QTRY_COMPARE(picker->selectedPath(), elsewhere);
      QTest::mouseClick(picker->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ClickPluginItem(U("プラグイン設定..."));
    QCOMPARE(above, dir_->path());
    QVERIFY(stayedOpen);
    QCOMPARE(app_->settings().PluginPath, elsewhere.toStdString());
    QCOMPARE(Items(frame()->menus().popup(kPluginMenu)), QStringList({U("プラグイン設定..."), U("-"), U("e.so")}));

    // A path typed and confirmed with OK at once is the one chosen; one that names no folder
    // keeps the picker open.
    bool refusedMissing = false;
    OnNextModal([&](QWidget* modal) {
      auto* picker = qobject_cast<CFolderPickerDlg*>(modal);
      QVERIFY(picker);
      picker->pathField()->setText(dir_->filePath(QStringLiteral("nowhere")));
      QTest::mouseClick(picker->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
      refusedMissing = picker->isVisible();
      picker->pathField()->setText(plugins());
      QTest::mouseClick(picker->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ClickPluginItem(U("プラグイン設定..."));
    QVERIFY(refusedMissing);
    QCOMPARE(app_->settings().PluginPath, plugins().toStdString());
    QCOMPARE(Buttons().size(), 1);
  }

  void theLineHookChangesTheRows() {
    WriteSources();
    Put(plugins(), "outside_strings", QStringLiteral("outside_strings.so"));
    StartWithPlugins();
    SearchThroughDialog(DialogInput(QStringLiteral("alpha"), QStringLiteral("*.c;*.h")));
    WaitIdle();
    QCOMPARE(Column(3), QStringList({"puts(\"alpha\");", "alpha = 1; // TODO: rename", "s = \"x\"; t = alpha;",
                                      "/* FIXME */ char* s = \"alpha\";"}));
    QFile::remove(log());
    ClickButton(0);  // the same condition, with the plug-in's line hook
    WaitIdle();
    // The two lines with "alpha" only inside quotes are gone; the third line of a.c stays, because
    // its second part has "alpha" outside them.
    QCOMPARE(Column(3), QStringList({"alpha = 1; // TODO: rename", "s = \"x\"; t = alpha;"}));
    QCOMPARE(frame()->searchSession().lastPluginCommand(), 0);  // a search of Execute's 1 ends without SearchFinished
  }

  void executeResultsAndTheSearchFinishedCall() {
    WriteSources();
    Put(plugins(), "probe", QStringLiteral("a.so"));
    StartWithPlugins();
    SearchThroughDialog(DialogInput(QStringLiteral("alpha"), QStringLiteral("*.c;*.h")));
    WaitIdle();
    QCOMPARE(Rows(), 4);
    // 0 and 2 start nothing; 1 starts the user's search again with the plug-in's hooks.
    for (const char* result : {"0", "2"}) {
      qputenv("QM_PROBE_EXECUTE", result);
      ClickButton(0);
      // Checked without WaitIdle(), since a search wrongly started would still be running at this
      // point.
      QVERIFY(!frame()->IsSearchActive());
      QCOMPARE(Rows(), 4);
    }
    qputenv("QM_PROBE_EXECUTE", "1");
    QFile::remove(log());
    ClickButton(0);
    WaitIdle();
    QCOMPARE(Rows(), 4);
    // No "finished" line: this is the user's search run again, not one the plug-in asked for.
    QCOMPARE(Log(), QStringList({"execute a.so 7000", "hook 8", "hook 6", "hook 7", "hook 5"}));

    // A request sent from Execute: its own condition, and SearchFinished with the identifier.
    qputenv("QM_PROBE_EXECUTE", "0");
    qputenv("QM_PROBE_SEARCH", "rename|later");
    qputenv("QM_PROBE_FOLDER", tree().toUtf8());
    QFile::remove(log());
    ClickPluginItem(QStringLiteral("a.so"));
    WaitIdle();
    QCOMPARE(Log(), QStringList({"execute a.so 7000", "hook 8", "hook 6", "hook 7", "hook 5", "request a.so 1",
                                 "finished a.so 7000"}));
    QCOMPARE(Rows(), 0);  // masks *.txt: the request's own, not the user's
    QCOMPARE(frame()->pluginCondition().searchText(), std::string("rename|later"));
    // The request's condition is kept apart from the user's, which still holds "alpha" for the
    // next search.
    QCOMPARE(app_->condition().searchText(), std::string("alpha"));
  }

  void theTodoSampleCountsItsMarkers() {
    WriteSources();
    Put(plugins(), "todo_markers", QStringLiteral("todo_markers.so"));
    StartWithPlugins();
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process and is put back straight after the click.
    // The plug-in must therefore take it during Execute; by the end of the search it would be the
    // wrong one.
    QDir::setCurrent(tree());
    ClickButton(0);
    QDir::setCurrent(before);
    WaitIdle();
    // The marker lines, then the plug-in's own rows when the search has ended.
    QCOMPARE(Column(3), QStringList({"alpha = 1; // TODO: rename", "/* FIXME */ char* s = \"alpha\";",
                                      "// TODO later", "", ""}));
    // mid(3) skips the three marker lines. The first row added carries the names, the second the
    // counts "2, 1", in the same order.
    QCOMPARE(Column(1).mid(3), QStringList({"TODO, FIXME", ""}));
    QCOMPARE(Column(2).mid(3), QStringList({"", "2, 1"}));
    QCOMPARE(Column(0)[3], QDir(tree()).canonicalPath());  // the folder the program was started in
  }

  void aRequestWhileASearchRunsChangesNothing() {
    MakeTree(6);
    Put(plugins(), "probe", QStringLiteral("a.so"));
    StartWithPlugins();
    // Looks the function up by name in the running process, the way a loaded library can reach it
    // without linking to the program. It works only while the program exports the symbol.
    auto send = reinterpret_cast<QmSendMessageFunction>(dlsym(RTLD_DEFAULT, QM_SEND_MESSAGE_NAME));
    QVERIFY(send);
    PluginSearchRequest request{};
    request.searchText = "plain";
    request.fileMasks = "*.txt";
    // The request holds bare pointers, so the bytes need a named owner that outlives every send
    // below; a temporary would leave folders dangling.
    const QByteArray folder = tree().toUtf8();
    request.folders = folder.constData();
    request.SubDir = 1;
    // No plug-in of that identifier: ignored.
    QCOMPARE(send(QM_WM_PLUGIN_SEARCH, ID_PLUGIN_FIRST + 1, reinterpret_cast<intptr_t>(&request)), intptr_t{0});
    QVERIFY(!frame()->IsSearchActive());

    SearchThroughDialog(Paused(QStringLiteral("alpha")));
    QVERIFY(frame()->IsSearchActive());
    QCOMPARE(send(QM_WM_PLUGIN_SEARCH, ID_PLUGIN_FIRST, reinterpret_cast<intptr_t>(&request)), intptr_t{0});
    // The refused request has left no trace: the plug-in condition is still empty and the paused
    // search stays paused.
    QVERIFY(frame()->pluginCondition().Strings.empty());
    QCOMPARE(frame()->searchPhase(), SearchPhase::Paused);
    QVERIFY(!EnabledInMenu(kPluginMenu, ID_PLUGIN_FIRST));
    QVERIFY(!EnabledInMenu(kPluginMenu, ID_PLUGIN_SETTINGS));
    PressButton(ID_SEARCH_STOP);
    WaitIdle();

    // Idle, the same request starts the plug-in's search.
    QCOMPARE(send(QM_WM_PLUGIN_SEARCH, ID_PLUGIN_FIRST, reinterpret_cast<intptr_t>(&request)), intptr_t{1});
    WaitIdle();
    QCOMPARE(Rows(), 6 * 3 - 2);  // every "plain text" line
  }

  // The other messages a plug-in may send: status texts, rows, and text for the editor window.
  void progressRowsAndTextFromAPlugin() {
    Start();
    Send(QM_WM_SEARCH_PROGRESS, QM_PROGRESS_PATH, "/x/y.c");
    Send(QM_WM_SEARCH_PROGRESS, QM_PROGRESS_PATTERN, "needle");
    QTRY_COMPARE(frame()->statusPanes().paneText(1), QStringLiteral("/x/y.c"));
    QTRY_COMPARE(frame()->statusPanes().paneText(2), U("検索文字：needle"));

    const QmSpan spans[] = {{0, 3}, {4, 2}};
    const QmHitLine lines[] = {{4, 2, "abc de", spans}, {9, 0, "second", nullptr}};
    const QmFileResult file{"/src", "a.c", lines, 2};
    Send(QM_WM_SEARCH_PROGRESS, QM_PROGRESS_FILE_RESULT, &file);
    Send(QM_WM_SEARCH_PROGRESS, QM_PROGRESS_SPANS, &file);
    Send(QM_WM_SEARCH_PROGRESS, QM_PROGRESS_FILE_RESULT, nullptr);
    Send(QM_WM_SEARCH_PROGRESS, QM_PROGRESS_END, reinterpret_cast<const void*>(intptr_t{1}));  // not a plug-in's
    QCOMPARE(Column(1), QStringList({"a.c", "", "a.c", "", ""}));
    QCOMPARE(Column(2), QStringList({"5", "10", "", "0, 3", "4, 2"}));
    QCOMPARE(Column(3), QStringList({"abc de", "second", "", "", ""}));
    QCOMPARE(frame()->statusPanes().paneText(1), QStringLiteral("/x/y.c"));  // no end of search was shown
    const FileResult entry = frame()->store().entry(0);
    const std::span<const MatchSpan> stored = entry.hits[0].spans;
    QCOMPARE(SpanList(stored.begin(), stored.end()), (SpanList{{0, 3}, {4, 2}}));

    auto* taker = new TextTaker;
    frame()->mdiArea()->addSubWindow(taker)->show();
    frame()->mdiArea()->setActiveSubWindow(frame()->mdiArea()->subWindowList().front());
    const QmCopyData data{"inserted"};
    Send(QM_WM_COPYDATA, 0, &data);
    QCOMPARE(taker->taken, std::string("inserted"));
  }

  void brokenLibrariesAreSkippedOrReported() {
    for (const char* plugin : {"create_fails", "no_create", "null_object", "throwing", "probe"})
      Put(plugins(), plugin, QLatin1String(plugin) + QStringLiteral(".so"));
    StartWithPlugins();
    QCOMPARE(Items(frame()->menus().popup(kPluginMenu)),
             QStringList({U("プラグイン設定..."), U("-"), U("probe.so"), U("throwing")}));
    QCOMPARE(Log(), QStringList({"release create_fails.so", "create probe.so", "icon probe.so"}));
    QString message;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      message = box->text();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    ClickButton(1);
    QCOMPARE(message, U("エラーが発生しました:\n") + FromCodePage(SystemErrorText(EACCES)));
    // The frame goes on, the plug-in stays loaded, the other one still answers.
    QCOMPARE(Buttons().size(), 2);
    QFile::remove(log());
    ClickPluginItem(QStringLiteral("probe.so"));
    QCOMPARE(Log(), QStringList({"execute probe.so 7000"}));
  }

  // The child of aPluginThatCrashesWhileLoadingIsLeftOutNextTime: starts with its plug-in folder
  // and crashes in the plug-in's Plug_CreateObject.
  void childCrashesWhileLoading() {
    const QString folder = qEnvironmentVariable("QM_PLUGINS_CHILD");
    if (folder.isEmpty()) QSKIP("only as the child of aPluginThatCrashesWhileLoadingIsLeftOutNextTime");
    qputenv("XDG_STATE_HOME", (folder + QStringLiteral("/state")).toUtf8());
    app_ = std::make_unique<CQuillmarshApp>();
    CommandLine commandLine;
    commandLine.iniPath = (folder + QStringLiteral("/Quillmarsh.ini")).toStdString();
    app_->InitInstance(commandLine);
    QFAIL("the plug-in did not crash");
  }

  void aPluginThatCrashesWhileLoadingIsLeftOutNextTime() {
    Put(plugins(), "probe", QStringLiteral("a.so"));
    Put(plugins(), "crashing", QStringLiteral("b.so"));
    const QString crashing = plugins() + QStringLiteral("/b.so");
    WriteFile(ini(), "[setting]\nPluginPath=" + plugins().toUtf8() + "\n");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QM_PLUGINS_CHILD"), dir_->path());
    environment.insert(QStringLiteral("QM_CRASH_AT"), QStringLiteral("create"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childCrashesWhileLoading")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The next start goes on without it, says which and how to load it again.
    qputenv("QM_CRASH_AT", "create");
    StartWithPlugins();
    QCOMPARE(Items(frame()->menus().popup(kPluginMenu)), QStringList({U("プラグイン設定..."), U("-"), U("a.so")}));
    QMessageBox* told = LeftOutMessage();
    QVERIFY(told);
    QVERIFY2(told->text().contains(crashing) && told->text().contains(U("「プラグイン設定...」")), qPrintable(told->text()));
    told->close();
    // Later starts still leave it out, without the message.
    Restart();
    QCOMPARE(Buttons().size(), 1);
    QVERIFY(!LeftOutMessage());
    QCOMPARE(frame()->statusPanes().paneText(1), U("読み込まなかったプラグイン: 1 個"));
    // Mended, it loads once its folder is chosen again.
    qunsetenv("QM_CRASH_AT");
    ChooseFolderAgain(plugins());
    QCOMPARE(Items(frame()->menus().popup(kPluginMenu)), QStringList({U("プラグイン設定..."), U("-"), U("a.so"), U("crashing")}));
    Restart();
    QCOMPARE(Buttons().size(), 2);
  }

  void noPluginsStartsWithoutAny() {
    Put(plugins(), "probe", QStringLiteral("a.so"));
    WriteFile(ini(), "[setting]\nPluginPath=" + plugins().toUtf8() + "\n");
    CommandLine parsed;
    std::string error;
    QVERIFY(ParseCommandLine({QStringLiteral("quillmarsh"), QStringLiteral("--no-plugins")}, parsed, error));
    QVERIFY(parsed.noPlugins);
    app_ = std::make_unique<CQuillmarshApp>();
    parsed.iniPath = ini().toStdString();
    parsed.language = "ja";
    QVERIFY(app_->InitInstance(parsed));
    QVERIFY(Buttons().isEmpty());
    QVERIFY(Log().isEmpty());
    QVERIFY(frame()->statusPanes().paneText(1).contains(QStringLiteral("--no-plugins")));
    // The plug-in folder command still loads them when the user asks.
    ChooseFolderAgain(plugins());
    QCOMPARE(Buttons().size(), 1);
  }

  void aLibraryOthersCouldWriteIsNotLoaded() {
    Put(plugins(), "probe", QStringLiteral("a.so"));
    Put(plugins(), "probe", QStringLiteral("b.so"));
    const QString writable = plugins() + QStringLiteral("/a.so");
    QFile::setPermissions(writable, QFile::permissions(writable) | QFileDevice::WriteGroup);
    StartWithPlugins();
    QCOMPARE(Items(frame()->menus().popup(kPluginMenu)), QStringList({U("プラグイン設定..."), U("-"), U("b.so")}));
    QVERIFY(!Log().contains(QStringLiteral("create a.so")));
    // A message names it, once per start; the status pane counts it, whole in its room, and its
    // tool tip names it too.
    QMessageBox* told = LeftOutMessage();
    QVERIFY(told);
    QVERIFY2(told->text().contains(writable), qPrintable(told->text()));
    told->close();
    auto* pane = frame()->findChild<QLabel*>(QStringLiteral("pane1"));
    QVERIFY(pane);
    QCOMPARE(pane->text(), U("読み込まなかったプラグイン: 1 個"));
    QVERIFY2(pane->fontMetrics().horizontalAdvance(pane->text()) <= pane->contentsRect().width(),
             qPrintable(QString::number(pane->contentsRect().width())));
    QVERIFY(pane->toolTip().contains(writable));
    ChooseFolderAgain(plugins());
    QTest::qWait(50);
    QVERIFY(!LeftOutMessage());
    QVERIFY(pane->toolTip().contains(writable));
  }
};

// Creates the QApplication that widgets need and runs each private slot as a test between init()
// and cleanup().
QTEST_MAIN(PluginsTest)
#include "plugins_test.moc"
