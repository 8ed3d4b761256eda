#include "app/plugin_host/plugin_host.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/text_util.h"

namespace qm {

namespace {

bool EndsWithSo(std::string_view name) { return name.size() > 3 && name.substr(name.size() - 3) == ".so"; }

// Nobody but this user (or root, who can do anything anyway) could have changed it.
bool OnlyOwnerWrites(const struct stat& st) {
  return (st.st_uid == geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

PluginHost::~PluginHost() {
  report_ = nullptr;  // the window that would show a report is going
  UnloadAll();
}

template <class Call>
bool PluginHost::Guarded(Call&& call) {
  try {
    call();
    return true;
  } catch (...) {
    const int error = errno;
    if (report_) report_(error);
    return false;
  }
}

bool PluginHost::LoadAll(const std::string& folder) {
  UnloadAll();
  refused_.clear();
  DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
  if (dir == nullptr) return true;  // no folder: no plug-ins
  struct stat folderStat{};
  if (fstat(dirfd(dir), &folderStat) != 0 || !OnlyOwnerWrites(folderStat)) {
    closedir(dir);
    refused_.push_back(folder);
    return true;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    if (EndsWithSo(entry->d_name)) names.emplace_back(entry->d_name);
  }
  // Name order, so that a plug-in keeps its command from one start to the next.
  SortNames(names);
  for (const std::string& name : names) {
    // Only a file of the folder itself: a link could lead anywhere.
    struct stat st{};
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::string path = JoinPath(folder, name);
    if (!OnlyOwnerWrites(st)) {
      refused_.push_back(path);
      continue;
    }
    LoadOne(path);
  }
  closedir(dir);

  icons_.reserve(plugins_.size());
  for (const Plugin& plugin : plugins_) {
    PluginIcon icon;
    Guarded([&] {
      if (const uint32_t* pixels = plugin.object->GetIcon()) {
        icon.emplace();
        std::copy_n(pixels, icon->size(), icon->begin());
      }
    });
    icons_.push_back(icon);
  }
  return true;
}

bool PluginHost::LoadOne(const std::string& path) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  auto create = reinterpret_cast<QmCreateObjectFunction>(dlsym(library, QM_CREATE_OBJECT_NAME));
  PluginObject* object = nullptr;
  int32_t created = 0;
  if (create != nullptr && !Guarded([&] { created = create(&object); })) created = 0;
  // Success without an object would leave a plug-in that cannot answer anything.
  if (created != 0 && object != nullptr) {
    plugins_.push_back({object, library});
    return true;
  }
  if (object != nullptr) Guarded([&] { object->Release(); });
  dlclose(library);
  return false;
}

void PluginHost::UnloadAll() {
  // Off the list first: a plug-in that calls back into the program from its Release finds none
  // of the objects that are going.
  const std::vector<Plugin> going = std::exchange(plugins_, {});
  icons_.clear();
  for (const Plugin& plugin : going) {
    Guarded([&] { plugin.object->Release(); });
    if (plugin.library != nullptr) dlclose(plugin.library);
  }
}

PluginObject* PluginHost::ObjectAt(int32_t index) const {
  return index >= 0 && index < Count() ? plugins_[static_cast<size_t>(index)].object : nullptr;
}

std::string PluginHost::NameOf(int32_t index) {
  PluginObject* object = ObjectAt(index);
  if (object == nullptr) return "";
  char buffer[kPluginNameBuffer] = {};
  int32_t count = 0;
  if (!Guarded([&] { count = object->GetName(buffer, kPluginNameBuffer); })) return "";
  count = std::clamp<int32_t>(count, 0, kPluginNameBuffer - 1);
  buffer[count] = '\0';
  return std::string(buffer);
}

std::optional<int32_t> PluginHost::Execute(int32_t index, int32_t commandId) {
  PluginObject* object = ObjectAt(index);
  if (object == nullptr) return std::nullopt;
  int32_t result = 0;
  if (!Guarded([&] { result = object->Execute(commandId); })) return std::nullopt;
  return result;
}

void PluginHost::SearchFinished(int32_t index, int32_t commandId) {
  if (PluginObject* object = ObjectAt(index)) Guarded([&] { object->SearchFinished(commandId); });
}

std::optional<SearchHooks> PluginHost::HooksOf(int32_t index) {
  PluginObject* object = ObjectAt(index);
  if (object == nullptr) return std::nullopt;
  SearchHooks hooks;
  const bool ok = Guarded([&] {
    hooks.emptyMaskRejects = object->GetEmptyMask();
    hooks.fileHook = object->GetFileHook();
    hooks.matcherOff = object->GetMatcherOff();
    hooks.lineHook = object->GetLineHook();
  });
  if (!ok) return std::nullopt;
  return hooks;
}

}  // namespace qm
