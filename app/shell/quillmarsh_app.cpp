/*
 * Carries the program from its command line to its exit. ParseCommandLine fills a CommandLine,
 * InitInstance loads the settings and builds the documents, frame, recovery writer and plug-in
 * commands from it, and ExitInstance takes the window down and saves. The profile, settings,
 * search condition and view font live in the application object; the frame and the documents work
 * on them through pointers, references and callbacks, so these members must outlive both. Folders
 * for a search, from this start or a later one, go through FindIn and a timer to the frame.
 */
#include "app/shell/quillmarsh_app.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <clocale>
#include <utility>

#include "app/plugin_host/plugin_commands.h"
#include "app/shell/instance_channel.h"
#include "platform/text_util.h"
#include "app/docview/doc_manager.h"
#include "app/docview/quillmarsh_view.h"
#include "app/docview/recovery_store.h"
#include "app/docview/recovery_writer.h"
#include "platform/codepage.h"
#include "platform/file_save.h"
#include "platform/memory.h"
#include "platform/state_folder.h"
#include "platform/write_journal.h"
#include "settings/profile_formats.h"
#include "settings/settings_location.h"
#include "ui/commands/command_ids.h"
#include "ui/common/qt_text.h"
#include "ui/common/view_font.h"
#include "ui/main_frame/main_frame.h"
#include "ui/options/option_sheet.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Red goes in the lowest byte, blue in the third: red 255, green 128, blue 0 gives 255 + 128 * 256
// = 33023.
ColorRef ToColorRef(const QColor& color) {
  return static_cast<ColorRef>(color.red()) | (static_cast<ColorRef>(color.green()) << 8) |
         (static_cast<ColorRef>(color.blue()) << 16);
}

// The desktop's colours and default font.
class DesktopDefaults final : public SystemDefaults {
 public:
  ColorRef WindowColor() const override { return ToColorRef(QApplication::palette().color(QPalette::Base)); }
  ColorRef WindowTextColor() const override { return ToColorRef(QApplication::palette().color(QPalette::Text)); }
  ColorRef ScrollBarColor() const override { return ToColorRef(QApplication::palette().color(QPalette::Button)); }
  LogFontRecord DefaultFont() const override { return DefaultTextFontRecord(); }
};

// The box has no parent because InitInstance calls this before the frame exists and ExitInstance
// after it is gone. It blocks until it is closed.
void ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Warning, U("Quillmarsh"), text, QMessageBox::Ok);
  box.exec();
}

}  // namespace

const char* const kHelpText = R"(Usage: quillmarsh [OPTIONS] [FILE...]
   or: quillmarsh [OPTIONS] --find-in [FOLDER...]

Opens the main window of Quillmarsh, the tool that finds text in many files at once, with each
FILE as a document in an editor window of its own (without FILE a new empty document).

Options:
      --find-in              open the find-in-files dialog with the FOLDERs as its folders
                             (without FOLDER: those of the last search) instead of documents;
                             when Quillmarsh already runs with the same settings file, in its
                             window
      --ini FILE             the settings file (default: Quillmarsh.ini beside the program when
                             there is one, else $XDG_CONFIG_HOME/quillmarsh/Quillmarsh.ini)
      --code-page N          65001 (UTF-8), 932 (Shift-JIS) or 1252 (single byte): the code page
                             of the texts; default: the settings file's, else the locale's
      --language LANG        ja or en: the language of the interface; default: the settings
                             file's, else Japanese when the locale (LC_ALL, LC_MESSAGES, LANG)
                             is ja_*, English otherwise
      --no-plugins           start without loading the plug-ins (the plug-in folder command
                             still loads them)
  -h, --help                 show this text
      --version              show the version

Unsaved documents are copied to $XDG_STATE_HOME/quillmarsh/recovery (default
~/.local/state/quillmarsh) a few seconds after typing stops; after a crash the next start offers
them back.

Exit status: 0 at a normal end, 1 when the main window could not be made, 2 for a wrong
command line.
)";

