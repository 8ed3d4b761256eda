// The folder walk of a search: lists and sorts folders depth-first and yields, in walk order,
// the files to examine and the folders that are done. It reads no file; whoever receives the
// items may examine them on other threads.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/git_ignore.h"
#include "engine/search_condition.h"
#include "engine/search_control.h"
#include "engine/search_job.h"
#include "platform/file_system.h"

namespace qm {

// A folder as the walk reached it: the text results show and the text the file system takes.
struct WalkedFolder {
  std::string folder;
  std::string fsFolder;
};

// The open folder, to open its files by name; closed with the last item that holds it.
class FolderHandle {
 public:
  explicit FolderHandle(int fd);
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

struct WorkItem {
  // FolderSkipped: a folder of the folder list that could not be entered; FolderUnreadable: one
  // below it that could not be listed.
  // DanglingLink: a link to nothing where a file could be (folder and name tell it).
  enum class Kind { File, FolderDone, FolderSkipped, FolderUnreadable, DanglingLink };
  Kind kind = Kind::File;
  std::shared_ptr<const WalkedFolder> folder;
  std::shared_ptr<const FolderHandle> handle;  // File only; may be dropped once the file is open
  std::string name;                            // File and DanglingLink only
  std::shared_ptr<const SkippedFolder> skipped;  // FolderSkipped and FolderUnreadable only
};

// The folders above one, by identity, against link cycles.
struct FolderChain {
  FileIdentity identity;
  std::shared_ptr<const FolderChain> parent;
  bool Holds(const FileIdentity& other) const;
};

// One folder opened and listed.
struct FolderListing {
  std::shared_ptr<const FolderHandle> handle;
  FileIdentity identity;
  std::vector<std::string> subFolders;  // sorted; only when sub-folders are searched
  std::vector<std::string> files;       // sorted; those that pass the masks
  std::vector<FileIdentity> fileIds;    // of each file, in the same order
  std::vector<std::string> dangling;    // sorted; links to nothing whose names pass the masks
  bool stopped = false;                 // a stop came during the listing: the lists are partial
  bool subFoldersAhead = false;         // its sub-folders were handed to the lister's Ahead already
  int error = 0;                        // errno when the folder could not be opened or listed
};

// Sorts the names of a listing into the very order SortNames gives, faster; alongside (if given)
// is put into the same order.
void SortFolderNames(std::vector<std::string>& names, std::vector<FileIdentity>* alongside = nullptr);

// What a listing leaves out besides the masks and the exclusions of the condition.
struct ListingRules {
  const FileIdentity* leaveOut = nullptr;  // a file that is not listed
  GitIgnoreRules* gitIgnore = nullptr;     // what git ignores (null unless the condition asks)
  // The real paths of the folders of the list, each ending in "/": a linked folder that leads into
  // one of them is not entered, since the walk reaches what it holds there.
  std::vector<std::string> roots;
};

// The real paths of folders as ListingRules::roots wants them (those that cannot be resolved
// are left out). base: as SearchJob::baseFolder.
std::vector<std::string> RealFolderRoots(const std::vector<std::string>& folders, const std::string& base);
// The folders of the job's list, one text each.
std::vector<std::string> JobFolders(const SearchJob& job, const SearchCondition& condition);

// Opens and lists one folder; false when it cannot be opened or listed.
bool ListFolderOnce(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control,
                    const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                    FolderListing& listing, const ListingRules& rules = {});

// File identities seen, for a walk that meets each file once: 8 bytes a slot, since a tree is
// mostly on one device.
class IdentitySet {
 public:
  // False when identity was in the set already.
  bool Insert(const FileIdentity& identity);

 private:
  struct Inodes {
    uint64_t device = 0;
    std::vector<uint64_t> table;  // 0 marks a free slot
    size_t used = 0;
    bool holdsZero = false;
    bool Insert(uint64_t inode);
  };
  std::vector<Inodes> devices_;
  size_t last_ = 0;  // the device met last
};

// Where the walk gets its listings from; a pool of threads may list folders ahead of the walk.
class FolderLister {
 public:
  virtual ~FolderLister() = default;
  // The listing of the folder the walk enters; false when it cannot be listed.
  virtual bool Take(const std::string& folder, const std::string& fsFolder, FolderListing& listing) = 0;
  // The sub-folders the walk will enter, in order, below the folder at the end of chain; false
  // when not all of them could be taken.
  virtual bool Ahead(const std::string& folder, const std::string& fsFolder, const std::vector<std::string>& names,
                     const std::shared_ptr<const FolderChain>& chain) = 0;
};

class FolderWalk {
 public:
  // yield receives every item in walk order; returning false ends the walk.
  using Yield = std::function<bool(WorkItem&&)>;
  // lister: null lists each folder on the walking thread.
  FolderWalk(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control,
             std::string baseFolder, FolderLister* lister = nullptr);

  void WalkFolderList(const std::string& folderList, const std::string& maskText, const Yield& yield);
  // The same with the folders given one by one (a ";" in one is part of its name).
  void WalkFolders(const std::vector<std::string>& folders, const std::string& maskText, const Yield& yield);
  // The job's folders: its own list when it has one, else the condition's.
  void WalkJobFolders(const SearchJob& job, const Yield& yield);
  // A file the walk does not list (the job's left-out file).
  void LeaveOut(std::optional<FileIdentity> file) { leaveOut_ = file; }

 private:
  // False once the receiver ended the walk. A folder of the list itself (listed) that cannot be
  // entered is yielded as skipped.
  bool WalkFolder(const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                  const Yield& yield, bool listed = false);

  const SearchCondition& condition_;
  SearchHooks hooks_;
  SearchControl& control_;
  std::string baseFolder_;
  FolderLister* lister_;
  std::unique_ptr<GitIgnoreRules> gitIgnore_;  // while the condition asks for git's rules
  std::shared_ptr<const FolderChain> chain_;  // the folders on the current path
  std::optional<FileIdentity> leaveOut_;
  ListingRules rules_;  // when the walk lists folders itself
  // Each folder and file once per search, however often links or the list lead to it.
  IdentitySet enteredFolders_;
  IdentitySet walkedFiles_;
};

}  // namespace qm
