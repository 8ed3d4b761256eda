/*
 * The frame hands its commands to a router, feeds the answers back into the menu actions, and
 * turns one search session's signals into status panes, result rows and the state of the replace
 * bar. Create must run before commands are used, because the editor area, menus, panes and bars
 * exist only from then on. A dialog or repeat command leads to StartSearch, whose session signals
 * come back through ConnectSearch and finish in ShowSearchEnd. The result bars read the same store
 * that the session fills, so the old rows have to go before the store is cleared. Closing stops
 * the search first, then asks the documents, and saves the placement and layout only when none
 * refused.
 */
#include "ui/main_frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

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
#include "ui/common/qt_text.h"
#include "ui/find_dialog/find_in_files_dlg.h"
#include "ui/main_frame/font_dialog.h"
#include "ui/main_frame/grip_bar.h"
#include "ui/replace/replace_bar.h"
#include "ui/result_pane/page_search_result.h"
#include "ui/common/ui_text.h"

// Kept outside the namespace because Q_INIT_RESOURCE declares a function that must be looked up at
// global scope.
static void InitFrameResources() { Q_INIT_RESOURCE(quillmarsh); }

namespace qm {

namespace {

// The longest a command whose rule changed without a signal normally waits for its action to
// follow.
constexpr int kIdleUpdateMs = 200;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The minimised editor windows in a row along the bottom of the area.
void ArrangeIcons(QMdiArea& mdi) {
  // x advances only for minimised windows: two that are 160 wide land at 0 and 160, whatever
  // unminimised windows lie between them in the list.
  int x = 0;
  for (QMdiSubWindow* window : mdi.subWindowList()) {
    if (!window->isMinimized()) continue;
    const QSize size = window->size();
    window->move(x, mdi.viewport()->height() - size.height());
    x += size.width();
  }
}

}  // namespace

// The router gets functions rather than values because mdi_ is still null here and is set in
// Create. context_ is declared before router_ and search_, so the condition can be read from it
// after the parameter was moved away. The condition pointer must not be null, and the session
// keeps using the object it names.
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
  // Destroying the child widgets can move the focus, and the base class does that after the
  // members used by UpdateCommands have gone.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  qApp->removeEventFilter(this);
  // The base class hides the editor windows still open, which activates none of them: the menu
  // switch must not run on a frame that is gone.
  if (mdi_) disconnect(mdi_, nullptr, this, nullptr);
  idleTimer_.stop();
  // The result page writes its column widths when it goes and reads the store until then: both
  // are members, which die before the child windows would.
  bars_.reset();
}