// Works in two steps: the loop sorts the arguments, then the names are turned into folders if
// --find-in was seen anywhere. On false, out may be partly filled and only error is meant to be
// read.
bool ParseCommandLine(const QStringList& arguments, CommandLine& out, std::string& error) {
  out = {};
  out.newDocumentWhenNoFile = true;
  bool optionsEnd = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (!optionsEnd && argument == U("--")) {
      // From here on every argument is a name, so "-- --help" opens a file called "--help".
      optionsEnd = true;
    } else if (!optionsEnd && argument == U("--no-plugins")) {
      out.noPlugins = true;
    } else if (!optionsEnd && (argument == U("--help") || argument == U("-h"))) {
      out.help = true;
    } else if (!optionsEnd && argument == U("--version")) {
      out.version = true;
    } else if (!optionsEnd && argument == U("--find-in")) {
      // An engaged but empty list means "--find-in without folders", which differs from no
      // --find-in at all. The folder names land in out.files first, so they may stand before or
      // after the option.
      out.findIn.emplace();
    } else if (!optionsEnd && (argument == U("--ini") || argument == U("--code-page") || argument == U("--language"))) {
      if (i + 1 >= arguments.size()) {
        error = argument.toStdString() + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "--ini --help" names a settings file
      // "--help" and shows no help.
      const QString value = arguments[++i];
      if (argument == U("--ini")) {
        out.iniPath = value.toStdString();
      } else if (argument == U("--language")) {
        if (!UiLanguageFromName(value.toStdString())) {
          error = "--language takes ja or en, not " + value.toStdString();
          return false;
        }
        out.language = value.toStdString();
      } else {
        bool ok = false;
        const int number = value.toInt(&ok);
        CodePage codePage;
        if (!ok || !CodePageFromNumber(number, codePage)) {
          error = "--code-page takes 65001, 932 or 1252, not " + value.toStdString();
          return false;
        }
        out.codePage = number;
      }
    } else if (!optionsEnd && argument.startsWith(U("-")) && argument.size() > 1) {
      error = "unknown option " + argument.toStdString();
      return false;
    } else {
      // A lone "-" also arrives here, as a file name.
      out.files.push_back(argument.toStdString());
    }
  }
  if (out.findIn) {
    // Absolute now: the window they go to may run in another folder.
    for (const std::string& file : out.files) {
      // In /home/u the argument "../x/" becomes "/home/x".
      const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromStdString(file)));
      if (!QFileInfo(folder).isDir()) {
        error = "--find-in: not a folder: " + file;
        return false;
      }
      // The dialog's folder list is separated by ";".
      if (folder.contains(QLatin1Char(';'))) {
        error = "--find-in: a folder whose name holds \";\" cannot be given: " + file;
        return false;
      }
      out.findIn->push_back(folder.toStdString());
    }
    // The names were folders; left here, InitInstance would open them as documents too.
    out.files.clear();
  }
  return true;
}

CQuillmarshApp::CQuillmarshApp() {
  findInRetry_.setSingleShot(true);
  findInRetry_.setInterval(300);
  // The timer fires once per start; OpenPendingFindIn starts it again when the frame cannot take
  // the request yet.
  connect(&findInRetry_, &QTimer::timeout, this, &CQuillmarshApp::OpenPendingFindIn);
}

// The channel goes first so that no request reaches a frame being destroyed, and the frame goes
// while the settings, condition and profile it points to still exist. After ExitInstance both are
// already empty.
CQuillmarshApp::~CQuillmarshApp() {
  channel_.reset();
  frame_.reset();
}

