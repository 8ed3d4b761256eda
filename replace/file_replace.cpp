#include "replace/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/file_scanner.h"
#include "engine/text_util.h"
#include "platform/file_save.h"
#include "platform/file_system.h"
#include "replace/replace_undo.h"

namespace qm {

namespace {

// Staged files wait for their common sync in groups of this many (or bytes).
constexpr size_t kBatchFiles = 256;
constexpr size_t kBatchBytes = 64u << 20;

constexpr const char* kChangedSinceSearch = "検索の後で変更されています";
constexpr const char* kReadOnly = "読み取り専用です";
constexpr const char* kNotAFile = "通常のファイルではありません";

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

// The original beside the file: NAME.bak, or NAME.bak.N with the first free N, with the file's
// permission bits and times. Synced, so it is there before the file changes.
bool WriteBackup(const std::string& fsPath, const std::string& content, const struct stat& info,
                 std::string& backupPath, std::string& reason) {
  for (int n = 0; n < 10000; ++n) {
    backupPath = fsPath + ".bak";
    if (n > 0) backupPath.append(".").append(std::to_string(n));
    const int fd = ::open(backupPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      reason = "バックアップを作れません：" + SystemErrorText(errno);
      return false;
    }
    bool ok = WriteAll(fd, content);
    if (ok) {
      (void)!::fchmod(fd, info.st_mode & 07777);
      const timespec times[2] = {info.st_atim, info.st_mtim};
      (void)::futimens(fd, times);
      ok = ::fsync(fd) == 0;
    }
    const int error = errno;
    if (::close(fd) != 0 && ok) ok = false;
    if (!ok) {
      ::unlink(backupPath.c_str());
      reason = "バックアップを作れません：" + SystemErrorText(error);
      return false;
    }
    return true;
  }
  reason = "バックアップを作れません";
  return false;
}

// One file read, checked and its new content worked out.
struct Prepared {
  std::string original, replaced;
  std::vector<LineChange> changes;
  struct stat info {};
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
    if (fd < 0) return leave(ReplaceOutcome::Failed, "開けません：" + SystemErrorText(errno));
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &prepared.info) != 0) return leave(ReplaceOutcome::Failed, SystemErrorText(errno));
    if (!S_ISREG(prepared.info.st_mode)) return leave(ReplaceOutcome::Skipped, kNotAFile);
    // Another name of a file already replaced in this run (a hard link) has its new content.
    const FileIdentity identity{static_cast<uint64_t>(prepared.info.st_dev), static_cast<uint64_t>(prepared.info.st_ino)};
    if (std::find(replacedLinks_.begin(), replacedLinks_.end(), identity) != replacedLinks_.end()) {
      return leave(ReplaceOutcome::Unchanged, "ほかの名前で置換済みです");
    }
    if (prepared.info.st_nlink > 1) replacedLinks_.push_back(identity);
    // No write bit at all counts as read-only even for a user whom the system would let write.
    if ((prepared.info.st_mode & 0222) == 0 || ::access(target.fsPath.c_str(), W_OK) != 0) {
      return leave(ReplaceOutcome::Skipped, kReadOnly);
    }
    if (After(prepared.info.st_ctim, options_.searchStart)) return leave(ReplaceOutcome::Skipped, kChangedSinceSearch);
    if (!ReadAll(fd, static_cast<size_t>(prepared.info.st_size), prepared.original)) {
      return leave(ReplaceOutcome::Failed, "読めません：" + SystemErrorText(errno));
    }
    // The lines that hit now must be the ones the search found.
    found_.clear();
    scanner_.ScanLines(prepared.original, 0, found_);
    if (found_.size() != target.hits.size()) return leave(ReplaceOutcome::Skipped, kChangedSinceSearch);
    for (size_t i = 0; i < found_.size(); ++i) {
      if (found_[i].line != target.hits[i].line || found_[i].text != target.hits[i].text) {
        return leave(ReplaceOutcome::Skipped, kChangedSinceSearch);
      }
    }
    Rewrite(prepared);
    report.lines = static_cast<int32_t>(prepared.changes.size());
    leave(prepared.changes.empty() ? ReplaceOutcome::Unchanged : ReplaceOutcome::Replaced, std::string());
  }

 private:
  void Rewrite(Prepared& p) {
    const std::string_view text = p.original;
    p.replaced.clear();
    p.replaced.reserve(text.size() + text.size() / 8);
    p.changes.clear();
    size_t copied = 0, lineStart = 0;
    int32_t lineIndex = 0;
    for (const LineHit& hit : found_) {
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
        const size_t oldBreak = line.size() - hit.text.size();
        p.changes.push_back({hit.line, hit.text, std::string(now.substr(0, now.size() - oldBreak))});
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
  std::vector<LineHit> found_;
  std::vector<FileIdentity> replacedLinks_;
};

}  // namespace

