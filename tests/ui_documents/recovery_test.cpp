// Unsaved documents outlive a crash: their recovery copies, written while the program runs, are
// offered at the next start. The crash is a real one: this program, started again as a child,
// types into its documents and then runs a plug-in command that ends it with SIGSEGV.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMdiArea>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "app/docview/child_frame.h"
#include "app/docview/doc_manager.h"
#include "app/docview/quillmarsh_doc.h"
#include "app/docview/quillmarsh_view.h"
#include "app/docview/recovery_writer.h"
#include "tests/ui_frame/frame_fixture.h"

using namespace qm;
using namespace frame_fixture;

namespace {

// The environment variable that makes this program the child that crashes; it names the folder.
constexpr const char* kChildFolder = "QM_RECOVERY_CHILD";

QString Text(CQuillmarshDoc& document) {
  QStringList lines;
  for (int32_t line = 0; line < document.buffer().LineCount(); ++line)
    lines << QString::fromUtf8(document.buffer().LineView(line).data(), document.buffer().LineView(line).size());
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

class RecoveryTest : public QObject, public FrameFixture {
  Q_OBJECT

  QString state() const { return dir_->filePath(QStringLiteral("state/quillmarsh")); }
  QString file() const { return dir_->filePath(QStringLiteral("notes.txt")); }
  CDocManager& docs() const { return *app_->documents(); }

  // The copies under a state folder: the files of every program's recovery folder.
  static QStringList Copies(const QString& stateFolder) {
    QStringList copies;
    QDirIterator it(stateFolder + QStringLiteral("/recovery"), {QStringLiteral("doc-*")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString copy = it.next();
      if (!copy.contains(QStringLiteral(".tmp-"))) copies << copy;  // one being written
    }
    return copies;
  }
  static QStringList Sessions(const QString& stateFolder) {
    return QDir(stateFolder + QStringLiteral("/recovery")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  }

  CQuillmarshDoc* DocumentTitled(const QString& title) const {
    for (CChildFrame* window : docs().windows())
      if (window->document().title() == title) return &window->document();
    return nullptr;
  }

  // The offer at the start answered with the button of that text; its list kept.
  void AnswerOffer(const QString& button, QString* listed) {
    OnNextModal([=](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      QCOMPARE(box->objectName(), QStringLiteral("recoveryOffer"));
      if (listed) *listed = box->informativeText();
      for (QAbstractButton* candidate : box->buttons())
        if (candidate->text() == button) candidate->click();
    });
  }

  void StartWithFile() {
    WriteFile(file(), "on disk\n");
    Start();
    QVERIFY(docs().OpenDocument(file()));
  }

  // Leaves the program as a crash would, as far as the copies go: no clean end.
  void Abandon() { app_.reset(); }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    if (!qEnvironmentVariableIsSet(kChildFolder)) NewDir();
  }
  void cleanup() {
    if (app_) {
      for (CChildFrame* window : docs().windows()) window->document().SetModified(false);
    }
    EndAll();
  }

  // The child: types into a file and into a new document, waits for their copies, then crashes
  // in a plug-in's command. Skipped when not started as the child.
  void childTypesThenCrashes() {
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty()) QSKIP("only as the child of unsavedTextSurvivesACrash");
    qputenv("XDG_STATE_HOME", (folder + QStringLiteral("/state")).toUtf8());
    app_ = std::make_unique<CQuillmarshApp>();
    CommandLine commandLine;
    commandLine.iniPath = (folder + QStringLiteral("/Quillmarsh.ini")).toStdString();
    commandLine.language = "ja";
    commandLine.files = {(folder + QStringLiteral("/notes.txt")).toStdString()};
    QVERIFY(app_->InitInstance(commandLine));
    QTest::keyClicks(docs().activeView(), QStringLiteral("typed "));
    docs().NewDocument();
    QTest::keyClicks(docs().activeView(), QStringLiteral("fresh"));
    QTRY_COMPARE_WITH_TIMEOUT(Copies(folder + QStringLiteral("/state/quillmarsh")).size(), 2, 15000);
    frame()->RunCommand(ID_PLUGIN_FIRST);
    QFAIL("the plug-in did not crash");
  }

  void unsavedTextSurvivesACrash() {
    WriteFile(file(), "on disk\n");
    const QString plugins = dir_->filePath(QStringLiteral("plugins"));
    QVERIFY(QDir().mkpath(plugins));
    QVERIFY(QFile::copy(QStringLiteral(QM_PLUGIN_BUILD_DIR "/crashing.so"), plugins + QStringLiteral("/crashing.so")));
    WriteFile(ini(), "[setting]\nPluginPath=" + plugins.toUtf8() + "\n");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFolder), dir_->path());
    environment.insert(QStringLiteral("QM_CRASH_AT"), QStringLiteral("execute"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childTypesThenCrashes")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(Copies(state()).size(), 2);

    // Without the plug-in this time; the offer names both documents.
    WriteFile(ini(), "[setting]\nPluginPath=\n");
    QString listed;
    AnswerOffer(U("復元する"), &listed);
    Start();
    QVERIFY2(listed.contains(file()) && listed.contains(QStringLiteral("Quillm1")), qPrintable(listed));

    // The restored documents are this program's copies now; the crashed one's folder is gone.
    QCOMPARE(Copies(state()).size(), 2);
    QCOMPARE(Sessions(state()).size(), 1);

    CQuillmarshDoc* notes = DocumentTitled(QStringLiteral("notes.txt"));
    QVERIFY(notes);
    QCOMPARE(Text(*notes), QStringLiteral("typed on disk\n"));
    QVERIFY(notes->IsModified());
    QCOMPARE(notes->path(), file());
    // One undo gives back the file as it is on disk.
    TextPos caret;
    QVERIFY(notes->buffer().UndoGroup(caret));
    QCOMPARE(Text(*notes), QStringLiteral("on disk\n"));
    QVERIFY(notes->buffer().RedoGroup(caret));
    bool fresh = false;
    for (CChildFrame* window : docs().windows())
      fresh = fresh || (window->document().path().isEmpty() && Text(window->document()) == QStringLiteral("fresh"));
    QVERIFY(fresh);
    QCOMPARE(docs().windows().size(), size_t(2));  // no empty document besides them

    // Undone to the file, the document had no copy; done again, it has one.
    QTRY_COMPARE(Copies(state()).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(Copies(state()).size(), 2, 10000);
    // A clean end leaves nothing to offer.
    for (CChildFrame* window : docs().windows()) window->document().SetModified(false);
    Exit();
    QVERIFY(Sessions(state()).isEmpty());
  }

  // The copy follows the document: written a little after typing stops, gone once saved.
  void aCopyIsWrittenAfterTypingAndGoesWithASave() {
    StartWithFile();
    CQuillmarshView* view = docs().activeView();
    QTest::keyClicks(view, QStringLiteral("x"));
    QVERIFY(Copies(state()).isEmpty());  // not at once, in the middle of typing
    QTRY_COMPARE_WITH_TIMEOUT(Copies(state()).size(), 1, 10000);
    QFile copy(Copies(state()).front());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll().endsWith("xon disk\r\n"));
    copy.close();
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!view->document().IsModified());
    QTRY_VERIFY(Copies(state()).isEmpty());
    // Undone back to the saved text: no copy either.
    QTest::keyClicks(view, QStringLiteral("y"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!view->document().IsModified());
    QTest::qWait(CRecoveryWriter::kQuietMs + 500);
    QVERIFY(Copies(state()).isEmpty());
  }

  // Typing that never pauses is copied all the same.
  void typingWithoutAPauseIsCopiedAllTheSame() {
    StartWithFile();
    CQuillmarshView* view = docs().activeView();
    QElapsedTimer typing;
    typing.start();
    while (Copies(state()).isEmpty() && typing.elapsed() < CRecoveryWriter::kLongestWaitMs + 3000) {
      QTest::keyClicks(view, QStringLiteral("a"));
      QTest::qWait(CRecoveryWriter::kQuietMs / 4);
    }
    QVERIFY(!Copies(state()).isEmpty());
  }

  // Kept for later, the copies are offered again; discarded, they are gone.
  void theOfferCanBeKeptForLaterOrDiscarded() {
    StartWithFile();
    QTest::keyClicks(docs().activeView(), QStringLiteral("kept "));
    QTRY_COMPARE_WITH_TIMEOUT(Copies(state()).size(), 1, 10000);
    Abandon();
    AnswerOffer(U("次回の起動まで残す"), nullptr);
    Start();
    QVERIFY(!DocumentTitled(QStringLiteral("notes.txt")));
    QCOMPARE(Copies(state()).size(), 1);
    Exit();
    AnswerOffer(U("破棄する"), nullptr);
    Start();
    QVERIFY(!DocumentTitled(QStringLiteral("notes.txt")));
    QVERIFY(Copies(state()).isEmpty());
    QVERIFY(Sessions(state()).isEmpty());
  }

  // Without a place for the copies the user is told, once.
  void aCopyThatCannotBeWrittenIsTold() {
    const QString blocker = dir_->filePath(QStringLiteral("blocker"));
    WriteFile(blocker, "a file where the state folder would be\n");
    qputenv("XDG_STATE_HOME", (blocker + QStringLiteral("/state")).toUtf8());
    StartWithFile();
    CQuillmarshView* view = docs().activeView();
    QString told;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      told = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    QTest::keyClicks(view, QStringLiteral("x"));
    QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), 10000);
    QVERIFY2(told.contains(blocker), qPrintable(told));
    QTest::keyClicks(view, QStringLiteral("y"));
    QTest::qWait(CRecoveryWriter::kQuietMs + 700);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // A copy is read only when whole and well formed; anything else is left out.
  void aDamagedCopyIsLeftOut() {
    const std::string good = RecoveryHeader("/a/b.txt", "b.txt") + "text\r\nmore";
    RecoveredDocument read;
    QVERIFY(ParseRecoveryCopy(good, read));
    QCOMPARE(read.path, std::string("/a/b.txt"));
    QCOMPARE(read.title, std::string("b.txt"));
    QCOMPARE(read.text, std::string("text\r\nmore"));
    const char* const damaged[] = {
        "", "quillmarsh-recovery 1\n", "quillmarsh-recovery 2\n0 0\n", "quillmarsh-recovery 1\n8 5\n/a/b",
        "quillmarsh-recovery 1\n99999999999999999999 1\nx", "quillmarsh-recovery 1\n-1 0\n", "quillmarsh-recovery 1\n1\nx",
        "quillmarsh-recovery 1\n 1 0\nx", "quillmarsh-recovery 1\n1 18446744073709551615\nxy",
        "quillmarsh-recovery 1\n01 0\nx",
    };
    for (const char* bytes : damaged) QVERIFY2(!ParseRecoveryCopy(bytes, read), bytes);
  }

  // A second program running at the same time is not offered the first one's copies.
  void theCopiesOfARunningProgramAreNotOffered() {
    StartWithFile();
    QTest::keyClicks(docs().activeView(), QStringLiteral("mine "));
    QTRY_COMPARE_WITH_TIMEOUT(Copies(state()).size(), 1, 10000);
    std::unique_ptr<AbandonedRecovery> found = AbandonedRecovery::Find(state().toStdString());
    QVERIFY(found->documents().empty());
  }
};

QTEST_MAIN(RecoveryTest)
#include "recovery_test.moc"
