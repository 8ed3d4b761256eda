#include "ui/main_frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTableView>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "engine/matcher.h"
#include "platform/text_util.h"
#include "platform/file_system.h"
#include "replace/replacement.h"
#include "platform/profile.h"
#include "settings/app_settings.h"
#include "settings/external_editor.h"
#include "settings/profile_formats.h"
#include "ui/build_wizard/build_wizard_dlg.h"
#include "ui/commands/command_ids.h"
#include "ui/main_frame/frame_commands.h"
#include "ui/common/qt_text.h"
#include "ui/find_dialog/find_in_files_dlg.h"
#include "ui/file_list/page_filelist.h"
#include "ui/main_frame/font_dialog.h"
#include "ui/main_frame/grip_bar.h"
#include "ui/options/color_button.h"
#include "ui/preview/preview_pane.h"
#include "ui/replace/replace_bar.h"
#include "ui/result_pane/page_search_result.h"
#include "ui/common/ui_text.h"

static void InitFrameResources() { Q_INIT_RESOURCE(quillmarsh); }

namespace qm {

namespace {

constexpr int kResultBarDefaultWidth = 220;
constexpr int kResultBarDefaultHeight = 150;
constexpr int kFileListBarDefaultWidth = 260;
constexpr int kFileListBarDefaultHeight = 20;
constexpr int kPreviewBarDefaultWidth = 420;
constexpr int kPreviewBarDefaultHeight = 300;
constexpr int kIdleUpdateMs = 200;

// The result list's column widths in section "ListCtrls".
class ProfileColumnWidths final : public ColumnWidthStore {
 public:
  explicit ProfileColumnWidths(Profile& profile) : profile_(profile) {}
  std::optional<std::vector<int32_t>> LoadColumnWidths(int32_t listId) override {
    return ReadColumnWidths(profile_, listId, ResultRowModel::kColumnCount);
  }
  void SaveColumnWidths(int32_t listId, const std::vector<int32_t>& widths) override {
    WriteColumnWidths(profile_, listId, widths);
  }

 private:
  Profile& profile_;
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

CMainFrame::CMainFrame(FrameContext context, QWidget* parent)
    : QMainWindow(parent),
      context_(std::move(context)),
      router_(
          this, this, [this] { return mdi_; }, [this] { return context_.application; }),
      search_(*context_.condition) {
  if (context_.settings != nullptr) search_.SetThreads(context_.settings->SearchThreads);
  InitFrameResources();
  setWindowTitle(U("Quillmarsh"));
  setWindowIcon(QIcon(U(":/icons/quillmarsh.svg")));
  setAcceptDrops(true);
}

CMainFrame::~CMainFrame() {
  // A window destroyed without a close (a test, an early exit) still never leaves a worker behind.
  search_.StopAndWait();
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  qApp->removeEventFilter(this);
  // The base class hides the editor windows still open, which activates none of them: the menu
  // switch must not run on a frame that is gone.
  if (mdi_) disconnect(mdi_, nullptr, this, nullptr);
  idleTimer_.stop();
  // The page writes its column widths when it goes and reads the store until then: both are
  // members, which die before the child windows would.
  resultPage_ = nullptr;
  delete std::exchange(resultBar_, nullptr);
}

bool CMainFrame::Create() {
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  menus_ = std::make_unique<FrameMenus>(
      *this, *mdi_,
      FrameMenus::Hooks{[this](int id) { RunCommand(id); }, [this] { UpdateCommands(); },
                        [this] { return context_.documents ? context_.documents->RecentFiles() : QStringList(); }});
  menus_->Create();
  CreateToolBars();
  statusPanes_ = std::make_unique<FrameStatusBar>(*this);
  CreateDockingBars();
  RestoreBarLayout();
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { menus_->ShowMenu(!mdi_->subWindowList().isEmpty()); });

