#include "engine/folder_walk.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/archive_reader.h"
#include "engine/file_filter.h"
#include "platform/text_util.h"
#include "platform/codepage.h"
#include "platform/write_journal.h"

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

namespace {

// The order SortNames gives, as the indices of the names.
std::vector<uint32_t> SortedIndices(const std::vector<std::string>& names) {
  std::vector<uint32_t> order(names.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return CompareNoCase(names[a], names[b]) < 0; });
  return order;
}

template <typename T>
void Permute(std::vector<T>& items, const std::vector<uint32_t>& order) {
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (const uint32_t index : order) sorted.push_back(std::move(items[index]));
  items.swap(sorted);
}

}  // namespace

void SortFolderNames(std::vector<std::string>& names, std::vector<FileIdentity>* alongside) {
  // Sorting is much of what listing a folder costs. Names of ASCII bytes alone (nearly all)
  // order by their bytes with the letters folded, exactly as CompareNoCase orders them: those
  // are compared as folded copies, eight bytes at a time first. Others take CompareNoCase.
  const size_t count = names.size();
  if (count < 2) return;
  size_t total = 0;
  for (const std::string& name : names) total += name.size();
  // Others keep to SortNames' order, and take their companions along.
  auto slowly = [&] {
    if (alongside == nullptr) return SortNames(names);
    const std::vector<uint32_t> order = SortedIndices(names);
    Permute(names, order);
    Permute(*alongside, order);
  };
  if (total > UINT32_MAX || count > UINT32_MAX) return slowly();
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
  if (seen >= 0x80) return slowly();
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
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = keys[i].index;
  Permute(names, order);
  if (alongside != nullptr) Permute(*alongside, order);
}

bool IdentitySet::Insert(const FileIdentity& identity) {
  if (last_ >= devices_.size() || devices_[last_].device != identity.device) {
    last_ = 0;
    while (last_ < devices_.size() && devices_[last_].device != identity.device) ++last_;
    if (last_ == devices_.size()) devices_.push_back(Inodes{identity.device, {}, 0, false});
  }
  return devices_[last_].Insert(identity.inode);
}

bool IdentitySet::Inodes::Insert(uint64_t inode) {
  if (inode == 0) return !std::exchange(holdsZero, true);
  // Grown at three quarters full: the probes stay short with a mixing hash.
  if ((used + 1) * 4 > table.size() * 3) {
    std::vector<uint64_t> old(table.empty() ? 1024 : table.size() * 2);
    old.swap(table);
    used = 0;
    for (const uint64_t kept : old)
      if (kept != 0) Insert(kept);
  }
  const size_t mask = table.size() - 1;
  const uint64_t hash = inode * 0x9E3779B97F4A7C15ull;
  for (size_t at = (hash ^ (hash >> 32)) & mask;; at = (at + 1) & mask) {
    if (table[at] == inode) return false;
    if (table[at] == 0) {
      table[at] = inode;
      ++used;
      return true;
    }
  }
}

std::vector<std::string> RealFolderRoots(const std::vector<std::string>& folders, const std::string& base) {
  std::vector<std::string> roots;
  for (const std::string& folder : folders) {
    char* real = realpath(ResolveFolder(folder, base).c_str(), nullptr);
    if (real == nullptr) continue;
    std::string root = real;
    free(real);
    if (root.back() != '/') root += '/';
    roots.push_back(std::move(root));
  }
  return roots;
}

std::vector<std::string> JobFolders(const SearchJob& job, const SearchCondition& condition) {
  return job.folders.empty() ? SplitList(condition.folders(), ';') : job.folders;
}

namespace {

// Whether the linked folder name of fsFolder leads into one of roots.
bool LeadsIntoRoots(const std::string& fsFolder, std::string_view name, const std::vector<std::string>& roots) {
  if (roots.empty()) return false;
  char* real = realpath(JoinPath(fsFolder, std::string(name)).c_str(), nullptr);
  if (real == nullptr) return false;
  std::string target = real;
  free(real);
  target += '/';
  for (const std::string& root : roots)
    if (target.compare(0, root.size(), root) == 0) return true;
  return false;
}

}  // namespace