// The order of the steps matters: language and code page before the settings are read, settings
// before the windows, frame before the plug-ins. Only a frame that cannot be created gives false;
// trouble with the settings is shown and the start goes on.
bool CQuillmarshApp::InitInstance(const CommandLine& commandLine) {
  KeepHeapsSmall();
  std::setlocale(LC_ALL, "");
  // Our texts and Qt's own in the interface language from the start, so that a settings file
  // that cannot be read is told in it; the file's Language key may change it below.
  const UiLanguage localeLanguage = UiLanguageOfProcess();
  InstallUiLanguage(ChooseUiLanguage(commandLine.language, localeLanguage));
  // The locale's code page is the fallback: it stays in force below when neither the command line
  // nor the file names one.
  SetSystemCodePage(CodePageFromLocale());

  std::string error;
  if (!OpenSettings(profile_, FindSettingsFile(SettingsLocationInputsOfProcess(commandLine.iniPath)), &error)) {
    // The settings start from their defaults; the unreadable file is left alone.
    ShowError(QString::fromStdString(error));
  }
  // A file that is no settings file is read, never written: told once, here.
  if (const std::string notice = profile_.TakeNotice(); !notice.empty()) ShowError(QString::fromStdString(notice));
  // The code page the texts of the settings file are in: the command line, else the file, else
  // the locale.
  CodePage codePage = SystemCodePage();
  if (commandLine.codePage) {
    // The result needs no check: ParseCommandLine refused any number this function does not know.
    CodePageFromNumber(*commandLine.codePage, codePage);
  } else if (auto stored = ReadCodePageSetting(profile_)) {
    codePage = *stored;
  }
  SetSystemCodePage(codePage);

  LoadSettings(profile_, DesktopDefaults(), ProgramFolder(), settings_, condition_);
  // Before any window is built: every text is translated as it is made.
  InstallUiLanguage(ChooseUiLanguage(commandLine.language.empty() ? settings_.Language : commandLine.language,
                                     localeLanguage));
  viewFont_ = FontFromRecord(settings_.ViewFont);
  // Set before the first document can be saved, and again in OnCommand when the options change.
  SetHardLinkRule(settings_.BreakHardLinks ? HardLinkRule::BreakLink : HardLinkRule::WriteInPlace);
  // What a save killed in the middle left is put right before anything is opened.
  for (const RecoveredWrite& recovered : RecoverInterruptedWrites()) ShowError(QString::fromStdString(recovered.Message()));

  FrameContext context;
  // Addresses of members, not copies: a change made through the context is seen here, and the
  // reverse.
  context.condition = &condition_;
  context.profile = &profile_;
  context.settings = &settings_;
  context.viewFont = [this] { return viewFont_; };
  context.setViewFont = [this](const QFont& font) { SetViewFont(font); };
  context.application = this;
  // A failure is reported by the write at exit; a search is not held up for it.
  context.saveSettings = [this] { SaveSettings(profile_, settings_, condition_); };
  // The font is asked for through a callback, so the documents get the one chosen last, not the
  // one at start.
  documents_ = std::make_unique<CDocManager>(profile_, settings_, [this] { return viewFont_; });
  documents_->SetEncodingRule([this] { return condition_.Encoding; });
  context.documents = documents_.get();
  frame_ = std::make_unique<CMainFrame>(context);
  if (!frame_->Create()) return false;
  // Documents and frame need each other: the documents are made first because the context carries
  // them, and learn of the frame once it has been created.
  documents_->SetFrame(frame_.get());
  recovery_ = std::make_unique<CRecoveryWriter>(StateFolder());
  connect(recovery_.get(), &CRecoveryWriter::copyFailed, frame_.get(), [this](const QString& folder, const QString& reason) {
    frame_->ShowMessage(QmText::tr("保存されていない文書の復元用コピーを %1 に書けません。\n%2").arg(folder, reason));
  });
  documents_->SetRecovery(recovery_.get());
  plugins_ = new CPluginCommands(*frame_, settings_);
  if (commandLine.noPlugins) {
    plugins_->TellNotLoaded();
  } else {
    plugins_->LoadPlugins();
  }
  frame_->RestorePlacement(kShowNormal);
  // Recovery comes before the files of the command line, and a restored document takes the place
  // of the empty one made below.
  const bool restored = OfferRecovery();
  for (const std::string& file : commandLine.files) OpenEditorWindow(QString::fromStdString(file));
  if (commandLine.findIn) {
    // Only queues the request; the dialog opens once main runs the event loop. The loop over files
    // above did nothing in this case, since ParseCommandLine emptied the list.
    FindIn(*commandLine.findIn);
  } else if (commandLine.files.empty() && commandLine.newDocumentWhenNoFile && !restored) {
    documents_->NewDocument();
  }
  return true;
}

