#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/ui_text.h"
#include "platform/write_journal.h"

namespace qm {

namespace {

bool Fail(SaveFailure* failure, const std::string& path, int errorCode) {
  if (failure != nullptr) {
    failure->path = path;
    failure->reason = SystemErrorText(errorCode);
    failure->keptCopy.clear();
    failure->changed = false;
  }
  return false;
}

// A temporary file that cannot be made beside the file: the folder is what refuses.
bool FailInFolder(SaveFailure* failure, const std::string& path, const std::string& folder, int errorCode) {
  Fail(failure, path, errorCode);
  if (failure != nullptr && (errorCode == EACCES || errorCode == EPERM || errorCode == EROFS))
    failure->reason = UiText(QM_TRANSLATE_NOOP("QmText", "フォルダに書き込めません：")) + folder + "\n" + failure->reason;
  return false;
}

bool ChangedSince(SaveFailure* failure, const std::string& path) {
  Fail(failure, path, 0);
  if (failure != nullptr) {
    failure->reason = UiText(QM_TRANSLATE_NOOP("QmText", "読んだ後で変更されています"));
    failure->changed = true;
  }
  return false;
}

std::atomic<HardLinkRule> hardLinkRule{HardLinkRule::WriteInPlace};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

// Copies what `from` holds from fromAt on (at most limit bytes) into `to` at toAt; size is what
// was copied.
bool CopyContent(int from, off_t fromAt, int to, off_t toAt, off_t& size, off_t limit = -1) {
  std::vector<char> buffer(1 << 20);
  size = 0;
  for (;;) {
    size_t want = buffer.size();
    if (limit >= 0) want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(want), limit - size));
    if (want == 0) return true;
    const ssize_t n = ::pread(from, buffer.data(), want, fromAt + size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(to, buffer.data() + done, static_cast<size_t>(n - done), toAt + size + done);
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

// The file itself takes the new content. A synced journal beside it holds the old content and the
// new one first, so that a failure puts the old content back and a kill is put right at the next
// start (RecoverInterruptedWrites).
bool WriteInPlace(const std::string& target, const std::string& folder, const ContentWriter& writeContent,
                  const FileStamp* expected, SaveFailure* failure) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Fail(failure, target, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return Fail(failure, target, error);
  }
  if (expected != nullptr && StampOf(info) != *expected) {
    ::close(fd);
    return ChangedSince(failure, target);
  }
  std::string journal;
  const int journalFd = CreateLeftoverFile(folder, NameOf(target), LeftoverKind::Journal, journal);
  if (journalFd < 0) {
    const int error = errno;
    ::close(fd);
    return FailInFolder(failure, target, folder, error);
  }
  JournalHeader header;
  header.device = static_cast<uint64_t>(info.st_dev);
  header.inode = static_cast<uint64_t>(info.st_ino);
  // Absolute, so that a later start from anywhere finds the file.
  if (char* real = ::realpath(target.c_str(), nullptr)) {
    header.target = real;
    std::free(real);
  } else {
    header.target = target;
  }
  const off_t oldAt = static_cast<off_t>(JournalHeaderSize(header.target));
  off_t oldSize = 0;
  off_t newEnd = 0;
  bool journaled = CopyContent(fd, 0, journalFd, oldAt, oldSize) && ::lseek(journalFd, oldAt + oldSize, SEEK_SET) >= 0 &&
                   writeContent(journalFd) && (newEnd = ::lseek(journalFd, 0, SEEK_CUR)) >= 0;
  if (journaled) {
    header.oldSize = static_cast<uint64_t>(oldSize);
    header.newSize = static_cast<uint64_t>(newEnd - oldAt - oldSize);
    const std::string head = EncodeJournalHeader(header);
    journaled = ::pwrite(journalFd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                ::fsync(journalFd) == 0;
  }
  if (!journaled) {
    const int error = errno;
    ::close(journalFd);
    ::unlink(journal.c_str());
    ::close(fd);
    return Fail(failure, target, error);
  }
  SyncFolder(folder);  // the journal's name is on disk before the file changes

  // A write while the journal was made: the journal's old content is not the file's any more.
  struct stat before {};
  if (expected != nullptr && (::fstat(fd, &before) != 0 || StampOf(before) != *expected)) {
    ::unlink(journal.c_str());
    ::close(journalFd);
    ::close(fd);
    SyncFolder(folder);
    return ChangedSince(failure, target);
  }
  off_t written = 0;
  bool ok = CopyContent(journalFd, oldAt + oldSize, fd, 0, written, static_cast<off_t>(header.newSize)) &&
            written == static_cast<off_t>(header.newSize);
  if (ok) ok = ::ftruncate(fd, written) == 0 && ::fsync(fd) == 0;
  int error = errno;
  bool restored = false;
  if (!ok) {
    off_t size = 0;
    restored = CopyContent(journalFd, oldAt, fd, 0, size, oldSize) && ::ftruncate(fd, oldSize) == 0 && ::fsync(fd) == 0;
  }
  if (::close(fd) != 0 && ok) {
    // The new content may not have reached the disk: the journal is the one to trust.
    ok = false;
    error = errno;
  }
  if (ok || restored) {
    ::unlink(journal.c_str());
    ::close(journalFd);
    SyncFolder(folder);
    return ok || Fail(failure, target, error);
  }
  // The old content goes where the user can open it; the journal stays only when that fails too.
  std::string old(static_cast<size_t>(oldSize), '\0');
  std::string copy;
  if (::pread(journalFd, old.data(), old.size(), oldAt) == static_cast<ssize_t>(old.size())) copy = KeepOldContent(target, old);
  if (!copy.empty()) ::unlink(journal.c_str());
  ::close(journalFd);
  Fail(failure, target, error);
  if (failure != nullptr) failure->keptCopy = copy.empty() ? journal : copy;
  return false;
}

}  // namespace

FileStamp StampOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<uint64_t>(info.st_size),
          info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

bool StampOf(const std::string& path, FileStamp& stamp) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  stamp = StampOf(info);
  return true;
}

void SetHardLinkRule(HardLinkRule rule) { hardLinkRule.store(rule); }

std::string SaveFailure::Message() const {
  std::string text = UiText(QM_TRANSLATE_NOOP("QmText", "保存できません：\n")) + path + "\n" + reason;
  if (!keptCopy.empty()) text += UiText(QM_TRANSLATE_NOOP("QmText", "\n元の内容は次のファイルに残っています：\n")) + keptCopy;
  return text;
}

namespace {

// Where a save goes and what was there.
struct SaveTarget {
  std::string target;  // the file itself, a link followed
  std::string folder;
  struct stat info {};
  bool exists = false;
  bool regular = false;
};

bool FindTarget(const std::string& path, SaveTarget& t, SaveFailure* failure) {
  if (path.empty()) return Fail(failure, path, ENOENT);
  // Saving through a link writes the file it points to and keeps the link.
  t.target = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      t.target = real;
      std::free(real);
    }
  }
  t.folder = FolderOf(t.target);
  t.exists = ::stat(t.target.c_str(), &t.info) == 0;
  // Only the folder's rights would count for a rename: a file the user may not write is refused.
  if (t.exists && ::access(t.target.c_str(), W_OK) != 0) return Fail(failure, t.target, errno);
  t.regular = t.exists && S_ISREG(t.info.st_mode);
  return true;
}

