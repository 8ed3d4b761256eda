#include "platform/profile.h"

#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <signal.h>

#include "platform/file_system.h"
#include "platform/ui_text.h"

namespace qm {

struct Profile::Document {
  Document() {
    ini.SetUnicode(false);  // values are raw bytes of the code page
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetQuotes(false);   // quotes are handled here, so a stored value is exactly the file's text
    ini.SetSpaces(false);   // "key=value", as the platform writes it
  }
  CSimpleIniA ini;
  // Comments after the last key or section, which the parser ties to nothing and would drop.
  std::string tail;

  std::string Save() const {
    std::string text;
    ini.Save(text, true);  // the signature comes back only when the file had one
    if (!tail.empty() && !text.empty() && text.back() != '\n') text += '\n';
    return text + tail;
  }
};

namespace {

bool IsOuterSpace(char c) { return c == ' ' || c == '\t'; }

bool IsQuotePair(std::string_view text) {
  return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
}

// The reading side of the platform's profile: a pair of quotes around the value is taken off.
std::string DecodeText(std::string_view stored) {
  if (IsQuotePair(stored)) return std::string(stored.substr(1, stored.size() - 2));
  return std::string(stored);
}

std::string EncodeText(std::string_view value) {
  // A line break would end the value and start a line of its own: one that the next read takes
  // for a key or a section of its own. The first line that holds anything is kept. A NUL byte ends
  // the text as the file's parser sees it, so it ends it here before the quoting is decided.
  value = value.substr(0, value.find('\0'));
  const size_t first = value.find_first_not_of("\r\n");
  value = first == std::string_view::npos ? std::string_view() : value.substr(first);
  value = value.substr(0, value.find_first_of("\r\n"));
  // The parser drops outer spaces and the read drops a quote pair; quotes of our own keep both.
  if (!value.empty() && (IsOuterSpace(value.front()) || IsOuterSpace(value.back()) || IsQuotePair(value))) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    quoted += value;
    quoted += '"';
    return quoted;
  }
  return std::string(value);
}

enum class ReadOutcome { Read, Missing, Failed };

// Far more than any settings file holds: a larger one is not what it claims to be.
constexpr off_t kLargestSettingsFile = 64 * 1024 * 1024;
// errorCode values of our own, beside errno's.
constexpr int kNotRegularFile = -1;
constexpr int kFileTooLarge = -2;

// Only a regular file is read: a FIFO would block the open for ever and a device such as
// /dev/zero would never end. O_NONBLOCK keeps the open of a FIFO from waiting.
ReadOutcome ReadWholeFile(const std::string& path, std::string& content, int& errorCode) {
  content.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    errorCode = errno;
    return errorCode == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestSettingsFile) {
    errorCode = !S_ISREG(st.st_mode) ? kNotRegularFile : kFileTooLarge;
    ::close(fd);
    return ReadOutcome::Failed;
  }
  content.reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      errorCode = errno;
      ::close(fd);
      return ReadOutcome::Failed;
    }
    if (count == 0) break;
    content.append(buffer, static_cast<size_t>(count));
    if (content.size() > static_cast<size_t>(kLargestSettingsFile)) {  // it grew while we read
      errorCode = kFileTooLarge;
      ::close(fd);
      return ReadOutcome::Failed;
    }
  }
  ::close(fd);
  return ReadOutcome::Read;
}

std::string ErrorText(int errorCode) {
  switch (errorCode) {
    case kNotRegularFile: return "It is not a regular file.";
    case kFileTooLarge: return "It is larger than a settings file can be (64 MB).";
    default: return SystemErrorText(errorCode);
  }
}

bool IsCommentOrBlank(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line[first] == ';' || line[first] == '#';
}