  ConnectSearch();
  search_.SetDocumentSource([this](SearchJob& job) {
    if (context_.documents) context_.documents->FillSearchDocuments(job);
  });
  connect(resultPage_, &CPageSearchResult::openHitRequested, this,
          [this](const QByteArray& folder, const QByteArray& name, int line, ResultId id) {
            if (context_.documents) context_.documents->OpenHit(folder, name, line, id);
          });
  // The role of the class library's idle-time update of tool-bar buttons.
  connect(&idleTimer_, &QTimer::timeout, this, &CMainFrame::UpdateCommands);
  idleTimer_.start(kIdleUpdateMs);
  // Commands follow the focus (the list's copy, later the editor's), so keys find them enabled.
  connect(qApp, &QApplication::focusChanged, this, &CMainFrame::UpdateCommands);
  // A key is matched against the shortcuts with the rules as they are now, not as the last idle
  // update left them: Ctrl+S right after typing saves.
  qApp->installEventFilter(this);
  UpdateCommands();
  return true;
}

// ---- Commands ----

// The minimised editor windows in a row along the bottom of the area.
void CMainFrame::ArrangeIcons() {
  int x = 0;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (!window->isMinimized()) continue;
    const QSize size = window->size();
    window->move(x, mdi_->viewport()->height() - size.height());
    x += size.width();
  }
}

void CMainFrame::RunCommand(int id) { router_.Run(id); }

CommandState CMainFrame::UpdateCommand(int id) { return router_.Update(id); }

void CMainFrame::UpdateCommands() {
  if (!menus_) return;
  for (const auto& [id, action] : menus_->actions()) {
    const CommandState state = UpdateCommand(id);
    if (action->isEnabled() != state.enabled) action->setEnabled(state.enabled);
    if (action->isCheckable() && action->isChecked() != state.checked) {
      const QSignalBlocker blocker(action);
      action->setChecked(state.checked);
    }
    // Items that name their action (undo, redo) take the text of the state, else their own.
    if (id == ID_EDIT_UNDO || id == ID_EDIT_REDO) {
      const QString text = state.text.empty() ? action->property("menuText").toString() : QString::fromStdString(state.text);
      if (action->text() != text) action->setText(text);
    }
  }
}

bool CMainFrame::IsBusy() const { return IsSearchActive() || (replaceBar_ && replaceBar_->IsRunning()); }

bool CMainFrame::OnUpdateCommand(int id, CommandState& state) {
  const bool idle = !IsBusy();
  switch (id) {
    case ID_VIEW_FONT:
      state.enabled = true;
      return true;
    case ID_WINDOW_CLOSE_ALL:
      state.enabled = mdi_->subWindowList().size() >= 2;
      return true;
    case ID_VIEW_SEARCH_RESULT:
      state = {true, true, resultBar_ && !resultBar_->isHidden()};
      return true;
    case ID_VIEW_FILELIST_TAB:
      state = {true, true, fileListBar_ && !fileListBar_->isHidden()};
      return true;
    case ID_VIEW_PREVIEW:
      state = {true, true, previewBar_ && !previewBar_->isHidden()};
      return true;
    case ID_VIEW_TOOLBAR:
      state = {true, true, mainBar_ && !mainBar_->isHidden()};
      return true;
    case ID_VIEW_STATUS_BAR:
      state = {true, true, !statusBar()->isHidden()};
      return true;
    case ID_EDIT_FIND_IN_FILES:
    case ID_EDIT_REPLACE_IN_FILES:
      state.enabled = idle;
      return true;
    case ID_SEARCH_AGAIN:
      // Also while paused: it resumes the search.
      state.enabled = (idle && context_.condition->IsSearchable()) || searchPhase() == SearchPhase::Paused;
      return true;
    case ID_SEARCH_PAUSE:
      state.enabled = searchPhase() == SearchPhase::Running;
      return true;
    case ID_SEARCH_STOP:
      state.enabled = IsSearchActive();
      return true;
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
      state.enabled = !mdi_->subWindowList().isEmpty();
      return true;
    case ID_APP_EXIT:
      state.enabled = true;
      return true;
    default:
      return false;
  }
}

bool CMainFrame::OnCommand(int id) {
  switch (id) {
    case ID_VIEW_FONT:
      ChangeFont();
      return true;
    case ID_WINDOW_CLOSE_ALL:
      CloseAllWindows();
      return true;
    case ID_VIEW_SEARCH_RESULT:
      ToggleBar(resultBar_, kResultBarPrefix);
      return true;
    case ID_VIEW_FILELIST_TAB:
      ToggleBar(fileListBar_, kFileListBarPrefix);
      return true;
    case ID_VIEW_PREVIEW:
      ToggleBar(previewBar_, kPreviewBarPrefix);
      ShowPreview(resultPage_->list()->currentIndex().row());
      return true;
    case ID_VIEW_TOOLBAR:
      mainBar_->setVisible(mainBar_->isHidden());
      return true;
    case ID_VIEW_STATUS_BAR:
      statusBar()->setVisible(statusBar()->isHidden());
      return true;
    case ID_EDIT_FIND_IN_FILES:
      FindInFiles();
      return true;
    case ID_EDIT_REPLACE_IN_FILES:
      OpenReplaceDialog();
      return true;
    case ID_SEARCH_AGAIN:
      SearchAgain();
      return true;
    case ID_SEARCH_PAUSE:
      search_.Pause();
      return true;
    case ID_SEARCH_STOP:
      search_.Stop();
      return true;
    case ID_WINDOW_CASCADE:
      mdi_->cascadeSubWindows();
      return true;
    case ID_WINDOW_TILE_HORZ:
      mdi_->tileSubWindows();
      return true;
    case ID_WINDOW_ARRANGE:
      ArrangeIcons();
      return true;
    case ID_APP_EXIT:
      close();
      return true;
    default:
      return false;
  }
}

// ---- Bars ----

void CMainFrame::CreateToolBars() {
  auto makeBar = [this](const char* name, const QString& title) {
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(U(name));
    bar->setIconSize(QSize(16, 16));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setMovable(true);
    return bar;
  };
  pluginBar_ = makeBar("plugin_toolbar", QmText::tr("プラグイン"));
  searchBar_ = makeBar("search_toolbar", QmText::tr("検索"));
  mainBar_ = makeBar("main_toolbar", QmText::tr("標準"));
  for (const auto& button : MainToolBarButtons()) {
    if (button.id == 0) {
      mainBar_->addSeparator();
    } else {
      mainBar_->addAction(menus_->action(button.id));
    }
  }
  for (const auto& button : SearchToolBarButtons()) searchBar_->addAction(menus_->action(button.id));
  // One row: the main bar, the plug-in bar to its right, then the search bar.
  addToolBar(Qt::TopToolBarArea, mainBar_);
  addToolBar(Qt::TopToolBarArea, pluginBar_);
  addToolBar(Qt::TopToolBarArea, searchBar_);
}

void CMainFrame::CreateDockingBars() {
  // The names the user reads in the tool bars' context menu; the layout is kept under the
  // internal names.
  fileListBar_ = new CGripBar(QmText::tr("ﾌｧｲﾙﾘｽﾄ"), this, QSize(kFileListBarDefaultWidth, kFileListBarDefaultHeight),
                              kFileListBarId);
  fileListBar_->setObjectName(U("filelist"));
  fileListBar_->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  fileListPage_ = new CPageFilelist(mdi_, [this](int id) { RunCommand(id); }, fileListBar_);
  fileListBar_->setWidget(fileListPage_);

  resultBar_ = new CGripBar(QmText::tr("検索結果"), this, QSize(kResultBarDefaultWidth, kResultBarDefaultHeight),
                            kResultBarId);
  resultBar_->setObjectName(U("compare_result"));
  resultBar_->setAllowedAreas(Qt::AllDockWidgetAreas);
  columnWidths_ = std::make_unique<ProfileColumnWidths>(*context_.profile);
  resultPage_ = new CPageSearchResult(search_.store(), columnWidths_.get(), resultBar_);
  resultPage_->ApplyFont(context_.viewFont ? context_.viewFont() : QFont());
  ApplySettings();
  connect(resultPage_, &CPageSearchResult::fontChangeRequested, this, [this] { RunCommand(ID_VIEW_FONT); });
  auto* resultBox = new QWidget(resultBar_);
  auto* resultLayout = new QVBoxLayout(resultBox);
  resultLayout->setContentsMargins(0, 0, 0, 0);
  resultLayout->setSpacing(0);
  resultPage_->setParent(resultBox);
  resultLayout->addWidget(resultPage_, 1);
  replaceBar_ = new CReplaceBar(search_.store(), resultPage_, resultBox);
  replaceBar_->ApplyFont(context_.viewFont ? context_.viewFont() : QFont());
  resultLayout->addWidget(replaceBar_);
  if (const AppSettings* settings = context_.settings) {
    replaceBar_->SetBackupSource([settings] { return settings->BackupFile != 0; });
  }
  replaceBar_->SetDocumentReplacer(context_.documents);
  connect(replaceBar_, &CReplaceBar::progress, this, [this](const QString& path) { statusPanes_->SetPane(1, path); });
  connect(replaceBar_, &CReplaceBar::finished, this, &CMainFrame::ShowReplaceEnd);
  connect(replaceBar_, &CReplaceBar::runningChanged, this, &CMainFrame::UpdateCommands);
  resultBar_->setWidget(resultBox);

  addDockWidget(Qt::TopDockWidgetArea, fileListBar_);
  addDockWidget(Qt::BottomDockWidgetArea, resultBar_);

  // The preview: hidden until asked for, and then it reads only the files the user selects.
  previewBar_ = new CGripBar(QmText::tr("プレビュー"), this, QSize(kPreviewBarDefaultWidth, kPreviewBarDefaultHeight),
                             kPreviewBarId);
  previewBar_->setObjectName(U("preview"));
  previewBar_->setAllowedAreas(Qt::AllDockWidgetAreas);
  previewPage_ = new CPreviewPane(search_.store(), previewBar_);
  previewPage_->SetViewFont(context_.viewFont ? context_.viewFont() : QFont());
  if (context_.condition) previewPage_->SetEncodingRule(context_.condition->Encoding);
  previewBar_->setWidget(previewPage_);
  addDockWidget(Qt::RightDockWidgetArea, previewBar_);
  previewBar_->hide();
  connect(resultPage_, &CPageSearchResult::currentRowChanged, this, &CMainFrame::ShowPreview);
  connect(resultPage_, &CPageSearchResult::openExternalRequested, this, &CMainFrame::OpenExternally);
}

void CMainFrame::ShowPreview(int row) {
  if (previewBar_->isHidden()) return;
  if (row < 0) {
    previewPage_->Clear();
    return;
  }
  const RowTarget target = resultPage_->model()->Target(row);
  previewPage_->ShowRow(target.folder, target.name, target.line, target.id);
}

void CMainFrame::OpenExternally(const QByteArray& folder, const QByteArray& name, int line, int column, ResultId id) {
  const std::string command = context_.settings ? context_.settings->ExternalEditor : std::string();
  const std::vector<std::string> words =
      EditorArguments(command, JoinPath(folder.toStdString(), name.toStdString()), line, column);
  // No editor chosen, or a document never saved: the built-in editor.
  if (words.empty() || folder.isEmpty()) {
    if (context_.documents) context_.documents->OpenHit(folder, name, line, id);
    return;
  }
  QStringList arguments;
  for (size_t i = 1; i < words.size(); ++i) arguments << FromCodePage(words[i]);
  // Started directly, never through a shell: the path is one argument whatever it holds.
  if (!QProcess::startDetached(FromCodePage(words[0]), arguments)) {
    statusPanes_->SetPane(1, QmText::tr("エディタを起動できません：%1").arg(FromCodePage(words[0])));
  }
}

void CMainFrame::ApplySettings() {
  if (const AppSettings* settings = context_.settings) {
    resultPage_->SetCopyColumns({settings->CopyFolder != 0, settings->CopyFilename != 0, settings->CopyLineNum != 0,
                                 settings->CopyLineText != 0});
    resultPage_->SetMatchColor(ToQColor(settings->ColorMatchBK));
  }
  if (previewPage_ && context_.condition) previewPage_->SetEncodingRule(context_.condition->Encoding);
}

void CMainFrame::RestoreBarLayout() {
  Profile& profile = *context_.profile;
  resultBar_->LoadState(profile, kResultBarPrefix);
  fileListBar_->LoadState(profile, kFileListBarPrefix);
  previewBar_->LoadState(profile, kPreviewBarPrefix);
  // One block holds every bar's side, position, visibility and floating state.
  if (auto layout = ReadDockLayout(profile)) {
    restoreState(QByteArray(reinterpret_cast<const char*>(layout->data()), static_cast<qsizetype>(layout->size())));
  }
  resultBar_->ApplySize();
  fileListBar_->ApplySize();
  resultBar_->PlaceHandle();
  fileListBar_->PlaceHandle();
}

void CMainFrame::SaveBarLayout() {
  Profile& profile = *context_.profile;
  resultBar_->SaveState(profile, kResultBarPrefix);
  fileListBar_->SaveState(profile, kFileListBarPrefix);
  previewBar_->SaveState(profile, kPreviewBarPrefix);
  const QByteArray layout = saveState();
  WriteDockLayout(profile, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(layout.constData()),
                                                    static_cast<size_t>(layout.size())));
}

