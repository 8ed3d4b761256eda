#include "engine/search_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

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

// Items walked but not yet handed over: enough for every reader to keep busy through a slow file.
constexpr size_t kMaxPendingItems = 8192;
// Folders held open for the items of the window: far below the descriptor limit.
constexpr int kMaxOpenFolders = 384;
// Folders listed ahead of the walk (each holds its folder open).
constexpr size_t kMaxListingsAhead = 128;
// Hit lines read ahead of the hand-over. Past it only the file next in line is read on, so a file
// with a million hits, or one that takes long, cannot make the others pile up without limit.
constexpr size_t kPendingBytesCap = size_t{64} << 20;
// Waits recheck the stop request this often, so that a stop never waits for a wake-up.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

size_t HitBytes(const LineHit& hit) { return sizeof(LineHit) + hit.text.size() + hit.spans.size() * sizeof(MatchSpan); }

// The walk on a thread of its own, readers on a pool, and the hand-over on the calling thread,
// which takes the read items back in walk order. Items move in batches, a read item is marked
// without the lock, and a thread is woken only when it waits, so that the lock and the wake-ups
// cost little beside the reading of a file.
class ParallelWalk final : public FolderLister {
 public:
  ParallelWalk(const SearchJob& job, const SearchCondition& condition, SearchControl& control,
               ResultHandOver& handOver)
      : job_(job), condition_(condition), control_(control), handOver_(handOver) {}

  // False when not a single reader could be started (nothing was walked then).
  bool Run(int readers);

  bool Take(const std::string& folder, const std::string& fsFolder, FolderListing& listing) override;
  void Ahead(const std::string& folder, const std::string& fsFolder, const std::vector<std::string>& names,
             const std::shared_ptr<const FolderChain>& chain) override;

 private:
  // A folder listed ahead of the walk by a reader.
  struct PendingListing {
    enum class State { Queued, Listing, Ready, Abandoned };
    State state = State::Queued;
    std::string folder;
    std::string fsFolder;
    std::shared_ptr<const FolderChain> chain;  // of its parent
    bool listed = false;
    FolderListing listing;
  };

  struct Slot {
    explicit Slot(WorkItem&& work, bool isDone) : item(std::move(work)), done(isDone) {}
    WorkItem item;
    // Written by its reader before done is set; read by the hand-over after it saw done.
    bool passed = false;
    std::vector<LineHit> hits;
    size_t bytes = 0;  // of hits, counted in pendingBytes_
    std::atomic<bool> done;
  };

  // Holds a reader that has run too far ahead between the blocks of its file.
  class Gate final : public ScanGate {
   public:
    Gate(ParallelWalk& walk, Slot& slot, uint64_t sequence) : walk_(walk), slot_(slot), sequence_(sequence) {}
    bool BeforeBlock(const std::vector<LineHit>& hits) override {
      size_t grown = 0;
      for (; counted_ < hits.size(); ++counted_) grown += HitBytes(hits[counted_]);
      if (grown > 0) {
        slot_.bytes += grown;
        if (walk_.pendingBytes_.fetch_add(grown) + grown > kPendingBytesCap) {
          std::unique_lock<std::mutex> lock(walk_.mutex_);
          while (walk_.pendingBytes_.load() > kPendingBytesCap && walk_.first_.load() != sequence_ &&
                 !walk_.Quitting()) {
            ++walk_.roomWaiters_;
            walk_.roomFreed_.wait_for(lock, kStopPoll);
            --walk_.roomWaiters_;
          }
        }
      }
      return !walk_.Quitting();
    }
    size_t counted() const { return counted_; }

   private:
    ParallelWalk& walk_;
    Slot& slot_;
    uint64_t sequence_;
    size_t counted_ = 0;
  };

  bool Quitting() const { return quit_.load() || control_.stopRequested(); }
  void Walk();
  // False once the search is ending.
  bool Publish(std::vector<WorkItem>& batch);
  void Read();
  void ReadOne(FileExaminer& examiner, Slot& slot, uint64_t sequence, std::vector<LineHit>& hits);
  void HandOver();
  void ListAhead(PendingListing& task);

