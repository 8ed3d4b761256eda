// Which plug-in is being loaded, kept in the state folder while it loads: a library that ends the
// program while it loads (a crash in its constructors, Plug_CreateObject or GetIcon) would
// otherwise end it again at every start. Such a library is left out from then on, until the user
// chooses its folder again.
#pragma once

#include <string>
#include <vector>

#include "app/plugin_host/plugin_host.h"

namespace qm {

class PluginLoadJournal final : public PluginLoadWatch {
 public:
  // folder: the state folder (made when missing); "" keeps nothing.
  explicit PluginLoadJournal(std::string folder);

  // The libraries that a process which has ended was loading: left out from now on. Each is
  // returned once, at the first start after the one it ended.
  std::vector<std::string> TakeUnfinished();
  // The user chose this plug-in folder: its libraries load again.
  void AllowFolder(const std::string& pluginFolder);

  bool IsSkipped(const std::string& path) const override;
  void Begin(const std::string& path) override;
  void End() override;

 private:
  void SaveSkipped();

  std::string folder_;
  std::string marker_;  // this process's: plugin-loading-<pid>
  std::vector<std::string> skipped_;
};

}  // namespace qm