std::vector<ReplaceTarget> ReplaceTargets(const SearchResultStore& store, const std::string& baseFolder) {
  return store.read([&baseFolder](const std::vector<FileResult>& entries) {
    std::vector<ReplaceTarget> targets;
    for (const FileResult& entry : entries) {
      if (entry.hits.empty()) continue;
      ReplaceTarget target;
      target.owner = entry.owner;
      target.path = entry.folder.empty() ? entry.name : JoinPath(entry.folder, entry.name);
      if (!entry.folder.empty()) target.fsPath = JoinPath(ResolveFolder(entry.folder, baseFolder), entry.name);
      // A folder given twice lists its lines twice: each line counts once.
      for (const LineHit& hit : entry.hits) target.hits.push_back({hit.line, hit.text});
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
  return Format("置換完了(置換ﾌｧｲﾙ/行数：%d/%d, ｽｷｯﾌﾟ：%d)", filesChanged(), linesChanged(), filesLeft());
}

std::string ReplaceReport::SkippedText() const {
  std::string text;
  for (const FileReplaceReport& f : files) {
    if (f.outcome == ReplaceOutcome::Skipped || f.outcome == ReplaceOutcome::Failed) {
      text += f.path + "：" + f.reason + "\n";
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

  // The staged files of the current batch: their report and the content to keep for undo.
  struct Pending {
    size_t report;
    std::string original;
  };
  FileSaveBatch batch;
  std::vector<Pending> pending;
  size_t pendingBytes = 0;
  auto done = [&](size_t reportIndex, std::string original) {
    FileReplaceReport& file = report.files[reportIndex];
    if (undo != nullptr) undo->Record(file.path, targets[reportIndex].fsPath, std::move(original));
  };
  auto commit = [&] {
    batch.Commit([&](size_t index, const SaveFailure* failure) {
      Pending& p = pending[index];
      if (failure != nullptr) {
        report.files[p.report].outcome = ReplaceOutcome::Failed;
        report.files[p.report].reason = "書き込めません：" + failure->reason;
        report.files[p.report].lines = 0;
        return;
      }
      done(p.report, std::move(p.original));
    });
    pending.clear();
    pendingBytes = 0;
  };

  Prepared prepared;
  for (const ReplaceTarget& target : targets) {
    if (options.progress && !options.progress(target.path)) break;
    report.files.emplace_back().path = target.path;
    FileReplaceReport& file = report.files.back();
    if (target.fsPath.empty()) {
      file.outcome = ReplaceOutcome::Skipped;
      file.reason = "保存されていないドキュメントです";
      continue;
    }
    preparer.Prepare(target, prepared, file);
    if (file.outcome != ReplaceOutcome::Replaced) continue;
    if (options.changes) options.changes(target, prepared.changes);
    if (!options.write) continue;
    if (options.backup && !WriteBackup(target.fsPath, prepared.original, prepared.info, file.backup, file.reason)) {
      file.outcome = ReplaceOutcome::Failed;
      file.lines = 0;
      continue;
    }
    const std::string& content = prepared.replaced;
    SaveFailure failure;
    const auto added = batch.Add(target.fsPath, [&content](int fd) { return WriteAll(fd, content); }, &failure);
    const size_t reportIndex = report.files.size() - 1;
    if (added == FileSaveBatch::AddResult::Failed) {
      file.outcome = ReplaceOutcome::Failed;
      file.reason = "書き込めません：" + failure.reason;
      file.lines = 0;
    } else if (added == FileSaveBatch::AddResult::Written) {
      done(reportIndex, std::move(prepared.original));
    } else {
      pendingBytes += prepared.original.size();
      pending.push_back({reportIndex, std::move(prepared.original)});
      if (pending.size() >= kBatchFiles || pendingBytes >= kBatchBytes) commit();
    }
  }
  commit();
  return report;
}

}  // namespace qm