// The comments that end the text, from the first one of them (blank lines before it stay).
std::string CutTrailingComments(std::string& text) {
  size_t cut = text.size();  // start of the trailing run of comments and blank lines
  size_t firstComment = std::string::npos;
  while (cut > 0) {
    size_t lineEnd = cut;
    if (text[lineEnd - 1] == '\n') --lineEnd;
    const size_t lineStart = text.find_last_of('\n', lineEnd == 0 ? 0 : lineEnd - 1);
    const size_t start = lineStart == std::string::npos || lineEnd == 0 ? 0 : lineStart + 1;
    const std::string_view line = std::string_view(text).substr(start, lineEnd - start);
    if (!IsCommentOrBlank(line)) break;
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) firstComment = start;
    if (start == 0) {
      cut = 0;
      break;
    }
    cut = start;
  }
  if (firstComment == std::string::npos) return std::string();
  std::string tail = text.substr(firstComment);
  if (tail.back() != '\n') tail += '\n';
  text.resize(firstComment);
  return tail;
}

void LoadDocument(Profile::Document& document, std::string text) {
  document.tail = IsSettingsText(text) ? CutTrailingComments(text) : std::string();
  CSimpleIniA& ini = document.ini;
  // The parser stops at a NUL byte; as a line break it costs the damaged line alone instead of
  // everything after it.
  for (char& c : text) {
    if (c == '\0') c = '\n';
  }
  // A section header without its "]" would take the next key's name into the section's name, and
  // every save would add a line: the header ends at its line's end instead.
  std::string repaired;
  repaired.reserve(text.size() + 16);
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    repaired.append(text, pos, end - pos);
    std::string_view line = std::string_view(text).substr(pos, end - pos);
    if (pos == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // the parser skips a BOM
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '[' && line.find(']', first) == std::string_view::npos)
      repaired += ']';
    if (end < text.size()) repaired += text[end];
    pos = end + 1;
  }
  ini.LoadData(repaired);
  // A header "[]" with no keys would be saved as blank lines, and those lines read as nothing.
  if (ini.GetSectionSize("") == 0) ini.Delete("", nullptr);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool MakeFolders(const std::string& folder, int& errorCode) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errorCode = ENOTDIR;
    return false;
  }
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent, errorCode)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    errorCode = errno;
    return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t count = ::write(fd, data.data() + done, data.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(count);
  }
  return true;
}

// What a write replaces: the file a linked settings file points at, so the link stays a link.
std::string ReplacedFile(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      std::string target = resolved;
      std::free(resolved);
      return target;
    }
  }
  return path;
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "localhost";
  std::string name = host;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

// Temporaries are ".NAME.HOST.PID.N.tmp": the host and the process tell a stale one, left by a
// write that was killed, from one that a running program is still writing.
std::string TemporaryPrefix(const std::string& name) { return "." + name + "." + HostName() + "."; }

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a temporary's name that follows prefix, or 0 when the name is no temporary.
pid_t TemporaryOwner(std::string_view entry, const std::string& prefix) {
  if (!entry.starts_with(prefix) || !entry.ends_with(".tmp")) return 0;
  std::string_view rest = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);  // PID.N
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos || !IsDigits(rest.substr(0, dot)) || !IsDigits(rest.substr(dot + 1)) || dot > 9)
    return 0;
  return static_cast<pid_t>(std::strtol(std::string(rest.substr(0, dot)).c_str(), nullptr, 10));
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string target = ReplacedFile(path);
  const std::string prefix = TemporaryPrefix(NameOf(target));
  const int folderFd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  std::vector<std::string> stale;
  ListDirectoryAt(folderFd, [&](std::string_view entry, EntryKind kind) {
    const pid_t owner = TemporaryOwner(entry, prefix);
    if (kind == EntryKind::File && owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
      stale.emplace_back(entry);
    return true;
  });
  for (const std::string& name : stale) ::unlinkat(folderFd, name.c_str(), 0);
  ::close(folderFd);
}

