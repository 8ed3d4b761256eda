#include "platform/write_journal.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "platform/file_system.h"
#include "platform/state_folder.h"
#include "platform/ui_text.h"

namespace qm {

namespace {

constexpr std::string_view kTemporaryMark = ".quillmarsh-";
constexpr std::string_view kJournalMark = ".quillmarsh-journal-";
constexpr std::string_view kJournalMagic = "QMJRNL01";
// A name of at most 255 bytes even for a file whose own name is that long.
constexpr size_t kNameKept = 200;

bool IsUniquePart(std::string_view text) {
  if (text.size() != 6) return false;
  for (const char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool IsJournalName(std::string_view name) {
  return name.size() > kJournalMark.size() + 6 && name.substr(name.size() - 6 - kJournalMark.size(), kJournalMark.size()) == kJournalMark;
}

// Whole-file locks of the open file, not of the process: they end when the file is closed by
// everyone holding it, a killed process included, and a fork shares them.
bool Lock(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  int result;
  do {
    result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool WriteAllAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    at += n;
  }
  return true;
}

bool ReadAll(int fd, std::string& out) {
  out.clear();
  char chunk[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(chunk, static_cast<size_t>(n));
    at += n;
  }
}

void SyncFolderFd(int fd) { (void)!::fsync(fd); }

bool MakeFolders(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string AbsoluteFolder(const std::string& folder) {
  if (char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr)) {
    std::string text = real;
    std::free(real);
    return text;
  }
  return folder;
}

// This process's list of the folders it wrote leftover-named files in.
class WriteList {
 public:
  static WriteList& Instance() {
    static WriteList* list = [] {
      auto* created = new WriteList;
      // Held across a fork, so that the child's copy is never left locked by a thread it lacks.
      ::pthread_atfork([] { Instance().mutex_.lock(); }, [] { Instance().mutex_.unlock(); },
                       [] {
                         Instance().ForgetAfterFork();
                         Instance().mutex_.unlock();
                       });
      return created;
    }();
    return *list;
  }

  void Note(const std::string& folder, bool sync) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Each folder text is resolved once (our programs never change their working folder).
    if (given_.count(folder) == 0) {
      const std::string absolute = AbsoluteFolder(folder);
      if (noted_.count(absolute) == 0) {
        if (!Open()) return;
        std::string entry = absolute;
        entry += '\0';
        if (::write(fd_, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size())) return;
        noted_.insert(absolute);
      }
      given_.insert(folder);
    }
    if (sync && fd_ >= 0) (void)!::fsync(fd_);
  }

  bool IsOwn(const std::string& name) {
    std::lock_guard<std::mutex> guard(mutex_);
    return fd_ >= 0 && name == name_;
  }

 private:
  bool Open() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    const std::string folder = WriteListFolder();
    // Named by its process and the second it began: no file of ours in its folders is older.
    std::string path = folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(::time(nullptr)) + "-XXXXXX";
    if (MakeFolders(folder)) {
      fd_ = ::mkostemp(path.data(), O_CLOEXEC | O_APPEND);
      if (fd_ >= 0 && !Lock(fd_, F_WRLCK, true)) {
        ::close(fd_);
        ::unlink(path.c_str());
        fd_ = -1;
      }
    }
    if (fd_ < 0) {
      failed_ = true;  // saves go on; only a later recovery of this process's leftovers is lost
      return false;
    }
    name_ = path.substr(folder.size() + 1);
    path_ = path;
    // A process that ends normally has left nothing to settle: its list goes with it.
    static const bool registered = std::atexit([] { Instance().RemoveOwn(); }) == 0;
    (void)registered;
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
      SyncFolderFd(folderFd);
      ::close(folderFd);
    }
    return true;
  }

  void RemoveOwn() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    failed_ = true;  // nothing is noted any more
  }

  // A forked child writes a list of its own: the parent's stays locked while the parent lives.
  void ForgetAfterFork() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failed_ = false;
    noted_.clear();
    given_.clear();
    name_.clear();
    path_.clear();
  }

  std::mutex mutex_;
  int fd_ = -1;
  bool failed_ = false;
  std::string name_, path_;
  std::set<std::string> noted_;  // absolute
  std::set<std::string> given_;  // as the callers name them
};

