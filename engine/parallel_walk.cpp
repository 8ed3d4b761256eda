#include "engine/parallel_walk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/folder_walk.h"
#include "engine/search_run.h"
#include "platform/text_util.h"
#include "platform/file_system.h"

namespace qm {
namespace {

// Items walked but not yet handed over (a power of two): enough for every reader to keep busy
// while one of them reads a file of many megabytes that the hand-over waits for (16 readers go
// through 16 384 small files in about 10 ms), and no more: the walk thread touches every slot
// for the first time, and each new page of them costs it a fault. The ring grows in chunks as
// the walk first needs them, so a small search does not pay for all of it.
constexpr uint64_t kRing = 16384;
constexpr uint64_t kChunk = 1024;
// Folders listed ahead of the walk, and the bytes of their names: the walk should find most
// folders listed when it gets there, but a tree of many large folders must not fill the memory.
constexpr size_t kMaxListingsAhead = 1024;
constexpr size_t kMaxListedBytesAhead = size_t{16} << 20;
// Hit lines read ahead of the hand-over. Past it only the file next in line is read on, so a file
// with a million hits, or one that takes long, cannot make the others pile up without limit.
constexpr size_t kPendingBytesCap = size_t{64} << 20;
// Items one reader takes at a time: one near the hand-over, since the next to hand over must never
// wait behind the others of a reader's run; a few far from it, to meet the other readers less often.
constexpr uint64_t kMostAtOnce = 8;
constexpr uint64_t kRunsFrom = 512;  // items between the hand-over and where runs may start
// About 20-50 microseconds of watching for work before a thread sleeps.
constexpr int kIdleSpins = 2000;
// Sleeps recheck the stop request this often, so that a stop never waits for a wake-up.
constexpr auto kStopPoll = std::chrono::milliseconds(20);
// Rare waits (a full ring, too much read ahead) look again this often.
constexpr auto kRarePoll = std::chrono::microseconds(200);

// A wait that watches: a pause of the processor, and now and then the processor handed to a thread
// that has work (on a busy machine, the walk).
inline void Relax(int spin) {
#if defined(__x86_64__) || defined(__i386__)
  if (spin % 32 != 31) return __builtin_ia32_pause();
#endif
  std::this_thread::yield();
}

// Each thread of the walk opens and closes its files and folders in a descriptor table of its own:
// with one table for all, its lock is where they would spend most of their time. So no
// descriptor passes from one thread to another: listings keep no folder open, and readers open
// files by their path.
//
// The walk hands its items to the readers and the hand-over through a ring without a lock: the
// walk alone writes new items, a reader claims a run of them with one atomic step, marks each it
// has read, and the hand-over takes the marked ones from the front. Locks remain only for the
// folders listed ahead and for sleeping.
class ParallelWalk final : public FolderLister {
 public:
  ParallelWalk(const SearchJob& job, const SearchCondition& condition, SearchControl& control,
               ResultHandOver& handOver)
      : job_(job),
        condition_(condition),
        control_(control),
        handOver_(handOver),
        gitIgnore_(condition.GitIgnore ? std::make_unique<GitIgnoreRules>() : nullptr) {
    rules_.leaveOut = job.leaveOut ? &*job.leaveOut : nullptr;
    rules_.gitIgnore = gitIgnore_.get();
    if (condition.SubDir) rules_.roots = RealFolderRoots(JobFolders(job, condition), job.baseFolder);
  }

  bool Run(int readers);

  bool Take(const std::string& folder, const std::string& fsFolder, FolderListing& listing) override;
  bool Ahead(const std::string& folder, const std::string& fsFolder, const std::vector<std::string>& names,
             const std::shared_ptr<const FolderChain>& chain) override;

 private:
  struct Slot {
    WorkItem item;
    // Written by the reader before it marks the slot, read by the hand-over after it saw the mark.
    bool passed = false;
    bool binary = false;  // left out unread as binary
    HitLines hits;
    std::unique_ptr<InsideRead> inside;  // an archive's members or a document's text
    ScanShortfall shortfall;
    size_t bytes = 0;  // of hits, counted in pendingBytes_
    std::atomic<uint64_t> readMark{0};  // item number + 1 once read (or nothing to read)
  };

  // A folder listed ahead of the walk by a reader.
  struct PendingListing {
    enum class State { Queued, Listing, Ready, Abandoned };
    State state = State::Queued;
    std::string folder;
    std::string fsFolder;
    std::shared_ptr<const FolderChain> chain;  // of its parent
    bool listed = false;
    FolderListing listing;
    size_t bytes = 0;  // of the listing's names, counted in listedBytes_
  };