void CQuillmarshApp::FindIn(const std::vector<std::string>& folders) {
  QStringList texts;
  for (const std::string& folder : folders) texts << QString::fromStdString(folder);
  // "/a" and "/b" become "/a;/b". No folders give an empty text that still counts as a pending
  // request. A request that has not been shown yet is replaced, not queued behind.
  pendingFindIn_ = texts.join(QLatin1Char(';'));
  if (frame_) {
    // Raising and activating do not bring back a minimized window, so it is restored first.
    if (frame_->isMinimized()) frame_->showNormal();
    frame_->raise();
    frame_->activateWindow();
  }
  // From the event loop: the dialog runs one of its own.
  findInRetry_.start(0);
}

void CQuillmarshApp::OpenPendingFindIn() {
  if (!pendingFindIn_ || !frame_) return;
  // A request that comes while the dialog is open waits for it to close.
  const QString folders = *std::exchange(pendingFindIn_, std::nullopt);
  // The pending text was taken out before this call because the dialog's own event loop can
  // deliver another request meanwhile. False puts the folders back for a new try in 300 ms.
  if (!frame_->FindInFolders(folders)) {
    pendingFindIn_ = folders;
    findInRetry_.start(300);
  }
}

// False leaves no channel behind. The window works without one, and main goes on regardless of the
// result.
bool CQuillmarshApp::ListenForLaterStarts(const QString& socketPath) {
  channel_ = std::make_unique<InstanceChannel>();
  connect(channel_.get(), &InstanceChannel::findInRequested, this,
          [this](const std::vector<std::string>& folders) { FindIn(folders); });
  if (channel_->Listen(socketPath)) return true;
  channel_.reset();
  return false;
}

// Everything that still writes into the profile or settings must finish before SaveSettings: first
// the frame, then the recent files. The exit status is kAppExitOk even when saving fails; the
// failure is only shown.
int CQuillmarshApp::ExitInstance() {
  channel_.reset();  // a later start opens a window of its own now
  if (frame_) {
    // Already hidden when the user closed the window, which is the usual way here.
    if (frame_->isVisible()) frame_->close();
    frame_.reset();  // the result list writes its column widths as it goes
  }
  // A clean end: nothing to recover at the next start.
  if (recovery_) recovery_->Finish();
  if (documents_) documents_->SaveRecentFiles();
  const FlushResult saved = SaveSettings(profile_, settings_, condition_);
  if (!saved.ok && !saved.report.empty()) ShowError(QString::fromStdString(saved.report));
  return kAppExitOk;
}

QWidget* CQuillmarshApp::OpenEditorWindow(const QString& path) { return documents_->OpenDocument(path); }

