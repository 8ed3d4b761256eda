// The plug-ins of the plug-in folder: loads the libraries, keeps the objects they create, gives
// their names, icons and hooks, calls their commands and unloads them. Every call into a plug-in
// goes through here, so that one that throws leaves the program as it was and is reported once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/search_job.h"
#include "plugins/quillmarsh_plugin.h"

namespace qm {

// 16 x 16 ARGB pixels, row by row; none for the default picture.
using PluginIcon = std::optional<std::array<uint32_t, 256>>;

// The most bytes a name may have: GetName gets a buffer of one more.
inline constexpr int32_t kPluginNameBuffer = 260;

class PluginHost {
 public:
  PluginHost() = default;
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // Told, with errno as it was, when a plug-in operation threw.
  void SetErrorReport(std::function<void(int errorCode)> report) { report_ = std::move(report); }

  // Unloads what is loaded, then loads every regular "*.so" directly in folder, in name order,
  // and reads their icons. A folder or library that another user could have written is not
  // loaded and is listed in refused(); a library that fails to load is left out silently.
  bool LoadAll(const std::string& folder);
  // Loads one library, as it is: the checks of who could have written it are LoadAll's. False
  // when it does not load or gives no object.
  bool LoadOne(const std::string& path);
  // Release to every object, then the libraries are unloaded.
  void UnloadAll();

  int32_t Count() const { return static_cast<int32_t>(plugins_.size()); }
  PluginObject* ObjectAt(int32_t index) const;
  std::string NameOf(int32_t index);
  // One per plug-in, in list order; empty while none is loaded.
  const std::vector<PluginIcon>& Icons() const { return icons_; }
  // The paths LoadAll refused because another user could have written them.
  const std::vector<std::string>& refused() const { return refused_; }

  // The plug-in's operations. None when the index names no plug-in or the plug-in threw.
  std::optional<int32_t> Execute(int32_t index, int32_t commandId);
  void SearchFinished(int32_t index, int32_t commandId);
  std::optional<SearchHooks> HooksOf(int32_t index);

 private:
  struct Plugin {
    PluginObject* object;
    void* library;
  };
  template <class Call>
  bool Guarded(Call&& call);

  std::vector<Plugin> plugins_;
  std::vector<PluginIcon> icons_;
  std::vector<std::string> refused_;
  std::function<void(int)> report_;
};

}  // namespace qm
