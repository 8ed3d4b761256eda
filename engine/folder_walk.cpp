#include "engine/folder_walk.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/archive_reader.h"
#include "engine/file_filter.h"
#include "engine/text_util.h"
#include "platform/codepage.h"

namespace qm {

FolderHandle::FolderHandle(int fd) : fd_(fd) {}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) close(fd_);
}

bool FolderChain::Holds(const FileIdentity& other) const {
  for (const FolderChain* link = this; link != nullptr; link = link->parent.get())
    if (link->identity == other) return true;
  return false;
}

void SortFolderNames(std::vector<std::string>& names) {
  // Sorting is much of what listing a folder costs. Names of ASCII bytes alone (nearly all)
  // order by their bytes with the letters folded, exactly as CompareNoCase orders them: those
  // are compared as folded copies, eight bytes at a time first. Others take CompareNoCase.
  const size_t count = names.size();
  if (count < 2) return;
  size_t total = 0;
  for (const std::string& name : names) total += name.size();
  if (total > UINT32_MAX || count > UINT32_MAX) return SortNames(names);
  std::string folded(total, '\0');
  struct Key {
    uint64_t head;  // the first eight folded bytes, the first the highest; zeros past the end
    uint32_t offset;
    uint32_t size;
    uint32_t index;
  };
  std::vector<Key> keys(count);
  unsigned char seen = 0;  // every byte or'ed: its high bit tells a byte >= 0x80
  uint32_t offset = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::string& name = names[i];
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    auto* into = reinterpret_cast<unsigned char*>(folded.data()) + offset;
    for (size_t j = 0; j < name.size(); ++j) {
      seen |= bytes[j];
      into[j] = FoldCaseByte(bytes[j]);
    }
    uint64_t head = 0;
    for (size_t j = 0; j < std::min<size_t>(name.size(), 8); ++j) head |= static_cast<uint64_t>(into[j]) << (56 - 8 * j);
    keys[i] = Key{head, offset, static_cast<uint32_t>(name.size()), static_cast<uint32_t>(i)};
    offset += static_cast<uint32_t>(name.size());
  }
  if (seen >= 0x80) return SortNames(names);
  const char* base = folded.data();
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.head != b.head) return a.head < b.head;
    // Equal heads: equal first eight bytes, or equal whole names shorter than that (no name
    // holds a NUL).
    if (a.size > 8 && b.size > 8) {
      const int c = std::memcmp(base + a.offset + 8, base + b.offset + 8, std::min(a.size, b.size) - 8);
      if (c != 0) return c < 0;
    }
    // Names equal but for case stay equal, so that the sort places them as SortNames does.
    return a.size < b.size;
  });
  std::vector<std::string> sorted;
  sorted.reserve(count);
  for (const Key& key : keys) sorted.push_back(std::move(names[key.index]));
  names.swap(sorted);
}

bool ListFolderOnce(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control,
                    const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                    FolderListing& listing, const FileIdentity* leaveOut, GitIgnoreRules* gitIgnore) {
  // One opening of the folder serves its identity, its listing and the opening of its files.
  const int fd = OpenFolder(fsFolder);
  if (fd < 0) {
    listing.error = errno;
    return false;
  }
  listing.handle = std::make_shared<const FolderHandle>(fd);
  if (!GetFolderIdentity(fd, listing.identity)) {
    listing.error = errno;
    return false;
  }
  const bool everyName = maskText.empty() || maskText == "*.*";
  const GitIgnoreRules::Folder ignore = gitIgnore != nullptr ? gitIgnore->ForFolder(fsFolder) : GitIgnoreRules::Folder();
  std::vector<std::string>* folders = condition.SubDir ? &listing.subFolders : nullptr;
  const bool listed = ListDirectoryAt(fd, [&](std::string_view name, EntryKind kind, uint64_t inode) {
    if (!control.Checkpoint()) {
      listing.stopped = true;
      return false;
    }
    if (ignore.any() && kind != EntryKind::Special && ignore.IsIgnored(name)) return true;
    if (kind == EntryKind::Folder) {
      if (folders != nullptr) folders->emplace_back(name);
    } else if (kind == EntryKind::File) {
      std::string entry(name);
      // The listing's inode tells most files from the left-out one without a look at them.
      if (leaveOut != nullptr && inode == leaveOut->inode) {
        FileInfo info;
        if (GetFileInfoAt(fd, entry.c_str(), info) && info.identity == *leaveOut) return true;
      }
      // An archive is read whatever the masks: they choose among its members. A file list
      // reads nothing, so there the masks choose among the files.
      if (everyName || MatchFileName(condition, hooks, folder, entry) ||
          (condition.Archives && !condition.FileList && IsArchiveKind(InnerKindOf(entry, condition))))
        listing.files.push_back(std::move(entry));
    }
    return true;
  });
  if (!listed) {
    listing.error = errno;
    return false;
  }
  if (listing.stopped) return true;  // what a stopped listing has is never used
  if (folders != nullptr) SortFolderNames(*folders);
  SortFolderNames(listing.files);
  return true;
}