// True only when at least one document was restored; InitInstance then skips the new empty
// document.
bool CQuillmarshApp::OfferRecovery() {
  std::unique_ptr<AbandonedRecovery> found = AbandonedRecovery::Find(StateFolder());
  if (found->documents().empty()) {
    found->Discard();  // folders of programs that ended with nothing unsaved
    return false;
  }
  QStringList names;
  for (const RecoveredDocument& document : found->documents()) {
    // A document that never had a file is listed by its title, which is in the program's code
    // page; a path holds file name bytes and needs the other decoding.
    names << (document.path.empty() ? FromCodePage(document.title)
                                    : QFile::decodeName(QByteArray::fromStdString(document.path)));
  }
  QMessageBox box(QMessageBox::Question, U("Quillmarsh"),
                  QmText::tr("Quillmarsh は前回、保存されていない文書を残したまま終了しました。\n"
                             "その文書を復元しますか?"),
                  QMessageBox::NoButton, frame_.get());
  box.setObjectName(U("recoveryOffer"));
  box.setInformativeText(names.join(U("\n")));
  QPushButton* restore = box.addButton(QmText::tr("復元する"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QmText::tr("破棄する"), QMessageBox::DestructiveRole);
  QPushButton* later = box.addButton(QmText::tr("次回の起動まで残す"), QMessageBox::RejectRole);
  box.setDefaultButton(restore);
  // Escape or closing the box counts as "later", so the copies are not thrown away without a clear
  // choice.
  box.setEscapeButton(later);
  box.exec();
  if (box.clickedButton() == discard) {
    found->Discard();
    return false;
  }
  // Nothing is discarded on this way out, so the copies stay for the next start.
  if (box.clickedButton() != restore) return false;
  bool any = false;
  // RestoreDocument stands left of || so that it runs for each document. The other way round, the
  // first success would stop the rest from being restored.
  for (const RecoveredDocument& document : found->documents()) any = documents_->RestoreDocument(document) || any;
  // The restored documents have copies of this program's own from now on.
  recovery_->Flush();
  // Must follow Flush: with the old copies removed first, a crash in between would leave the
  // restored texts without any copy.
  found->Discard();
  return any;
}

// The two must change together: viewFont_ is what the callbacks hand out, settings_.ViewFont is
// what gets saved.
void CQuillmarshApp::SetViewFont(const QFont& font) {
  viewFont_ = font;
  settings_.ViewFont = RecordFromFont(font);
}

// Commands go to the plug-ins, then to the documents, then to the cases here; the first that
// handles the id ends the search. The pointers are tested because a command may come before
// InitInstance has made them.
bool CQuillmarshApp::OnCommand(int id) {
  if (plugins_ && plugins_->OnCommand(id)) return true;
  if (documents_ && documents_->OnCommand(id)) return true;
  switch (id) {
    case ID_APP_ABOUT:
      ShowAbout();
      return true;
    case ID_TOOLS_OPTIONS:
      // The sheet changes the settings this object owns; the frame passes them on.
      if (COptionSheet::Run(frame_.get(), settings_, condition_)) {
        // Override cursors are stacked, so each one set needs its restore; a return added between
        // the two would leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        frame_->ApplySettings();
        documents_->ApplySettings();
        SetHardLinkRule(settings_.BreakHardLinks ? HardLinkRule::BreakLink : HardLinkRule::WriteInPlace);
        QApplication::restoreOverrideCursor();
      }
      return true;
    default:
      return false;
  }
}

// Asks in the same order as OnCommand, so that the part that would run a command also sets its
// state. An id added to the switch there belongs here too.
bool CQuillmarshApp::OnUpdateCommand(int id, CommandState& state) {
  if (plugins_ && plugins_->OnUpdateCommand(id, state)) return true;
  if (documents_ && documents_->OnUpdateCommand(id, state)) return true;
  switch (id) {
    case ID_APP_ABOUT:
    case ID_TOOLS_OPTIONS:
      state.enabled = true;
      return true;
    default:
      return false;
  }
}

// The dialog lives on the stack and exec blocks until it closes; the widgets made with new are its
// children and are deleted with it.
void CQuillmarshApp::ShowAbout() {
  QDialog about(frame_.get());
  about.setObjectName(U("about"));
  about.setWindowTitle(QmText::tr("Quillmarshのﾊﾞｰｼﾞｮﾝ情報"));
  auto* icon = new QLabel(&about);
  icon->setPixmap(QIcon(U(":/icons/quillmarsh.svg")).pixmap(32, 32));
  auto* text = new QLabel(U("Quillmarsh Version " QM_VERSION_TEXT), &about);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(text, 1);
  auto* layout = new QVBoxLayout(&about);
  // The row was made without a parent; adding it hands its ownership to the outer layout.
  layout->addLayout(row);
  layout->addWidget(buttons);
  about.exec();
}

}  // namespace qm
