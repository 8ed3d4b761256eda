// quillmarsh FILE: the file in an editor window of the main window, whose menus and keys reach
// the view.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/shell/quillmarsh_app.h"
#include "editor/model/text_buffer.h"
#include "ui/editor/text_edit_view.h"
#include "ui/commands/command_ids.h"
#include "ui/main_frame/main_frame.h"

using namespace qm;

// Answers the next message box with the button.
void Answer(QMessageBox::StandardButton button) {
  // The function sits behind a shared pointer because the timers call it after Answer has
  // returned, and it captures that pointer so that it can schedule itself again.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [button, poll] {
    // Until the box is up, the active modal widget is null or something else; the cast then gives
    // null and the poll tries again in 10 ms.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      // The box must offer this button, since button() returns null for one it doesn't have.
      box->button(button)->click();
    } else {
      QTimer::singleShot(10, *poll);
    }
  };
  // Call Answer before the step that opens the box: the box blocks its caller in an event loop of
  // its own, and this timer fires inside that loop.
  QTimer::singleShot(0, *poll);
}

// Qt Test runs each private slot as a test. Each one builds its own temporary directory and app,
// so none relies on files left by another.
class EditorWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void commandLineFileOpensInAnEditorWindow();
  void unreadableFileIsReported();
  void markedFileOpensAsItsTextAndSavesBackAsItWas();
};

// Follows a UTF-16LE file with a byte order mark from disk to the view and back, comparing raw
// bytes at the end so that a changed encoding, mark or line end shows up.
void EditorWindowTest::markedFileOpensAsItsTextAndSavesBackAsItWas() {
  QTemporaryDir dir;
  qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());  // no recovery copies of other runs
  const QString path = dir.filePath(QStringLiteral("w.txt"));
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  const QByteArray utf16("\xFF\xFE\xE5\x65\x2C\x67\r\0\n\0", 10);  // "日本" CR LF, UTF-16LE
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(utf16);
  file.close();
  const QString ini = dir.filePath(QStringLiteral("Quillmarsh.ini"));
  QFile settings(ini);
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.write("[setting]\nEncoding=auto\n");
  settings.close();

  CQuillmarshApp app;
  CommandLine commandLine;
  commandLine.iniPath = ini.toStdString();
  commandLine.language = "ja";
  commandLine.codePage = 65001;
  commandLine.files = {path.toStdString()};
  QVERIFY(app.InitInstance(commandLine));
  CMainFrame* frame = app.mainFrame();
  frame->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(frame));
  QMdiSubWindow* window = frame->mdiArea()->subWindowList().front();
  // The encoding found in the file wins over the code page passed on the command line.
  QCOMPARE(window->windowTitle(), QStringLiteral("w.txt [UTF-16LE]"));
  auto* view = window->findChild<CTextEditView*>();
  // The line holds neither the byte order mark nor the CR LF.
  QCOMPARE(QString::fromUtf8(view->logic().LineText(0)), QStringLiteral("日本"));
  view->setFocus();
  QTRY_VERIFY(QApplication::focusWidget() == view);
  // End puts the caret after the second character, so the x lands before the line end.
  QTest::keyClick(view, Qt::Key_End);
  QTest::keyClicks(view, QStringLiteral("x"));
  QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // The ten original bytes plus 78 00 for the x make twelve, with a single mark still in front.
  QCOMPARE(file.readAll(), QByteArray("\xFF\xFE\xE5\x65\x2C\x67x\0\r\0\n\0", 12));
  file.close();
  app.ExitInstance();
}

