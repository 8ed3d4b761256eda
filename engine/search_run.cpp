#include "engine/search_run.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <thread>

#include "engine/archive_reader.h"
#include "engine/file_filter.h"
#include "engine/parallel_walk.h"
#include "platform/text_util.h"

namespace qm {

int DefaultSearchThreads() {
  // The cores this process may run on (taskset, a container's share), not all the machine has.
  cpu_set_t cores;
  // The call fails when the kernel's CPU mask is larger than cpu_set_t; the count of the whole
  // machine then serves, and that may be 0 when unknown.
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) return CPU_COUNT(&cores);
  const unsigned all = std::thread::hardware_concurrency();
  return all == 0 ? 1 : static_cast<int>(all);
}

size_t InsideRead::memoryBytes() const {
  size_t bytes = 0;
  for (const MemberRead& member : results) bytes += sizeof member + member.name.size() + member.hits.memoryBytes();
  return bytes;
}

// ---- FileExaminer ----

// Scans each member of an archive, or a document's text, as a file of its own.
class FileExaminer::MemberScan final : public InnerVisitor {
 public:
  MemberScan(FileExaminer& examiner, const WorkItem& item, InsideRead& read)
      : examiner_(examiner),
        item_(item),
        read_(read),
        // An archive that the masks name itself is searched whole; else its members must pass them.
        everyMember_(MatchFileName(examiner.condition_, SearchHooks{}, item.folder->folder, item.name)) {}

  bool Wants(const InnerPlace& place, InnerKind kind) override {
    if (kind == InnerKind::Archive || kind == InnerKind::Compressed || everyMember_) return true;
    const std::string& name = place.members.back();
    const size_t slash = name.rfind('/');
    // Without the plug-in's file hook: a member is no file of the folder it could look at.
    return MatchFileName(examiner_.condition_, SearchHooks{}, item_.folder->folder,
                         slash == std::string::npos ? name : name.substr(slash + 1));
  }

  void Member(const InnerPlace& place, ByteSource& text) override {
    hits_.clear();
    const FileScanner::ReadResult result = examiner_.scanner_.ScanSource(text, hits_, &examiner_.control_);
    ScanShortfall shortfall = examiner_.scanner_.TakeShortfall();
    shortfall.errorCode = 0;  // a member that could not be read whole is told as its trouble
    ++read_.members;
    if (result == FileScanner::ReadResult::Binary) ++read_.binaryMembers;
    if (result == FileScanner::ReadResult::OutOfMemory) shortfall.errorCode = ENOMEM;
    if (hits_.empty() && !shortfall.any()) return;
    read_.results.push_back(MemberRead{PlaceName(item_.name, place), place, hits_.Compact(), shortfall});
  }

  void Trouble(const InnerPlace& place, InnerTrouble trouble) override {
    if (read_.results.empty() || !(read_.results.back().inner == place) || read_.results.back().shortfall.trouble != InnerTrouble::None)
      read_.results.push_back(MemberRead{PlaceName(item_.name, place), place, {}, {}});
    read_.results.back().shortfall.trouble = trouble;
  }

 private:
  FileExaminer& examiner_;
  const WorkItem& item_;
  InsideRead& read_;
  bool everyMember_;
  HitLines hits_;
};

FileExaminer::FileExaminer(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control)
    : condition_(condition), hooks_(hooks), control_(control), scanner_(condition, hooks) {}

// The path is put together only when a size or date filter needs it. The hook is asked last, so it
// sees only files that passed those filters, and its 0 rejects the file. fsPath_ is scratch space
// shared with Read, so one examiner must not serve two threads at once.
bool FileExaminer::Passes(const WorkItem& item) {
  const WalkedFolder& folder = *item.folder;
  if (condition_.Size || condition_.UpdateTime || condition_.CreateTime || condition_.AccessTime) {
    fsPath_.assign(folder.fsFolder);
    if (fsPath_.empty() || fsPath_.back() != '/') fsPath_ += '/';
    fsPath_ += item.name;
    if (!PassesFileFilters(condition_, fsPath_)) return false;
  }
  if (hooks_.fileHook != nullptr) {
    const std::string folderWithSeparator = JoinPath(folder.folder, "");
    if (hooks_.fileHook(folderWithSeparator.c_str(), item.name.c_str(), 0) == 0) return false;
  }
  return true;
}

