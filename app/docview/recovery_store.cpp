/*
 * Writes copies of document text into a session folder guarded by a file lock, and collects the
 * copies from folders whose lock is free. A session makes its folder and takes the lock at the
 * first write; each copy goes to a temporary file that is then renamed over the previous one. The
 * finding side tries the same lock without waiting, skips folders where it is held, and keeps the
 * locks it gets until its object discards the copies or is destroyed. Both sides share the header
 * format, the name prefixes and the lock name, so these must change together.
 */
#include "app/docview/recovery_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/text_util.h"
#include "platform/file_system.h"
#include "platform/state_folder.h"

namespace qm {

namespace {

constexpr const char* kMagic = "quillmarsh-recovery 1\n";
constexpr const char* kLockName = "lock";
constexpr std::string_view kCopyPrefix = "doc-";
constexpr std::string_view kSessionPrefix = "session-";

// The names are gathered before the caller acts on them, so RemoveFolder does not unlink entries
// while the folder is still being listed.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  ListDirectory(folder, [&](std::string_view name, EntryKind) {
    if (name != "." && name != "..") names.emplace_back(name);
    return true;
  });
  SortNames(names);
  return names;
}

// A write may take only part of the data, so the loop goes on from where it stopped. A result of
// zero sets no errno, so ENOSPC is filled in for callers that report it.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The pieces in as few calls as the kernel takes them.
bool WriteRun(int fd, std::vector<iovec>& run) {
  size_t first = 0;
  while (first < run.size()) {
    // One writev accepts at most IOV_MAX pieces; a longer run takes further rounds.
    const int count = static_cast<int>(std::min<size_t>(run.size() - first, IOV_MAX));
    ssize_t written = ::writev(fd, run.data() + first, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    // Past the pieces written whole; the rest of one written in part stays.
    while (first < run.size() && static_cast<size_t>(written) >= run[first].iov_len) {
      written -= static_cast<ssize_t>(run[first].iov_len);
      ++first;
    }
    // With pieces of 10, 2 and 20 bytes and 15 written, the first two are passed and 3 bytes
    // remain, so the third now starts 3 bytes in with 17 left. Only the run's entries change, not
    // the text they point to.
    if (written > 0) {
      run[first].iov_base = static_cast<char*>(run[first].iov_base) + written;
      run[first].iov_len -= static_cast<size_t>(written);
    }
  }
  return true;
}

// The files go first because rmdir removes only an empty folder. The lock file is among them.
void RemoveFolder(const std::string& folder) {
  for (const std::string& name : Names(folder)) ::unlink(JoinPath(folder, name).c_str());
  ::rmdir(folder.c_str());
}

}  // namespace

// The sizes count bytes, so path and title may hold spaces or line breaks. Path "/a/b" with title
// "b" gives "4 1", a line break, then "/a/bb".
std::string RecoveryHeader(const std::string& path, const std::string& title) {
  return std::string(kMagic) + std::to_string(path.size()) + " " + std::to_string(title.size()) + "\n" + path + title;
}

namespace {

// Decimal digits from at up to the separator, as RecoveryHeader writes them; false for none, a
// leading zero, another byte or more than fits.
bool ReadCount(const std::string& bytes, size_t& at, char separator, size_t& count) {
  const size_t start = at;
  // A lone "0" before the separator passes, as an empty path needs it; "07" is refused.
  if (at + 1 < bytes.size() && bytes[at] == '0' && bytes[at + 1] != separator) return false;
  count = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
    // Checked before multiplying: up to this bound, count * 10 + 9 still fits in size_t.
    if (count > (SIZE_MAX - 9) / 10) return false;
    count = count * 10 + static_cast<size_t>(bytes[at] - '0');
    ++at;
  }
  if (at == start || at >= bytes.size() || bytes[at] != separator) return false;
  ++at;
  return true;
}

}  // namespace

bool ParseRecoveryCopy(const std::string& bytes, RecoveredDocument& out) {
  const std::string_view magic(kMagic);
  if (bytes.compare(0, magic.size(), magic) != 0) return false;
  size_t at = magic.size();
  size_t pathSize = 0;
  size_t titleSize = 0;
  if (!ReadCount(bytes, at, ' ', pathSize) || !ReadCount(bytes, at, '\n', titleSize)) return false;
  // Subtracting from what is left, rather than adding the two sizes, keeps huge numbers in a
  // damaged header from wrapping round. On every failure out is left untouched.
  if (pathSize > bytes.size() - at || titleSize > bytes.size() - at - pathSize) return false;
  out.path = bytes.substr(at, pathSize);
  out.title = bytes.substr(at + pathSize, titleSize);
  out.text = bytes.substr(at + pathSize + titleSize);
  return true;
}

RecoverySession::RecoverySession(std::string stateFolder) : base_(JoinPath(stateFolder, "recovery")) {}