enum class Staged { Temporary, InPlace, Failed };

// The rename path up to the sync: a temporary file beside the target holds the new content with
// the old file's bits, owner and attributes. *fd stays open for the sync. InPlace: the file must
// take its content itself (several names, or an owner a new file could not take).
Staged StageTemporary(const SaveTarget& t, const ContentWriter& writeContent, std::string& temp, int* fdOut,
                      SaveFailure* failure) {
  if (t.regular && t.info.st_nlink > 1 && hardLinkRule.load() == HardLinkRule::WriteInPlace) return Staged::InPlace;
  const int fd = CreateLeftoverFile(t.folder, NameOf(t.target), LeftoverKind::Temporary, temp);
  if (fd < 0) {
    FailInFolder(failure, t.target, t.folder, errno);
    return Staged::Failed;
  }
  if (t.exists && (t.info.st_uid != ::geteuid() || t.info.st_gid != ::getegid()) &&
      ::fchown(fd, t.info.st_uid, t.info.st_gid) != 0 && t.regular) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Staged::InPlace;
  }
  bool ok = writeContent(fd) && ::fchmod(fd, t.exists ? t.info.st_mode & 07777 : NewFileMode()) == 0;
  if (ok && t.exists) CopyExtendedAttributes(t.target, fd);
  if (!ok) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(failure, t.target, error);
    return Staged::Failed;
  }
  *fdOut = fd;
  return Staged::Temporary;
}

