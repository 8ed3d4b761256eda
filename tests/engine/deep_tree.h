// Test trees deeper than the system's path limit.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qm::test {

// Removes what fs::remove_all cannot reach: a tree deeper than a path may be long.
inline void RemoveTreeAt(int parent, const char* name) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    ListDirectoryAt(fd, [&](std::string_view entry, EntryKind kind) {
      const std::string child(entry);
      if (kind == EntryKind::Folder) RemoveTreeAt(fd, child.c_str());
      else unlinkat(fd, child.c_str(), 0);
      return true;
    });
    close(fd);
  }
  unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace qm::test
