// Files and folders as the search sees them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_time.h"

namespace qm {

enum class EntryKind {
  Folder,   // a folder, or a link to one
  File,     // a regular file, or a link to one
  Special,  // FIFO, socket, device, broken link: never opened
};

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileInfo {
  EntryKind kind = EntryKind::Special;
  uint64_t size = 0;
  FileTime lastWrite = 0;   // local
  FileTime lastAccess = 0;  // local
  FileTime creation = 0;    // local birth time, or the last write where none is recorded
  FileIdentity identity;
};

// Follows links. False when the path cannot be examined.
bool GetFileInfo(const std::string& path, FileInfo& info);
// The same for an entry of an open folder, so that no path length limits it; with AT_FDCWD,
// name is a path.
bool GetFileInfoAt(int folderFd, const char* name, FileInfo& info);

// Calls onEntry for every entry of the folder except "." and "..", in the order the file system
// gives; onEntry returns false to end the listing. False when the folder cannot be listed.
bool ListDirectory(const std::string& folder,
                   const std::function<bool(std::string_view name, EntryKind kind)>& onEntry);
// open(2) of a path of any length: one longer than the kernel takes is opened folder by folder.
int OpenPath(const std::string& path, int flags);
// Opens a folder for listing and for opening its entries by name (-1 when it cannot be listed:
// missing, not a folder, access denied). The caller closes it.
int OpenFolder(const std::string& path);
bool GetFolderIdentity(int folderFd, FileIdentity& identity);
// Gives the calling thread a descriptor table of its own, so that its opens and closes do not
// contend with other threads' for the process's table. A descriptor it opens afterwards means
// nothing to other threads (and theirs nothing to it). False when the system refuses.
bool UseOwnDescriptorTable();
// Names the calling thread for tools that list threads (top, gdb, perf); at most 15 bytes are kept.
void NameThisThread(const char* name);
// ListDirectory on a folder just opened with OpenFolder (it lists from where the descriptor
// stands); the descriptor stays open. errno tells why it failed.
bool ListDirectoryAt(int folderFd,
                     const std::function<bool(std::string_view name, EntryKind kind)>& onEntry);
// One entry of a listing. A link counts as what it points to; its identity is then its
// target's (looked at), else the listing's inode with device 0 (the folder's).
struct ListedEntry {
  std::string_view name;
  EntryKind kind = EntryKind::Special;
  FileIdentity identity;
  bool link = false;      // a symbolic link
  bool dangling = false;  // a link to nothing (or to a loop of links): kind is Special
};
// The same with what the listing tells of each entry (only links and unknown types are looked at).
bool ListDirectoryAt(int folderFd, const std::function<bool(const ListedEntry& entry)>& onEntry);

// The folder text as the user gave it, made usable for the file system: a leading "~/" (or "~"
// alone) is the home folder; another relative text is taken against base (unchanged when base is
// empty, which means the current directory).
std::string ResolveFolder(const std::string& folder, const std::string& base);

std::string HomeFolder();

// The system's message for an errno value.
std::string SystemErrorText(int errorCode);

}  // namespace qm
