// The files a save leaves beside the file it writes, and how a later start finds and settles what
// a killed process left of them.
//
// Every such file is named ".NAME.quillmarsh-XXXXXX" (a temporary: the new content, renamed over
// NAME when complete) or ".NAME.quillmarsh-journal-XXXXXX" (a journal: the old and the new content
// of a file written in place). Its process holds a lock on it as long as it lives, so a file of
// that name without a lock was left by a process that is gone. Each process notes the folders it
// creates them in, in a list of its own under $XDG_STATE_HOME/quillmarsh/writes (default
// ~/.local/state), locked the same way; RecoverInterruptedWrites visits the folders of every list
// whose process is gone.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// True for the names above: the search leaves such files out.
bool IsWriteLeftoverName(std::string_view name);

enum class LeftoverKind { Temporary, Journal };

// Creates a leftover-named file for the file `name` in `folder` (mode 0600), locked for this
// process, its folder noted for a later recovery (synced to disk for a journal). -1 with errno set.
int CreateLeftoverFile(const std::string& folder, const std::string& name, LeftoverKind kind, std::string& path);

// Journal content: a header, then the file's old content, then its new one.
struct JournalHeader {
  uint64_t device = 0, inode = 0, oldSize = 0, newSize = 0;
  std::string target;  // the file's absolute path
};
size_t JournalHeaderSize(const std::string& target);
std::string EncodeJournalHeader(const JournalHeader& header);
// False for bytes that are no complete journal (a write killed before its journal was whole).
bool DecodeJournal(std::string_view bytes, JournalHeader& header, std::string_view& oldContent,
                   std::string_view& newContent);
// Whether now is what a write in place from the start leaves when it is cut short: the new
// content up to some offset, the old after it.
bool IsHalfWritten(std::string_view now, std::string_view oldContent, std::string_view newContent);

// Writes content into a new file NAME.quillmarsh-old (or NAME.quillmarsh-old.N) beside target,
// for the user to look at; its path, or "" when it could not be written.
std::string KeepOldContent(const std::string& target, std::string_view content);

// What recovery did about one file, for the user.
struct RecoveredWrite {
  enum class Outcome {
    PutBack,  // the file was half written: its old content is back
    KeptCopy, // the file changed since: left as it is, its old content in `copy`
  };
  Outcome outcome = Outcome::PutBack;
  std::string path;
  std::string copy;
  std::string Message() const;
};

// Settles what processes that are gone left in the folders they noted: a half-written file gets
// its old content back, a leftover temporary is removed, a journal of a write that completed or
// never began is removed. Tells what the user should know. Cheap when nothing is left.
std::vector<RecoveredWrite> RecoverInterruptedWrites();

// The folder of this process's list and those of the others (tests point it elsewhere through
// XDG_STATE_HOME before the first save).
std::string WriteListFolder();

}  // namespace qm
