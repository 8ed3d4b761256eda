// The folder walk of a search: lists and sorts folders depth-first and yields, in walk order,
// the files to examine and the folders that are done. It reads no file; whoever receives the
// items may examine them on other threads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  explicit FolderHandle(int fd) : fd_(fd) {}
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

struct WorkItem {
  enum class Kind { File, FolderDone };
  Kind kind = Kind::File;
  std::shared_ptr<const WalkedFolder> folder;
  std::shared_ptr<const FolderHandle> handle;  // File only; may be dropped once the file is open
  std::string name;                            // File only
};

class FolderWalk {
 public:
  // yield receives every item in walk order; returning false ends the walk.
  using Yield = std::function<bool(WorkItem&&)>;
  FolderWalk(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control,
             std::string baseFolder);

  void WalkFolderList(const std::string& folderList, const std::string& maskText, const Yield& yield);

 private:
  // False once the receiver ended the walk.
  bool WalkFolder(const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                  const Yield& yield);
  // Sorted sub-folders (when wanted) and files that pass the masks, from one reading; false when
  // the folder cannot be listed.
  bool ListEntries(int fd, const std::string& folder, const std::string& maskText, std::vector<std::string>* folders,
                   std::vector<std::string>& files);

  const SearchCondition& condition_;
  SearchHooks hooks_;
  SearchControl& control_;
  std::string baseFolder_;
  std::vector<FileIdentity> walkPath_;  // folders on the current path, against link cycles
};

}  // namespace qm
