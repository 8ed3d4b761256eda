#include <QApplication>
#include <cstdio>

#include "app/shell/instance_channel.h"
#include "app/shell/quillmarsh_app.h"
#include "platform/file_time.h"
#include "settings/settings_location.h"

namespace {

// --help and --version: answered without a window.
bool Answered(const qm::CommandLine& commandLine) {
  if (commandLine.help) std::fputs(qm::kHelpText, stdout);
  else if (commandLine.version) std::fputs("quillmarsh " QM_VERSION_TEXT "\n", stdout);
  return commandLine.help || commandLine.version;
}

}  // namespace

int main(int argc, char** argv) {
  qm::SettleLocalTimeZone();
  {
    // Before Qt, which needs a display; with Qt's own options the line is read again below.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    qm::CommandLine early;
    std::string ignored;
    if (qm::ParseCommandLine(arguments, early, ignored) && Answered(early)) return qm::kAppExitOk;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
  QApplication::setApplicationVersion(QStringLiteral(QM_VERSION_TEXT));
  QApplication::setDesktopFileName(QStringLiteral("org.quillmarsh.quillmarsh"));
  qm::CommandLine commandLine;
  std::string error;
  if (!qm::ParseCommandLine(QApplication::arguments(), commandLine, error)) {
    std::fprintf(stderr, "quillmarsh: %s\n%s\n", error.c_str(), qm::kUsage);
    return qm::kAppExitBadCommandLine;
  }
  if (Answered(commandLine)) return qm::kAppExitOk;
  // One window per settings file: a search asked for while it runs is shown there.
  const QString socket = qm::InstanceChannel::SocketPath(QString::fromStdString(
      qm::FindSettingsFile(qm::SettingsLocationInputsOfProcess(commandLine.iniPath)).path));
  if (commandLine.findIn && qm::InstanceChannel::SendFindIn(socket, *commandLine.findIn)) return qm::kAppExitOk;
  qm::CQuillmarshApp app;
  if (!app.InitInstance(commandLine)) return qm::kAppExitStartFailed;
  app.ListenForLaterStarts(socket);
  const int result = QApplication::exec();
  const int exitCode = app.ExitInstance();
  return result != 0 ? result : exitCode;
}