// Walks one editor window through its life: open, menu commands, typing, undo, save and close. The
// steps build on each other's selection, caret and modified state, so their order matters.
void EditorWindowTest::commandLineFileOpensInAnEditorWindow() {
  QTemporaryDir dir;
  qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());  // no recovery copies of other runs
  const QString path = dir.filePath(QStringLiteral("a.txt"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("hello\r\nworld\r\n");
  file.close();

  CQuillmarshApp app;
  CommandLine commandLine;
  commandLine.iniPath = dir.filePath(QStringLiteral("Quillmarsh.ini")).toStdString();
  commandLine.language = "ja";
  commandLine.files = {path.toStdString()};
  QVERIFY(app.InitInstance(commandLine));
  CMainFrame* frame = app.mainFrame();
  frame->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(frame));
  QCOMPARE(frame->mdiArea()->subWindowList().size(), 1);
  QMdiSubWindow* window = frame->mdiArea()->subWindowList().front();
  QCOMPARE(window->windowTitle(), QStringLiteral("a.txt"));
  auto* view = window->findChild<CTextEditView*>();
  QVERIFY(view);
  view->setFocus();
  QTRY_VERIFY(view->hasFocus());
  QVERIFY(frame->menus().documentMenuShown());
  // The line end after "world" opens an empty third line.
  QCOMPARE(view->logic().LineCount(), 3);

  // The frame's menu commands go to the view, with its enable rules.
  QVERIFY(!frame->UpdateCommand(ID_EDIT_COPY).enabled);
  frame->RunCommand(ID_EDIT_SELECT_ALL);
  QVERIFY(frame->UpdateCommand(ID_EDIT_COPY).enabled);
  frame->RunCommand(ID_EDIT_COPY);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello\nworld\n"));
  // The next check reads the menu action itself, so the command states are first brought up to
  // date, now that the clipboard holds text.
  frame->UpdateCommands();
  QVERIFY(frame->menus().action(ID_EDIT_PASTE)->isEnabled());

  // The menus, opened over the view, offer the view's commands.
  QMenu* fileMenu = frame->menus().popup(QString::fromUtf8("ﾌｧｲﾙ(&F)"));
  // The menu is looked up by its Japanese title, which ties this test to the "ja" language set
  // above.
  QVERIFY(fileMenu);
  fileMenu->popup(frame->mapToGlobal(QPoint(10, 10)));
  QTRY_VERIFY(fileMenu->isVisible());
  QVERIFY(frame->menus().action(ID_FILE_PRINT)->isEnabled());
  QVERIFY(frame->menus().action(ID_FILE_PRINT_PREVIEW)->isEnabled());
  fileMenu->hide();
  // The menu bar opened by its keys takes the focus; the editor window's commands still count.
  frame->menuBar()->setFocus();
  QTRY_VERIFY(frame->menuBar()->hasFocus());
  // Copy is still enabled because the selection from Select All stands.
  QVERIFY(frame->UpdateCommand(ID_EDIT_COPY).enabled);
  QVERIFY(frame->UpdateCommand(ID_FILE_PRINT).enabled);
  view->setFocus();
  QTRY_VERIFY(view->hasFocus());

  // Typing, and the window's Ctrl+Z reaching the view's undo.
  QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
  // Ctrl+Home has dropped the selection, so X is inserted before "hello" instead of replacing the
  // whole text.
  QTest::keyClicks(view, QStringLiteral("X"));
  QCOMPARE(QByteArray::fromStdString(std::string(view->logic().LineText(0))), QByteArray("Xhello"));
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(QByteArray::fromStdString(std::string(view->logic().LineText(0))), QByteArray("hello"));
  // The X was the only edit, so one undo uses up the history.
  QVERIFY(!frame->UpdateCommand(ID_EDIT_UNDO).enabled);

  // Ctrl+S saves the file in its own line ends; closing with changes asks first. (The offscreen
  // platform gives the activation back to no window after a menu.)
  frame->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(frame));
  view->setFocus();
  QTRY_VERIFY(QApplication::focusWidget() == view);
  // Undoing back to the loaded text counts as unmodified.
  QVERIFY(!frame->UpdateCommand(ID_FILE_SAVE).enabled);
  QTest::keyClicks(view, QStringLiteral("Y"));
  QVERIFY(frame->UpdateCommand(ID_FILE_SAVE).enabled);
  QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);  // at once, before any idle update
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("Yhello\r\nworld\r\n"));
  // Closed here because QFile::open fails on an object that is already open, and this one is
  // opened again below.
  file.close();
  QVERIFY(!frame->UpdateCommand(ID_FILE_SAVE).enabled);

  QTest::keyClicks(view, QStringLiteral("Z"));
  // Z has made the text differ from the file again, so close() asks; the answer has to be waiting
  // before that call blocks.
  Answer(QMessageBox::Cancel);
  window->close();
  QCOMPARE(frame->mdiArea()->subWindowList().size(), 1);  // cancelled: the window stays
  Answer(QMessageBox::No);
  window->close();
  QTRY_VERIFY(frame->mdiArea()->subWindowList().isEmpty());
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("Yhello\r\nworld\r\n"));  // not saved
  file.close();
  app.ExitInstance();
}

// A file that can't be opened gives a message naming its full path, yet startup succeeds and
// leaves the main window with no editor window.
void EditorWindowTest::unreadableFileIsReported() {
  QTemporaryDir dir;
  qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());  // no recovery copies of other runs
  CQuillmarshApp app;
  CommandLine commandLine;
  commandLine.iniPath = dir.filePath(QStringLiteral("Quillmarsh.ini")).toStdString();
  commandLine.language = "ja";
  const QString missing = dir.filePath(QStringLiteral("missing.txt"));
  commandLine.files = {missing.toStdString()};
  QString message;
  // Polls as Answer does, but also keeps the text of the box, read before accept() closes it.
  auto answer = std::make_shared<std::function<void()>>();
  *answer = [&message, answer] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      message = box->text();
      box->accept();
    } else {
      QTimer::singleShot(10, *answer);
    }
  };
  // Set before InitInstance, which opens the box and doesn't return until it is answered.
  QTimer::singleShot(0, *answer);
  QVERIFY(app.InitInstance(commandLine));
  QCOMPARE(message, QStringLiteral("%1 を開けません").arg(missing));
  QVERIFY(app.mainFrame()->mdiArea()->subWindowList().isEmpty());
  app.ExitInstance();
}

// The generated main makes the one QApplication that the tests share; the moc file is included
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(EditorWindowTest)
#include "editor_window_test.moc"
