#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/file_system.h"
#include "platform/ui_text.h"

namespace qm {

namespace {

bool Fail(SaveFailure* failure, const std::string& path, int errorCode) {
  if (failure != nullptr) {
    failure->path = path;
    failure->reason = SystemErrorText(errorCode);
    failure->keptCopy.clear();
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryTemplate(const std::string& folder) { return folder + (folder == "/" ? "" : "/") + "CREXXXXXX"; }

// Makes a rename or an unlink in the folder durable.
void SyncFolder(const std::string& folder) {
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    (void)!::fsync(fd);
    ::close(fd);
  }
}

// Permission bits for a file that did not exist before: what open(0666) would give.
mode_t NewFileMode() {
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(f);
  }
  return 0666 & ~mask;
}

// Copies everything `from` holds over the start of `to`; size is what was copied.
bool CopyContent(int from, int to, off_t& size) {
  std::vector<char> buffer(1 << 20);
  size = 0;
  for (;;) {
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(to, buffer.data() + done, static_cast<size_t>(n - done), size + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = EIO;
        return false;
      }
      done += w;
    }
    size += n;
  }
}

// Extended attributes, the ACLs among them ("system.posix_acl_access"), pass to the new file where
// the file system and our rights allow; an attribute that cannot be set is left out.
void CopyExtendedAttributes(const std::string& from, int to) {
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<size_t>(size));
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (size_t at = 0; at < static_cast<size_t>(size);) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<size_t>(length));
    const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (got < 0) continue;
    (void)::fsetxattr(to, name, value.data(), static_cast<size_t>(got), 0);
  }
}

// The file itself takes the new content; a synced copy of the old content beside it covers a
// failure or a crash until the new content is on disk.
bool WriteInPlace(const std::string& target, const std::string& folder, const ContentWriter& writeContent,
                  SaveFailure* failure) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Fail(failure, target, errno);
  std::string copy = TemporaryTemplate(folder);
  const int copyFd = ::mkostemp(copy.data(), O_CLOEXEC);  // 0600: the old content stays private
  if (copyFd < 0) {
    const int error = errno;
    ::close(fd);
    return Fail(failure, target, error);
  }
  off_t oldSize = 0;
  if (!CopyContent(fd, copyFd, oldSize) || ::fsync(copyFd) != 0) {
    const int error = errno;
    ::close(copyFd);
    ::unlink(copy.c_str());
    ::close(fd);
    return Fail(failure, target, error);
  }
  SyncFolder(folder);  // the copy's name is on disk before the file changes

  bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && writeContent(fd);
  if (ok) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    ok = end >= 0 && ::ftruncate(fd, end) == 0 && ::fsync(fd) == 0;
  }
  int error = errno;
  bool restored = false;
  if (!ok) {
    off_t size = 0;
    restored = CopyContent(copyFd, fd, size) && ::ftruncate(fd, oldSize) == 0 && ::fsync(fd) == 0;
  }
  if (::close(fd) != 0 && ok) {
    // The new content may not have reached the disk: the copy is the one to trust.
    ok = false;
    error = errno;
  }
  ::close(copyFd);
  if (ok || restored) {
    ::unlink(copy.c_str());
    SyncFolder(folder);
    return ok || Fail(failure, target, error);
  }
  Fail(failure, target, error);
  if (failure != nullptr) failure->keptCopy = copy;
  return false;
}

}  // namespace

std::string SaveFailure::Message() const {
  std::string text = UiText(QM_TRANSLATE_NOOP("QmText", "保存できません：\n")) + path + "\n" + reason;
  if (!keptCopy.empty()) text += UiText(QM_TRANSLATE_NOOP("QmText", "\n元の内容は次のファイルに残っています：\n")) + keptCopy;
  return text;
}

bool ReplaceFileContent(const std::string& path, const ContentWriter& writeContent, SaveFailure* failure) {
  if (path.empty()) return Fail(failure, path, ENOENT);
  // Saving through a link writes the file it points to and keeps the link.
  std::string target = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const std::string folder = FolderOf(target);
  const bool exists = ::stat(target.c_str(), &info) == 0;
  // Only the folder's rights would count for a rename: a file the user may not write is refused.
  if (exists && ::access(target.c_str(), W_OK) != 0) return Fail(failure, target, errno);
  const bool regular = exists && S_ISREG(info.st_mode);
  if (regular && info.st_nlink > 1) return WriteInPlace(target, folder, writeContent, failure);

  std::string temp = TemporaryTemplate(folder);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(failure, target, errno);
  if (exists && (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) &&
      ::fchown(fd, info.st_uid, info.st_gid) != 0 && regular) {
    // A new file would change the owner: the file itself takes the content.
    ::close(fd);
    ::unlink(temp.c_str());
    return WriteInPlace(target, folder, writeContent, failure);
  }
  bool ok = writeContent(fd) && ::fchmod(fd, exists ? info.st_mode & 07777 : NewFileMode()) == 0;
  if (ok && exists) CopyExtendedAttributes(target, fd);
  ok = ok && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(failure, target, error);
  }
  SyncFolder(folder);
  return true;
}

}  // namespace qm
