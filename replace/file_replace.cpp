#include "replace/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "engine/file_scanner.h"
#include "platform/text_util.h"
#include "platform/file_save.h"
#include "platform/file_system.h"
#include "platform/write_journal.h"
#include "replace/replace_undo.h"
#include "platform/ui_text.h"

namespace qm {

namespace {

// Staged files wait for their common sync in groups of this many (or bytes).
constexpr size_t kBatchFiles = 256;
constexpr size_t kBatchBytes = 64u << 20;

constexpr const char* kChangedSinceSearch = QM_TRANSLATE_NOOP("QmText", "検索の後で変更されています");
constexpr const char* kReadOnly = QM_TRANSLATE_NOOP("QmText", "読み取り専用です");
constexpr const char* kNotAFile = QM_TRANSLATE_NOOP("QmText", "通常のファイルではありません");
constexpr const char* kReplacedAlready = QM_TRANSLATE_NOOP("QmText", "ほかの名前で置換済みです");

bool After(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ReadAll(int fd, size_t sizeHint, std::string& out) {
  out.clear();
  out.reserve(sizeHint + 1);
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(chunk, static_cast<size_t>(n));
  }
}

// The originals of a batch beside their files: each written into a temporary file, all made
// durable with one sync, then named NAME.bak (or NAME.bak.N with the first free N) by a hard link,
// which never takes the place of a file already there. A kill leaves a whole backup or none.
class BackupBatch {
 public:
  ~BackupBatch() {
    for (const Entry& entry : entries_) Discard(entry);
  }

  // False with the reason when the temporary file cannot be written.
  bool Stage(size_t key, const std::string& fsPath, const std::string& content, const struct stat& info,
             std::string& reason) {
    const size_t slash = fsPath.rfind('/');
    Entry entry{key, fsPath, std::string(), -1, 0};
    entry.fd = CreateLeftoverFile(slash == std::string::npos ? std::string(".") : fsPath.substr(0, slash == 0 ? 1 : slash),
                                  fsPath.substr(slash + 1), LeftoverKind::Temporary, entry.temp);
    if (entry.fd < 0) {
      reason = UiText(kNoBackup) + SystemErrorText(errno);
      return false;
    }
    const timespec times[2] = {info.st_atim, info.st_mtim};
    // The backup belongs to the file's owner where we may give it (before the bits, which a
    // change of owner may clear).
    if (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) (void)!::fchown(entry.fd, info.st_uid, info.st_gid);
    // Under a group that is not the file's, the group's bits would let others read it.
    mode_t mode = info.st_mode & 07777;
    if (struct stat made {}; ::fstat(entry.fd, &made) != 0 || made.st_gid != info.st_gid) mode &= ~static_cast<mode_t>(02070);
    if (!WriteAll(entry.fd, content) || ::fchmod(entry.fd, mode) != 0 ||
        ::futimens(entry.fd, times) != 0) {
      reason = UiText(kNoBackup) + SystemErrorText(errno);
      Discard(entry);
      return false;
    }
    entry.device = info.st_dev;
    entries_.push_back(std::move(entry));
    return true;
  }

  // Each staged backup's key with its path, or with an empty path and the reason it failed.
  void Finish(const std::function<void(size_t key, const std::string& backup, const std::string& reason)>& onResult) {
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();
    const std::vector<dev_t> failedDevices = SyncEachFileSystem(entries);
    for (Entry& entry : entries) {
      std::string reason;
      std::string name;
      const bool syncAlone = std::find(failedDevices.begin(), failedDevices.end(), entry.device) != failedDevices.end();
      if (syncAlone && ::fsync(entry.fd) != 0) {
        reason = UiText(kNoBackup) + SystemErrorText(errno);
      } else {
        for (int n = 0; n < 10000 && name.empty(); ++n) {
          std::string candidate = entry.fsPath + ".bak";
          if (n > 0) candidate.append(".").append(std::to_string(n));
          if (::link(entry.temp.c_str(), candidate.c_str()) == 0) {
            name = std::move(candidate);
          } else if (errno != EEXIST) {
            reason = UiText(kNoBackup) + SystemErrorText(errno);
            break;
          }
        }
        if (name.empty() && reason.empty()) reason = UiText(kNoBackup) + "NAME.bak.N";
      }
      Discard(entry);
      onResult(entry.key, name, reason);
    }
  }