  const SearchJob& job_;
  const SearchCondition& condition_;
  SearchControl& control_;
  ResultHandOver& handOver_;
  uint64_t readers_ = 1;

  std::mutex mutex_;
  std::condition_variable itemsReady_;  // readers: items to read, or the end of the walk
  std::condition_variable frontDone_;   // the hand-over: the next item in line is read
  std::condition_variable roomFreed_;   // the walk and held readers: items were handed over
  std::atomic<int> idleReaders_{0};
  int roomWaiters_ = 0;
  std::atomic<bool> handOverWaits_{false};
  std::deque<Slot> slots_;  // slots_[i] holds item number first_ + i; elements never move
  std::atomic<uint64_t> first_{0};
  uint64_t nextToRead_ = 0;
  std::atomic<size_t> pendingBytes_{0};
  bool walkDone_ = false;
  std::atomic<bool> quit_{false};
  // Listings ahead of the walk, by the folder's file-system text; a stack of those to list, so
  // that the first sub-folder of the newest listing comes first, as the walk will want it.
  std::unordered_map<std::string, std::shared_ptr<PendingListing>> listings_;
  std::vector<std::shared_ptr<PendingListing>> toList_;
  std::condition_variable listed_;
  bool walkWaitsForListing_ = false;
};

bool ParallelWalk::Take(const std::string& folder, const std::string& fsFolder, FolderListing& listing) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto found = listings_.find(fsFolder);
  if (found == listings_.end() || found->second->state == PendingListing::State::Queued) {
    if (found != listings_.end()) {  // not begun: listing it here is quicker than waiting for a reader
      found->second->state = PendingListing::State::Abandoned;
      listings_.erase(found);
    }
    lock.unlock();
    return ListFolderOnce(condition_, job_.hooks, control_, folder, fsFolder, condition_.masks(), listing);
  }
  const std::shared_ptr<PendingListing> task = found->second;
  while (task->state == PendingListing::State::Listing && !Quitting()) {
    walkWaitsForListing_ = true;
    listed_.wait_for(lock, kStopPoll);
    walkWaitsForListing_ = false;
  }
  listings_.erase(fsFolder);
  if (task->state != PendingListing::State::Ready) return false;
  listing = std::move(task->listing);
  return task->listed;
}

void ParallelWalk::Ahead(const std::string& folder, const std::string& fsFolder, const std::vector<std::string>& names,
                         const std::shared_ptr<const FolderChain>& chain) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (listings_.size() >= kMaxListingsAhead) return;
  const size_t count = std::min(names.size(), kMaxListingsAhead - listings_.size());
  bool added = false;
  for (size_t i = count; i-- > 0;) {
    std::string key = JoinPath(fsFolder, names[i]);
    if (listings_.count(key) != 0) continue;
    auto task = std::make_shared<PendingListing>();
    task->folder = JoinPath(folder, names[i]);
    task->fsFolder = key;
    task->chain = chain;
    listings_.emplace(std::move(key), task);
    toList_.push_back(std::move(task));
    added = true;
  }
  const bool wake = added && idleReaders_ > 0;
  lock.unlock();
  if (wake) itemsReady_.notify_all();
}

void ParallelWalk::ListAhead(PendingListing& task) {
  FolderListing listing;
  const bool listed =
      ListFolderOnce(condition_, job_.hooks, control_, task.folder, task.fsFolder, condition_.masks(), listing);
  // Its sub-folders are listed ahead too, unless it closes a link cycle (the walk skips it then).
  if (listed && !listing.stopped && !listing.subFolders.empty() && !task.chain->Holds(listing.identity)) {
    Ahead(task.folder, task.fsFolder, listing.subFolders,
          std::make_shared<const FolderChain>(FolderChain{listing.identity, task.chain}));
  }
  bool wake;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    task.listed = listed;
    task.listing = std::move(listing);
    task.state = PendingListing::State::Ready;
    wake = walkWaitsForListing_;
  }
  if (wake) listed_.notify_all();
}