uint64_t ReadU64(std::string_view bytes, size_t at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

void AppendU64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool DecodeJournal(std::string_view bytes, JournalHeader& header, std::string_view& oldContent,
                   std::string_view& newContent) {
  constexpr size_t kFixed = 8 + 5 * 8;
  if (bytes.size() < kFixed || bytes.substr(0, 8) != kJournalMagic) return false;
  header.device = ReadU64(bytes, 8);
  header.inode = ReadU64(bytes, 16);
  header.oldSize = ReadU64(bytes, 24);
  header.newSize = ReadU64(bytes, 32);
  const uint64_t pathSize = ReadU64(bytes, 40);
  if (pathSize > 65536 || bytes.size() < kFixed + pathSize) return false;
  header.target.assign(bytes.substr(kFixed, pathSize));
  const size_t start = kFixed + pathSize;
  // Never completed (or sizes that would wrap around).
  const uint64_t rest = bytes.size() - start;
  if (header.oldSize > rest || header.newSize != rest - header.oldSize) return false;
  oldContent = bytes.substr(start, header.oldSize);
  newContent = bytes.substr(start + header.oldSize, header.newSize);
  return true;
}

// The size is the old one's, or more when the new content is longer (a shorter file was cut to
// the new size: only a finished write does that).
bool IsHalfWritten(std::string_view now, std::string_view oldContent, std::string_view newContent) {
  size_t common = 0;
  while (common < now.size() && common < newContent.size() && now[common] == newContent[common]) ++common;
  if (now.size() > oldContent.size()) return common == now.size();
  if (now.size() < oldContent.size()) return false;  // truncated: only a finished write does that
  size_t oldFrom = now.size();
  while (oldFrom > 0 && now[oldFrom - 1] == oldContent[oldFrom - 1]) --oldFrom;
  return oldFrom <= common;
}

std::string KeepOldContent(const std::string& target, std::string_view content) {
  for (int n = 0; n < 1000; ++n) {
    std::string candidate = target + ".quillmarsh-old";
    if (n > 0) candidate += "." + std::to_string(n);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::string();
    }
    const bool ok = WriteAllAt(fd, content, 0) && ::fsync(fd) == 0;
    ::close(fd);
    if (ok) return candidate;
    ::unlink(candidate.c_str());
    return std::string();
  }
  return std::string();
}

namespace {

std::string NameInLeftover(std::string_view name) {
  name.remove_prefix(1);
  return std::string(name.substr(0, name.size() - 6 - kJournalMark.size()));
}

// False when the journal must stay (its old content could not be put anywhere).
bool SettleJournal(const std::string& folder, int folderFd, const std::string& name, int journalFd,
                   std::vector<RecoveredWrite>& out) {
  std::string bytes;
  if (!ReadAll(journalFd, bytes)) return false;
  JournalHeader header;
  std::string_view oldContent, newContent;
  bool settled = true;
  // A journal is of the file beside it, of that name: one that names another file was not
  // written by a save and is never acted on. An incomplete one: the file was not touched yet.
  const bool decoded = DecodeJournal(bytes, header, oldContent, newContent);
  const size_t slash = header.target.rfind('/');
  if (decoded && slash != std::string::npos &&
      header.target.substr(0, slash == 0 ? 1 : slash) == folder &&
      header.target.substr(slash + 1).substr(0, kNameKept) == NameInLeftover(name)) {
    const int fd = ::open(header.target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    std::string now;
    const bool same = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      static_cast<uint64_t>(info.st_dev) == header.device &&
                      static_cast<uint64_t>(info.st_ino) == header.inode && ReadAll(fd, now);
    if (same && (now == newContent || now == oldContent)) {
      // The write finished, or never began.
    } else if (same && IsHalfWritten(now, oldContent, newContent)) {
      settled = WriteAllAt(fd, oldContent, 0) && ::ftruncate(fd, static_cast<off_t>(oldContent.size())) == 0 &&
                ::fsync(fd) == 0;
      if (settled) out.push_back({RecoveredWrite::Outcome::PutBack, header.target, std::string()});
    } else {
      // Changed since, or gone: the user decides what the old content is worth.
      const std::string copy = KeepOldContent(header.target, oldContent);
      settled = !copy.empty();
      if (settled) out.push_back({RecoveredWrite::Outcome::KeptCopy, header.target, copy});
    }
    if (fd >= 0) ::close(fd);
  }
  if (settled) ::unlinkat(folderFd, name.c_str(), 0);
  return settled;
}

// The second a list began, from its name "PID-SECONDS-XXXXXX" (0 when the name holds none).
time_t ListStart(const std::string& name) {
  const size_t first = name.find('-');
  const size_t second = first == std::string::npos ? std::string::npos : name.find('-', first + 1);
  if (second == std::string::npos) return 0;
  return static_cast<time_t>(std::strtoll(name.substr(first + 1, second - first - 1).c_str(), nullptr, 10));
}

// False when something in the folder must wait for a later recovery. A file older than the list
// that named the folder only looks like ours: it is left alone.
bool SettleFolder(const std::string& folder, time_t since, std::vector<RecoveredWrite>& out) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return errno == ENOENT || errno == ENOTDIR;  // gone: nothing left to settle
  std::vector<std::string> names;
  ListDirectoryAt(folderFd, [&](std::string_view name, EntryKind kind) {
    if (kind == EntryKind::File && IsWriteLeftoverName(name)) names.emplace_back(name);
    return true;
  });
  bool settled = true;
  bool removed = false;
  for (const std::string& name : names) {
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    // Only our own files: another user's file of that name is not of our saves. A lock we cannot
    // take: a living process writes it.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_ctim.tv_sec >= since &&
        Lock(fd, F_RDLCK, false)) {
      if (IsJournalName(name)) {
        settled = SettleJournal(folder, folderFd, name, fd, out) && settled;
      } else {
        ::unlinkat(folderFd, name.c_str(), 0);
      }
      removed = true;
    }
    ::close(fd);
  }
  if (removed) SyncFolderFd(folderFd);
  ::close(folderFd);
  return settled;
}

}  // namespace