 private:
  static constexpr const char* kNoBackup = QM_TRANSLATE_NOOP("QmText", "バックアップを作れません：");
  struct Entry {
    size_t key;
    std::string fsPath, temp;
    int fd;
    dev_t device;
  };
  static void Discard(const Entry& entry) {
    ::close(entry.fd);
    ::unlink(entry.temp.c_str());
  }
  std::vector<Entry> entries_;
};

// One file read, checked and its new content worked out.
struct Prepared {
  std::string original, replaced;
  int32_t changedLines = 0;
  std::vector<LineChange> changes;  // filled when the caller asked for them
  struct stat info {};
  FileStamp read;  // the file as it was while it was read: it must be so when it is written
};

class Preparer {
 public:
  Preparer(const SearchCondition& condition, const Replacement& replacement, const ReplaceOptions& options)
      : condition_(condition), options_(options), scanner_(condition, SearchHooks{}), replacer_(condition, replacement) {}

  // Fills report's outcome and reason; on Replaced, prepared holds the contents.
  void Prepare(const ReplaceTarget& target, Prepared& prepared, FileReplaceReport& report) {
    auto leave = [&report](ReplaceOutcome outcome, std::string reason) {
      report.outcome = outcome;
      report.reason = std::move(reason);
    };
    const int fd = ::open(target.fsPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return leave(ReplaceOutcome::Failed, UiText(QM_TRANSLATE_NOOP("QmText", "開けません：")) + SystemErrorText(errno));
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &prepared.info) != 0) return leave(ReplaceOutcome::Failed, SystemErrorText(errno));
    if (!S_ISREG(prepared.info.st_mode)) return leave(ReplaceOutcome::Skipped, UiText(kNotAFile));
    // A file reached again under another name (a hard link, a link, a folder given twice) has
    // had its replacement already.
    if (replaced_.count(IdentityOf(prepared.info)) != 0) return leave(ReplaceOutcome::Unchanged, UiText(kReplacedAlready));
    // No write bit at all counts as read-only even for a user whom the system would let write.
    if ((prepared.info.st_mode & 0222) == 0 || ::access(target.fsPath.c_str(), W_OK) != 0) {
      return leave(ReplaceOutcome::Skipped, UiText(kReadOnly));
    }
    if (After(prepared.info.st_ctim, options_.searchStart)) return leave(ReplaceOutcome::Skipped, UiText(kChangedSinceSearch));
    if (!ReadAll(fd, static_cast<size_t>(prepared.info.st_size), prepared.original)) {
      return leave(ReplaceOutcome::Failed, UiText(QM_TRANSLATE_NOOP("QmText", "読めません：")) + SystemErrorText(errno));
    }
    // A write while it was read: what was read may be neither the old nor the new content.
    prepared.read = StampOf(prepared.info);
    struct stat after {};
    if (::fstat(fd, &after) != 0 || StampOf(after) != prepared.read || prepared.original.size() != prepared.read.size)
      return leave(ReplaceOutcome::Skipped, UiText(kChangedSinceSearch));
    // The lines that hit now must be the ones the search found.
    found_.clear();
    scanner_.ScanLines(prepared.original, 0, found_);
    if (found_.size() != target.hits.size()) return leave(ReplaceOutcome::Skipped, UiText(kChangedSinceSearch));
    for (size_t i = 0; i < found_.size(); ++i) {
      if (found_[i].line != target.hits[i].line || found_[i].text != target.hits[i].text) {
        return leave(ReplaceOutcome::Skipped, UiText(kChangedSinceSearch));
      }
    }
    Rewrite(prepared);
    if (prepared.changedLines > 0) replaced_.insert(IdentityOf(prepared.info));
    report.lines = prepared.changedLines;
    leave(prepared.changedLines == 0 ? ReplaceOutcome::Unchanged : ReplaceOutcome::Replaced, std::string());
  }