void CMainFrame::ToggleBar(CGripBar* bar, const char* prefix) {
  if (bar->isHidden()) {
    bar->LoadState(*context_.profile, prefix);
    bar->show();
    bar->ApplySize();
  } else {
    bar->SaveState(*context_.profile, prefix);
    bar->hide();
  }
  UpdateCommands();
}

// ---- The search ----

void CMainFrame::ConnectSearch() {
  connect(&search_, &SearchSession::starting, this, [this] {
    replaceBar_->SearchStarting();
    resultPage_->Clear();
    if (context_.documents) context_.documents->SearchStarting();
    if (resultBar_->isHidden()) ToggleBar(resultBar_, kResultBarPrefix);
  });
  connect(&search_, &SearchSession::patternChanged, this, [this](const QString& pattern) {
    statusPanes_->SetPane(2, QmText::tr("検索文字：%1").arg(pattern));
    statusPanes_->SetPane(3, QString());
  });
  auto showPath = [this] { statusPanes_->ShowSearchPath(search_.path(), search_.phase() == SearchPhase::Paused); };
  connect(&search_, &SearchSession::pathChanged, this, showPath);
  connect(&search_, &SearchSession::fileFinished, resultPage_->model(), &ResultRowModel::AppendFileResult);
  connect(&search_, &SearchSession::clockTicked, this, [this](const QString& text) { statusPanes_->SetPane(3, text); });
  connect(&search_, &SearchSession::failed, this, &CMainFrame::ShowMessage);
  connect(&search_, &SearchSession::stateChanged, this, [this, showPath] {
    if (search_.IsActive()) showPath();
    UpdateCommands();
  });
  connect(&search_, &SearchSession::ended, this, &CMainFrame::ShowSearchEnd);
}

