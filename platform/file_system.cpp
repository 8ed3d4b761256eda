/*
 * Examines, opens and lists files through Linux system calls, and turns a user's folder text into
 * a path. Paths too long for one kernel call go through OpenPath, which walks them folder by
 * folder; once a folder is open, its entries are reached by descriptor and name. The listings that
 * report just a name and a kind funnel into the ListedEntry one, which reads raw directory records
 * and stats only links and entries of unknown type. Failures come back as false or -1.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qm {
namespace {

// The record layout that getdents64 fills in. Records vary in length because the name is stored
// inline, so d_reclen, not sizeof, leads to the next one.
struct linux_dirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

EntryKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISREG(mode)) return EntryKind::File;
  return EntryKind::Special;
}

}  // namespace

bool GetFileInfo(const std::string& path, FileInfo& info) {
  if (path.size() < PATH_MAX) return GetFileInfoAt(AT_FDCWD, path.c_str(), info);
  const size_t slash = path.find_last_of('/');
  // O_PATH is enough to look up a name below the folder and needs no read permission on it.
  const int folder = OpenPath(path.substr(0, slash), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  const bool got = GetFileInfoAt(folder, path.c_str() + slash + 1, info);
  // close may overwrite errno, and the caller should see why the lookup failed.
  const int error = errno;
  close(folder);
  errno = error;
  return got;
}

bool GetFileInfoAt(int folderFd, const char* name, FileInfo& info) {
  struct statx sx {};
  if (statx(folderFd, name, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  info.kind = KindOfMode(sx.stx_mode);
  info.size = sx.stx_size;
  info.lastWrite = LocalFileTimeFromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  info.lastAccess = LocalFileTimeFromUnix(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  // Not every file system records a birth time; the returned mask tells whether this one did.
  info.creation = (sx.stx_mask & STATX_BTIME) ? LocalFileTimeFromUnix(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                              : info.lastWrite;
  // Packed like st_dev, so this identity compares equal to one taken through fstat.
  info.identity = {makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
  return true;
}

bool ListDirectory(const std::string& folder,
                   const std::function<bool(std::string_view name, EntryKind kind)>& onEntry) {
  const int fd = OpenFolder(folder);
  if (fd < 0) return false;
  const bool listed = ListDirectoryAt(fd, onEntry);
  close(fd);
  return listed;
}

int OpenPath(const std::string& path, int flags) {
  if (path.size() < PATH_MAX) return open(path.empty() ? "." : path.c_str(), flags);
  // Too long for the kernel in one piece: folder by folder, each piece well under the limit.
  int at = path[0] == '/' ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
  if (at == -1) return -1;
  size_t from = path[0] == '/' ? 1 : 0;
  for (;;) {
    size_t cut = path.size();
    if (cut - from >= PATH_MAX) {
      // The slash found lies at most PATH_MAX - 1 bytes past from, which leaves room for the
      // terminating NUL: with a limit of 4096 and from = 1, cut is at most 4096 and the piece at
      // most 4095 bytes.
      cut = path.rfind('/', from + PATH_MAX - 1);
      if (cut == std::string::npos || cut <= from) {
        if (at != AT_FDCWD) close(at);
        errno = ENAMETOOLONG;
        return -1;
      }
    }
    const std::string piece = path.substr(from, cut - from);
    const bool last = cut == path.size();
    // Only the last piece gets the caller's flags; the folders before it are mere stepping stones.
    const int next = openat(at, piece.c_str(), last ? flags : O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    // The parent can go only after openat has used it, so a deep path holds no more than two
    // descriptors at a time.
    if (at != AT_FDCWD) close(at);
    if (next < 0 || last) {
      errno = error;
      return next;
    }
    at = next;
    from = cut + 1;
  }
}

int OpenFolder(const std::string& path) { return OpenPath(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// The new table starts as a copy, so descriptors open at this moment keep their numbers in this
// thread.
bool UseOwnDescriptorTable() { return unshare(CLONE_FILES) == 0; }

void NameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

// Supplies the device number that a listing leaves as 0 for entries it did not stat.
bool GetFolderIdentity(int folderFd, FileIdentity& identity) {
  struct stat st {};
  if (fstat(folderFd, &st) != 0) return false;
  identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

bool ListDirectoryAt(int folderFd, const std::function<bool(std::string_view name, EntryKind kind)>& onEntry) {
  return ListDirectoryAt(folderFd, [&](const ListedEntry& entry) { return onEntry(entry.name, entry.kind); });
}

bool ListDirectoryAt(int folderFd, const std::function<bool(const ListedEntry& entry)>& onEntry) {
  // The entries straight from the kernel: no second descriptor and no DIR for each folder.
  alignas(8) char buffer[32 * 1024];
  for (;;) {
    const long got = syscall(SYS_getdents64, folderFd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    for (long at = 0; at < got;) {
      const auto* raw = reinterpret_cast<const linux_dirent64*>(buffer + at);
      // Advance before the filter below, whose continue would otherwise meet the same record for
      // ever.
      at += raw->d_reclen;
      const char* name = raw->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      ListedEntry entry;
      // The view points into buffer, which the next read overwrites: a callback that keeps the
      // name must copy it.
      entry.name = name;
      entry.identity = {0, static_cast<uint64_t>(raw->d_ino)};
      switch (raw->d_type) {
        case DT_DIR: entry.kind = EntryKind::Folder; break;
        case DT_REG: entry.kind = EntryKind::File; break;
        case DT_LNK:
        case DT_UNKNOWN: {
          // Links count as what they point to; a broken one is nothing we can read.
          struct stat st {};
          // A link type from the kernel settles it; an unknown type needs a stat that does not
          // follow links.
          entry.link = raw->d_type == DT_LNK ||
                       (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode));
          if (fstatat(folderFd, name, &st, 0) == 0) {
            entry.kind = KindOfMode(st.st_mode);
            entry.identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
          } else {
            // Other errors, such as denied access, do not prove the target absent, so dangling
            // stays false while the kind remains Special.
            entry.dangling = entry.link && (errno == ENOENT || errno == ELOOP || errno == ENOTDIR);
          }
          break;
        }
        default: break;
      }
      // Stopping early is the callback's choice and counts as success.
      if (!onEntry(entry)) return true;
    }
  }
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "/";
}

std::string ResolveFolder(const std::string& folder, const std::string& base) {
  if (folder == "~") return HomeFolder();
  // Dropping only the tilde keeps the slash: "~/x" under "/home/u" gives "/home/u/x". "~name" is
  // not expanded and counts as relative.
  if (folder.rfind("~/", 0) == 0) return HomeFolder() + folder.substr(1);
  if (!folder.empty() && folder[0] == '/') return folder;
  if (base.empty()) return folder;
  return base.back() == '/' ? base + folder : base + "/" + folder;
}

std::string SystemErrorText(int errorCode) {
  char buffer[256];
  // The GNU form returns the text, which need not be in buffer.
  const char* text = strerror_r(errorCode, buffer, sizeof buffer);
  return text != nullptr ? text : "";
}

}  // namespace qm
