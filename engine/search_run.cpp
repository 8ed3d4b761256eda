#include "engine/search_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/file_filter.h"
#include "engine/text_util.h"

namespace qm {

int DefaultSearchThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

// ---- FileExaminer ----

FileExaminer::FileExaminer(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control)
    : condition_(condition), hooks_(hooks), control_(control), scanner_(condition, hooks) {}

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

void FileExaminer::Read(const WorkItem& item, const std::string& path, std::vector<LineHit>& hits, ScanGate* gate) {
  hits.clear();
  // Only regular files were listed; O_NONBLOCK keeps an entry that became a FIFO since from
  // hanging the search (its read fails and ends the file).
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  int fd;
  if (item.handle != nullptr) {
    fd = openat(item.handle->fd(), item.name.c_str(), flags);
  } else {
    fsPath_ = JoinPath(item.folder->fsFolder, item.name);
    fd = open(fsPath_.c_str(), flags);
  }
  if (fd < 0) return;
  if (hooks_.fileHook != nullptr) hooks_.fileHook(item.folder->folder.c_str(), path.c_str(), 1);
  scanner_.ScanFile(fd, hits, &control_, gate);
  close(fd);
}

// ---- ResultHandOver ----

ResultHandOver::ResultHandOver(const SearchJob& job, const SearchCondition& condition)
    : job_(job), condition_(condition) {}

void ResultHandOver::PatternText() {
  storeWasEmpty_ = job_.store->count() == 0;
  if (!condition_.FileList) job_.sink->OnPatternText(condition_.patternText);
}

void ResultHandOver::FolderDone(const WalkedFolder& folder) { job_.sink->OnProgressPath(folder.folder); }

int32_t ResultHandOver::AddFile(const std::shared_ptr<const WalkedFolder>& folder, const std::string& name,
                                const std::string& path) {
  if (folder != lastFolder_) {
    lastFolder_ = folder;
    lastFolderFresh_ = storeWasEmpty_ && walkedFolders_.insert(folder->folder).second;
  }
  if (!condition_.FileList) job_.sink->OnProgressPath(path);
  const int32_t index = lastFolderFresh_ ? job_.store->add(name, folder->folder)
                                         : job_.store->findOrAddByPath(name, folder->folder, true);
  if (condition_.FileList) {
    found_ = true;
    job_.sink->OnFileResult(index, 0);
  }
  return index;
}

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

void ResultHandOver::AddHits(int32_t index, std::vector<LineHit>& hits) {
  if (hits.empty()) return;
  found_ = true;
  const size_t firstNew = job_.store->appendHits(index, std::move(hits));
  hits.clear();
  job_.sink->OnFileResult(index, firstNew);
}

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
  if (control_.stopRequested()) {
    control_.setState(kStateStopped);
    handOver_.End(true);
    return kStateStopRequested;
  }
  handOver_.End(false);
  return 0;
}