// The order matters: menus and bars are built on the editor area, bars also need the menus, and
// the signal handlers write to the status panes. The timer, the focus connection and the event
// filter come last, since each can trigger UpdateCommands.
bool CMainFrame::Create() {
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  menus_ = std::make_unique<FrameMenus>(
      *this, *mdi_,
      FrameMenus::Hooks{[this](int id) { RunCommand(id); }, [this] { UpdateCommands(); },
                        [this] { return context_.documents ? context_.documents->RecentFiles() : QStringList(); }});
  menus_->Create();
  statusPanes_ = std::make_unique<FrameStatusBar>(*this);
  bars_ = std::make_unique<FrameBars>(*this, context_, search_.store(), *menus_, *mdi_,
                                      FrameBars::Hooks{[this](int id) { RunCommand(id); }, [this] { UpdateCommands(); }});
  ConnectBars();
  bars_->RestoreLayout();
  // The window list decides, not the signal's argument, which can be null while editor windows are
  // still open.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { menus_->ShowMenu(!mdi_->subWindowList().isEmpty()); });

  ConnectSearch();
  search_.SetDocumentSource([this](SearchJob& job) {
    if (context_.documents) context_.documents->FillSearchDocuments(job);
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

void CMainFrame::RunCommand(int id) { router_.Run(id); }

CommandState CMainFrame::UpdateCommand(int id) { return router_.Update(id); }

// Called on the timer, on focus changes and on keys, so an action is written only where it differs
// from its state.
void CMainFrame::UpdateCommands() {
  if (!menus_) return;
  for (const auto& [id, action] : menus_->actions()) {
    const CommandState state = UpdateCommand(id);
    if (action->isEnabled() != state.enabled) action->setEnabled(state.enabled);
    if (action->isCheckable() && action->isChecked() != state.checked) {
      // Showing a state must not look like a toggle to those listening to the action.
      const QSignalBlocker blocker(action);
      action->setChecked(state.checked);
    }
    // Items that name their action (undo, redo) take the text of the state, else their own.
    if (id == ID_EDIT_UNDO || id == ID_EDIT_REDO) {
      // With no text in the state, the item returns to its own wording kept in the menuText
      // property, so the name of an earlier edit does not stay on it.
      const QString text = state.text.empty() ? action->property("menuText").toString() : QString::fromStdString(state.text);
      if (action->text() != text) action->setText(text);
    }
  }
}

// A paused search still counts as busy, so the find and replace dialogs stay disabled until it is
// stopped or has ended.
bool CMainFrame::IsBusy() const { return IsSearchActive() || (bars_ && bars_->replaceBar()->IsRunning()); }

// False means that the id is not one of the frame's own, and state is then left as it came.
bool CMainFrame::OnUpdateCommand(int id, CommandState& state) {
  const bool idle = !IsBusy();
  // isHidden rather than isVisible: a bar still counts as shown while the frame around it is not
  // on screen.
  const auto shown = [](const QWidget* bar) { return bar != nullptr && !bar->isHidden(); };
  switch (id) {
    case ID_VIEW_FONT:
      state.enabled = true;
      return true;
    case ID_WINDOW_CLOSE_ALL:
      state.enabled = mdi_->subWindowList().size() >= 2;
      return true;
    case ID_VIEW_SEARCH_RESULT:
      state = {true, true, bars_ && shown(bars_->resultBar())};
      return true;
    case ID_VIEW_FILELIST_TAB:
      state = {true, true, bars_ && shown(bars_->fileListBar())};
      return true;
    case ID_VIEW_PREVIEW:
      state = {true, true, bars_ && shown(bars_->previewBar())};
      return true;
    case ID_VIEW_TOOLBAR:
      state = {true, true, bars_ && shown(bars_->mainToolBar())};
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
      // Unlike pausing, this is also allowed from the paused phase; the session resumes the worker
      // before asking it to stop.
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

// The enable rules are not consulted here. StartSearch, Pause and Stop check the phase for
// themselves and do nothing when it does not fit.
bool CMainFrame::OnCommand(int id) {
  switch (id) {
    case ID_VIEW_FONT:
      ChangeFont();
      return true;
    case ID_WINDOW_CLOSE_ALL:
      CloseAllWindows();
      return true;
    case ID_VIEW_SEARCH_RESULT:
      bars_->ToggleBar(bars_->resultBar());
      return true;
    case ID_VIEW_FILELIST_TAB:
      bars_->ToggleBar(bars_->fileListBar());
      return true;
    case ID_VIEW_PREVIEW:
      bars_->ToggleBar(bars_->previewBar());
      return true;
    case ID_VIEW_TOOLBAR:
      bars_->mainToolBar()->setVisible(bars_->mainToolBar()->isHidden());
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
      ArrangeIcons(*mdi_);
      return true;
    case ID_APP_EXIT:
      // Goes through closeEvent, so a document can still refuse and keep the program open.
      close();
      return true;
    default:
      return false;
  }
}

// ---- Bars ----

void CMainFrame::ConnectBars() {
  CPageSearchResult* resultPage = bars_->resultPage();
  CReplaceBar* replaceBar = bars_->replaceBar();
  connect(replaceBar, &CReplaceBar::progress, this, [this](const QString& path) { statusPanes_->SetPane(1, path); });
  connect(replaceBar, &CReplaceBar::finished, this, &CMainFrame::ShowReplaceEnd);
  // The find and replace commands depend on IsBusy, so they follow the start and end of a
  // replacement without waiting for the timer.
  connect(replaceBar, &CReplaceBar::runningChanged, this, &CMainFrame::UpdateCommands);
  connect(resultPage, &CPageSearchResult::openExternalRequested, this, &CMainFrame::OpenExternally);
  connect(resultPage, &CPageSearchResult::openHitRequested, this,
          [this](const QByteArray& folder, const QByteArray& name, int line, ResultId id) {
            if (context_.documents) context_.documents->OpenHit(folder, name, line, id);
          });
}

void CMainFrame::OpenExternally(const QByteArray& folder, const QByteArray& name, int line, int column, ResultId id) {
  const std::string command = context_.settings ? context_.settings->ExternalEditor : std::string();
  const std::vector<std::string> words =
      EditorArguments(command, JoinPath(folder.toStdString(), name.toStdString()), line, column);
  // No editor chosen, or a document never saved: the built-in editor.
  if (words.empty() || folder.isEmpty()) {
    // The built-in editor is given the line and the result id; the column serves only the external
    // command.
    if (context_.documents) context_.documents->OpenHit(folder, name, line, id);
    return;
  }
  QStringList arguments;
  // The first word is the program, so the arguments begin at index 1: three words give one program
  // and two arguments.
  for (size_t i = 1; i < words.size(); ++i) arguments << FromCodePage(words[i]);
  // Started directly, never through a shell: the path is one argument whatever it holds.
  if (!QProcess::startDetached(FromCodePage(words[0]), arguments)) {
    statusPanes_->SetPane(1, QmText::tr("エディタを起動できません：%1").arg(FromCodePage(words[0])));
  }
}

void CMainFrame::ApplySettings() {
  if (bars_) bars_->ApplySettings();
}

// ---- The search ----

void CMainFrame::ConnectSearch() {
  // The session emits this inside Start, before its clearing thread empties the store. The handler
  // runs to its end first, so no row is left pointing at a result that is being freed.
  connect(&search_, &SearchSession::starting, this, [this] {
    bars_->replaceBar()->SearchStarting();
    bars_->resultPage()->Clear();
    if (context_.documents) context_.documents->SearchStarting();
    if (bars_->resultBar()->isHidden()) bars_->ToggleBar(bars_->resultBar());
  });
  // Pane 3 is emptied as well, so the time of the previous search does not stand beside the new
  // pattern.
  connect(&search_, &SearchSession::patternChanged, this, [this](const QString& pattern) {
    statusPanes_->SetPane(2, QmText::tr("検索文字：%1").arg(pattern));
    statusPanes_->SetPane(3, QString());
  });
  // Used for new paths and for state changes alike, because pausing changes how the path is shown
  // although the path stays the same.
  auto showPath = [this] { statusPanes_->ShowSearchPath(search_.path(), search_.phase() == SearchPhase::Paused); };
  connect(&search_, &SearchSession::pathChanged, this, showPath);
  // These arrive on the window's thread in slices of about 15 ms, so a search with many hits does
  // not hold up other events.
  connect(&search_, &SearchSession::fileFinished, bars_->resultPage()->model(), &ResultRowModel::AppendFileResult);
  connect(&search_, &SearchSession::clockTicked, this, [this](const QString& text) { statusPanes_->SetPane(3, text); });
  connect(&search_, &SearchSession::failed, this, &CMainFrame::ShowMessage);
  connect(&search_, &SearchSession::stateChanged, this, [this, showPath] {
    // Once idle, the pane is left alone, so that a state change does not put a path over a
    // summary.
    if (search_.IsActive()) showPath();
    UpdateCommands();
  });
  connect(&search_, &SearchSession::ended, this, &CMainFrame::ShowSearchEnd);
}

void CMainFrame::StartSearch(SearchHooks hooks, bool usePluginCondition) {
  // The session makes the same check, but only after this function would have written the
  // settings.
  if (search_.IsActive()) return;
  if (!usePluginCondition && context_.saveSettings) context_.saveSettings();
  search_.Start(hooks, usePluginCondition);
}

void CMainFrame::ShowSearchEnd(int32_t endFlags, const QString& summary, const QString& elapsed) {
  // The empty tool tip removes the list of skipped files that an earlier replacement may have left
  // there.
  statusPanes_->ShowSummary(summary, QString());
  statusPanes_->SetPane(3, elapsed);
  // Only a completed search with hits knows every match to replace.
  bars_->replaceBar()->SearchEnded((endFlags & kEndCompleted) != 0 && (endFlags & kEndNothingFound) == 0);
  // The session does not emit stateChanged at a normal end, so the commands are refreshed here.
  UpdateCommands();
  emit searchEnded(endFlags);
}

void CMainFrame::ShowReplaceEnd(const QString& summary, const QList<SkippedFile>& skipped) {
  // The summary pane names the first file left and why; its tool tip lists them all.
  QString text = summary;
  QStringList lines;
  for (const SkippedFile& file : skipped) lines << file.path + QmText::tr("：") + file.reason;
  if (!skipped.isEmpty()) {
    const SkippedFile& first = skipped.front();
    // "/a/b.txt" gives "b.txt". Without a slash, lastIndexOf returns -1 and mid(0) keeps the whole
    // text.
    const QString name = first.path.mid(first.path.lastIndexOf(QLatin1Char('/')) + 1);  // its name is enough here
    text += U(" ") + name + QmText::tr("：") + first.reason + (skipped.size() > 1 ? U(" …") : QString());
  }
  statusPanes_->ShowSummary(text, lines.join(QLatin1Char('\n')));
  UpdateCommands();
}

void CMainFrame::SearchAgain() {
  if (search_.phase() == SearchPhase::Paused) {
    search_.Resume();
    return;
  }
  // Compiled here only as a test: a bad pattern is reported before StartSearch saves the settings
  // and clears the results of the last search.
  const BuildResult built = BuildSearchPattern(*context_.condition);
  if (!built) {
    ShowMessage(QString::fromStdString(built.message));  // the program's own text, in UTF-8
    return;
  }
  StartSearch();
}

bool CMainFrame::FindInFolders(const QString& folders) {
  // The dialog runs modally, so it must not open on top of another one. FindInFiles returns only
  // when it is closed, and so does the true below.
  if (IsBusy() || QApplication::activeModalWidget() != nullptr) return false;
  FindInFiles(folders);
  return true;
}

void CMainFrame::FindInFiles(const QString& proposedFolders) {
  const QString selected = context_.documents ? context_.documents->SelectedText() : QString();
  // The dialog works on the same condition object that the session searches with, which is why
  // StartSearch needs no condition passed to it.
  CFindInFilesDlg dialog(*context_.condition, this, selected);
  if (!proposedFolders.isEmpty()) dialog.ProposeFolders(proposedFolders);
  if (context_.viewFont) dialog.SetTextFont(context_.viewFont());
  // Capturing the local dialog by reference is sound because the hook is used by that dialog and
  // not beyond its life.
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
    // Taken before the search begins, so the time is not later than the first file it reads.
    const timespec start = SearchStartTime();
    StartSearch();
    // StartSearch can fail before it returns, when no thread can be had, and the bar is then left
    // unarmed. Arming has to follow the start, because the session's starting signal tells the bar
    // of a new search from inside StartSearch.
    if (replacement && condition.FileList == 0 && IsSearchActive()) {
      bars_->replaceBar()->Arm(condition, *replacement, text, start, HomeFolder());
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
  // Cancelling leaves the stored font, the documents and the bars as they were.
  if (!ok) return;
  const QFont chosen = dialog.currentFont();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (context_.setViewFont) context_.setViewFont(chosen);
  if (context_.documents) context_.documents->ApplyFont(chosen);
  bars_->ApplyFont(chosen);
  QApplication::restoreOverrideCursor();
}

void CMainFrame::CloseAllWindows() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString saved = statusPanes_->paneText(0);
  statusPanes_->SetPane(0, QmText::tr("お待ちください..."));
  // activeSubWindow is null while the frame itself is not the active window; currentSubWindow
  // still names one then, so the loop does not end early.
  while (QMdiSubWindow* active = mdi_->activeSubWindow() ? mdi_->activeSubWindow() : mdi_->currentSubWindow()) {
    active->close();
    // If the same window is still the active or current one, closing it again would loop forever.
    // After close, the pointer is compared but no longer followed.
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
    // The stored right and bottom lie one past the window, while QRect takes its last pixel as the
    // corner: left 100 and right 1000 give a corner at 999 and a width of 900.
    setGeometry(QRect(QPoint(stored->left, stored->top), QPoint(stored->right - 1, stored->bottom - 1)));
  } else {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    const QSize size = QSize(900, 650).boundedTo(screen.size());
    // On a 1920 by 1040 area at the origin, the centre is (959, 519), so a 900 by 650 window
    // starts at (509, 194). A smaller screen has already cut the size down to its own.
    setGeometry(QRect(screen.center() - QPoint(size.width() / 2, size.height() / 2), size));
  }
  // The geometry is set before the window is maximised, so that it becomes the size to return to.
  if (command == kShowMaximized) {
    showMaximized();
  } else if (command == kShowMinimized) {
    showMinimized();
  } else {
    showNormal();
  }
  bars_->ApplySizes();
  repaint();
}

void CMainFrame::SavePlacement() {
  WindowPlacement placement;
  const bool maximized = isMaximized();
  placement.flags = maximized ? kPlacementRestoreToMaximized : 0;
  // Minimised wins when both states are set; the flag above still records that the window was
  // maximised before.
  placement.showCommand = isMinimized() ? kShowMinimized : maximized ? kShowMaximized : kShowNormal;
  placement.minX = placement.minY = placement.maxX = placement.maxY = -1;
  // While maximised or minimised, geometry() is not the size to restore, so it is used only if no
  // normal geometry is known.
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  placement.left = normal.left();
  placement.top = normal.top();
  // Left plus width, not QRect::right(), which is one less. RestorePlacement subtracts that one
  // again, so the window does not shrink by a pixel with each run.
  placement.right = normal.left() + normal.width();
  placement.bottom = normal.top() + normal.height();
  WriteWindowPos(*context_.profile, placement);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends ShortcutOverride before it matches a key to a shortcut, which leaves time to refresh
  // the rules. The filter sees the events of every object, and the event can travel up to parent
  // widgets, so only the focus widget's copy counts. It is passed on, not consumed.
  if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusWidget() && isActiveWindow()) {
    UpdateCommands();
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance here, Qt delivers no drop, so a frame without a document host refuses files
  // from the start.
  if (context_.documents && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (!context_.documents) return;
  bool any = false;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Other links are passed over, and one local file is enough for the whole drop to be accepted.
    if (!url.isLocalFile()) continue;
    any = true;
    context_.documents->OpenFile(url.toLocalFile());
  }
  if (any) event->acceptProposedAction();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The worker is joined and undelivered results are discarded, so no end is shown for this
  // search. It comes before the documents are asked, so the search stays stopped even if one of
  // them refuses.
  search_.StopAndWait();
  mdi_->closeAllSubWindows();
  if (!mdi_->subWindowList().isEmpty()) {  // a document refused to close
    event->ignore();
    return;
  }
  idleTimer_.stop();
  // Placement and layout are read while the window is still up, before accepting the event hides
  // it.
  SavePlacement();
  bars_->SaveLayout();
  event->accept();
}

}  // namespace qm
