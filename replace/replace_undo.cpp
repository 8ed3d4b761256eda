/*
 * Keeps the old content of replaced files and writes it back on request. Record runs once a file
 * has been written and stamps it as it then stands; Undo compares that stamp with the file's
 * present one and restores the content only when the two agree. The content comes from memory or
 * from a backup that carries a stamp of its own. Restored files go through a save batch, whose
 * late failures are entered in the report at commit.
 */
#include "replace/replace_undo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text_util.h"
#include "platform/file_save.h"
#include "platform/file_system.h"
#include "platform/ui_text.h"

namespace qm {

// Follows symbolic links, so the stamp describes the file itself. On failure stamp keeps its
// former value.
bool StampOf(const std::string& path, FileStamp& stamp) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  stamp = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<uint64_t>(info.st_size),
           info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
  return true;
}

// Must run after the new content is in place, since the stamp taken here is what Undo later
// expects to find.
void ReplaceUndo::Record(std::string path, std::string fsPath, std::string original, const std::string& backup) {
  File file;
  file.path = std::move(path);
  file.fsPath = std::move(fsPath);
  if (!StampOf(file.fsPath, file.after)) return;  // gone already: nothing could be put back
  // A backup that cannot be stamped is not relied on: the content then stays in memory.
  if (!backup.empty() && StampOf(backup, file.backupStamp)) {
    file.backup = backup;
  } else {
    file.original = std::move(original);
  }
  files_.push_back(std::move(file));
}

namespace {

// On a read error out may hold part of the file, so the caller must not use it after false.
bool ReadWhole(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char chunk[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

// The records are moved out first, so a second call returns an empty report.
ReplaceReport ReplaceUndo::Undo() {
  ReplaceReport report;
  std::vector<File> files = std::move(files_);
  files_.clear();
  FileSaveBatch batch;
  std::vector<size_t> staged;  // report index of each staged file
  auto commit = [&] {
    batch.Commit([&](size_t index, const SaveFailure* failure) {
      if (failure == nullptr) return;
      // Overrides the Replaced set when the file was added to the batch.
      report.files[staged[index]].outcome = ReplaceOutcome::Failed;
      report.files[staged[index]].reason = UiText(QM_TRANSLATE_NOOP("QmText", "書き込めません：")) + failure->reason;
    });
    staged.clear();
  };
  report.files.reserve(files.size());
  for (File& file : files) {
    report.files.emplace_back().path = file.path;
    FileReplaceReport& entry = report.files.back();
    FileStamp now;
    if (!StampOf(file.fsPath, now) || now != file.after) {
      entry.outcome = ReplaceOutcome::Skipped;
      entry.reason = UiText(QM_TRANSLATE_NOOP("QmText", "置換の後で変更されています"));
      continue;
    }
    if (!file.backup.empty()) {
      FileStamp backupNow;
      // The stamp is compared before reading, and the content lands in file.original, so both
      // kinds of record are written alike below.
      if (!StampOf(file.backup, backupNow) || backupNow != file.backupStamp || !ReadWhole(file.backup, file.original)) {
        entry.outcome = ReplaceOutcome::Skipped;
        entry.reason = Format(UiText(QM_TRANSLATE_NOOP("QmText", "バックアップ %s が変更されています")).c_str(), file.backup.c_str());
        continue;
      }
    }
    entry.outcome = ReplaceOutcome::Replaced;
    const std::string& content = file.original;
    SaveFailure failure;
    const auto added = batch.Add(
        file.fsPath,
        [&content](int fd) {
          for (std::string_view rest = content; !rest.empty();) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            rest.remove_prefix(static_cast<size_t>(n));
          }
          return true;
        },
        &failure);
    std::string().swap(file.original);  // written out already
    // A result of Written needs no branch: the outcome set above stands.
    if (added == FileSaveBatch::AddResult::Failed) {
      entry.outcome = ReplaceOutcome::Failed;
      entry.reason = UiText(QM_TRANSLATE_NOOP("QmText", "書き込めません：")) + failure.reason;
    } else if (added == FileSaveBatch::AddResult::Staged) {
      // If the first file is skipped and the second staged, batch index 0 maps to report index 1.
      staged.push_back(report.files.size() - 1);
      if (staged.size() >= 256) commit();  // each staged file holds a descriptor open
    }
  }
  // With 600 staged files, the loop commits at 256 and 512, and this call takes the last 88.
  commit();
  return report;
}

// Files that Record dropped appear in neither number.
std::string ReplaceUndo::SummaryText(const ReplaceReport& report) {
  return Format(UiText(QM_TRANSLATE_NOOP("QmText", "元に戻しました(ﾌｧｲﾙ数：%d, 戻せなかったﾌｧｲﾙ数：%d)")).c_str(), report.filesChanged(), report.filesLeft());
}

}  // namespace qm