bool ParallelWalk::Run(int readers) {
  std::vector<std::thread> threads;
  readers_ = static_cast<uint64_t>(readers);
  try {
    threads.emplace_back([this] { Walk(); });
    for (int i = 0; i < readers; ++i) threads.emplace_back([this] { Read(); });
  } catch (const std::system_error&) {
    if (threads.size() < 2) {  // no reader: the caller walks in order instead
      quit_.store(true);
      roomFreed_.notify_all();
      for (std::thread& thread : threads) thread.join();
      return false;
    }
  }
  HandOver();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    quit_.store(true);
  }
  itemsReady_.notify_all();
  roomFreed_.notify_all();
  for (std::thread& thread : threads) thread.join();
  return true;
}

bool ParallelWalk::Publish(std::vector<WorkItem>& batch) {
  if (batch.empty()) return !Quitting();
  std::unique_lock<std::mutex> lock(mutex_);
  while ((slots_.size() >= kMaxPendingItems || FolderHandle::open() > kMaxOpenFolders) && !Quitting()) {
    ++roomWaiters_;
    roomFreed_.wait_for(lock, kStopPoll);
    --roomWaiters_;
  }
  if (Quitting()) return false;
  const bool wasEmpty = slots_.empty();
  size_t toRead = 0;
  for (WorkItem& item : batch) {
    const bool done = item.kind == WorkItem::Kind::FolderDone;  // nothing to read
    toRead += !done;
    slots_.emplace_back(std::move(item), done);
  }
  batch.clear();
  const int wake = std::min<int>(idleReaders_, static_cast<int>(toRead));
  const bool wakeHandOver = handOverWaits_.load() && wasEmpty && slots_.front().done.load();
  lock.unlock();
  if (wake == 1) itemsReady_.notify_one();
  else if (wake > 1) itemsReady_.notify_all();
  if (wakeHandOver) frontDone_.notify_one();
  return true;
}

void ParallelWalk::Walk() {
  FolderWalk walk(condition_, job_.hooks, control_, job_.baseFolder, condition_.SubDir ? this : nullptr);
  std::vector<WorkItem> batch;
  constexpr size_t kBatch = 64;
  walk.WalkFolderList(condition_.folders(), condition_.masks(), [&](WorkItem&& item) {
    batch.push_back(std::move(item));
    // Smaller batches only while readers wait for work.
    if (batch.size() >= kBatch || (batch.size() >= 4 && idleReaders_.load(std::memory_order_relaxed) > 0))
      return Publish(batch);
    return true;
  });
  Publish(batch);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    walkDone_ = true;
  }
  itemsReady_.notify_all();
  frontDone_.notify_one();
}

void ParallelWalk::ReadOne(FileExaminer& examiner, Slot& slot, uint64_t sequence, std::vector<LineHit>& hits) {
  static const std::string noPath;  // only a file hook sees the path, and hooked searches never come here
  WorkItem& item = slot.item;
  const bool passed = examiner.Passes(item);
  Gate gate(*this, slot, sequence);
  hits.clear();
  if (passed && !condition_.FileList) examiner.Read(item, noPath, hits, &gate);
  item.handle.reset();  // the folder may close once its last file is open
  size_t rest = 0;
  for (size_t i = gate.counted(); i < hits.size(); ++i) rest += HitBytes(hits[i]);
  slot.passed = passed;
  slot.hits = std::move(hits);
  slot.bytes += rest;
  pendingBytes_.fetch_add(rest);
  slot.done.store(true);
  hits = {};
  // The hand-over checks the front under the lock before it waits: taking the lock here before
  // the wake-up makes sure it is either not yet past that check or already waiting.
  if (handOverWaits_.load() && sequence == first_.load()) {
    { std::lock_guard<std::mutex> guard(mutex_); }
    frontDone_.notify_one();
  }
}