void SearchRun::WalkInOrder() {
  FolderWalk walk(*condition_, job_.hooks, control_, job_.baseFolder);
  FileExaminer examiner(*condition_, job_.hooks, control_);
  std::vector<LineHit> hits;
  std::string path;  // reused from file to file
  walk.WalkFolderList(condition_->folders(), condition_->masks(), [&](WorkItem&& item) {
    if (item.kind == WorkItem::Kind::FolderDone) {
      handOver_.FolderDone(*item.folder);
      return true;
    }
    if (!examiner.Passes(item)) return true;
    path.assign(item.folder->folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += item.name;
    const int32_t index = handOver_.AddFile(item.folder, item.name, path);
    if (condition_->FileList) return true;
    examiner.Read(item, path, hits);
    handOver_.AddHits(index, hits);
    return true;
  });
}

namespace {

// Items walked but not yet handed over: enough for every reader to keep busy, few enough that
// the folders they keep open stay far below the descriptor limit.
constexpr size_t kMaxPendingItems = 512;
// Hit lines read ahead of the hand-over. Past it only the file next in line is read on, so a file
// with a million hits, or one that takes long, cannot make the others pile up without limit.
constexpr size_t kPendingBytesCap = size_t{64} << 20;
// Waits recheck the stop request this often, so that a stop never waits for a wake-up.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

size_t HitBytes(const LineHit& hit) { return sizeof(LineHit) + hit.text.size() + hit.spans.size() * sizeof(MatchSpan); }

// The walk on a thread of its own, readers on a pool, and the hand-over on the calling thread,
// which takes the read items back in walk order.
class ParallelWalk {
 public:
  ParallelWalk(const SearchJob& job, const SearchCondition& condition, SearchControl& control,
               ResultHandOver& handOver)
      : job_(job), condition_(condition), control_(control), handOver_(handOver) {}

  // False when not a single thread could be started (nothing was walked then).
  bool Run(int readers);

 private:
  struct Slot {
    WorkItem item;
    bool done = false;
    bool passed = false;
    std::vector<LineHit> hits;
    size_t bytes = 0;  // of hits, counted in pendingBytes_
  };

  // Holds a reader that has run too far ahead between the blocks of its file.
  class Gate final : public ScanGate {
   public:
    Gate(ParallelWalk& walk, Slot& slot, uint64_t sequence) : walk_(walk), slot_(slot), sequence_(sequence) {}
    bool BeforeBlock(const std::vector<LineHit>& hits) override {
      size_t grown = 0;
      for (; counted_ < hits.size(); ++counted_) grown += HitBytes(hits[counted_]);
      std::unique_lock<std::mutex> lock(walk_.mutex_);
      slot_.bytes += grown;
      walk_.pendingBytes_ += grown;
      while (walk_.pendingBytes_ > kPendingBytesCap && walk_.first_ != sequence_ && !walk_.Quitting())
        walk_.roomFreed_.wait_for(lock, kStopPoll);
      return !walk_.Quitting();
    }
    size_t counted() const { return counted_; }

   private:
    ParallelWalk& walk_;
    Slot& slot_;
    uint64_t sequence_;
    size_t counted_ = 0;
  };

  bool Quitting() const { return quit_ || control_.stopRequested(); }
  void Walk();
  void Read();
  void HandOver();

  const SearchJob& job_;
  const SearchCondition& condition_;
  SearchControl& control_;
  ResultHandOver& handOver_;

  std::mutex mutex_;
  std::condition_variable itemsReady_;  // readers: an item to read, or the end of the walk
  std::condition_variable slotDone_;    // the hand-over: the next item is read
  std::condition_variable roomFreed_;   // the walk and held readers: items were handed over
  std::deque<Slot> slots_;              // slots_[i] holds item number first_ + i
  uint64_t first_ = 0;
  uint64_t nextToRead_ = 0;
  size_t pendingBytes_ = 0;
  bool walkDone_ = false;
  bool quit_ = false;
};

bool ParallelWalk::Run(int readers) {
  std::vector<std::thread> threads;
  try {
    threads.emplace_back([this] { Walk(); });
    for (int i = 0; i < readers; ++i) threads.emplace_back([this] { Read(); });
  } catch (const std::system_error&) {
    if (threads.size() < 2) {  // no reader: the caller walks in order instead
      {
        std::lock_guard<std::mutex> guard(mutex_);
        quit_ = true;
      }
      roomFreed_.notify_all();
      for (std::thread& thread : threads) thread.join();
      return false;
    }
  }
  HandOver();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    quit_ = true;
  }
  itemsReady_.notify_all();
  roomFreed_.notify_all();
  for (std::thread& thread : threads) thread.join();
  return true;
}

void ParallelWalk::Walk() {
  FolderWalk walk(condition_, job_.hooks, control_, job_.baseFolder);
  walk.WalkFolderList(condition_.folders(), condition_.masks(), [&](WorkItem&& item) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (slots_.size() >= kMaxPendingItems && !Quitting()) roomFreed_.wait_for(lock, kStopPoll);
    if (Quitting()) return false;
    const bool done = item.kind == WorkItem::Kind::FolderDone;  // nothing to read
    slots_.push_back(Slot{std::move(item), done, false, {}, 0});
    lock.unlock();
    if (done) slotDone_.notify_one();
    else itemsReady_.notify_one();
    return true;
  });
  {
    std::lock_guard<std::mutex> guard(mutex_);
    walkDone_ = true;
  }
  itemsReady_.notify_all();
  slotDone_.notify_one();
}