FolderWalk::FolderWalk(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control,
                       std::string baseFolder, FolderLister* lister)
    : condition_(condition),
      hooks_(hooks),
      control_(control),
      baseFolder_(std::move(baseFolder)),
      lister_(lister),
      gitIgnore_(condition.GitIgnore && lister == nullptr ? std::make_unique<GitIgnoreRules>() : nullptr) {}

void FolderWalk::WalkFolderList(const std::string& folderList, const std::string& maskText, const Yield& yield) {
  WalkFolders(SplitList(folderList, ';'), maskText, yield);
}

void FolderWalk::WalkJobFolders(const SearchJob& job, const Yield& yield) {
  LeaveOut(job.leaveOut);
  if (job.folders.empty()) WalkFolderList(condition_.folders(), condition_.masks(), yield);
  else WalkFolders(job.folders, condition_.masks(), yield);
}

void FolderWalk::WalkFolders(const std::vector<std::string>& folders, const std::string& maskText,
                             const Yield& yield) {
  for (const std::string& folder : folders) {
    if (!control_.Checkpoint()) return;
    if (!WalkFolder(folder, ResolveFolder(folder, baseFolder_), maskText, yield, true)) return;
  }
}

namespace {

// Why a folder of the list could not be entered, from the error of its opening.
SkippedFolder WhySkipped(const std::string& folder, const std::string& fsFolder, int error) {
  FileInfo info;
  if (!GetFileInfo(fsFolder, info)) {
    const int statError = errno;
    const bool missing = statError == ENOENT || statError == ENOTDIR || statError == ELOOP;
    return SkippedFolder{folder, missing ? SkippedFolder::Reason::Missing : SkippedFolder::Reason::Unreadable,
                         statError};
  }
  if (info.kind != EntryKind::Folder) return SkippedFolder{folder, SkippedFolder::Reason::NotAFolder, 0};
  return SkippedFolder{folder, SkippedFolder::Reason::Unreadable, error};
}

}  // namespace

bool FolderWalk::WalkFolder(const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                            const Yield& yield, bool listed) {
  if (!control_.Checkpoint()) return true;
  FolderListing listing;
  const bool opened = lister_ != nullptr
                          ? lister_->Take(folder, fsFolder, listing)
                          : ListFolderOnce(condition_, hooks_, control_, folder, fsFolder, maskText, listing,
                                           leaveOut_ ? &*leaveOut_ : nullptr, gitIgnore_.get());
  if (!opened) {
    if (!control_.Checkpoint()) return true;
    if (!listed) {
      // A sub-folder that vanished, or became something else, since its parent was listed is
      // no fault of anyone's; one that cannot be listed is told.
      const int error = listing.error;
      if (error == 0 || error == ENOENT || error == ENOTDIR) return true;
      auto unreadable =
          std::make_shared<const SkippedFolder>(SkippedFolder{folder, SkippedFolder::Reason::Unreadable, error});
      return yield(WorkItem{WorkItem::Kind::FolderUnreadable, nullptr, nullptr, {}, std::move(unreadable)});
    }
    auto skipped = std::make_shared<const SkippedFolder>(WhySkipped(folder, fsFolder, listing.error));
    return yield(WorkItem{WorkItem::Kind::FolderSkipped, nullptr, nullptr, {}, std::move(skipped)});
  }
  // A folder already on the path we came down (a link back up) would make the walk endless.
  if (chain_ != nullptr && chain_->Holds(listing.identity)) return true;
  auto chain = std::make_shared<const FolderChain>(FolderChain{listing.identity, chain_});
  struct RestoreChain {
    std::shared_ptr<const FolderChain>& chain;
    std::shared_ptr<const FolderChain> parent;
    ~RestoreChain() { chain = std::move(parent); }
  } restore{chain_, chain_};
  chain_ = chain;
  if (listing.stopped || !control_.Checkpoint()) return true;
  if (lister_ != nullptr && !listing.subFolders.empty() && !listing.subFoldersAhead)
    lister_->Ahead(folder, fsFolder, listing.subFolders, chain);

  auto walked = std::make_shared<const WalkedFolder>(WalkedFolder{folder, fsFolder});
  {
    // One item serves file after file while the receiver leaves its folder and handle in it:
    // no count of the shared parts goes up and down for each file.
    WorkItem item{WorkItem::Kind::File, walked, listing.handle, {}, nullptr};
    for (std::string& name : listing.files) {
      if (!control_.Checkpoint()) return true;
      if (item.folder != walked) item.folder = walked;
      if (item.handle != listing.handle) item.handle = listing.handle;
      item.kind = WorkItem::Kind::File;
      item.name = std::move(name);
      if (!yield(std::move(item))) return false;
    }
  }
  listing.handle.reset();  // the items hold it as long as they need it
  for (const std::string& name : listing.subFolders) {
    if (!control_.Checkpoint()) return true;
    if (!WalkFolder(JoinPath(folder, name), JoinPath(fsFolder, name), maskText, yield)) return false;
  }
  if (control_.Checkpoint() && !yield(WorkItem{WorkItem::Kind::FolderDone, walked, nullptr, {}, nullptr})) return false;
  return true;
}

}  // namespace qm
