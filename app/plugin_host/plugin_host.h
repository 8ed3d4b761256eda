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

// Told around the loading of each library of the folder, so that one that ends the program while
// it loads (a crash in its constructors, Plug_CreateObject or GetIcon) is known at the next start.
class PluginLoadWatch {
 public:
  // A library to leave out, unread.
  virtual bool IsSkipped(const std::string& path) const = 0;
  // The library at path has passed the checks and is about to be loaded or asked for its icon;
  // End when that has returned.
  virtual void Begin(const std::string& path) = 0;
  virtual void End() = 0;

 protected:
  ~PluginLoadWatch() = default;
};

class PluginHost {
 public:
  PluginHost() = default;
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // Told, with errno as it was, when a plug-in operation threw.
  void SetErrorReport(std::function<void(int errorCode)> report) { report_ = std::move(report); }

  // Unloads what is loaded, then loads every regular "*.so" directly in folder, in name order,
  // and reads their icons. A library that another user could have written, or that lies in such
  // a folder or below one (a folder on the way writable by others counts unless it is sticky), is
  // not loaded and is listed in refused(); a library that fails to load is left out silently.
  // Each library is opened from the checked folder without following links, checked as opened,
  // and that very file is loaded, so nobody can swap it between the check and the load. With a
  // watch, what it skips is listed in skipped().
  bool LoadAll(const std::string& folder, PluginLoadWatch* watch = nullptr);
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
  // The paths LoadAll refused because another user could have written them: a library, the
  // plug-in folder, or a folder above it.
  const std::vector<std::string>& refused() const { return refused_; }
  // The libraries LoadAll left out because the watch said so.
  const std::vector<std::string>& skipped() const { return skipped_; }

  // The plug-in's operations. None when the index names no plug-in or the plug-in threw.
  std::optional<int32_t> Execute(int32_t index, int32_t commandId);
  void SearchFinished(int32_t index, int32_t commandId);
  std::optional<SearchHooks> HooksOf(int32_t index);

 private:
  struct Plugin {
    PluginObject* object;
    void* library;
    int fd;  // the library's file, open while it is loaded: its name is /proc/self/fd/<fd>
    std::string path;
  };
  template <class Call>
  bool Guarded(Call&& call);
  // Loads the library open as fd (taken over: closed unless the library stays).
  bool LoadFromFd(int fd, const std::string& path);
  void Unload(void* library, int fd);

  std::vector<Plugin> plugins_;
  std::vector<PluginIcon> icons_;
  std::vector<std::string> refused_;
  std::vector<std::string> skipped_;
  std::function<void(int)> report_;
};

}  // namespace qm