FileRead FileExaminer::Read(const WorkItem& item, const std::string& path, HitLines& hits, ScanGate* gate) {
  hits.clear();
  // Only regular files were listed; O_NONBLOCK keeps an entry that became a FIFO since from
  // hanging the search (its read fails and ends the file).
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  int fd;
  if (item.handle != nullptr) {
    fd = openat(item.handle->fd(), item.name.c_str(), flags);
  } else {
    fsPath_ = JoinPath(item.folder->fsFolder, item.name);
    fd = OpenPath(fsPath_, flags);
  }
  if (fd < 0) {
    FileRead failed;
    failed.shortfall.errorCode = errno;
    return failed;
  }
  if (hooks_.fileHook != nullptr) hooks_.fileHook(item.folder->folder.c_str(), path.c_str(), 1);
  if (const InnerKind kind = InnerKindOf(item.name, condition_); kind != InnerKind::Plain) {
    FileRead result;
    result.inside = std::make_unique<InsideRead>();
    result.inside->archive = kind != InnerKind::Document;
    MemberScan scan(*this, item, *result.inside);
    ReadInside(fd, item.name, kind, condition_, scan, &control_);
    close(fd);
    return result;
  }
  const FileScanner::ReadResult read = scanner_.ScanFile(fd, hits, &control_, gate);
  // Context costs a second reading of the files with hits only, from the page cache.
  if (condition_.WantsContext() && !hits.empty() && read == FileScanner::ReadResult::Done &&
      lseek(fd, 0, SEEK_SET) == 0)
    scanner_.ScanContext(fd, hits, condition_.ContextBefore, condition_.ContextAfter);
  close(fd);
  FileRead result{scanner_.TakeShortfall(), read == FileScanner::ReadResult::Binary, nullptr};
  if (read == FileScanner::ReadResult::Done || read == FileScanner::ReadResult::Stopped || result.binary)
    result.shortfall.errorCode = 0;
  return result;
}

// ---- ResultHandOver ----

ResultHandOver::ResultHandOver(const SearchJob& job, const SearchCondition& condition)
    : job_(job), condition_(condition) {}

void ResultHandOver::PatternText() {
  // Taken before this search adds anything. If the store already held entries, a file might be
  // among them, so every entry then goes through a lookup.
  storeWasEmpty_ = job_.store->count() == 0;
  if (!condition_.FileList) job_.sink->OnPatternText(condition_.searchText());
}

void ResultHandOver::FolderDone(const WalkedFolder& folder) { job_.sink->OnProgressPath(folder.folder); }

void ResultHandOver::FolderSkipped(const SkippedFolder& folder) { job_.sink->OnFolderSkipped(folder); }

int32_t ResultHandOver::AddFile(const std::shared_ptr<const WalkedFolder>& folder, const std::string& name,
                                const std::string& path) {
  // Folders are compared by pointer. Holding lastFolder_ keeps the object alive, so a new folder
  // cannot turn up at the same address and be taken for the old one.
  if (folder != lastFolder_) {
    lastFolder_ = folder;
    // The insertion fails for a folder text seen before in this search, so a folder listed twice
    // is fresh the first time only. Returning to a folder after another one also counts as seen,
    // which costs lookups but makes no duplicates.
    lastFolderFresh_ = storeWasEmpty_ && walkedFolders_.insert(folder->folder).second;
  }
  if (!condition_.FileList) job_.sink->OnProgressPath(path);
  if (condition_.FileList) {
    const int32_t index = MakeEntry(*folder, name);
    found_ = true;
    job_.sink->OnFileResult(index, 0);
    return index;
  }
  // Most files have no hits, and the store would drop their entries at the end: a file gets one
  // only once it has hits. A folder walked again this search holds no file that is new.
  return storeWasEmpty_ ? kNoEntryYet : MakeEntry(*folder, name);
}

// lastFolderFresh_ must still describe the item's folder here, because both the counting and
// MakeEntry rely on it.
void ResultHandOver::AddFileHits(const WorkItem& item, int32_t index, HitLines&& hits, ScanShortfall shortfall,
                                 const std::string& path) {
  if (index == kNoEntryYet && hits.empty()) {
    // Only a fresh folder's files are counted. With /a listed twice, a file without hits counts on
    // the first walk and not again on the second.
    if (lastFolderFresh_) job_.store->countExamined();
  } else if (index == kNoEntryYet) {
    try {
      index = MakeEntry(*item.folder, item.name);
    } catch (const std::bad_alloc&) {
      shortfall.errorCode = ENOMEM;
      // The index is still kNoEntryYet, so the hits are emptied to make AddHits pass over the
      // store and report the shortage alone.
      hits = HitLines();
    }
  }
  AddHits(index, std::move(hits), shortfall, path);
}