// A temporary file beside the target, flushed to disk and renamed over it: the target is at every
// moment either the old file or the new one.
bool ReplaceFileAtomically(const std::string& path, const std::string& data, bool createFolders,
                           int& errorCode) {
  const std::string target = ReplacedFile(path);
  const std::string folder = FolderOf(target);
  if (createFolders && !MakeFolders(folder, errorCode)) return false;

  struct stat targetStat;
  const bool targetExists = ::stat(target.c_str(), &targetStat) == 0;

  static std::atomic<unsigned> counter{0};
  const std::string prefix = (folder == "/" ? "/" : folder + "/") + TemporaryPrefix(NameOf(target));
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = prefix + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    // Created like any new file (the umask applies); an existing target passes on its mode below.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    errorCode = errno;
    return false;
  }
  bool ok = WriteAll(fd, data);
  if (ok && targetExists) {
    // The file keeps its owner and group (root saving a user's settings must not take them
    // over), as far as we may give them, and its permission bits.
    if (targetStat.st_uid != ::geteuid() || targetStat.st_gid != ::getegid())
      (void)!::fchown(fd, targetStat.st_uid, targetStat.st_gid);
    // Under a group that is not the file's, the group's bits would let others read it.
    mode_t mode = targetStat.st_mode & 07777;
    if (struct stat made {}; ::fstat(fd, &made) != 0 || made.st_gid != targetStat.st_gid) mode &= ~static_cast<mode_t>(02070);
    ok = ::fchmod(fd, mode) == 0;
  }
  if (ok) ok = ::fsync(fd) == 0;
  if (!ok) errorCode = errno;
  if (::close(fd) != 0 && ok) {
    errorCode = errno;
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    errorCode = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

std::string NotSettingsText(const std::string& path) {
  return UiText(QM_TRANSLATE_NOOP("QmText", "設定ファイルではないため、このファイルには書き込みません(設定は保存されません)：")) +
         "\n" + path;
}

std::string WriteFailureText(const std::string& path, int errorCode) {
  return "The settings file cannot be saved:\n" + path + "\n" + ErrorText(errorCode);
}

}  // namespace

bool IsSettingsText(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    const char c = line[first];
    if (c == '[' || c == ';' || c == '#' || line.find('=') != std::string_view::npos) continue;
    return false;
  }
  return true;
}

bool ParseProfileInt(std::string_view text, int32_t& out) {
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  if (pos == text.size()) return false;
  int64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > static_cast<int64_t>(UINT32_MAX)) return false;
  }
  if (negative) {
    if (value > -static_cast<int64_t>(INT32_MIN)) return false;
    value = -value;
  }
  out = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

std::string EncodeProfileBinary(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    text += static_cast<char>('A' + (byte & 0x0F));
    text += static_cast<char>('A' + (byte >> 4));
  }
  return text;
}

bool DecodeProfileBinary(std::string_view text, std::vector<uint8_t>& bytes) {
  if (text.size() % 2 != 0) return false;
  std::vector<uint8_t> decoded;
  decoded.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int low = text[i] - 'A';
    const int high = text[i + 1] - 'A';
    if (low < 0 || low > 15 || high < 0 || high > 15) return false;
    decoded.push_back(static_cast<uint8_t>(low | (high << 4)));
  }
  bytes = std::move(decoded);
  return true;
}

Profile::Profile() : document_(std::make_unique<Document>()) {}
Profile::~Profile() = default;

bool Profile::Open(const std::string& path, OpenOptions options, std::string* error) {
  path_ = path;
  options_ = options;
  document_ = std::make_unique<Document>();
  pending_.clear();
  notice_.clear();
  if (options.removeStaleTemporaries) RemoveStaleTemporaries(path);
  std::string content;
  int errorCode = 0;
  switch (ReadWholeFile(path, content, errorCode)) {
    case ReadOutcome::Read:
      if (!IsSettingsText(content)) notice_ = NotSettingsText(path);
      LoadDocument(*document_, std::move(content));
      return true;
    case ReadOutcome::Missing:
      return true;
    case ReadOutcome::Failed:
      break;
  }
  if (error != nullptr) *error = "The settings file cannot be read:\n" + path + "\n" + ErrorText(errorCode);
  return false;
}

void Profile::LoadFromText(std::string_view text) {
  path_.clear();
  document_ = std::make_unique<Document>();
  pending_.clear();
  LoadDocument(*document_, std::string(text));
}

