// The program's main window: menus, tool bars, status panes, the result bar and the file-list
// bar; it owns the search worker while a search runs and turns its progress into status texts.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/result_store.h"
#include "engine/search_condition.h"
#include "engine/search_job.h"
#include "engine/search_thread.h"
#include "ui/commands/command_target.h"
#include "ui/main_frame/frame_search_sink.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace qm {

class CGripBar;
class ColumnWidthStore;
class CPageSearchResult;
class Profile;
struct AppSettings;

// What the frame uses of the application that owns it.
struct FrameContext {
  SearchCondition* condition = nullptr;  // the application-wide condition
  Profile* profile = nullptr;            // the settings file
  AppSettings* settings = nullptr;  // the copied result columns, the plug-in folder
  // The shared text font of the result list and the editor views, and how it is replaced.
  std::function<QFont()> viewFont;
  std::function<void(const QFont&)> setViewFont;
  // The application's own commands (about, new, open, print setup) after the frame's.
  CommandTarget* application = nullptr;
};

// Search states as the frame sees them.
enum class SearchPhase { Idle, Running, Paused, Stopping };

class CMainFrame : public QMainWindow, public CommandTarget {
  Q_OBJECT

 public:
  static constexpr int kPaneCount = 4;
  static constexpr int kTimerMs = 300;

  explicit CMainFrame(FrameContext context, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Builds the bars, the status bar and the docking bars, restores their layout and starts the
  // timer. False when a part cannot be made.
  bool Create();

  // Hooks are handed to the worker unchanged; a user's search has none.
  void StartSearch(SearchHooks hooks = {}, bool usePluginCondition = false);
  // From StartSearch until its end has been shown; the worker starts once the old results are
  // freed, which another thread does so that a million of them never hold up the window.
  bool IsSearchActive() const { return worker_ != nullptr || starting_; }
  SearchPhase searchPhase() const;

  void SetStatusPane(int pane, const QString& text);
  QString statusPaneText(int pane) const;

  // The one entry point of the worker's and the plug-ins' progress codes (0 ... 5).
  void SearchProgress(int32_t code, intptr_t payload);

  // Shows the window with the stored placement; showCommand 1 (normal) takes the stored command.
  void RestorePlacement(uint32_t showCommand);

  // The settings changed in place (the options sheet): the result list takes its copy columns.
  void ApplySettings();

  // Runs a command as a menu, a key or a button would, and evaluates its enable rule.
  void RunCommand(int id);
  CommandState UpdateCommand(int id);
  // Evaluates every command's rule and sets its action: the frame does this when a menu opens
  // and on an idle timer.
  void UpdateCommands();

  QAction* commandAction(int id) const;
  QMenu* popup(const QString& title) const;  // a top-level menu of the current menu bar
  bool documentMenuShown() const { return documentMenu_; }
  QToolBar* mainToolBar() const { return mainBar_; }
  QToolBar* searchToolBar() const { return searchBar_; }
  QToolBar* pluginToolBar() const { return pluginBar_; }
  CGripBar* resultBar() const { return resultBar_; }
  CGripBar* fileListBar() const { return fileListBar_; }
  CPageSearchResult* resultPage() const { return resultPage_; }
  QMdiArea* mdiArea() const { return mdi_; }
  SearchResultStore& store() { return store_; }
  SearchCondition& pluginCondition() { return pluginCondition_; }

  // CommandTarget: the frame's own commands.
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

 signals:
  // After the end of a search has been shown (summary and time).
  void searchEnded(int32_t endFlags);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Prompts of tool-bar buttons go to pane 0; those of an open menu cover the whole bar.
  bool event(QEvent* event) override;

 private:
  void CreateActions();
  void BuildMenus();
  void ShowMenu(bool documentMenu);
  void CreateToolBars();
  void CreateStatusBar();
  void CreateDockingBars();
  void RestoreBarLayout();
  void SaveBarLayout();
  void SavePlacement();

  void OnTimer();
  void OnSinkWake();
  void DeliverFiles();
  void EndOfSearch(int32_t endFlags);
  void LaunchWorker();

  void FindInFiles();
  void SearchAgain();
  void PauseSearch();
  void StopSearch();
  void StopAndWait();
  void ChoosePluginFolder();
  void ChangeFont();
  void ToggleBar(CGripBar* bar, const char* prefix);
  void CloseAllWindows();
  void ShowMessage(const QString& text);

  FrameContext context_;

  QMdiArea* mdi_ = nullptr;
  std::map<int, QAction*> actions_;
  std::vector<QMenu*> noDocumentMenus_;  // resource 128
  std::vector<QMenu*> documentMenus_;    // resource 129
  bool documentMenu_ = false;
  QToolBar* mainBar_ = nullptr;
  QToolBar* searchBar_ = nullptr;
  QToolBar* pluginBar_ = nullptr;
  QLabel* panes_[kPaneCount] = {};
  CGripBar* resultBar_ = nullptr;
  CGripBar* fileListBar_ = nullptr;
  CPageSearchResult* resultPage_ = nullptr;
  QWidget* fileListPage_ = nullptr;
  QTimer timer_;
  QTimer idleTimer_;

  SearchResultStore store_;
  SearchCondition pluginCondition_;
  SearchJob job_;
  std::unique_ptr<ColumnWidthStore> columnWidths_;
  std::unique_ptr<FrameSearchSink> sink_;
  std::unique_ptr<SearchThread> worker_;
  std::thread clearer_;    // frees the last search's results, then the worker starts
  bool starting_ = false;  // the clearer runs; pause and stop are remembered for the worker
  bool paused_ = false;
  bool stopping_ = false;
  int lastPluginCommand_ = 0;
  uint32_t startTick_ = 0;
  uint32_t endTick_ = 0;
  // Finished files taken from the sink and not yet given to the result page.
  std::deque<FileDelivery> deliveries_;
  bool endPending_ = false;
  int32_t pendingEndFlags_ = 0;
  bool deliverPosted_ = false;
};

// The process-wide spinner position: 0, 2, 4, 6 (bytes into the four two-byte characters).
int SpinnerIndex();

}  // namespace qm