// Renames a synced temporary file over its target and closes it (its lock tells a recovery that
// it is still wanted until it has its name). With expected, the target is looked at in the call
// right before the rename: a change after that call is the only one a save can miss.
bool CommitTemporary(const std::string& target, const std::string& temp, int fd, const FileStamp* expected,
                     SaveFailure* failure) {
  int error = 0;
  struct stat now {};
  if (expected != nullptr && (::stat(target.c_str(), &now) != 0 || StampOf(now) != *expected)) {
    ::close(fd);
    ::unlink(temp.c_str());
    return ChangedSince(failure, target);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temp.c_str());
  }
  ::close(fd);  // synced already: nothing of the content waits for the close
  return error == 0 || Fail(failure, target, error);
}

void DiscardTemporary(const std::string& temp, int fd) {
  ::close(fd);
  ::unlink(temp.c_str());
}

}  // namespace

bool ReplaceFileContent(const std::string& path, const ContentWriter& writeContent, SaveFailure* failure) {
  SaveTarget t;
  if (!FindTarget(path, t, failure)) return false;
  std::string temp;
  int fd = -1;
  switch (StageTemporary(t, writeContent, temp, &fd, failure)) {
    case Staged::Failed: return false;
    case Staged::InPlace: return WriteInPlace(t.target, t.folder, writeContent, nullptr, failure);
    case Staged::Temporary: break;
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    DiscardTemporary(temp, fd);
    return Fail(failure, t.target, error);
  }
  if (!CommitTemporary(t.target, temp, fd, nullptr, failure)) return false;
  SyncFolder(t.folder);
  return true;
}

struct FileSaveBatch::Entry {
  std::string target, folder, temp;
  int fd = -1;
  std::optional<FileStamp> expected;
  dev_t device = 0;
};

FileSaveBatch::FileSaveBatch() = default;

size_t FileSaveBatch::size() const { return entries_.size(); }

FileSaveBatch::~FileSaveBatch() {
  for (const Entry& entry : entries_) DiscardTemporary(entry.temp, entry.fd);
}

FileSaveBatch::AddResult FileSaveBatch::Add(const std::string& path, const ContentWriter& writeContent,
                                            SaveFailure* failure, const FileStamp* expected) {
  SaveTarget t;
  if (!FindTarget(path, t, failure)) return AddResult::Failed;
  Entry entry;
  switch (StageTemporary(t, writeContent, entry.temp, &entry.fd, failure)) {
    case Staged::Failed: return AddResult::Failed;
    case Staged::InPlace:
      return WriteInPlace(t.target, t.folder, writeContent, expected, failure) ? AddResult::Written : AddResult::Failed;
    case Staged::Temporary: break;
  }
  if (expected != nullptr) entry.expected = *expected;
  struct stat info {};
  entry.device = ::fstat(entry.fd, &info) == 0 ? info.st_dev : 0;
  entry.target = std::move(t.target);
  entry.folder = std::move(t.folder);
  entries_.push_back(std::move(entry));
  return AddResult::Staged;
}

void FileSaveBatch::Commit(const std::function<void(size_t index, const SaveFailure* failure)>& onResult) {
  std::vector<Entry> entries = std::move(entries_);
  entries_.clear();
  // One sync per file system makes every staged file durable at once; where it reports an error
  // (or cannot run), each file is synced alone, which says which of them failed.
  const std::vector<dev_t> failedDevices = SyncEachFileSystem(entries);
  std::vector<std::string> folders;
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = entries[i];
    SaveFailure failure;
    bool ok = true;
    const bool syncAlone = std::find(failedDevices.begin(), failedDevices.end(), entry.device) != failedDevices.end();
    if (syncAlone && ::fsync(entry.fd) != 0) {
      Fail(&failure, entry.target, errno);
      DiscardTemporary(entry.temp, entry.fd);
      ok = false;
    } else {
      ok = CommitTemporary(entry.target, entry.temp, entry.fd, entry.expected ? &*entry.expected : nullptr, &failure);
    }
    if (ok && std::find(folders.begin(), folders.end(), entry.folder) == folders.end()) folders.push_back(entry.folder);
    if (onResult) onResult(i, ok ? nullptr : &failure);
  }
  for (const std::string& folder : folders) SyncFolder(folder);
}

}  // namespace qm
