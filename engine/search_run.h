// One search cut along its seams: the folder walk yields work items in walk order, a
// FileExaminer per thread reads them, and the ResultHandOver alone fills the store and tells the
// sink, in walk order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/file_scanner.h"
#include "engine/folder_walk.h"
#include "engine/search_control.h"
#include "engine/search_job.h"

namespace qm {

// Reads the file of a work item: filters, hooks, the lines. Touches neither the store nor the
// sink, so one per thread can run side by side.
// A member of an archive, or the text of a document, as it was read.
struct MemberRead {
  std::string name;  // the place as shown
  InnerPlace inner;
  HitLines hits;
  ScanShortfall shortfall;
};

// What reading inside an archive or a document came to.
struct InsideRead {
  bool archive = false;       // an archive or compressed file, not a document
  int32_t members = 0;        // members and documents searched
  int32_t binaryMembers = 0;  // members left out unread as binary
  std::vector<MemberRead> results;  // those with hits or troubles, in the archive's order
  size_t memoryBytes() const;
};

// What reading one file came to.
struct FileRead {
  ScanShortfall shortfall;  // what of it could not be read
  bool binary = false;      // left out unread as binary
  std::unique_ptr<InsideRead> inside;  // read as an archive or a document: the results are its members'
};

class FileExaminer {
 public:
  FileExaminer(const SearchCondition& condition, const SearchHooks& hooks, SearchControl& control);

  // The size and date filters and the file hook's first say.
  bool Passes(const WorkItem& item);
  // Opens and scans the file into hits (left empty when it cannot be opened); gate as in
  // FileScanner::ScanFile. path: the path results name. Returns what of the file could not be
  // read (an open that failed included) and whether it was left out unread as binary.
  FileRead Read(const WorkItem& item, const std::string& path, HitLines& hits, ScanGate* gate = nullptr);
  FileScanner& scanner() { return scanner_; }

 private:
  class MemberScan;

  const SearchCondition& condition_;
  SearchHooks hooks_;
  SearchControl& control_;
  FileScanner scanner_;
  std::string fsPath_;
};

// The one place that fills the store and talks to the sink, in the order it is called.
class ResultHandOver {
 public:
  ResultHandOver(const SearchJob& job, const SearchCondition& condition);

  void PatternText();
  void FolderDone(const WalkedFolder& folder);
  void FolderSkipped(const SkippedFolder& folder);
  // A file that passed the filters: code 0 with its path (not in file-list mode); in file-list mode
  // its store entry, listed at once. Returns the store index, or kNoEntryYet for a file whose entry
  // waits for its hits (AddFileHits makes it).
  static constexpr int32_t kNoEntryYet = -1;
  int32_t AddFile(const std::shared_ptr<const WalkedFolder>& folder, const std::string& name, const std::string& path);
  // AddHits for the file just added, whose index AddFile returned.
  void AddFileHits(const WorkItem& item, int32_t index, HitLines&& hits, ScanShortfall shortfall,
                   const std::string& path);
  // The members of an archive, or the text of a document, read for the file just added.
  void AddInsideHits(const WorkItem& item, int32_t index, InsideRead&& inside, const std::string& path);
  // A document: its store entry by view, named by its path or window title, and code 0.
  int32_t AddDocument(const SearchDocument& document);
  // The hits of a finished file or document (none: nothing to hand over), then what of it could
  // not be read. path: as the results name it.
  void AddHits(int32_t index, HitLines&& hits, ScanShortfall shortfall = {}, const std::string& path = {});
  // A folder below the folder list that could not be listed.
  void FolderUnreadable(const SkippedFolder& folder);
  // A link to nothing: told as a file that is not there.
  void DanglingLink(const WalkedFolder& folder, const std::string& name);
  // The file just added was left out as binary: the summary counts it.
  void SkippedBinary() { job_.store->countSkippedBinary(); }
  void End(bool cancelled);
  bool found() const { return found_; }

 private:
  int32_t MakeEntry(const WalkedFolder& folder, const std::string& name);
  // Tells the sink, unless nothing was missed or the file is simply gone.
  void Shortfall(const std::string& path, const ScanShortfall& shortfall);

  const SearchJob& job_;
  const SearchCondition& condition_;
  bool found_ = false;
  // A file of a folder text walked for the first time cannot be in the store yet when the
  // search started with an empty store, so it is added without a lookup.
  bool storeWasEmpty_ = false;
  std::unordered_set<std::string> walkedFolders_;
  std::shared_ptr<const WalkedFolder> lastFolder_;  // held, so that no other folder takes its address
  bool lastFolderFresh_ = false;
};

// One search from start to end, on the calling thread (and, with threads > 1, a pool of its own).
class SearchRun {
 public:
  // threads: how many threads read files; 0 means one per core. Searches with plug-in hooks and
  // the open-document scopes always read on one thread, in order.
  SearchRun(const SearchJob& job, std::shared_ptr<const SearchCondition> condition, SearchControl& control,
            int threads = 1);
  // Takes a copy of the job's condition.
  SearchRun(const SearchJob& job, SearchControl& control, int threads = 1);

  // kSearchCompleted or kSearchStopped.
  int32_t RunSearch();
  bool found() const { return handOver_.found(); }

 private:
  void WalkInOrder();
  void WalkInParallel(int threads);
  bool ScanDocument(const SearchDocument* document);
  void ScanOpenDocuments();

  const SearchJob& job_;
  std::shared_ptr<const SearchCondition> condition_;
  SearchControl& control_;
  int threads_;
  ResultHandOver handOver_;
};

// The number of threads "0" stands for.
int DefaultSearchThreads();

}  // namespace qm
