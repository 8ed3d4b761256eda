// Saving a file so that a failure, or a crash in the middle, never loses its old content.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qm {

// A file as it stands: which file it is, its size and its change times.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const struct stat& info);
bool StampOf(const std::string& path, FileStamp& stamp);

// Why a save failed, for the message the user sees.
struct SaveFailure {
  std::string path;      // the file that was to be written
  std::string reason;    // the system's text for what went wrong
  std::string keptCopy;  // where the old content lies when the file itself may be damaged, else ""
  bool changed = false;  // the file was not as the caller expected it any more: left alone
  // "保存できません：", the path and the reason, and where the old content is kept if it is (UTF-8
  // apart from the path bytes).
  std::string Message() const;
};

// Writes the whole content, from the descriptor's current offset; false with errno set.
using ContentWriter = std::function<bool(int fd)>;

// What a save does with a file that has more than one name (hard links).
enum class HardLinkRule {
  WriteInPlace,  // every name sees the new content
  BreakLink,     // this name gets a new file; the other names keep the old content
};
// For every save of the process (a setting of the user's); WriteInPlace unless set.
void SetHardLinkRule(HardLinkRule rule);

// Writes the content into path, following a link to the file it names (the link stays).
// - An existing file that the user may not write is refused, as writing into it would be.
// - A file with more than one name (unless the rule breaks the link), or whose owner a new file
//   could not take, is written in place: first a synced journal ".NAME.quillmarsh-journal-XXXXXX"
//   of its old and new content goes beside it, removed once the new content is complete and
//   synced. If the write fails, the old content is put back; if that fails too, the journal stays
//   and keptCopy names it. A kill in the middle is put right by RecoverInterruptedWrites
//   (platform/write_journal.h) at the next start.
// - Any other file is replaced by a temporary file ".NAME.quillmarsh-XXXXXX" in its folder,
//   written, synced, given the old file's permission bits, owner and group (where allowed),
//   extended attributes and ACLs, and renamed over it. A new file gets the bits a new file gets.
// On failure the file on disk is as it was (or its old content is in keptCopy) and the temporary
// file is gone.
bool ReplaceFileContent(const std::string& path, const ContentWriter& writeContent, SaveFailure* failure);

// ReplaceFileContent for many files at once, with one sync of the file system for all of them
// instead of one per file: Add writes each file's temporary file as ReplaceFileContent does
// (a file that must be written in place is written at once, as there), Commit makes them durable
// and renames each over its file. What was added and not committed is discarded, the files
// untouched. A crash at any moment leaves each file wholly old or wholly new.
class FileSaveBatch {
 public:
  FileSaveBatch();
  ~FileSaveBatch();
  FileSaveBatch(const FileSaveBatch&) = delete;
  FileSaveBatch& operator=(const FileSaveBatch&) = delete;

  enum class AddResult { Staged, Written, Failed };
  // With expected, the file must still be as it stamps when it is written: it is looked at right
  // before its rename (or its write in place), and one that differs fails with changed set.
  AddResult Add(const std::string& path, const ContentWriter& writeContent, SaveFailure* failure,
                const FileStamp* expected = nullptr);
  size_t size() const;
  // onResult gets each staged file by the order of its Add among the staged ones, with the
  // failure or null once it is in place.
  void Commit(const std::function<void(size_t index, const SaveFailure* failure)>& onResult);

 private:
  struct Entry;
  std::vector<Entry> entries_;
};

// Syncs each file system of the entries (each with its `device` and an open `fd` on it) once;
// gives the devices whose sync failed, whose files the caller then syncs one by one.
template <class Entries>
std::vector<dev_t> SyncEachFileSystem(const Entries& entries) {
  std::vector<dev_t> synced, failed;
  for (const auto& entry : entries) {
    if (std::find(synced.begin(), synced.end(), entry.device) != synced.end()) continue;
    synced.push_back(entry.device);
    if (::syncfs(entry.fd) != 0) failed.push_back(entry.device);
  }
  return failed;
}

}  // namespace qm