RecoverySession::~RecoverySession() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

// Does nothing once the lock is held, so each Write can call it. The members are set only after
// the lock is taken, so a failed attempt leaves the session closed and the next Write tries again.
bool RecoverySession::Open() {
  if (lockFd_ >= 0) return true;
  if (!MakeStateFolder(base_)) return false;
  // mkdtemp replaces the six X characters in place, so folder then holds the real name.
  std::string folder = JoinPath(base_, std::string(kSessionPrefix) + "XXXXXX");
  if (::mkdtemp(folder.data()) == nullptr) return false;
  const int fd = ::open(JoinPath(folder, kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved because close and RemoveFolder can overwrite errno before the caller reads it.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    RemoveFolder(folder);
    errno = error;
    return false;
  }
  folder_ = folder;
  lockFd_ = fd;
  return true;
}

std::string RecoverySession::CopyPath(int id) const { return JoinPath(folder_, std::string(kCopyPrefix) + std::to_string(id)); }

bool RecoverySession::Write(int id, const std::string& path, const std::string& title, const SharedLines& lines) {
  if (!Open()) return false;
  const std::string target = CopyPath(id);
  // The temporary file lies in the same folder as the target, so the rename stays within one file
  // system and replaces the old copy in one step.
  std::string temporary = target + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const std::string header = RecoveryHeader(path, title);
  bool ok = WriteAll(fd, header.data(), header.size());
  // The lines in runs, without one copy of the whole text.
  static constexpr size_t kRun = 512;
  std::vector<iovec> run;
  run.reserve(kRun * 2);
  static const char kBreak[] = "\r\n";
  for (size_t i = 0; ok && i < lines.lines.size(); ++i) {
    // The break goes before each line but the first, so none is added at the end: "a", "" and "b"
    // become a, two breaks, b.
    if (i > 0) run.push_back({const_cast<char*>(kBreak), 2});
    if (!lines.lines[i].empty()) run.push_back({const_cast<char*>(lines.lines[i].data()), lines.lines[i].size()});
    // A line adds at most two pieces, so flushing at 1023 keeps the run within the 1024 reserved.
    // The last line flushes whatever remains.
    if (run.size() >= kRun * 2 - 1 || i + 1 == lines.lines.size()) {
      ok = WriteRun(fd, run);
      run.clear();
    }
  }
  // close stands first so that it runs even after a failed write, and its own failure also stops
  // the rename.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(temporary.c_str());
  errno = error;
  return false;
}

void RecoverySession::Remove(int id) {
  if (lockFd_ >= 0) ::unlink(CopyPath(id).c_str());
}

// The files go while the lock is still held, so no other program can take the folder halfway.
// Resetting the members lets a later Write start a fresh folder.
void RecoverySession::RemoveAll() {
  if (lockFd_ < 0) return;
  RemoveFolder(folder_);
  ::close(lockFd_);
  lockFd_ = -1;
  folder_.clear();
}

std::unique_ptr<AbandonedRecovery> AbandonedRecovery::Find(const std::string& stateFolder) {
  std::unique_ptr<AbandonedRecovery> found(new AbandonedRecovery);
  const std::string base = JoinPath(stateFolder, "recovery");
  for (const std::string& session : Names(base)) {
    if (session.compare(0, kSessionPrefix.size(), kSessionPrefix) != 0) continue;
    const std::string folder = JoinPath(base, session);
    const int fd = ::open(JoinPath(folder, kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      // Ended between making its folder and locking it: nothing in it.
      if (errno == ENOENT) RemoveFolder(folder);
      continue;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // its program runs
      ::close(fd);
      continue;
    }
    // Recorded even if no copy in the folder can be read, so Discard removes that folder too and
    // the destructor closes its descriptor.
    found->held_.push_back({folder, fd});
    for (const std::string& name : Names(folder)) {
      const std::string file = JoinPath(folder, name);
      if (name.find(".tmp-") != std::string::npos) {
        ::unlink(file.c_str());  // a write the end cut short; the copy before it is whole
        continue;
      }
      // Passes over the lock file and anything else that is not a copy.
      if (name.compare(0, kCopyPrefix.size(), kCopyPrefix) != 0) continue;
      std::string bytes;
      RecoveredDocument document;
      if (ReadStateFile(file, bytes) && ParseRecoveryCopy(bytes, document)) found->documents_.push_back(std::move(document));
    }
  }
  return found;
}

AbandonedRecovery::~AbandonedRecovery() {
  for (const Held& held : held_) ::close(held.lockFd);
}

void AbandonedRecovery::Discard() {
  for (const Held& held : held_) {
    RemoveFolder(held.folder);
    ::close(held.lockFd);
  }
  // Emptied so that the destructor does not close the same descriptors a second time.
  held_.clear();
  documents_.clear();
}

}  // namespace qm