bool IsWriteLeftoverName(std::string_view name) {
  if (name.size() < 1 + kTemporaryMark.size() + 6 || name[0] != '.') return false;
  if (!IsUniquePart(name.substr(name.size() - 6))) return false;
  const std::string_view head = name.substr(0, name.size() - 6);
  return head.ends_with(kTemporaryMark) || head.ends_with(kJournalMark);
}

std::string WriteListFolder() { return StateFolder() + "/writes"; }

int CreateLeftoverFile(const std::string& folder, const std::string& name, LeftoverKind kind, std::string& path) {
  WriteList::Instance().Note(folder, kind == LeftoverKind::Journal);
  const std::string base = (folder == "/" ? "/" : folder + "/") + "." + name.substr(0, kNameKept) +
                           std::string(kind == LeftoverKind::Journal ? kJournalMark : kTemporaryMark) + "XXXXXX";
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = base;
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // A file system without locks: the save goes on; a recovery never removes what it cannot lock.
    if (!Lock(fd, F_WRLCK, true)) return fd;
    // A recovery that found the file before it was locked may have removed it: then another.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_nlink > 0) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

size_t JournalHeaderSize(const std::string& target) { return 8 + 5 * 8 + target.size(); }

std::string EncodeJournalHeader(const JournalHeader& header) {
  std::string out(kJournalMagic);
  AppendU64(out, header.device);
  AppendU64(out, header.inode);
  AppendU64(out, header.oldSize);
  AppendU64(out, header.newSize);
  AppendU64(out, header.target.size());
  out += header.target;
  return out;
}

std::string RecoveredWrite::Message() const {
  if (outcome == Outcome::PutBack)
    return UiText(QM_TRANSLATE_NOOP("QmText", "書き込みの途中で終わったファイルを元に戻しました：")) + "\n" + path;
  return UiText(QM_TRANSLATE_NOOP("QmText", "書き込みの途中で終わったファイルはその後変更されています：")) + "\n" + path +
         "\n" + UiText(QM_TRANSLATE_NOOP("QmText", "元の内容は次のファイルに残っています：")) + "\n" + copy;
}

std::vector<RecoveredWrite> RecoverInterruptedWrites() {
  std::vector<RecoveredWrite> out;
  const std::string folder = WriteListFolder();
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return out;
  std::vector<std::string> lists;
  ListDirectoryAt(folderFd, [&](std::string_view name, EntryKind kind) {
    if (kind == EntryKind::File) lists.emplace_back(name);
    return true;
  });
  for (const std::string& name : lists) {
    if (WriteList::Instance().IsOwn(name)) continue;
    const int fd = ::openat(folderFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    std::string content;
    if (Lock(fd, F_WRLCK, false) && ReadAll(fd, content)) {
      bool settled = true;
      for (size_t at = 0; at < content.size();) {
        size_t end = content.find('\0', at);
        if (end == std::string::npos) end = content.size();  // cut off by the kill
        if (end > at) settled = SettleFolder(content.substr(at, end - at), ListStart(name), out) && settled;
        at = end + 1;
      }
      if (settled) ::unlinkat(folderFd, name.c_str(), 0);
    }
    ::close(fd);
  }
  ::close(folderFd);
  return out;
}

}  // namespace qm