bool ListFolderOnce(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control,
                    const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                    FolderListing& listing, const ListingRules& rules) {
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
  const GitIgnoreRules::Folder ignore =
      rules.gitIgnore != nullptr ? rules.gitIgnore->ForFolder(fsFolder) : GitIgnoreRules::Folder();
  std::vector<std::string>* folders = condition.SubDir ? &listing.subFolders : nullptr;
  const std::vector<NamePattern>& leftOutFolders = condition.excludeFolderPatterns;
  const std::vector<NamePattern>& leftOutFiles = condition.excludeFilePatterns;
  const FileIdentity* leaveOut = rules.leaveOut;
  const bool listed = ListDirectoryAt(fd, [&](const ListedEntry& entry) {
    if (!control.Checkpoint()) {
      listing.stopped = true;
      return false;
    }
    const std::string_view name = entry.name;
    if (entry.kind == EntryKind::Folder) {
      if (folders == nullptr) return true;
      if (!leftOutFolders.empty() && AnyMatches(leftOutFolders, name)) return true;
      if (ignore.any() && ignore.IsIgnored(name, true)) return true;
      if (entry.link && LeadsIntoRoots(fsFolder, name, rules.roots)) return true;
      folders->emplace_back(name);
      return true;
    }
    // A dangling link is told where a file of its name would be; a plug-in's file test never
    // sees it.
    const bool dangling = entry.dangling && hooks.fileHook == nullptr;
    if (entry.kind != EntryKind::File && !dangling) return true;
    if (IsWriteLeftoverName(name)) return true;  // a save's temporary or journal, never a file of the user's
    if (!leftOutFiles.empty() && AnyMatches(leftOutFiles, name)) return true;
    if (ignore.any() && ignore.IsIgnored(name, false)) return true;
    std::string file(name);
    FileIdentity identity = entry.identity;
    if (identity.device == 0) identity.device = listing.identity.device;
    // The listing's inode tells most files from the left-out one without a look at them.
    if (!dangling && leaveOut != nullptr && identity.inode == leaveOut->inode) {
      FileInfo info;
      if (GetFileInfoAt(fd, file.c_str(), info) && info.identity == *leaveOut) return true;
    }
    if (dangling) {
      if (everyName || (condition.namePatterns.empty() ? hooks.emptyMaskRejects == 0
                                                       : AnyMatches(condition.namePatterns, file)))
        listing.dangling.push_back(std::move(file));
    } else if (everyName || MatchFileName(condition, hooks, folder, file) ||
               // An archive is read whatever the masks: they choose among its members. A file
               // list reads nothing, so there the masks choose among the files.
               (condition.Archives && !condition.FileList && IsArchiveKind(InnerKindOf(file, condition)))) {
      listing.files.push_back(std::move(file));
      listing.fileIds.push_back(identity);
    }
    return true;
  });
  if (!listed) {
    listing.error = errno;
    return false;
  }
  if (listing.stopped) return true;  // what a stopped listing has is never used
  if (folders != nullptr) SortFolderNames(*folders);
  SortFolderNames(listing.files, &listing.fileIds);
  SortFolderNames(listing.dangling);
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
  WalkFolders(JobFolders(job, condition_), condition_.masks(), yield);
}

void FolderWalk::WalkFolders(const std::vector<std::string>& folders, const std::string& maskText,
                             const Yield& yield) {
  rules_.leaveOut = leaveOut_ ? &*leaveOut_ : nullptr;
  rules_.gitIgnore = gitIgnore_.get();
  if (condition_.SubDir) rules_.roots = RealFolderRoots(folders, baseFolder_);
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

namespace {

// Whether the file name of fsFolder is the one of identity: the listing's inode (on which the
// identity of a file that is no link rests) is not the file's own on every file system.
bool IsSameFile(const std::string& fsFolder, const std::string& name, const FileIdentity& identity) {
  FileInfo info;
  return GetFileInfo(JoinPath(fsFolder, name), info) && info.identity == identity;
}

}  // namespace

bool FolderWalk::WalkFolder(const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                            const Yield& yield, bool listed) {
  if (!control_.Checkpoint()) return true;
  FolderListing listing;
  const bool opened = lister_ != nullptr
                          ? lister_->Take(folder, fsFolder, listing)
                          : ListFolderOnce(condition_, hooks_, control_, folder, fsFolder, maskText, listing, rules_);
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
  // A folder reached before (through a link, or named again in the list) holds nothing new.
  if (!enteredFolders_.Insert(listing.identity)) return true;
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
    for (size_t i = 0; i < listing.files.size(); ++i) {
      std::string& name = listing.files[i];
      if (!control_.Checkpoint()) return true;
      // A file met before under another name (a link, a hard link) is searched there alone.
      if (!walkedFiles_.Insert(listing.fileIds[i]) && IsSameFile(fsFolder, name, listing.fileIds[i])) continue;
      if (item.folder != walked) item.folder = walked;
      if (item.handle != listing.handle) item.handle = listing.handle;
      item.kind = WorkItem::Kind::File;
      item.name = std::move(name);
      if (!yield(std::move(item))) return false;
    }
  }
  listing.handle.reset();  // the items hold it as long as they need it
  for (std::string& name : listing.dangling) {
    if (!control_.Checkpoint()) return true;
    if (!yield(WorkItem{WorkItem::Kind::DanglingLink, walked, nullptr, std::move(name), nullptr})) return false;
  }
  for (const std::string& name : listing.subFolders) {
    if (!control_.Checkpoint()) return true;
    if (!WalkFolder(JoinPath(folder, name), JoinPath(fsFolder, name), maskText, yield)) return false;
  }
  if (control_.Checkpoint() && !yield(WorkItem{WorkItem::Kind::FolderDone, walked, nullptr, {}, nullptr})) return false;
  return true;
}

}  // namespace qm