void CMainFrame::StartSearch(SearchHooks hooks, bool usePluginCondition) {
  if (search_.IsActive()) return;
  if (!usePluginCondition && context_.saveSettings) context_.saveSettings();
  search_.Start(hooks, usePluginCondition);
}

void CMainFrame::ShowSearchEnd(int32_t endFlags, const QString& summary, const QString& elapsed) {
  statusPanes_->ShowSummary(summary, QString());
  statusPanes_->SetPane(3, elapsed);
  // Only a completed search with hits knows every match to replace.
  replaceBar_->SearchEnded((endFlags & kEndCompleted) != 0 && (endFlags & kEndNothingFound) == 0);
  UpdateCommands();
  emit searchEnded(endFlags);
}

void CMainFrame::ShowReplaceEnd(const QString& summary, const QString& skipped) {
  // The summary pane names the first file left and why; its tool tip lists them all.
  QString first = skipped.section(QLatin1Char('\n'), 0, 0);
  first = first.mid(first.lastIndexOf(QLatin1Char('/'), first.indexOf(U("："))) + 1);  // its name is enough here
  statusPanes_->ShowSummary(
      first.isEmpty() ? summary : summary + U(" ") + first + (skipped.contains(QLatin1Char('\n')) ? U(" …") : QString()),
      skipped);
  UpdateCommands();
}

