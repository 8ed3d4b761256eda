// Starting the program from a file manager: `quillmarsh --find-in FOLDER` opens the find-in-files
// dialog on the folder, and a second start while the program runs opens it in the running window.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QLocalSocket>
#include <QMdiArea>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <cstring>

#include "app/shell/instance_channel.h"
#include "app/shell/instance_message.h"
#include "tests/ui_frame/frame_fixture.h"

using namespace frame_fixture;
using qm::CFindInFilesDlg;

// Each private slot is a test, with init before it and cleanup after it. The first start runs
// inside this process as app_; later starts are real processes of QM_APP_BINARY. The two meet at a
// socket whose path depends on XDG_RUNTIME_DIR and the settings file, so both sides must use the
// same ones. QObject has to stay the first base, as moc requires.
class DesktopTest : public QObject, public FrameFixture {
  Q_OBJECT

  QString notes() const { return dir_->filePath(QStringLiteral("my notes")); }
  QString runtime() const { return dir_->filePath(QStringLiteral("run")); }

  static QString FolderText(CFindInFilesDlg* dialog) {
    return qobject_cast<QComboBox*>(dialog->control(CFindInFilesDlg::IdFolders))->currentText();
  }

  // Goes through the real command line parser, always with the test's own settings file. A failed
  // check leaves this helper only, not the calling test.
  void StartWith(const QStringList& arguments) {
    qm::CommandLine commandLine;
    std::string error;
    QVERIFY2(qm::ParseCommandLine(QStringList{U("quillmarsh"), U("--ini"), ini()} + arguments, commandLine, error),
             error.c_str());
    commandLine.language = "ja";
    app_ = std::make_unique<qm::CQuillmarshApp>();
    QVERIFY(app_->InitInstance(commandLine));
  }

  // The second start as the desktop makes it: the program itself, in another folder.
  void StartSecond(QProcess& process, const QString& folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(U("QT_QPA_PLATFORM"), U("offscreen"));
    environment.insert(U("XDG_RUNTIME_DIR"), runtime());
    process.setProcessEnvironment(environment);
    // Relative folders in the arguments are resolved from here, not from the folder this test runs
    // in.
    process.setWorkingDirectory(dir_->path());
    process.start(U(QM_APP_BINARY), {U("--ini"), ini(), U("--find-in"), folder});
  }

  // Needs app_, so StartWith comes first.
  void Listen() {
    QVERIFY(app_->ListenForLaterStarts(qm::InstanceChannel::SocketPath(ini())));
  }

