#include <QApplication>
#include <cstdio>

#include "app/shell/quillmarsh_app.h"
#include "platform/file_time.h"

int main(int argc, char** argv) {
  qm::SettleLocalTimeZone();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
  qm::CommandLine commandLine;
  std::string error;
  if (!qm::ParseCommandLine(QApplication::arguments(), commandLine, error)) {
    std::fprintf(stderr, "quillmarsh: %s\n%s\n", error.c_str(), qm::kUsage);
    return qm::kAppExitBadCommandLine;
  }
  qm::CQuillmarshApp app;
  if (!app.InitInstance(commandLine)) return qm::kAppExitStartFailed;
  const int result = QApplication::exec();
  const int exitCode = app.ExitInstance();
  return result != 0 ? result : exitCode;
}
