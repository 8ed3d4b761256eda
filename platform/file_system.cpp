#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qm {
namespace {

EntryKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISREG(mode)) return EntryKind::File;
  return EntryKind::Special;
}

}  // namespace

bool GetFileInfo(const std::string& path, FileInfo& info) { return GetFileInfoAt(AT_FDCWD, path.c_str(), info); }

bool GetFileInfoAt(int folderFd, const char* name, FileInfo& info) {
  struct statx sx {};
  if (statx(folderFd, name, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  info.kind = KindOfMode(sx.stx_mode);
  info.size = sx.stx_size;
  info.lastWrite = LocalFileTimeFromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  info.lastAccess = LocalFileTimeFromUnix(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  info.creation = (sx.stx_mask & STATX_BTIME) ? LocalFileTimeFromUnix(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                              : info.lastWrite;
  info.identity = {makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
  return true;
}

bool ListDirectory(const std::string& folder,
                   const std::function<bool(std::string_view name, EntryKind kind)>& onEntry) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool listed = ListDirectoryAt(fd, onEntry);
  close(fd);
  return listed;
}

bool ListDirectoryAt(int folderFd, const std::function<bool(std::string_view name, EntryKind kind)>& onEntry) {
  return ListDirectoryAt(folderFd, [&](std::string_view name, EntryKind kind, uint64_t) { return onEntry(name, kind); });
}

bool ListDirectoryAt(int folderFd,
                     const std::function<bool(std::string_view name, EntryKind kind, uint64_t inode)>& onEntry) {
  // A descriptor of its own for the listing, which closes it.
  const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    EntryKind kind;
    switch (entry->d_type) {
      case DT_DIR: kind = EntryKind::Folder; break;
      case DT_REG: kind = EntryKind::File; break;
      case DT_LNK:
      case DT_UNKNOWN: {
        // Links count as what they point to; a broken one is nothing we can read.
        struct stat st {};
        kind = fstatat(fd, name, &st, 0) == 0 ? KindOfMode(st.st_mode) : EntryKind::Special;
        break;
      }
      default: kind = EntryKind::Special; break;
    }
    if (!onEntry(name, kind, static_cast<uint64_t>(entry->d_ino))) break;
  }
  closedir(dir);
  return true;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "/";
}

std::string ResolveFolder(const std::string& folder, const std::string& base) {
  if (folder == "~") return HomeFolder();
  if (folder.rfind("~/", 0) == 0) return HomeFolder() + folder.substr(1);
  if (!folder.empty() && folder[0] == '/') return folder;
  if (base.empty()) return folder;
  return base.back() == '/' ? base + folder : base + "/" + folder;
}

std::string SystemErrorText(int errorCode) {
  char buffer[256];
  const char* text = strerror_r(errorCode, buffer, sizeof buffer);
  return text != nullptr ? text : "";
}

}  // namespace qm
