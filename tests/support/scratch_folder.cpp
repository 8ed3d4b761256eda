/*
 * Makes a uniquely named folder and removes it with its whole content. The destructor passes the
 * path to RemoveTreeAt, which empties each folder before removing it and reports no failure.
 */
#include "tests/support/scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace qm::test {

namespace fs = std::filesystem;

void RemoveTreeAt(int parent, const char* name) {
  struct stat info {};
  if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  // The status is that of a link itself, so a link to a folder is unlinked here and its target
  // stays untouched.
  if (!S_ISDIR(info.st_mode)) {
    ::unlinkat(parent, name, 0);
    return;
  }
  // Listing needs the read bit, removing children needs write and execute: a folder left at 0500
  // becomes 0700.
  if ((info.st_mode & S_IRWXU) != S_IRWXU) ::fchmodat(parent, name, info.st_mode | S_IRWXU, 0);
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR* dir = ::fdopendir(fd)) {
      // Names are collected before anything is removed, since changing a folder during readdir
      // leaves open which entries it still returns.
      std::vector<std::string> children;
      while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) children.emplace_back(entry->d_name);
      }
      for (const std::string& child : children) RemoveTreeAt(::dirfd(dir), child.c_str());
      ::closedir(dir);
    } else {
      ::close(fd);
    }
  }
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

ScratchFolder::ScratchFolder(std::string_view prefix) {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  std::string pattern = (error ? fs::path("/tmp") : base).string() + "/" + std::string(prefix) + "_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() { RemoveTreeAt(AT_FDCWD, path_.c_str()); }

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  // The iterator leaves out "." and ".." and gives no fixed order, hence the sort.
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qm::test
