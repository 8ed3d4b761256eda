/*
 * Writes the bytes to an anonymous in-memory file and has the buffer load it through its /proc
 * path, so the descriptor must stay open until LoadText returns.
 */
#include "editor/model/text_from_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace qm {

bool LoadTextFromBytes(CTextBuffer& buffer, std::string_view bytes) {
  // Through an anonymous file, so that the buffer's one loader reads it.
  const int fd = ::memfd_create("qm-inside", MFD_CLOEXEC);
  if (fd < 0) return false;
  bool loaded = true;
  for (size_t done = 0; done < bytes.size() && loaded;) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    loaded = wrote > 0;
    if (loaded) done += static_cast<size_t>(wrote);
  }
  errno = 0;
  if (loaded) loaded = buffer.LoadText("/proc/self/fd/" + std::to_string(fd), kLineEndDetect);
  // Taken before close, which may overwrite errno; a failure that left errno at 0 is reported as
  // EIO.
  const int error = errno != 0 ? errno : EIO;
  ::close(fd);
  if (!loaded) errno = error;
  return loaded;
}

}  // namespace qm