 private:
  void Rewrite(Prepared& p) {
    const std::string_view text = p.original;
    p.replaced.clear();
    p.replaced.reserve(text.size() + text.size() / 8);
    p.changes.clear();
    p.changedLines = 0;
    size_t copied = 0, lineStart = 0;
    int32_t lineIndex = 0;
    for (const auto& hit : found_) {
      while (lineIndex < hit.line) {
        const void* lf = std::memchr(text.data() + lineStart, '\n', text.size() - lineStart);
        if (lf == nullptr) return;  // cannot happen: the scan numbered these lines
        lineStart = static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1;
        ++lineIndex;
      }
      const void* lf = std::memchr(text.data() + lineStart, '\n', text.size() - lineStart);
      const size_t lineEnd = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
      p.replaced.append(text.substr(copied, lineStart - copied));
      const size_t at = p.replaced.size();
      const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
      replacer_.ReplaceLine(line, p.replaced);
      const std::string_view now = std::string_view(p.replaced).substr(at);
      if (now != line) {
        ++p.changedLines;
        if (options_.changes) {  // the lines themselves only for a caller that lists them
          const size_t oldBreak = line.size() - hit.text.size();
          p.changes.push_back({hit.line, std::string(hit.text), std::string(now.substr(0, now.size() - oldBreak))});
        }
      }
      copied = lineEnd;
      lineStart = lineEnd;
      ++lineIndex;
    }
    p.replaced.append(text.substr(copied));
  }

  const SearchCondition& condition_;
  const ReplaceOptions& options_;
  FileScanner scanner_;
  LineReplacer replacer_;
  HitLines found_;  // what ScanLines fills
  std::set<std::pair<uint64_t, uint64_t>> replaced_;  // device and inode, before and after writing

 public:
  static std::pair<uint64_t, uint64_t> IdentityOf(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  }
  // The file written in place of a replaced one is the same file for the rest of the run.
  void Written(const std::string& fsPath) {
    struct stat info {};
    if (::stat(fsPath.c_str(), &info) == 0) replaced_.insert(IdentityOf(info));
  }
};

}  // namespace

std::vector<ReplaceTarget> ReplaceTargets(const SearchResultStore& store, const std::string& baseFolder) {
  return store.read([&baseFolder](const std::vector<FileResult>& entries) {
    std::vector<ReplaceTarget> targets;
    for (const FileResult& entry : entries) {
      if (entry.hits.empty()) continue;
      ReplaceTarget target;
      target.owner = entry.owner;
      target.inside = entry.inner.inside();
      target.path = entry.folder.empty() ? entry.name : JoinPath(entry.folder, entry.name);
      if (!entry.folder.empty()) target.fsPath = JoinPath(ResolveFolder(entry.folder, baseFolder), entry.name);
      // A folder given twice lists its lines twice: each line counts once.
      for (const auto& hit : entry.hits) target.hits.push_back({hit.line, std::string(hit.text)});
      std::stable_sort(target.hits.begin(), target.hits.end(),
                       [](const HitLineText& a, const HitLineText& b) { return a.line < b.line; });
      target.hits.erase(std::unique(target.hits.begin(), target.hits.end()), target.hits.end());
      targets.push_back(std::move(target));
    }
    return targets;
  });
}

int32_t ReplaceReport::filesChanged() const {
  return static_cast<int32_t>(std::count_if(files.begin(), files.end(), [](const FileReplaceReport& f) {
    return f.outcome == ReplaceOutcome::Replaced;
  }));
}

int32_t ReplaceReport::linesChanged() const {
  int32_t lines = 0;
  for (const FileReplaceReport& f : files) {
    if (f.outcome == ReplaceOutcome::Replaced) lines += f.lines;
  }
  return lines;
}

int32_t ReplaceReport::filesLeft() const {
  return static_cast<int32_t>(std::count_if(files.begin(), files.end(), [](const FileReplaceReport& f) {
    return f.outcome == ReplaceOutcome::Skipped || f.outcome == ReplaceOutcome::Failed;
  }));
}

std::string ReplaceReport::SummaryText() const {
  return Format(UiText(QM_TRANSLATE_NOOP("QmText", "置換完了(置換ﾌｧｲﾙ/行数：%d/%d, ｽｷｯﾌﾟ：%d)")).c_str(), filesChanged(), linesChanged(), filesLeft());
}

std::string ReplaceReport::SkippedText() const {
  std::string text;
  for (const FileReplaceReport& f : files) {
    if (f.outcome == ReplaceOutcome::Skipped || f.outcome == ReplaceOutcome::Failed) {
      text += f.path + UiText(QM_TRANSLATE_NOOP("QmText", "：")) + f.reason + "\n";
    }
  }
  return text;
}

