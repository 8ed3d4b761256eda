// The main window's side of the plug-ins: it owns the plug-in host, gives each plug-in a button on
// the plug-in tool bar and an item in the "プラグイン(&P)" menu of both menu bars, chooses the
// plug-in folder, routes the plug-in commands, takes the search requests and progress rows that
// plug-ins send, and tells a plug-in when the search it asked for has ended.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/plugin_host/plugin_host.h"
#include "app/plugin_host/plugin_load_journal.h"
#include "ui/commands/command_target.h"
#include "ui/main_frame/plugin_messages.h"

class QMenu;

namespace qm {

class CMainFrame;
struct AppSettings;

class CPluginCommands final : public QObject, public CommandTarget, public PluginMessageReceiver {
  Q_OBJECT

 public:
  // A child of the frame, which it outlives by nothing: it goes when the frame does, after the
  // frame's search has stopped.
  CPluginCommands(CMainFrame& frame, AppSettings& settings);
  ~CPluginCommands() override;

  // The plug-ins of PluginPath, with their buttons and menu items; UnloadPlugins takes them away.
  // What was not loaded (others could write it; it ended the program while it loaded at the last
  // start) is named in a message the first time in this run, and counted in the status bar.
  void LoadPlugins();
  // Started with --no-plugins: the status bar says so. A load that ended the last start stays
  // to be told at the next start that loads plug-ins.
  void TellNotLoaded();
  void UnloadPlugins();
  // The separator and one item per plug-in at the end of a plug-in popup, or taken out again.
  // Any menu bar that has a "プラグイン(&P)" popup can carry them.
  void AddMenuItems(QMenu* popup);
  void RemoveMenuItems(QMenu* popup);

  PluginHost& host() { return host_; }

  // ID_PLUGIN_SETTINGS and the plug-in commands.
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

  // What plug-ins send through the program's exported function.
  intptr_t OnPluginMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  void ChooseFolder();
  void TellLeftOut(const std::vector<std::string>& unfinished);
  intptr_t AcceptSearch(uintptr_t commandId, const PluginSearchRequest* request);
  void ShowProgress(int32_t code, intptr_t payload);
  void NotifySearchEnd();
  void ReportError(int errorCode);

  CMainFrame& frame_;
  AppSettings& settings_;
  PluginHost host_;
  PluginLoadJournal journal_;
  bool firstLoad_ = true;
  bool toldLeftOut_ = false;
  std::vector<int> commands_;  // the identifiers of the loaded plug-ins' actions, in order
};

}  // namespace qm
