// The application object: starts the program (locale, code page, settings file, main window,
// command line, placement) and writes every setting back at exit. It owns the settings record,
// the application-wide search condition and the shared text font.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/plugin_host/plugin_commands.h"
#include "engine/search_condition.h"
#include "platform/profile.h"
#include "settings/app_settings.h"
#include "ui/commands/command_target.h"

namespace qm {

class CDocManager;
class CMainFrame;
class CRecoveryWriter;
class InstanceChannel;

struct CommandLine {
  std::string iniPath;                // --ini FILE
  std::optional<int32_t> codePage;    // --code-page N
  std::vector<std::string> files;     // FILE...
  std::string language;               // --language ja|en: over the Language key and the locale
  bool noPlugins = false;             // --no-plugins: none loaded at the start
  // Without a file a new empty document opens: the program's own start (ParseCommandLine).
  bool newDocumentWhenNoFile = false;
  // --find-in [FOLDER...]: the find-in-files dialog opens with these folders, absolute (none:
  // those of its history), instead of documents.
  std::optional<std::vector<std::string>> findIn;
  bool help = false;     // -h, --help: the usage is printed and the program ends
  bool version = false;  // --version: the same with the version
};

// quillmarsh [--ini FILE] [--code-page N] [--language ja|en] [--no-plugins] [FILE...] |
// --find-in [FOLDER...].
// False with a message for the user otherwise.
bool ParseCommandLine(const QStringList& arguments, CommandLine& out, std::string& error);
// The exit status of the program.
enum AppExitCode : int {
  kAppExitOk = 0,
  kAppExitStartFailed = 1,      // the main window could not be made
  kAppExitBadCommandLine = 2,
};

inline constexpr const char* kUsage =
    "usage: quillmarsh [--ini FILE] [--code-page N] [--language ja|en] [--no-plugins] [FILE... | --find-in [FOLDER...]]";
// --help.
extern const char* const kHelpText;

class CQuillmarshApp : public QObject, public CommandTarget {
  Q_OBJECT

 public:
  CQuillmarshApp();
  ~CQuillmarshApp() override;

  // False ends the program at once.
  bool InitInstance(const CommandLine& commandLine);
  // Destroys the main window if it is still there, then SaveSettings. The exit code.
  int ExitInstance();

  CMainFrame* mainFrame() const { return frame_.get(); }
  // The frame's plug-ins; null once the frame is gone.
  CPluginCommands* plugins() const { return plugins_; }
  AppSettings& settings() { return settings_; }
  SearchCondition& condition() { return condition_; }
  Profile& profile() { return profile_; }
  const QFont& viewFont() const { return viewFont_; }
  void SetViewFont(const QFont& font);
  // Opens a file as a document (or activates it when it is open); its view, or none after a
  // message when it cannot be read.
  QWidget* OpenEditorWindow(const QString& path);
  CDocManager* documents() const { return documents_.get(); }

  // The find-in-files dialog with these folders, in front; while it cannot open (a search runs,
  // a dialog is open) the newest such request waits for it.
  void FindIn(const std::vector<std::string>& folders);
  // A later start with --find-in reaches this window through the socket at socketPath (see
  // InstanceChannel). False when it cannot: another window listens there, or there is no socket.
  bool ListenForLaterStarts(const QString& socketPath);

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

  void ShowAbout();

 private:
  // The recovery copies that a program which ended without saving left: restored, discarded or
  // kept for the next start, as the user says. True when a document was restored.
  bool OfferRecovery();

  Profile profile_;
  AppSettings settings_;
  SearchCondition condition_;
  QFont viewFont_;
  std::unique_ptr<CRecoveryWriter> recovery_;  // outlives the documents it watches
  std::unique_ptr<CDocManager> documents_;  // outlives the frame: its windows' views name documents
  std::unique_ptr<CMainFrame> frame_;
  QPointer<CPluginCommands> plugins_;  // a child of the frame
  std::unique_ptr<InstanceChannel> channel_;
  std::optional<QString> pendingFindIn_;  // the folders of a --find-in not shown yet
  QTimer findInRetry_;

  void OpenPendingFindIn();
};

}  // namespace qm