  // Holds a reader that has run too far ahead between the blocks of its file.
  class Gate final : public ScanGate {
   public:
    Gate(ParallelWalk& walk, Slot& slot, uint64_t sequence) : walk_(walk), slot_(slot), sequence_(sequence) {}
    bool BeforeBlock(const HitLines& hits) override {
      const size_t grown = hits.memoryBytes() - counted_;
      counted_ = hits.memoryBytes();
      if (grown > 0) {
        slot_.bytes += grown;
        walk_.pendingBytes_.fetch_add(grown);
        walk_.HoldWhileTooFarAhead(sequence_);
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
  void HoldWhileTooFarAhead(uint64_t sequence) {
    while (pendingBytes_.load() > kPendingBytesCap && first_.load() != sequence && !Quitting())
      std::this_thread::sleep_for(kRarePoll);
  }
  void Walk();
  bool Publish(std::vector<WorkItem>& batch);
  void WakeReaders(bool all);
  void Read();
  bool TakeListingTask(std::shared_ptr<PendingListing>& task);
  void ListAhead(PendingListing& task);
  void ReadOne(FileExaminer& examiner, Slot& slot, uint64_t sequence, HitLines& hits);
  void MarkRead(Slot& slot, uint64_t sequence);
  void HandOver();
  bool FrontIsRead(uint64_t front);
  void WaitForFront(uint64_t front);

  const SearchJob& job_;
  const SearchCondition& condition_;
  SearchControl& control_;
  ResultHandOver& handOver_;
  std::unique_ptr<GitIgnoreRules> gitIgnore_;  // shared by the readers that list ahead
  ListingRules rules_;
  uint64_t readers_ = 1;

  Slot& At(uint64_t sequence) { return chunks_[(sequence % kRing) / kChunk][sequence % kChunk]; }
  std::unique_ptr<Slot[]> chunks_[kRing / kChunk];  // made by the walk before it publishes into them
  std::atomic<uint64_t> published_{0};   // items [first_, published_) are in the ring
  std::atomic<uint64_t> nextToRead_{0};  // the first item no reader has claimed
  std::atomic<uint64_t> first_{0};       // the next item to hand over
  std::atomic<size_t> pendingBytes_{0};
  std::atomic<bool> walkEnded_{false};
  std::atomic<bool> quit_{false};

  // Readers with nothing to do sleep here.
  std::mutex idleMutex_;
  std::condition_variable idle_;
  std::atomic<int> idleReaders_{0};
  // The hand-over sleeps here while the item in front is being read.
  std::mutex frontMutex_;
  std::condition_variable frontRead_;
  std::atomic<bool> handOverWaits_{false};

  // Listings ahead of the walk, by the folder's file-system text; a stack of those to list, so
  // that the first sub-folder of the newest listing comes first, as the walk will want it.
  std::mutex listMutex_;
  std::unordered_map<std::string, std::shared_ptr<PendingListing>> listings_;
  std::vector<std::shared_ptr<PendingListing>> toList_;
  std::atomic<size_t> listingsQueued_{0};
  std::atomic<size_t> listedBytes_{0};
};

bool ParallelWalk::Run(int readers) {
  std::vector<std::thread> threads;
  readers_ = static_cast<uint64_t>(readers);
  try {
    threads.emplace_back([this] { Walk(); });
    for (int i = 0; i < readers; ++i) threads.emplace_back([this] { Read(); });
  } catch (const std::system_error&) {
    if (threads.size() < 2) {  // no reader: the caller walks in order instead
      quit_.store(true);
      for (std::thread& thread : threads) thread.join();
      return false;
    }
  }
  HandOver();
  quit_.store(true);
  WakeReaders(true);
  for (std::thread& thread : threads) thread.join();
  return true;
}

// ---- the walk ----

bool ParallelWalk::Take(const std::string& folder, const std::string& fsFolder, FolderListing& listing) {
  std::unique_lock<std::mutex> lock(listMutex_);
  const auto found = listings_.find(fsFolder);
  if (found != listings_.end()) {
    const std::shared_ptr<PendingListing> task = found->second;
    listings_.erase(found);
    if (task->state == PendingListing::State::Ready) {
      listedBytes_.fetch_sub(task->bytes);
      listing = std::move(task->listing);
      return task->listed;
    }
    // Not listed yet: listing it here is quicker than waiting for a reader that may not even run
    // now (on a busy machine, waiting for one given thread is what makes everything slow); the
    // reader's listing goes unused.
    task->state = PendingListing::State::Abandoned;
  }
  lock.unlock();
  const bool listed =
      ListFolderOnce(condition_, job_.hooks, control_, folder, fsFolder, condition_.masks(), listing, rules_);
  listing.handle.reset();
  return listed;
}

bool ParallelWalk::Ahead(const std::string& folder, const std::string& fsFolder, const std::vector<std::string>& names,
                         const std::shared_ptr<const FolderChain>& chain) {
  if (listedBytes_.load() >= kMaxListedBytesAhead || listingsQueued_.load() >= kMaxListingsAhead) return false;
  // Made before the lock is taken: the walk and every reader meet at it.
  std::vector<std::shared_ptr<PendingListing>> tasks;
  tasks.reserve(std::min(names.size(), kMaxListingsAhead));
  bool all = false;
  for (size_t i = std::min(names.size(), kMaxListingsAhead); i-- > 0;) {
    auto task = std::make_shared<PendingListing>();
    task->folder = JoinPath(folder, names[i]);
    task->fsFolder = JoinPath(fsFolder, names[i]);
    task->chain = chain;
    tasks.push_back(std::move(task));
  }
  {
    std::lock_guard<std::mutex> guard(listMutex_);
    if (listings_.size() >= kMaxListingsAhead) return false;
    // The first sub-folders (last in tasks) are the ones the walk needs first.
    const size_t count = std::min(tasks.size(), kMaxListingsAhead - listings_.size());
    all = count == names.size();
    for (size_t i = tasks.size() - count; i < tasks.size(); ++i) {
      if (!listings_.emplace(tasks[i]->fsFolder, tasks[i]).second) continue;
      toList_.push_back(std::move(tasks[i]));
    }
    listingsQueued_.store(toList_.size());
  }
  WakeReaders(false);
  return all;
}

bool ParallelWalk::Publish(std::vector<WorkItem>& batch) {
  uint64_t sequence = published_.load();
  uint64_t room = 0;  // free slots seen at the last look; the hand-over only ever adds to them
  for (WorkItem& item : batch) {
    // Room in the ring comes back as the hand-over goes on.
    while (room == 0 && !Quitting()) {
      room = kRing - (sequence - first_.load());
      if (room == 0) std::this_thread::sleep_for(kRarePoll);
    }
    if (Quitting()) return false;
    std::unique_ptr<Slot[]>& chunk = chunks_[(sequence % kRing) / kChunk];
    if (chunk == nullptr) chunk.reset(new Slot[kChunk]);
    // Only the item: its reader fills in the rest, so the walk touches no more of the slot than it
    // must (each line of it it writes was last another core's).
    At(sequence).item = std::move(item);
    ++sequence;
    --room;
  }
  batch.clear();
  published_.store(sequence);
  WakeReaders(false);
  return true;
}

void ParallelWalk::WakeReaders(bool all) {
  if (!all && idleReaders_.load() == 0) return;
  { std::lock_guard<std::mutex> guard(idleMutex_); }
  if (all) idle_.notify_all();
  else idle_.notify_one();  // it passes the wake-up on while there is more than it takes
}

void ParallelWalk::Walk() {
  NameThisThread("qm-walk");
  UseOwnDescriptorTable();
  // Always through Take, sub-folders or not: a listing made on this thread must not hand the
  // readers a folder descriptor of this thread's own table.
  FolderWalk walk(condition_, job_.hooks, control_, job_.baseFolder, this);
  std::vector<WorkItem> batch;
  constexpr size_t kBatch = 64;
  walk.WalkJobFolders(job_, [&](WorkItem&& item) {
    batch.push_back(std::move(item));
    // Smaller batches while readers wait for work.
    if (batch.size() >= kBatch || (batch.size() >= 4 && idleReaders_.load(std::memory_order_relaxed) > 0))
      return Publish(batch);
    return true;
  });
  Publish(batch);
  walkEnded_.store(true);
  WakeReaders(true);
  { std::lock_guard<std::mutex> guard(frontMutex_); }
  frontRead_.notify_one();
}

// ---- the readers ----

bool ParallelWalk::TakeListingTask(std::shared_ptr<PendingListing>& task) {
  if (listingsQueued_.load() == 0) return false;
  std::lock_guard<std::mutex> guard(listMutex_);
  while (!toList_.empty()) {
    task = std::move(toList_.back());
    toList_.pop_back();
    if (task->state == PendingListing::State::Queued) break;
    task.reset();
  }
  listingsQueued_.store(toList_.size());
  if (task == nullptr) return false;
  task->state = PendingListing::State::Listing;
  return true;
}

void ParallelWalk::ListAhead(PendingListing& task) {
  FolderListing listing;
  const bool listed =
      ListFolderOnce(condition_, job_.hooks, control_, task.folder, task.fsFolder, condition_.masks(), listing, rules_);
  listing.handle.reset();
  // Its sub-folders are listed ahead too, unless it closes a link cycle (the walk skips it then).
  if (listed && !listing.stopped && !listing.subFolders.empty() && !task.chain->Holds(listing.identity)) {
    listing.subFoldersAhead = Ahead(task.folder, task.fsFolder, listing.subFolders,
                                    std::make_shared<const FolderChain>(FolderChain{listing.identity, task.chain}));
  }
  size_t bytes = sizeof listing;
  for (const auto* names : {&listing.files, &listing.subFolders})
    for (const std::string& name : *names) bytes += sizeof name + (name.size() >= sizeof name ? name.size() + 1 : 0);
  std::lock_guard<std::mutex> guard(listMutex_);
  if (task.state != PendingListing::State::Listing) return;  // the walk listed it itself meanwhile
  task.listed = listed;
  task.listing = std::move(listing);
  task.bytes = bytes;
  listedBytes_.fetch_add(bytes);
  task.state = PendingListing::State::Ready;
}

void ParallelWalk::ReadOne(FileExaminer& examiner, Slot& slot, uint64_t sequence, HitLines& hits) {
  static const std::string noPath;  // only a file hook sees the path, and hooked searches never come here
  WorkItem& item = slot.item;
  // A folder's end or a skipped folder has nothing to read; it is marked by its reader all the
  // same, since the slot may be handed over and filled again as soon as it is marked.
  if (item.kind != WorkItem::Kind::File) return MarkRead(slot, sequence);
  slot.bytes = 0;
  slot.shortfall = {};
  slot.binary = false;
  slot.inside.reset();
  const bool passed = examiner.Passes(item);
  Gate gate(*this, slot, sequence);
  hits.clear();
  if (passed && !condition_.FileList) {
    FileRead read = examiner.Read(item, noPath, hits, &gate);
    slot.shortfall = read.shortfall;
    slot.binary = read.binary;
    slot.inside = std::move(read.inside);
  }
  // The reader keeps its room for the next file; what waits for the hand-over takes no more
  // than its lines need.
  try {
    slot.hits = hits.Compact();
  } catch (const std::bad_alloc&) {
    slot.hits = HitLines();
    slot.shortfall.errorCode = ENOMEM;  // the file is told as not read; the search goes on
  }
  hits.clear();
  const size_t rest = slot.hits.memoryBytes() - gate.counted() + (slot.inside ? slot.inside->memoryBytes() : 0);
  slot.passed = passed;
  slot.bytes += rest;
  // Every thread meets at this count: only files with hits touch it.
  if (rest > 0) pendingBytes_.fetch_add(rest);
  MarkRead(slot, sequence);
}

void ParallelWalk::MarkRead(Slot& slot, uint64_t sequence) {
  slot.readMark.store(sequence + 1);
  // The hand-over looks at the mark again after it said it waits: one of the two sees the other.
  if (handOverWaits_.load() && sequence == first_.load()) {
    { std::lock_guard<std::mutex> guard(frontMutex_); }
    frontRead_.notify_one();
  }
}

void ParallelWalk::Read() {
  NameThisThread("qm-read");
  UseOwnDescriptorTable();
  FileExaminer examiner(condition_, job_.hooks, control_);
  HitLines hits;
  for (;;) {
    if (Quitting()) return;
    // Listings first: the walk waits for them, and everything waits for the walk.
    std::shared_ptr<PendingListing> task;
    if (TakeListingTask(task)) {
      if (listingsQueued_.load() > 0) WakeReaders(false);
      if (!control_.Checkpoint()) return;
      ListAhead(*task);
      continue;
    }
    uint64_t from = nextToRead_.load();
    const uint64_t end = published_.load();
    if (from < end) {
      if (from != first_.load() && pendingBytes_.load() >= kPendingBytesCap) {
        HoldWhileTooFarAhead(from);
        continue;
      }
      const uint64_t count =
          from - first_.load(std::memory_order_relaxed) < kRunsFrom
              ? 1
              : std::clamp<uint64_t>((end - from) / readers_, 1, kMostAtOnce);
      if (!nextToRead_.compare_exchange_weak(from, from + count)) continue;
      if (end - from > count) WakeReaders(false);
      for (uint64_t sequence = from; sequence < from + count; ++sequence) {
        Slot& slot = At(sequence);
        if (!control_.Checkpoint()) return;
        ReadOne(examiner, slot, sequence, hits);
      }
      continue;
    }
    if (walkEnded_.load() && nextToRead_.load() >= published_.load() && listingsQueued_.load() == 0) return;
    // Work comes often and soon: watching for it a little while costs less than sleeping.
    bool came = false;
    for (int spin = 0; spin < kIdleSpins && !came; ++spin) {
      Relax(spin);
      came = published_.load(std::memory_order_relaxed) != end || listingsQueued_.load(std::memory_order_relaxed) > 0 ||
             walkEnded_.load(std::memory_order_relaxed) || Quitting();
    }
    if (came) continue;
    std::unique_lock<std::mutex> lock(idleMutex_);
    idleReaders_.fetch_add(1);
    if (published_.load() == end && listingsQueued_.load() == 0 && !walkEnded_.load() && !Quitting())
      idle_.wait_for(lock, kStopPoll);
    idleReaders_.fetch_sub(1);
  }
}

// ---- the hand-over ----

bool ParallelWalk::FrontIsRead(uint64_t front) {
  return front < published_.load() && At(front).readMark.load() == front + 1;
}

void ParallelWalk::WaitForFront(uint64_t front) {
  // Once the walk has ended, only an item it never published is not worth waiting for: the
  // readers may still be busy for long (large files, archives), and the hand-over sleeps meanwhile.
  const auto nothingMore = [&] { return walkEnded_.load() && front >= published_.load(); };
  for (int spin = 0; spin < kIdleSpins; ++spin) {
    Relax(spin);
    if (FrontIsRead(front) || nothingMore() || control_.stopRequested()) return;
  }
  std::unique_lock<std::mutex> lock(frontMutex_);
  handOverWaits_.store(true);
  // Looked at again after saying it waits: a reader that marks the front now sees the flag.
  if (!FrontIsRead(front) && !nothingMore()) frontRead_.wait_for(lock, kStopPoll);
  handOverWaits_.store(false);
}

void ParallelWalk::HandOver() {
  std::string path;
  for (uint64_t front = 0;;) {
    if (control_.stopRequested()) return;
    if (!FrontIsRead(front)) {
      if (walkEnded_.load() && front >= published_.load()) return;
      WaitForFront(front);
      continue;
    }
    Slot& slot = At(front);
    WorkItem item = std::move(slot.item);
    // The rest of the slot was filled in only for a file.
    const bool file = item.kind == WorkItem::Kind::File;
    HitLines hits = file ? std::move(slot.hits) : HitLines();
    const bool passed = file && slot.passed;
    const ScanShortfall shortfall = file ? slot.shortfall : ScanShortfall{};
    const bool binary = file && slot.binary;
    std::unique_ptr<InsideRead> inside = file ? std::move(slot.inside) : nullptr;
    if (file && slot.bytes > 0) pendingBytes_.fetch_sub(slot.bytes);
    slot.readMark.store(0, std::memory_order_relaxed);
    first_.store(++front);  // the walk may fill the slot again from here on
    // Pausing holds the hand-over here; after a stop nothing more is handed over.
    if (!control_.Checkpoint()) return;
    if (item.kind == WorkItem::Kind::FolderDone) {
      handOver_.FolderDone(*item.folder);
      continue;
    }
    if (item.kind == WorkItem::Kind::FolderSkipped) {
      handOver_.FolderSkipped(*item.skipped);
      continue;
    }
    if (item.kind == WorkItem::Kind::FolderUnreadable) {
      handOver_.FolderUnreadable(*item.skipped);
      continue;
    }
    if (item.kind == WorkItem::Kind::DanglingLink) {
      handOver_.DanglingLink(*item.folder, item.name);
      continue;
    }
    if (!passed) continue;
    path.assign(item.folder->folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += item.name;
    const int32_t index = handOver_.AddFile(item.folder, item.name, path);
    if (binary) handOver_.SkippedBinary();
    if (condition_.FileList) continue;
    if (inside) handOver_.AddInsideHits(item, index, std::move(*inside), path);
    else handOver_.AddFileHits(item, index, std::move(hits), shortfall, path);
  }
}

}  // namespace

bool WalkWithReaders(const SearchJob& job, const SearchCondition& condition, SearchControl& control,
                     ResultHandOver& handOver, int readers) {
  ParallelWalk walk(job, condition, control, handOver);
  return walk.Run(readers);
}

}  // namespace qm