void CMainFrame::SearchAgain() {
  if (search_.phase() == SearchPhase::Paused) {
    search_.Resume();
    return;
  }
  const BuildResult built = BuildSearchPattern(*context_.condition);
  if (!built) {
    ShowMessage(QString::fromStdString(built.message));  // the program's own text, in UTF-8
    return;
  }
  StartSearch();
}

bool CMainFrame::FindInFolders(const QString& folders) {
  if (IsBusy() || QApplication::activeModalWidget() != nullptr) return false;
  FindInFiles(folders);
  return true;
}

void CMainFrame::FindInFiles(const QString& proposedFolders) {
  const QString selected = context_.documents ? context_.documents->SelectedText() : QString();
  CFindInFilesDlg dialog(*context_.condition, this, selected);
  if (!proposedFolders.isEmpty()) dialog.ProposeFolders(proposedFolders);
  if (context_.viewFont) dialog.SetTextFont(context_.viewFont());
  dialog.SetWizardHook([&dialog](const QString& text) { return CBuildWizardDlg::Run(&dialog, text); });
  connect(&dialog, &CFindInFilesDlg::startSearchRequested, this, [this] { StartSearch(); });
  dialog.exec();
  UpdateCommands();
}

void CMainFrame::OpenReplaceDialog() {
  const QString selected = context_.documents ? context_.documents->SelectedText() : QString();
  CFindInFilesDlg dialog(*context_.condition, this, selected, true);
  if (context_.viewFont) dialog.SetTextFont(context_.viewFont());
  dialog.SetWizardHook([&dialog](const QString& text) { return CBuildWizardDlg::Run(&dialog, text); });
  connect(&dialog, &CFindInFilesDlg::startSearchRequested, this, [this, &dialog] {
    // The dialog has checked the replacement against the pattern it compiled.
    const SearchCondition& condition = *context_.condition;
    const std::string text = dialog.replacementText();
    const std::optional<Replacement> replacement = Replacement::Parse(text, condition, nullptr);
    const timespec start = SearchStartTime();
    StartSearch();
    if (replacement && condition.FileList == 0 && IsSearchActive()) {
      replaceBar_->Arm(condition, *replacement, text, start, HomeFolder());
    }
  });
  dialog.exec();
  UpdateCommands();
}

