#include "engine/folder_walk.h"

#include <unistd.h>

#include <algorithm>

#include "engine/file_filter.h"
#include "engine/text_util.h"

namespace qm {

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) close(fd_);
}

FolderWalk::FolderWalk(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control,
                       std::string baseFolder)
    : condition_(condition), hooks_(hooks), control_(control), baseFolder_(std::move(baseFolder)) {}

void FolderWalk::WalkFolderList(const std::string& folderList, const std::string& maskText, const Yield& yield) {
  for (const std::string& folder : SplitList(folderList, ';')) {
    if (!control_.Checkpoint()) return;
    if (!WalkFolder(folder, ResolveFolder(folder, baseFolder_), maskText, yield)) return;
  }
}

bool FolderWalk::ListEntries(int fd, const std::string& folder, const std::string& maskText,
                             std::vector<std::string>* folders, std::vector<std::string>& files) {
  const bool everyName = maskText.empty() || maskText == "*.*";
  bool stopped = false;
  const bool listed = ListDirectoryAt(fd, [&](std::string_view name, EntryKind kind) {
    if (!control_.Checkpoint()) {
      stopped = true;
      return false;
    }
    if (kind == EntryKind::Folder) {
      if (folders != nullptr) folders->emplace_back(name);
    } else if (kind == EntryKind::File) {
      std::string entry(name);
      if (everyName || MatchFileName(condition_, hooks_, folder, entry)) files.push_back(std::move(entry));
    }
    return true;
  });
  if (!listed) return false;
  if (stopped) return true;  // what a stopped listing has is never used
  if (folders != nullptr) SortNames(*folders);
  SortNames(files);
  return true;
}

bool FolderWalk::WalkFolder(const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                            const Yield& yield) {
  if (!control_.Checkpoint()) return true;
  // One opening of the folder serves its identity, its listing and the opening of its files.
  const int fd = OpenFolder(fsFolder);
  if (fd < 0) return true;
  auto handle = std::make_shared<const FolderHandle>(fd);
  FileIdentity identity;
  if (!GetFolderIdentity(fd, identity)) return true;
  // A folder already on the path we came down (a link back up) would make the walk endless.
  if (std::find(walkPath_.begin(), walkPath_.end(), identity) != walkPath_.end()) return true;
  walkPath_.push_back(identity);
  struct PopPath {
    std::vector<FileIdentity>& path;
    ~PopPath() { path.pop_back(); }
  } pop{walkPath_};

  std::vector<std::string> subFolders, files;
  if (!ListEntries(fd, folder, maskText, condition_.SubDir ? &subFolders : nullptr, files)) return true;
  auto walked = std::make_shared<const WalkedFolder>(WalkedFolder{folder, fsFolder});
  if (!control_.Checkpoint()) return true;
  for (std::string& name : files) {
    if (!control_.Checkpoint()) return true;
    if (!yield(WorkItem{WorkItem::Kind::File, walked, handle, std::move(name)})) return false;
  }
  handle.reset();  // the items hold it as long as they need it
  if (condition_.SubDir) {
    for (const std::string& name : subFolders) {
      if (!control_.Checkpoint()) return true;
      if (!WalkFolder(JoinPath(folder, name), JoinPath(fsFolder, name), maskText, yield)) return false;
    }
  }
  if (control_.Checkpoint() && !yield(WorkItem{WorkItem::Kind::FolderDone, walked, nullptr, {}})) return false;
  return true;
}

}  // namespace qm
