// The program's main window: it routes the commands of its menus (FrameMenus), keys and bars
// (FrameBars), runs its search in a SearchSession whose progress it shows in the status panes
// (FrameStatusBar) and the result list, and keeps its placement.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/result_store.h"
#include "engine/search_condition.h"
#include "engine/search_job.h"
#include "ui/commands/command_router.h"
#include "ui/commands/command_target.h"
#include "ui/main_frame/document_host.h"
#include "ui/main_frame/frame_bars.h"
#include "ui/main_frame/frame_context.h"
#include "ui/main_frame/frame_menus.h"
#include "ui/main_frame/frame_status_bar.h"
#include "ui/main_frame/search_session.h"

class QMdiArea;

namespace qm {

struct SkippedFile;

class CMainFrame : public QMainWindow, public CommandTarget {
  Q_OBJECT

 public:
  explicit CMainFrame(FrameContext context, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Builds the menus, the status bar, the tool bars and the docking bars and restores their
  // layout. False when a part cannot be made.
  bool Create();

  // Hooks are handed to the worker unchanged; a user's search has none.
  // A user's search writes the settings first, so that a crash or a kill later loses nothing of it.
  void StartSearch(SearchHooks hooks = {}, bool usePluginCondition = false);
  // From StartSearch until its end has been shown.
  bool IsSearchActive() const { return search_.IsActive(); }
  SearchPhase searchPhase() const { return search_.phase(); }
  SearchSession& searchSession() { return search_; }

  // The status panes and the active editor's panes at their right.
  FrameStatusBar& statusPanes() { return *statusPanes_; }

  // Shows the window with the stored placement; showCommand 1 (normal) takes the stored command.
  void RestorePlacement(uint32_t showCommand);

  // The settings changed in place (the options sheet): the result list takes its copy columns.
  void ApplySettings();

  // The find-in-files dialog with these folders (";" between them), as Ctrl+D opens it otherwise.
  // False, with nothing shown, while it cannot open: a search runs or a modal dialog is open.
  bool FindInFolders(const QString& folders);

  // Runs a command as a menu, a key or a button would, and evaluates its enable rule.
  void RunCommand(int id);
  CommandState UpdateCommand(int id);
  // Evaluates every command's rule and sets its action: the frame does this when a menu opens
  // and on an idle timer.
  void UpdateCommands();

  // The actions and both menu bars; the commands the plug-ins add while the program runs are
  // actions there too, routed and enabled as the frame's own.
  FrameMenus& menus() { return *menus_; }
  const FrameMenus& menus() const { return *menus_; }
  // The tool bars, the docking bars and their pages.
  FrameBars& bars() { return *bars_; }
  // A search runs, or files are being replaced.
  bool IsBusy() const;
  QMdiArea* mdiArea() const { return mdi_; }
  SearchResultStore& store() { return search_.store(); }
  SearchCondition& pluginCondition() { return search_.pluginCondition(); }

  // A message box titled "Quillmarsh".
  void ShowMessage(const QString& text);

  // CommandTarget: the frame's own commands.
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

 signals:
  // After the end of a search has been shown (summary and time).
  void searchEnded(int32_t endFlags);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Files dropped from a file manager open as documents.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SavePlacement();

  void ConnectBars();
  void ConnectSearch();
  void ShowSearchEnd(int32_t endFlags, const QString& summary, const QString& elapsed);

  void FindInFiles(const QString& proposedFolders = QString());
  void OpenReplaceDialog();
  void ShowReplaceEnd(const QString& summary, const QList<SkippedFile>& skipped);
  void SearchAgain();
  void ChangeFont();
  // A hit in the editor of the settings, or the built-in one when none is set.
  void OpenExternally(const QByteArray& folder, const QByteArray& name, int line, int column, ResultId id);
  void CloseAllWindows();

  FrameContext context_;
  CommandRouter router_;

  QMdiArea* mdi_ = nullptr;
  std::unique_ptr<FrameMenus> menus_;
  std::unique_ptr<FrameStatusBar> statusPanes_;
  QTimer idleTimer_;

  SearchSession search_;
  std::unique_ptr<FrameBars> bars_;  // after the session: its pages read the store
};

}  // namespace qm