void ParallelWalk::Read() {
  FileExaminer examiner(condition_, job_.hooks, control_);
  std::vector<LineHit> hits;
  const std::string noPath;  // the path is only for a file hook, and hooked searches never come here
  for (;;) {
    Slot* slot = nullptr;
    uint64_t sequence = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        if (Quitting()) return;
        nextToRead_ = std::max(nextToRead_, first_);
        while (nextToRead_ < first_ + slots_.size() && slots_[nextToRead_ - first_].done) ++nextToRead_;
        const bool available = nextToRead_ < first_ + slots_.size();
        if (available && (nextToRead_ == first_ || pendingBytes_ < kPendingBytesCap)) break;
        if (!available && walkDone_) return;
        (available ? roomFreed_ : itemsReady_).wait_for(lock, kStopPoll);
      }
      sequence = nextToRead_++;
      slot = &slots_[sequence - first_];  // a deque keeps its elements in place as it grows
    }
    if (!control_.Checkpoint()) return;
    WorkItem& item = slot->item;
    const bool passed = examiner.Passes(item);
    Gate gate(*this, *slot, sequence);
    hits.clear();
    if (passed && !condition_.FileList) examiner.Read(item, noPath, hits, &gate);
    item.handle.reset();  // the folder may close once its last file is open
    size_t rest = 0;
    for (size_t i = gate.counted(); i < hits.size(); ++i) rest += HitBytes(hits[i]);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      slot->passed = passed;
      slot->hits = std::move(hits);
      slot->bytes += rest;
      pendingBytes_ += rest;
      slot->done = true;
    }
    hits = {};
    slotDone_.notify_one();
  }
}

void ParallelWalk::HandOver() {
  std::string path;
  for (;;) {
    Slot slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        if (control_.stopRequested()) return;
        if (!slots_.empty() && slots_.front().done) break;
        if (slots_.empty() && walkDone_) return;
        slotDone_.wait_for(lock, kStopPoll);
      }
      slot = std::move(slots_.front());
      slots_.pop_front();
      ++first_;
      pendingBytes_ -= slot.bytes;
    }
    roomFreed_.notify_all();
    // Pausing holds the hand-over here; after a stop nothing more is handed over.
    if (!control_.Checkpoint()) return;
    if (slot.item.kind == WorkItem::Kind::FolderDone) {
      handOver_.FolderDone(*slot.item.folder);
      continue;
    }
    if (!slot.passed) continue;
    path.assign(slot.item.folder->folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += slot.item.name;
    const int32_t index = handOver_.AddFile(slot.item.folder, slot.item.name, path);
    if (!condition_.FileList) handOver_.AddHits(index, slot.hits);
  }
}

}  // namespace

void SearchRun::WalkInParallel(int threads) {
  ParallelWalk walk(job_, *condition_, control_, handOver_);
  if (!walk.Run(threads)) WalkInOrder();
}

bool SearchRun::ScanDocument(const SearchDocument* document) {
  if (document == nullptr) return control_.Checkpoint();
  const int32_t index = handOver_.AddDocument(*document);
  if (!condition_->FileList) {
    FileScanner scanner(*condition_, job_.hooks);
    std::vector<LineHit> hits;
    const int32_t count = document->lineCount();
    for (int32_t i = 0; i < count && control_.Checkpoint(); ++i) scanner.TestLine(document->line(i), i, hits);
    handOver_.AddHits(index, hits);
  }
  return control_.Checkpoint();
}

void SearchRun::ScanOpenDocuments() {
  for (const auto& document : job_.openDocuments) {
    if (!ScanDocument(document.get())) return;
  }
}

}  // namespace qm