void ResultHandOver::AddInsideHits(const WorkItem& item, int32_t index, InsideRead&& inside, const std::string& path) {
  SearchResultStore& store = *job_.store;
  if (inside.archive) store.countArchive(inside.members);
  for (int32_t i = 0; i < inside.binaryMembers; ++i) store.countSkippedBinary();
  // Members are examined files of their own; those with hits are counted by their entries. A
  // document is one file, counted as such.
  int32_t withHits = 0;
  for (const MemberRead& member : inside.results) withHits += member.hits.empty() ? 0 : 1;
  const int32_t files = inside.archive ? inside.members : 1;
  if (lastFolderFresh_ || index != kNoEntryYet) store.countExamined(std::max(files - withHits, 0));
  std::string memberPath;
  for (MemberRead& member : inside.results) {
    memberPath = JoinPath(item.folder->folder, member.name);
    if (member.hits.empty()) {
      Shortfall(memberPath, member.shortfall);
      continue;
    }
    int32_t entry = -1;
    try {
      entry = MakeEntry(*item.folder, member.name);
      store.setInnerPlace(entry, std::move(member.inner));
    } catch (const std::bad_alloc&) {
      member.shortfall.errorCode = ENOMEM;
      Shortfall(memberPath, member.shortfall);
      continue;
    }
    AddHits(entry, std::move(member.hits), member.shortfall, memberPath);
  }
  (void)path;
}

// A fresh folder cannot have entries yet, so the search for an equal one is skipped.
int32_t ResultHandOver::MakeEntry(const WalkedFolder& folder, const std::string& name) {
  return lastFolderFresh_ ? job_.store->add(name, folder.folder) : job_.store->findOrAddByPath(name, folder.folder, true);
}

// The entry is keyed by the view, and its name is set again on each search, since the document may
// have been saved under another path meanwhile. A document never saved goes by its window title.
int32_t ResultHandOver::AddDocument(const SearchDocument& document) {
  const int32_t index = job_.store->findOrAddByView(document.view(), true);
  std::string text = document.path();
  if (text.empty()) text = document.windowTitle();
  job_.store->setNameAndFolder(index, FileNamePart(text), FolderPart(text));
  job_.sink->OnProgressPath(text);
  if (condition_.FileList) {
    found_ = true;
    job_.sink->OnFileResult(index, 0);
  }
  return index;
}

// An index of kNoEntryYet is allowed only with empty hits. The hits are stored before the sink
// hears of them, so it can read them at once, and the shortfall follows even when there were no
// hits.
void ResultHandOver::AddHits(int32_t index, HitLines&& hits, ScanShortfall shortfall, const std::string& path) {
  if (!hits.empty()) {
    found_ = true;
    try {
      const size_t firstNew = job_.store->appendHits(index, std::move(hits));
      job_.sink->OnFileResult(index, firstNew);
    } catch (const std::bad_alloc&) {
      // Too little memory for this file's hits: the file is skipped with a word, the results
      // before it stay, and the search goes on.
      shortfall.errorCode = ENOMEM;
    }
  }
  Shortfall(path, shortfall);
}

void ResultHandOver::FolderUnreadable(const SkippedFolder& folder) {
  ScanShortfall shortfall;
  shortfall.errorCode = folder.errorCode;
  Shortfall(folder.folder, shortfall);
}

void ResultHandOver::DanglingLink(const WalkedFolder& folder, const std::string& name) {
  ScanShortfall shortfall;
  shortfall.errorCode = ENOENT;
  job_.sink->OnShortfall(JoinPath(folder.folder, name), shortfall);
}

void ResultHandOver::Shortfall(const std::string& path, const ScanShortfall& shortfall) {
  // A file that vanished between listing and opening is passed over silently.
  if (!shortfall.any() || shortfall.errorCode == ENOENT) return;
  job_.sink->OnShortfall(path, shortfall);
}

// Cancelling outranks the findings: a stopped search reports 4 even if it had hits. A full run
// without any reports 1 | 8 = 9.
void ResultHandOver::End(bool cancelled) {
  if (cancelled) job_.sink->OnSearchEnd(kEndCancelled);
  else job_.sink->OnSearchEnd(found_ ? kEndCompleted : kEndCompleted | kEndNothingFound);
}

// ---- SearchRun ----

