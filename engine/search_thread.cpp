#include "engine/search_thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include "engine/file_filter.h"
#include "engine/text_util.h"

namespace qm {

void SearchControl::RequestStop() {
  int32_t expected = state();
  while (expected != kStateStopped && !state_.compare_exchange_weak(expected, kStateStopRequested)) {
  }
  std::lock_guard<std::mutex> guard(mutex_);
  resumed_.notify_all();
}

void SearchControl::Pause() { paused_.store(true); }

void SearchControl::Resume() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    paused_.store(false);
  }
  resumed_.notify_all();
}

bool SearchControl::paused() const { return paused_.load(); }

bool SearchControl::Checkpoint() {
  if (paused_.load(std::memory_order_relaxed)) {
    std::unique_lock<std::mutex> lock(mutex_);
    resumed_.wait(lock, [this] { return !paused_.load() || stopRequested(); });
  }
  return !stopRequested();
}

SearchRun::SearchRun(const SearchJob& job, SearchControl& control)
    : job_(job), condition_(*job.condition), control_(control), scanner_(*job.condition, job.hooks) {}

int32_t SearchRun::RunSearch() {
  // The state is running from creation on; setting it again here could swallow a stop that
  // came before the thread got going.
  storeWasEmpty_ = job_.store->count() == 0;
  if (!condition_.FileList) job_.sink->OnPatternText(condition_.patternText);
  switch (condition_.Sphere) {
    case kScopeFolders:
      if (job_.folders.empty()) WalkFolderList(condition_.folders(), condition_.masks());
      else WalkFolders(job_.folders, condition_.masks());
      break;
    case kScopeOpenDocuments: ScanOpenDocuments(); break;
    default: ScanDocument(job_.activeDocument.get()); break;
  }
  if (control_.stopRequested()) {
    control_.setState(kStateStopped);
    job_.sink->OnSearchEnd(kEndCancelled);
    return kSearchStopped;
  }
  job_.sink->OnSearchEnd(found_ ? kEndCompleted : kEndCompleted | kEndNothingFound);
  return kSearchCompleted;
}

bool SearchRun::ListEntries(const std::string& folder, int folderFd, const std::string& maskText,
                            std::vector<std::string>* folders, std::vector<std::string>& files) {
  if (folders != nullptr) folders->clear();
  files.clear();
  if (control_.stopRequested()) return true;
  const bool everyName = maskText.empty() || maskText == "*.*";
  bool stopped = false;
  const bool listed = ListDirectoryAt(folderFd, [&](std::string_view name, EntryKind kind, uint64_t inode) {
    if (!control_.Checkpoint()) {
      stopped = true;
      return false;
    }
    if (kind == EntryKind::Folder) {
      if (folders != nullptr) folders->emplace_back(name);
    } else if (kind == EntryKind::File) {
      if (job_.leaveOut && inode == job_.leaveOut->inode && IsLeftOut(folderFd, name)) return true;
      std::string entry(name);
      if (everyName || MatchFileName(condition_, job_.hooks, folder, entry)) files.push_back(std::move(entry));
    }
    return true;
  });
  if (!listed) return false;
  if (!stopped) {
    if (folders != nullptr) SortNames(*folders);
    SortNames(files);
  }
  return true;
}

bool SearchRun::ListFolder(const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                           ListKind kind, std::vector<std::string>& names) {
  const int fd = open(fsFolder.empty() ? "." : fsFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    names.clear();
    return false;
  }
  std::vector<std::string> files;
  const bool listed = kind == ListKind::Folders ? ListEntries(folder, fd, maskText, &names, files)
                                                : ListEntries(folder, fd, maskText, nullptr, names);
  close(fd);
  return listed;
}

std::optional<SkippedFolder> SearchRun::WalkFolder(const std::string& folder, const std::string& fsFolder,
                                                   const std::string& maskText) {
  if (!control_.Checkpoint()) return std::nullopt;
  // O_NONBLOCK: a FIFO under the name must not hold the walk (O_DIRECTORY refuses it anyway).
  const int fd = open(fsFolder.empty() ? "." : fsFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int openError = errno;
    FileInfo info;
    if (!GetFileInfo(fsFolder, info)) {
      const int error = errno;
      const bool missing = error == ENOENT || error == ENOTDIR || error == ELOOP;
      return SkippedFolder{folder, missing ? SkippedFolder::Reason::Missing : SkippedFolder::Reason::Unreadable, error};
    }
    if (info.kind != EntryKind::Folder) return SkippedFolder{folder, SkippedFolder::Reason::NotAFolder, 0};
    return SkippedFolder{folder, SkippedFolder::Reason::Unreadable, openError};
  }
  return WalkOpenFolder(folder, fsFolder, fd, maskText);
}