void ParallelWalk::Read() {
  FileExaminer examiner(condition_, job_.hooks, control_);
  std::vector<LineHit> hits;
  constexpr uint64_t kMostAtOnce = 16;
  std::vector<Slot*> taken;
  for (;;) {
    uint64_t from = 0;
    taken.clear();
    std::shared_ptr<PendingListing> listing;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        if (Quitting()) return;
        // Listings first: the walk waits for them, and everything waits for the walk.
        while (!toList_.empty() && listing == nullptr) {
          listing = std::move(toList_.back());
          toList_.pop_back();
          if (listing->state != PendingListing::State::Queued) listing.reset();
        }
        if (listing != nullptr) {
          listing->state = PendingListing::State::Listing;
          break;
        }
        const uint64_t first = first_.load();
        nextToRead_ = std::max(nextToRead_, first);
        const uint64_t end = first + slots_.size();
        const uint64_t available = end - nextToRead_;
        if (available > 0 && (nextToRead_ == first || pendingBytes_.load() < kPendingBytesCap)) {
          // Several at once when there are plenty, to take the lock less often.
          const uint64_t count = std::clamp<uint64_t>(available / readers_, 1, kMostAtOnce);
          from = nextToRead_;
          for (uint64_t sequence = from; sequence < from + count; ++sequence) taken.push_back(&slots_[sequence - first]);
          nextToRead_ = from + count;
          // More left than this reader takes: pass the wake-up on.
          if (available > count && idleReaders_ > 0) itemsReady_.notify_one();
          break;
        }
        if (available == 0 && walkDone_) return;
        if (available == 0) {
          ++idleReaders_;
          itemsReady_.wait_for(lock, kStopPoll);
          --idleReaders_;
        } else {
          ++roomWaiters_;
          roomFreed_.wait_for(lock, kStopPoll);
          --roomWaiters_;
        }
      }
    }
    if (listing != nullptr) {
      ListAhead(*listing);
      continue;
    }
    for (size_t i = 0; i < taken.size(); ++i) {
      Slot& slot = *taken[i];
      if (slot.done.load(std::memory_order_relaxed)) continue;  // a folder's end; set before it was published
      if (!control_.Checkpoint()) return;
      ReadOne(examiner, slot, from + i, hits);
    }
  }
}

void ParallelWalk::HandOver() {
  std::string path;
  struct Ready {
    WorkItem item;
    bool passed;
    std::vector<LineHit> hits;
  };
  std::vector<Ready> ready;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        if (control_.stopRequested()) return;
        if (!slots_.empty() && slots_.front().done.load()) break;
        if (slots_.empty() && walkDone_) return;
        handOverWaits_.store(true);
        if (!slots_.empty() && slots_.front().done.load()) {
          handOverWaits_.store(false);
          break;
        }
        frontDone_.wait_for(lock, kStopPoll);
        handOverWaits_.store(false);
      }
      // Every item read in an unbroken line from the front, at once.
      size_t freed = 0;
      while (!slots_.empty() && slots_.front().done.load()) {
        Slot& slot = slots_.front();
        freed += slot.bytes;
        ready.push_back(Ready{std::move(slot.item), slot.passed, std::move(slot.hits)});
        slots_.pop_front();
        first_.fetch_add(1);
      }
      pendingBytes_.fetch_sub(freed);
      if (roomWaiters_ > 0) roomFreed_.notify_all();
    }
    for (Ready& slot : ready) {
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
    ready.clear();
  }
}

}  // namespace

void SearchRun::WalkInParallel(int threads) {
  // A file list without size or date filters opens nothing: nothing to share out.
  const SearchCondition& c = *condition_;
  if (c.FileList && !c.Size && !c.UpdateTime && !c.CreateTime && !c.AccessTime) return WalkInOrder();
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