const char* Profile::StoredValue(std::string_view section, std::string_view key) const {
  return document_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
}

bool Profile::HasKey(std::string_view section, std::string_view key) const {
  return StoredValue(section, key) != nullptr;
}

std::string Profile::ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  const char* stored = StoredValue(section, key);
  return stored != nullptr ? DecodeText(stored) : std::string(defaultValue);
}

int32_t Profile::ReadInt(std::string_view section, std::string_view key, int32_t defaultValue) const {
  const char* stored = StoredValue(section, key);
  int32_t value = 0;
  if (stored == nullptr || !ParseProfileInt(DecodeText(stored), value)) return defaultValue;
  return value;
}

std::optional<std::vector<uint8_t>> Profile::ReadBinary(std::string_view section, std::string_view key) const {
  const char* stored = StoredValue(section, key);
  if (stored == nullptr || *stored == '\0') return std::nullopt;
  std::vector<uint8_t> bytes;
  if (!DecodeProfileBinary(DecodeText(stored), bytes)) return std::nullopt;
  return bytes;
}

void Profile::Apply(const Change& change) {
  Apply(*document_, change);
}

void Profile::Apply(Document& document, const Change& change) {
  if (change.value) {
    document.ini.SetValue(change.section.c_str(), change.key.c_str(), change.value->c_str());
  } else {
    document.ini.Delete(change.section.c_str(), change.key.c_str(), true);
  }
}

void Profile::WriteText(std::string_view section, std::string_view key, std::string_view value) {
  pending_.push_back(Change{std::string(section), std::string(key), EncodeText(value)});
  Apply(pending_.back());
}

void Profile::WriteInt(std::string_view section, std::string_view key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  pending_.push_back(Change{std::string(section), std::string(key), std::string(text)});
  Apply(pending_.back());
}

void Profile::WriteBinary(std::string_view section, std::string_view key, std::span<const uint8_t> bytes) {
  pending_.push_back(Change{std::string(section), std::string(key), EncodeProfileBinary(bytes)});
  Apply(pending_.back());
}

void Profile::DeleteKey(std::string_view section, std::string_view key) {
  pending_.push_back(Change{std::string(section), std::string(key), std::nullopt});
  Apply(pending_.back());
}

std::string Profile::Serialize() const { return document_->Save(); }

std::string Profile::TakeNotice() {
  if (notice_.empty() || failureReported_) return std::string();
  failureReported_ = true;
  return notice_;
}

FlushResult Profile::Flush() {
  if (pending_.empty()) return {};
  FlushResult result;
  int errorCode = 0;
  if (!notice_.empty()) {
    // Not ours to write: the writes stay in memory only.
    result.ok = false;
    result.report = TakeNotice();
    return result;
  }
  if (path_.empty()) {
    errorCode = ENOENT;
  } else {
    // Start from the file as it is now, so that keys written by someone else since we read it
    // are kept, and a file we cannot read is never replaced.
    auto fresh = std::make_unique<Document>();
    std::string content;
    const ReadOutcome outcome = ReadWholeFile(path_, content, errorCode);
    if (outcome == ReadOutcome::Read && !IsSettingsText(content)) {
      // Replaced meanwhile by something that is no settings file.
      notice_ = NotSettingsText(path_);
      result.ok = false;
      result.report = TakeNotice();
      return result;
    }
    if (outcome != ReadOutcome::Failed) {
      if (outcome == ReadOutcome::Read) LoadDocument(*fresh, std::move(content));
      for (const Change& change : pending_) Apply(*fresh, change);
      const std::string text = fresh->Save();
      if (ReplaceFileAtomically(path_, text, options_.createFolders, errorCode)) {
        document_ = std::move(fresh);
        pending_.clear();
        return result;
      }
    }
  }
  result.ok = false;
  if (!failureReported_) {
    failureReported_ = true;
    result.report = WriteFailureText(path_, errorCode);
  }
  return result;
}

}  // namespace qm