 private slots:
  void init() {
    NewDir();
    QVERIFY(QDir().mkpath(notes()));
    WriteFile(notes() + U("/a.txt"), "one\nan alpha line\n");
    // Holds the search word too, but outside the notes folder: a search that strays would find a
    // second row.
    WriteFile(dir_->filePath(U("elsewhere.txt")), "alpha\n");
    QVERIFY(QDir().mkdir(runtime()));
    QVERIFY(QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // SocketPath is also called in this process, so the variable must be set here as well as for
    // the child processes.
    qputenv("XDG_RUNTIME_DIR", runtime().toUtf8());
  }
  void cleanup() { EndAll(); }

  void commandLineOfFindIn() {
    // The cases name their folders relative to the current one.
    QDir::setCurrent(dir_->path());
    struct Case {
      QStringList arguments;
      bool ok;
      std::vector<std::string> folders;  // when ok
      const char* error;                 // a part of the message otherwise
    };
    const std::string absolute = notes().toStdString();
    // Folders come out absolute and normalised: "./my notes/../my notes/" gives the same string as
    // "my notes", while "/" keeps its slash. The option without a folder is valid and gives an
    // empty list.
    const Case cases[] = {
        {{U("--find-in"), U("my notes")}, true, {absolute}, ""},
        {{U("--find-in"), U("./my notes/../my notes/"), U("/")}, true, {absolute, "/"}, ""},
        {{U("--find-in")}, true, {}, ""},
        {{U("--find-in"), U("elsewhere.txt")}, false, {}, "not a folder: elsewhere.txt"},
        {{U("--find-in"), U("no such")}, false, {}, "not a folder"},
    };
    for (const Case& c : cases) {
      qm::CommandLine line;
      std::string error;
      const bool ok = qm::ParseCommandLine(QStringList{U("quillmarsh")} + c.arguments, line, error);
      QCOMPARE(ok, c.ok);
      if (ok) {
        QVERIFY(line.findIn.has_value());
        QCOMPARE(*line.findIn, c.folders);
        // The folders belong to the option and must not also be taken as documents to open.
        QVERIFY(line.files.empty());
      } else {
        QVERIFY2(error.find(c.error) != std::string::npos, error.c_str());
      }
    }
    // The folder list of the dialog is split at ";": such a folder is refused, not split.
    QVERIFY(QDir().mkdir(dir_->filePath(U("a;b"))));
    qm::CommandLine line;
    std::string error;
    // The folder exists, so the refusal comes from the ";" and not from a missing folder.
    QVERIFY(!qm::ParseCommandLine({U("quillmarsh"), U("--find-in"), U("a;b")}, line, error));
  }

  // Without a display, as help2man and the package's checks run them.
  void versionAndHelpNeedNoWindow() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(U("DISPLAY"));
    environment.remove(U("WAYLAND_DISPLAY"));
    // An inherited platform such as offscreen would hide an attempt to open a display.
    environment.remove(U("QT_QPA_PLATFORM"));
    for (const QString& option : {U("--version"), U("--help")}) {
      QProcess process;
      process.setProcessEnvironment(environment);
      process.start(U(QM_APP_BINARY), {option});
      QVERIFY(process.waitForFinished(10000));
      QCOMPARE(process.exitCode(), 0);
      const QString out = QString::fromUtf8(process.readAllStandardOutput());
      // The version output must match as a whole, line end included; the help need only mention
      // the option.
      QVERIFY2(option == U("--help") ? out.contains(U("--find-in")) : out == U("quillmarsh " QM_VERSION_TEXT "\n"),
               qPrintable(out));
    }
  }

