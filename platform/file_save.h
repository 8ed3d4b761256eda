// Saving a file so that a failure, or a crash in the middle, never loses its old content.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qm {

// Why a save failed, for the message the user sees.
struct SaveFailure {
  std::string path;      // the file that was to be written
  std::string reason;    // the system's text for what went wrong
  std::string keptCopy;  // where the old content lies when the file itself may be damaged, else ""
  // "保存できません：", the path and the reason, and where the old content is kept if it is (UTF-8
  // apart from the path bytes).
  std::string Message() const;
};

// Writes the whole content, from the descriptor's current offset; false with errno set.
using ContentWriter = std::function<bool(int fd)>;

// Writes the content into path, following a link to the file it names (the link stays).
// - An existing file that the user may not write is refused, as writing into it would be.
// - A file with more than one name (hard links), or whose owner a new file could not take, is
//   written in place: first a synced copy of its old content "CREXXXXXX" goes beside it, and it is
//   removed once the new content is complete and synced. If the write fails, the old content is
//   put back; if that fails too, the copy stays and keptCopy names it.
// - Any other file is replaced by a temporary file "CREXXXXXX" in its folder, written, synced,
//   given the old file's permission bits, owner and group (where allowed), extended attributes
//   and ACLs, and renamed over it. A new file gets the bits a new file gets.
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
  AddResult Add(const std::string& path, const ContentWriter& writeContent, SaveFailure* failure);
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
