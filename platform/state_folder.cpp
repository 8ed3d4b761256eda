/*
 * Finds the user's state folder, creates it and moves whole files in and out of it. StateFolder
 * only composes a path, so MakeStateFolder has to succeed before WriteStateFile can put a
 * temporary there. Where clean-up follows a failed write, errno is saved first, because callers
 * learn the cause from it.
 */
#include "platform/state_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"

namespace qm {

std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    // Under sudo, $HOME may be another user's home: what we keep goes to our own, never theirs.
    std::string home = HomeFolder();
    struct stat info {};
    // A home that cannot be examined is kept; only one shown to have another owner gives way to
    // the passwd entry.
    if (::stat(home.c_str(), &info) == 0 && info.st_uid != ::geteuid()) {
      if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr) home = user->pw_dir;
    }
    base = home + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/quillmarsh";
}

bool MakeStateFolder(const std::string& folder) {
  // Each pass makes one longer prefix: "/a/b" gives "/a", then the whole path once find returns
  // npos. Starting at 1 skips the leading slash, whose prefix would be empty.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st{};
  // EEXIST above is also what mkdir reports for a plain file, so the end result is checked here.
  if (::stat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

// EPERM means the process exists under another user, so it counts as alive. Zero and negative ids
// would address process groups.
bool ProcessIsGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

bool WriteStateFile(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, so ENOSPC stands for it.
      const int error = written < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temporary.c_str());
      errno = error;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  // Some file systems report a failed write only at close, so the rename waits for its result.
  if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

bool ReadStateFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace qm
