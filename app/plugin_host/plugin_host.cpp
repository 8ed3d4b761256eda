#include "app/plugin_host/plugin_host.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/file_system.h"
#include "platform/text_util.h"

namespace qm {

namespace {

bool EndsWithSo(std::string_view name) { return name.size() > 3 && name.substr(name.size() - 3) == ".so"; }

bool OwnedByUsOrRoot(const struct stat& st) { return st.st_uid == geteuid() || st.st_uid == 0; }

// Nobody but this user (or root, who can do anything anyway) could have changed it.
bool OnlyOwnerWrites(const struct stat& st) {
  return OwnedByUsOrRoot(st) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A folder on the way to the plug-in folder: others may write it only when it is sticky, where
// they cannot rename or remove what is not theirs.
bool SafeOnTheWay(const struct stat& st) {
  return OwnedByUsOrRoot(st) && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0);
}

// The plug-in folder opened from "/" one folder at a time, no link followed, each folder checked
// as it was opened: what the descriptor names cannot be swapped afterwards. -1 when there is no
// such folder, or (refused set to the folder at fault) when someone else could have changed it.
int OpenTrustedFolder(const std::string& folder, std::string& refused) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return -1;
  const std::string path(real);
  std::free(real);
  int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string walked = "/";
  size_t at = 1;
  while (fd >= 0) {
    struct stat st{};
    const bool last = at >= path.size();
    if (::fstat(fd, &st) != 0 || !(last ? OnlyOwnerWrites(st) : SafeOnTheWay(st))) {
      refused = walked;
      ::close(fd);
      return -1;
    }
    if (last) return fd;
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string name = path.substr(at, slash - at);
    at = slash + 1;
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    walked = JoinPath(walked, name);
    if (next < 0 && (errno == ELOOP || errno == ENOTDIR)) {
      refused = walked;  // a link where realpath saw none: changed under us
      return -1;
    }
    fd = next;
  }
  return -1;
}

std::string FdName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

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

bool PluginHost::LoadAll(const std::string& folder, PluginLoadWatch* watch) {
  UnloadAll();
  refused_.clear();
  skipped_.clear();
  if (folder.empty()) return true;
  std::string refusedFolder;
  const int folderFd = OpenTrustedFolder(folder, refusedFolder);
  if (folderFd < 0) {
    if (!refusedFolder.empty()) refused_.push_back(refusedFolder);
    return true;  // no folder, or not one we may load from: no plug-ins
  }
  std::vector<std::string> names;
  ListDirectoryAt(folderFd, [&](std::string_view name, EntryKind) {
    if (EndsWithSo(name)) names.emplace_back(name);
    return true;
  });
  // Name order, so that a plug-in keeps its command from one start to the next.
  SortNames(names);
  for (const std::string& name : names) {
    // Only a file of the folder itself: a link could lead anywhere. Non-blocking, so that a FIFO
    // does not hold us.
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      continue;
    }
    const std::string path = JoinPath(folder, name);
    if (!OnlyOwnerWrites(st)) {
      ::close(fd);
      refused_.push_back(path);
      continue;
    }
    if (watch != nullptr && watch->IsSkipped(path)) {
      ::close(fd);
      skipped_.push_back(path);
      continue;
    }
    if (watch != nullptr) watch->Begin(path);
    LoadFromFd(fd, path);
    if (watch != nullptr) watch->End();
  }
  ::close(folderFd);

  icons_.reserve(plugins_.size());
  for (const Plugin& plugin : plugins_) {
    PluginIcon icon;
    if (watch != nullptr) watch->Begin(plugin.path);
    Guarded([&] {
      if (const uint32_t* pixels = plugin.object->GetIcon()) {
        icon.emplace();
        std::copy_n(pixels, icon->size(), icon->begin());
      }
    });
    if (watch != nullptr) watch->End();
    icons_.push_back(icon);
  }
  return true;
}

bool PluginHost::LoadOne(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  return LoadFromFd(fd, path);
}

bool PluginHost::LoadFromFd(int fd, const std::string& path) {
  // The file as opened and checked, not whatever its path names by now.
  void* library = dlopen(FdName(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    ::close(fd);
    return false;
  }
  auto create = reinterpret_cast<QmCreateObjectFunction>(dlsym(library, QM_CREATE_OBJECT_NAME));
  PluginObject* object = nullptr;
  int32_t created = 0;
  if (create != nullptr && !Guarded([&] { created = create(&object); })) created = 0;
  // Success without an object would leave a plug-in that cannot answer anything.
  if (created != 0 && object != nullptr) {
    plugins_.push_back({object, library, fd, path});
    return true;
  }
  if (object != nullptr) Guarded([&] { object->Release(); });
  Unload(library, fd);
  return false;
}

void PluginHost::Unload(void* library, int fd) {
  if (library != nullptr) dlclose(library);
  // The loader knows a library by its name, /proc/self/fd/<fd>: one that stays mapped after its
  // close (marked never to be unloaded) keeps its descriptor, or the next library opened under
  // that number would be taken for it.
  const std::string name = FdName(fd);
  if (void* still = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
    dlclose(still);
    return;
  }
  ::close(fd);
}

void PluginHost::UnloadAll() {
  // Off the list first: a plug-in that calls back into the program from its Release finds none
  // of the objects that are going.
  const std::vector<Plugin> going = std::exchange(plugins_, {});
  icons_.clear();
  for (const Plugin& plugin : going) {
    Guarded([&] { plugin.object->Release(); });
    Unload(plugin.library, plugin.fd);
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