std::optional<SkippedFolder> SearchRun::WalkOpenFolder(const std::string& folder, const std::string& fsFolder, int fd,
                                                       const std::string& maskText) {
  struct Close {
    int fd;
    ~Close() { close(fd); }
  } closeFd{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  const FileIdentity identity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  // A folder already on the path we came down (a link back up) would make the walk endless.
  if (std::find(walkPath_.begin(), walkPath_.end(), identity) != walkPath_.end()) return std::nullopt;
  walkPath_.push_back(identity);

  // One reading of the folder gives its sub-folders and its files alike.
  std::optional<SkippedFolder> skipped;
  std::vector<std::string> subFolders, files;
  if (ListEntries(folder, fd, maskText, condition_.SubDir ? &subFolders : nullptr, files)) {
    if (control_.Checkpoint()) ScanFolderFiles(files, folder, fsFolder, fd);
    if (condition_.SubDir) {
      for (const std::string& name : subFolders) {
        if (!control_.Checkpoint()) break;
        const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (sub < 0) {
          if (errno != ENOTDIR) ReportUnreadable(JoinPath(folder, name), errno);
          continue;
        }
        // A folder of the list that cannot be listed is told by the caller; one below it here.
        if (const auto unlisted = WalkOpenFolder(JoinPath(folder, name), JoinPath(fsFolder, name), sub, maskText))
          ReportUnreadable(unlisted->folder, unlisted->errorCode);
      }
    }
    if (control_.Checkpoint()) job_.sink->OnProgressPath(folder);
  } else {
    skipped = SkippedFolder{folder, SkippedFolder::Reason::Unreadable, errno};
  }
  walkPath_.pop_back();
  return skipped;
}

bool SearchRun::IsLeftOut(int folderFd, std::string_view name) const {
  FileInfo info;
  return GetFileInfoAt(folderFd, std::string(name).c_str(), info) && info.identity == *job_.leaveOut;
}

void SearchRun::ReportUnreadable(const std::string& path, int errorCode) {
  // A folder or file that vanished while we walked is no fault of anyone's.
  if (errorCode == ENOENT || errorCode == 0) return;
  ScanShortfall shortfall;
  shortfall.errorCode = errorCode;
  job_.sink->OnShortfall(path, shortfall);
}

void SearchRun::WalkFolderList(const std::string& folderList, const std::string& maskText) {
  WalkFolders(SplitList(folderList, ';'), maskText);
}

void SearchRun::WalkFolders(const std::vector<std::string>& folders, const std::string& maskText) {
  for (const std::string& folder : folders) {
    if (!control_.Checkpoint()) return;
    if (const auto skipped = WalkFolder(folder, ResolveFolder(folder, job_.baseFolder), maskText))
      job_.sink->OnFolderSkipped(*skipped);
  }
}

void SearchRun::ScanFolderFiles(const std::vector<std::string>& names, const std::string& folder,
                                const std::string& fsFolder) {
  // Opening each file by name from its folder spares the kernel a walk down the whole path.
  const int fd = names.empty() ? -1 : open(fsFolder.empty() ? "." : fsFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ScanFolderFiles(names, folder, fsFolder, fd);
  if (fd >= 0) close(fd);
}

void SearchRun::ScanFolderFiles(const std::vector<std::string>& names, const std::string& folder,
                                const std::string& fsFolder, int folderFd) {
  const std::string folderWithSeparator = JoinPath(folder, "");
  const std::string fsFolderWithSeparator = JoinPath(fsFolder, "");
  freshFolder_ = storeWasEmpty_ && walkedFolders_.insert(folder).second;
  folderFd_ = folderFd;
  struct Reset {
    SearchRun& run;
    ~Reset() {
      run.freshFolder_ = false;
      run.folderFd_ = -1;
    }
  } reset{*this};
  // Reused for every file, so that a file costs no allocation for its paths.
  std::string path, fsPath;
  for (const std::string& name : names) {
    if (!control_.Checkpoint()) return;
    fsPath.assign(fsFolderWithSeparator).append(name);
    if (folderFd_ >= 0 ? !PassesFileFilters(condition_, folderFd_, name) : !PassesFileFilters(condition_, fsPath))
      continue;
    if (job_.hooks.fileHook != nullptr && job_.hooks.fileHook(folderWithSeparator.c_str(), name.c_str(), 0) == 0)
      continue;
    path.assign(folderWithSeparator).append(name);
    if (!condition_.FileList) job_.sink->OnProgressPath(path);
    ScanFile(folder, name, path, fsPath);
  }
}

void SearchRun::ScanFile(const std::string& folder, const std::string& name, const std::string& path,
                         const std::string& fsPath) {
  const int32_t index = freshFolder_ ? job_.store->add(name, folder) : job_.store->findOrAddByPath(name, folder, true);
  if (condition_.FileList) {
    found_ = true;
    job_.sink->OnFileResult(index, 0);
    return;
  }
  // Only regular files were listed; O_NONBLOCK keeps an entry that became a FIFO since from
  // hanging the search (its read fails and ends the file).
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  const int fd = folderFd_ >= 0 ? openat(folderFd_, name.c_str(), flags) : open(fsPath.c_str(), flags);
  if (fd < 0) {
    ReportUnreadable(path, errno);
    return;
  }
  if (job_.hooks.fileHook != nullptr) job_.hooks.fileHook(folder.c_str(), path.c_str(), 1);
  hits_.clear();
  const FileScanner::ReadResult read = scanner_.ScanFile(fd, hits_, &control_);
  close(fd);
  ScanShortfall shortfall = scanner_.TakeShortfall();
  if (read == FileScanner::ReadResult::Done || read == FileScanner::ReadResult::Stopped) shortfall.errorCode = 0;
  if (!hits_.empty()) {
    found_ = true;
    try {
      HandOver(index, hits_);
    } catch (const std::bad_alloc&) {
      // Too little memory for this file's hits: the file is skipped with a word, the results
      // before it stay, and the search goes on.
      std::vector<LineHit>().swap(hits_);
      shortfall.errorCode = ENOMEM;
    }
  }
  if (shortfall.any()) job_.sink->OnShortfall(path, shortfall);
}

bool SearchRun::ScanDocument(const SearchDocument* document) {
  if (document == nullptr) return control_.Checkpoint();
  const int32_t index = job_.store->findOrAddByView(document->view(), true);
  std::string text = document->path();
  if (text.empty()) text = document->windowTitle();
  job_.store->setNameAndFolder(index, FileNamePart(text), FolderPart(text));
  job_.sink->OnProgressPath(text);
  if (condition_.FileList) {
    found_ = true;
    job_.sink->OnFileResult(index, 0);
  } else {
    hits_.clear();
    const int32_t count = document->lineCount();
    for (int32_t i = 0; i < count && control_.Checkpoint(); ++i) {
      scanner_.TestLine(document->line(i), i, hits_);
    }
    if (!hits_.empty()) {
      found_ = true;
      HandOver(index, hits_);
    }
    if (const ScanShortfall shortfall = scanner_.TakeShortfall(); shortfall.any())
      job_.sink->OnShortfall(text, shortfall);
  }
  return control_.Checkpoint();
}

void SearchRun::ScanOpenDocuments() {
  for (const auto& document : job_.openDocuments) {
    if (!ScanDocument(document.get())) return;
  }
}

void SearchRun::HandOver(int32_t index, std::vector<LineHit>& hits) {
  const size_t firstNew = job_.store->appendHits(index, std::move(hits));
  hits.clear();
  job_.sink->OnFileResult(index, firstNew);
}

SearchThread::SearchThread(SearchJob job) : job_(std::move(job)) {}

SearchThread::~SearchThread() {
  RequestStop();
  Resume();
  Join();
}

bool SearchThread::Start() {
  if (thread_.joinable()) return false;
  try {
    thread_ = std::thread([this] {
      SearchRun run(job_, control_);
      exitCode_ = run.RunSearch();
      finished_.store(true);
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

int32_t SearchThread::Join() {
  if (thread_.joinable()) thread_.join();
  return exitCode_;
}

}  // namespace qm