  void findInOpensTheDialogOnTheFolder() {
    bool seen = false;
    // The handler is set before the start, so it is in place whenever the dialog opens. Its
    // QVERIFY leaves just the lambda, which is why seen is checked outside.
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      seen = true;
      QCOMPARE(FolderText(dialog), notes());
      QVERIFY(qobject_cast<QRadioButton*>(dialog->control(CFindInFilesDlg::IdScopeFolders))->isChecked());
      auto* text = qobject_cast<QComboBox*>(dialog->control(CFindInFilesDlg::IdSearchText));
      // Key clicks add to the text already there, so the field is emptied first.
      text->setEditText(QString());
      QTest::keyClicks(text, U("alpha"));
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdSearch)), Qt::LeftButton);
    });
    StartWith({U("--find-in"), notes()});
    QTRY_VERIFY(seen);
    WaitIdle();
    // Only the folder with the space in its name was searched, and no empty document opened.
    QCOMPARE(Rows(), 1);
    QVERIFY(frame()->mdiArea()->subWindowList().isEmpty());
  }

  void aSecondStartOpensTheDialogInTheRunningWindow() {
    StartWith({});
    Listen();
    QProcess second;
    QProcess third;
    // Reaches 2 only when both handlers have run, the second nested in the first.
    int dialogs = 0;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      ++dialogs;
      QCOMPARE(FolderText(dialog), notes());
      // A third start while the dialog is open is taken, and waits for the dialog to close.
      StartSecond(third, dir_->path());
      // Waiting this way keeps the event loop running, so the window can answer the third start
      // while its dialog is still open.
      QTRY_COMPARE_WITH_TIMEOUT(third.state(), QProcess::NotRunning, 20000);
      QCOMPARE(third.exitCode(), 0);
      // Set before reject(), as the waiting request may open its dialog once this one closes.
      OnNextModal([&](QWidget* next) {
        auto* nextDialog = qobject_cast<CFindInFilesDlg*>(next);
        QVERIFY(nextDialog);
        ++dialogs;
        QCOMPARE(FolderText(nextDialog), dir_->path());
        nextDialog->reject();
      });
      dialog->reject();
    });
    StartSecond(second, U("my notes"));  // relative to the second start's folder
    QTRY_COMPARE_WITH_TIMEOUT(dialogs, 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
  }

  void whatIsNoRequestIsDropped() {
    StartWith({});
    Listen();
    // The length is given because the second request contains zero bytes, at which a plain C
    // string would end. It has the right first line but a relative folder.
    for (const QByteArray& bytes : {QByteArray("GET / HTTP/1.0\r\n\r\n"), QByteArray("QMFIND1\nrelative\0\0", 19)}) {
      QLocalSocket socket;
      socket.connectToServer(qm::InstanceChannel::SocketPath(ini()));
      QVERIFY(socket.waitForConnected(5000));
      socket.write(bytes);
      // The server runs in this same process; the retry loop lets it handle the connection and
      // close it.
      QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
      QCOMPARE(socket.bytesAvailable(), 0);
    }
    // Leaves time for a dialog opened late through the event loop before checking that there is
    // none.
    QTest::qWait(50);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void theSocketIsOnlyInAFolderOfOurOwn() {
    // The call also creates the quillmarsh folder: nothing else here does, and the permission
    // change below needs it.
    const QString path = qm::InstanceChannel::SocketPath(ini());
    QVERIFY(path.startsWith(runtime() + U("/quillmarsh/")));
    // Settings of their own are a program of their own.
    QVERIFY(qm::InstanceChannel::SocketPath(dir_->filePath(U("other.ini"))) != path);
    QVERIFY(QFile::setPermissions(runtime() + U("/quillmarsh"), QFile::ReadOwner | QFile::WriteOwner |
                                                                    QFile::ExeOwner | QFile::ReadOther |
                                                                    QFile::ExeOther));
    // Once others may read and enter the folder, no path is given, and sending to an empty path
    // fails.
    QCOMPARE(qm::InstanceChannel::SocketPath(ini()), QString());
    QVERIFY(!qm::InstanceChannel::SendFindIn(QString(), {notes().toStdString()}));
  }

  // Another user cannot reach the socket; and one let in by opened permissions is not heard.
  void anotherUserIsKeptOut() {
    if (::geteuid() != 0) QSKIP("needs root to act as another user");
    // Only the program's own folder keeps others out; the folders above it are open.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(dir_->path(), open));
    QVERIFY(QFile::setPermissions(runtime(), open));
    StartWith({});
    Listen();
    // Path and request are made before the fork, leaving the child little more than system calls.
    // The path is also fetched while the folder is still private, since SocketPath gives an empty
    // one after it is opened.
    const QByteArray path = qm::InstanceChannel::SocketPath(ini()).toUtf8();
    const std::string request = qm::EncodeFindInRequest({notes().toStdString()});
    // The child's status: 0 refused, 1 connected but not answered, 2 answered.
    const auto asNobody = [&] {
      const pid_t child = ::fork();
      if (child == 0) {
        // The group goes first: once the user is changed, the process may no longer change its
        // group. Status 9 marks a failure here and 8 a short write, apart from the three results.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copying one byte less than the size keeps the final zero from the initialisation.
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(0);
        if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) ::_exit(8);
        char reply = 0;
        ::_exit(::read(fd, &reply, 1) == 1 ? 2 : 1);
      }
      int status = -1;
      // The window goes on meanwhile.
      for (int waited = 0; ::waitpid(child, &status, WNOHANG) != child; waited += 10) {
        // A blocking waitpid would stall the event loop that has to serve the child, so it is
        // polled every 10 ms, for about 10 s.
        if (waited > 10000) return -1;
        QTest::qWait(10);
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The folders above are open, so this refusal comes from the quillmarsh folder alone.
    QCOMPARE(asNobody(), 0);
    QVERIFY(QFile::setPermissions(runtime() + U("/quillmarsh"), open));
    QVERIFY(QFile::setPermissions(QString::fromUtf8(path), QFile::Permissions(0x7777)));
    // With folder and socket opened the connection succeeds, but the read ends without a byte.
    QCOMPARE(asNobody(), 1);
    QTest::qWait(50);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }
};

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in a .cpp.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