SearchRun::SearchRun(const SearchJob& job, std::shared_ptr<const SearchCondition> condition, SearchControl& control,
                     int threads)
    : job_(job),
      condition_(std::move(condition)),
      control_(control),
      threads_(std::min(threads <= 0 ? DefaultSearchThreads() : threads, kMaxSearchThreads)),
      handOver_(job, *condition_) {}

SearchRun::SearchRun(const SearchJob& job, SearchControl& control, int threads)
    : SearchRun(job, std::make_shared<const SearchCondition>(*job.condition), control, threads) {}

int32_t SearchRun::RunSearch() {
  // The state is running from creation on; setting it again here could swallow a stop that
  // came before the thread got going.
  handOver_.PatternText();
  switch (condition_->Sphere) {
    case kScopeFolders: {
      const SearchHooks& hooks = job_.hooks;
      // Hooks may rely on seeing the files one at a time, in order.
      const bool hooked = hooks.lineHook != nullptr || hooks.fileHook != nullptr;
      if (threads_ > 1 && !hooked) WalkInParallel(threads_);
      else WalkInOrder();
      break;
    }
    case kScopeOpenDocuments: ScanOpenDocuments(); break;
    default: ScanDocument(job_.activeDocument.get()); break;
  }
  // A stop that arrives after the last file but before this test still ends the search as
  // cancelled.
  if (control_.stopRequested()) {
    control_.setState(kStateStopped);
    handOver_.End(true);
    return kSearchStopped;
  }
  handOver_.End(false);
  return kSearchCompleted;
}

void SearchRun::WalkInOrder() {
  FolderWalk walk(*condition_, job_.hooks, control_, job_.baseFolder);
  FileExaminer examiner(*condition_, job_.hooks, control_);
  HitLines hits;  // its room serves file after file; the store gets a compact copy
  std::string path;  // reused from file to file
  walk.WalkJobFolders(job_, [&](WorkItem&& item) {
    if (item.kind == WorkItem::Kind::FolderDone) {
      handOver_.FolderDone(*item.folder);
      return true;
    }
    if (item.kind == WorkItem::Kind::FolderSkipped) {
      handOver_.FolderSkipped(*item.skipped);
      return true;
    }
    if (item.kind == WorkItem::Kind::FolderUnreadable) {
      handOver_.FolderUnreadable(*item.skipped);
      return true;
    }
    if (item.kind == WorkItem::Kind::DanglingLink) {
      handOver_.DanglingLink(*item.folder, item.name);
      return true;
    }
    if (!examiner.Passes(item)) return true;
    path.assign(item.folder->folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += item.name;
    const int32_t index = handOver_.AddFile(item.folder, item.name, path);
    if (condition_->FileList) return true;
    FileRead read = examiner.Read(item, path, hits);
    if (read.binary) handOver_.SkippedBinary();
    if (read.inside) handOver_.AddInsideHits(item, index, std::move(*read.inside), path);
    else handOver_.AddFileHits(item, index, hits.empty() ? HitLines() : hits.Compact(), read.shortfall, path);
    return true;
  });
}

void SearchRun::WalkInParallel(int threads) {
  // A file list without size or date filters opens nothing: nothing to share out.
  const SearchCondition& c = *condition_;
  if (c.FileList && !c.Size && !c.UpdateTime && !c.CreateTime && !c.AccessTime) return WalkInOrder();
  if (!WalkWithReaders(job_, *condition_, control_, handOver_, threads)) WalkInOrder();
}

bool SearchRun::ScanDocument(const SearchDocument* document) {
  if (document == nullptr) return control_.Checkpoint();
  const int32_t index = handOver_.AddDocument(*document);
  if (!condition_->FileList) {
    FileScanner scanner(*condition_, job_.hooks);
    HitLines hits;
    const int32_t count = document->lineCount();
    for (int32_t i = 0; i < count && control_.Checkpoint(); ++i) scanner.TestLine(document->line(i), i, hits);
    if (condition_->WantsContext()) {
      CollectContext(hits, condition_->ContextBefore, condition_->ContextAfter, count,
                     [&](int32_t i) { return document->line(i); });
    }
    std::string text = document->path();
    if (text.empty()) text = document->windowTitle();
    handOver_.AddHits(index, std::move(hits), scanner.TakeShortfall(), text);
  }
  return control_.Checkpoint();
}

// Leaving early needs no report here, because RunSearch sees the stop request itself and ends the
// search as cancelled.
void SearchRun::ScanOpenDocuments() {
  for (const auto& document : job_.openDocuments) {
    if (!ScanDocument(document.get())) return;
  }
}

}  // namespace qm