timespec SearchStartTime() {
  timespec now{};
  // File times may come from a coarser clock that lags this one: a change right after this
  // moment may carry an earlier stamp, and is then caught by its content alone.
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

ReplaceReport ReplaceInFiles(const std::vector<ReplaceTarget>& targets, const SearchCondition& condition,
                             const Replacement& replacement, const ReplaceOptions& options, ReplaceUndo* undo) {
  ReplaceReport report;
  report.files.reserve(targets.size());
  Preparer preparer(condition, replacement, options);

  // The files of the current batch, read and worked out, waiting to be written together.
  struct Pending {
    size_t report;
    Prepared file;
  };
  std::vector<Pending> pending;
  size_t pendingBytes = 0;
  auto leave = [&report](size_t index, std::string reason, ReplaceOutcome outcome = ReplaceOutcome::Failed) {
    FileReplaceReport& file = report.files[index];
    file.outcome = outcome;
    file.reason = std::move(reason);
    file.lines = 0;
    // A backup of a file that did not change would only be a copy of it.
    if (!file.backup.empty()) ::unlink(file.backup.c_str());
    file.backup.clear();
  };
  auto notWritten = [&](size_t index, const SaveFailure& failure) {
    if (failure.changed) {
      leave(index, UiText(kChangedSinceSearch), ReplaceOutcome::Skipped);
    } else {
      leave(index, UiText(QM_TRANSLATE_NOOP("QmText", "書き込めません：")) + failure.reason);
    }
  };
  auto done = [&](Pending& p) {
    preparer.Written(targets[p.report].fsPath);
    if (undo != nullptr) {
      const FileReplaceReport& file = report.files[p.report];
      undo->Record(file.path, targets[p.report].fsPath, std::move(p.file.original), file.backup);
    }
  };
  auto commit = [&] {
    if (options.backup) {
      // Every original is safe beside its file before any file changes.
      BackupBatch backups;
      for (size_t i = 0; i < pending.size(); ++i) {
        std::string reason;
        const Pending& p = pending[i];
        if (!backups.Stage(i, targets[p.report].fsPath, p.file.original, p.file.info, reason)) leave(p.report, reason);
      }
      backups.Finish([&](size_t i, const std::string& backup, const std::string& reason) {
        if (backup.empty()) {
          leave(pending[i].report, reason);
        } else {
          report.files[pending[i].report].backup = backup;
        }
      });
    }
    FileSaveBatch batch;
    std::vector<size_t> staged;  // pending index of each staged file
    for (size_t i = 0; i < pending.size(); ++i) {
      Pending& p = pending[i];
      if (report.files[p.report].outcome != ReplaceOutcome::Replaced) continue;
      const std::string& content = p.file.replaced;
      SaveFailure failure;
      switch (batch.Add(targets[p.report].fsPath, [&content](int fd) { return WriteAll(fd, content); }, &failure,
                        &p.file.read)) {
        case FileSaveBatch::AddResult::Failed: notWritten(p.report, failure); break;
        case FileSaveBatch::AddResult::Written: done(p); break;
        case FileSaveBatch::AddResult::Staged: staged.push_back(i); break;
      }
    }
    batch.Commit([&](size_t index, const SaveFailure* failure) {
      Pending& p = pending[staged[index]];
      if (failure != nullptr) {
        notWritten(p.report, *failure);
      } else {
        done(p);
      }
    });
    pending.clear();
    pendingBytes = 0;
  };

  for (const ReplaceTarget& target : targets) {
    if (options.progress && !options.progress(target.path)) break;
    report.files.emplace_back().path = target.path;
    FileReplaceReport& file = report.files.back();
    if (target.inside) {
      // Writing would mean packing the archive or the document anew.
      file.outcome = ReplaceOutcome::Skipped;
      file.reason = UiText(QM_TRANSLATE_NOOP("QmText", "書庫の中のファイルや文書の本文は置換しません"));
      continue;
    }
    if (target.fsPath.empty()) {
      file.outcome = ReplaceOutcome::Skipped;
      file.reason = UiText(QM_TRANSLATE_NOOP("QmText", "保存されていないドキュメントです"));
      continue;
    }
    Pending& p = pending.emplace_back();
    p.report = report.files.size() - 1;
    preparer.Prepare(target, p.file, file);
    if (file.outcome == ReplaceOutcome::Replaced && options.changes) options.changes(target, p.file.changes);
    if (file.outcome != ReplaceOutcome::Replaced || !options.write) {
      pending.pop_back();
      continue;
    }
    pendingBytes += p.file.original.size() + p.file.replaced.size();
    if (pending.size() >= kBatchFiles || pendingBytes >= kBatchBytes) commit();
  }
  commit();
  return report;
}

}  // namespace qm
