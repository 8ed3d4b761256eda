#include "engine/search_thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    case kScopeFolders: WalkFolderList(condition_.folders(), condition_.masks()); break;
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

bool SearchRun::ListEntries(const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                            std::vector<std::string>* folders, std::vector<std::string>& files) {
  if (folders != nullptr) folders->clear();
  files.clear();
  if (control_.stopRequested()) return true;
  const bool everyName = maskText.empty() || maskText == "*.*";
  GitIgnoreRules::Folder ignore;
  if (condition_.GitIgnore) {
    if (!gitIgnore_) gitIgnore_ = std::make_unique<GitIgnoreRules>();
    ignore = gitIgnore_->ForFolder(fsFolder);
  }
  bool stopped = false;
  const bool listed = ListDirectory(fsFolder, [&](std::string_view name, EntryKind kind) {
    if (!control_.Checkpoint()) {
      stopped = true;
      return false;
    }
    if (ignore.any() && kind != EntryKind::Special && ignore.IsIgnored(name)) return true;
    if (kind == EntryKind::Folder) {
      if (folders != nullptr) folders->emplace_back(name);
    } else if (kind == EntryKind::File) {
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
  std::vector<std::string> files;
  if (kind == ListKind::Folders) return ListEntries(folder, fsFolder, maskText, &names, files);
  return ListEntries(folder, fsFolder, maskText, nullptr, names);
}

std::optional<SkippedFolder> SearchRun::WalkFolder(const std::string& folder, const std::string& fsFolder,
                                                   const std::string& maskText) {
  if (!control_.Checkpoint()) return std::nullopt;
  FileInfo info;
  if (!GetFileInfo(fsFolder, info)) {
    const int error = errno;
    const bool missing = error == ENOENT || error == ENOTDIR || error == ELOOP;
    return SkippedFolder{folder, missing ? SkippedFolder::Reason::Missing : SkippedFolder::Reason::Unreadable, error};
  }
  if (info.kind != EntryKind::Folder) return SkippedFolder{folder, SkippedFolder::Reason::NotAFolder, 0};
  // A folder already on the path we came down (a link back up) would make the walk endless.
  if (std::find(walkPath_.begin(), walkPath_.end(), info.identity) != walkPath_.end()) return std::nullopt;
  walkPath_.push_back(info.identity);

  // One reading of the folder gives its sub-folders and its files alike.
  std::optional<SkippedFolder> skipped;
  std::vector<std::string> subFolders, files;
  if (ListEntries(folder, fsFolder, maskText, condition_.SubDir ? &subFolders : nullptr, files)) {
    if (control_.Checkpoint()) ScanFolderFiles(files, folder, fsFolder);
    if (condition_.SubDir) {
      for (const std::string& name : subFolders) {
        if (!control_.Checkpoint()) break;
        WalkFolder(JoinPath(folder, name), JoinPath(fsFolder, name), maskText);
      }
    }
    if (control_.Checkpoint()) job_.sink->OnProgressPath(folder);
  } else {
    skipped = SkippedFolder{folder, SkippedFolder::Reason::Unreadable, errno};
  }
  walkPath_.pop_back();
  return skipped;
}

void SearchRun::WalkFolderList(const std::string& folderList, const std::string& maskText) {
  for (const std::string& folder : SplitList(folderList, ';')) {
    if (!control_.Checkpoint()) return;
    if (const auto skipped = WalkFolder(folder, ResolveFolder(folder, job_.baseFolder), maskText))
      job_.sink->OnFolderSkipped(*skipped);
  }
}

void SearchRun::ScanFolderFiles(const std::vector<std::string>& names, const std::string& folder,
                                const std::string& fsFolder) {
  const std::string folderWithSeparator = JoinPath(folder, "");
  const std::string fsFolderWithSeparator = JoinPath(fsFolder, "");
  freshFolder_ = storeWasEmpty_ && walkedFolders_.insert(folder).second;
  // Opening each file by name from its folder spares the kernel a walk down the whole path.
  folderFd_ = names.empty() ? -1 : open(fsFolder.empty() ? "." : fsFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct Reset {
    SearchRun& run;
    ~Reset() {
      run.freshFolder_ = false;
      if (run.folderFd_ >= 0) close(run.folderFd_);
      run.folderFd_ = -1;
    }
  } reset{*this};
  // Reused for every file, so that a file costs no allocation for its paths.
  std::string path, fsPath;
  for (const std::string& name : names) {
    if (!control_.Checkpoint()) return;
    fsPath.assign(fsFolderWithSeparator).append(name);
    if (!PassesFileFilters(condition_, fsPath)) continue;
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
  if (fd < 0) return;
  if (job_.hooks.fileHook != nullptr) job_.hooks.fileHook(folder.c_str(), path.c_str(), 1);
  hits_.clear();
  const FileScanner::ReadResult read = scanner_.ScanFile(fd, hits_, &control_);
  close(fd);
  if (read == FileScanner::ReadResult::Binary) job_.store->countSkippedBinary();
  if (!hits_.empty()) {
    found_ = true;
    HandOver(index, hits_);
  }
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