void CMainFrame::ChangeFont() {
  bool ok = false;
  const QFont current = context_.viewFont ? context_.viewFont() : QFont();
  CFontDlg dialog(current, this);
  ok = dialog.exec() == QDialog::Accepted;
  if (!ok) return;
  const QFont chosen = dialog.currentFont();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (context_.setViewFont) context_.setViewFont(chosen);
  if (context_.documents) context_.documents->ApplyFont(chosen);
  resultPage_->ApplyFont(chosen);
  replaceBar_->ApplyFont(chosen);
  previewPage_->SetViewFont(chosen);
  QApplication::restoreOverrideCursor();
}

void CMainFrame::CloseAllWindows() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString saved = statusPanes_->paneText(0);
  statusPanes_->SetPane(0, QmText::tr("お待ちください..."));
  while (QMdiSubWindow* active = mdi_->activeSubWindow() ? mdi_->activeSubWindow() : mdi_->currentSubWindow()) {
    active->close();
    if (mdi_->activeSubWindow() == active || mdi_->currentSubWindow() == active) break;  // the user refused
  }
  statusPanes_->SetPane(0, saved);
  QApplication::restoreOverrideCursor();
  UpdateCommands();
}

void CMainFrame::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, U("Quillmarsh"), text, QMessageBox::Ok, this);
  box.exec();
}

// ---- Placement and close ----

void CMainFrame::RestorePlacement(uint32_t showCommand) {
  uint32_t command = showCommand;
  if (auto stored = ReadWindowPos(*context_.profile)) {
    command = RestoreShowCommand(*stored, showCommand);
    setGeometry(QRect(QPoint(stored->left, stored->top), QPoint(stored->right - 1, stored->bottom - 1)));
  } else {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    const QSize size = QSize(900, 650).boundedTo(screen.size());
    setGeometry(QRect(screen.center() - QPoint(size.width() / 2, size.height() / 2), size));
  }
  if (command == kShowMaximized) {
    showMaximized();
  } else if (command == kShowMinimized) {
    showMinimized();
  } else {
    showNormal();
  }
  resultBar_->ApplySize();
  fileListBar_->ApplySize();
  repaint();
}

void CMainFrame::SavePlacement() {
  WindowPlacement placement;
  const bool maximized = isMaximized();
  placement.flags = maximized ? kPlacementRestoreToMaximized : 0;
  placement.showCommand = isMinimized() ? kShowMinimized : maximized ? kShowMaximized : kShowNormal;
  placement.minX = placement.minY = placement.maxX = placement.maxY = -1;
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  placement.left = normal.left();
  placement.top = normal.top();
  placement.right = normal.left() + normal.width();
  placement.bottom = normal.top() + normal.height();
  WriteWindowPos(*context_.profile, placement);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusWidget() && isActiveWindow()) {
    UpdateCommands();
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (context_.documents && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (!context_.documents) return;
  bool any = false;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    any = true;
    context_.documents->OpenFile(url.toLocalFile());
  }
  if (any) event->acceptProposedAction();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  search_.StopAndWait();
  mdi_->closeAllSubWindows();
  if (!mdi_->subWindowList().isEmpty()) {  // a document refused to close
    event->ignore();
    return;
  }
  idleTimer_.stop();
  SavePlacement();
  SaveBarLayout();
  event->accept();
}

}  // namespace qm
