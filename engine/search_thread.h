// The search worker: walks the scope of a search on a thread of its own, fills the store and
// reports to its sink; it can be paused and stopped from the user-interface thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/file_scanner.h"
#include "engine/git_ignore.h"
#include "engine/search_job.h"
#include "platform/file_system.h"

namespace qm {

// The stop state and the pause, shared by the worker and the thread that controls it.
class SearchControl {
 public:
  int32_t state() const { return state_.load(std::memory_order_acquire); }
  void setState(int32_t state) { state_.store(state, std::memory_order_release); }
  bool stopRequested() const { return state() == kStateStopRequested; }

  // If the state is not stopped, it becomes stop requested; a paused worker is released.
  void RequestStop();
  void Pause();
  void Resume();
  bool paused() const;

  // A pause point: waits while paused; false once a stop is requested.
  bool Checkpoint();

 private:
  std::atomic<int32_t> state_{kStateRunning};
  std::atomic<bool> paused_{false};
  mutable std::mutex mutex_;
  std::condition_variable resumed_;
};

enum class ListKind { Folders, Files };

// One search from start to end, on the calling thread. SearchThread runs it on its own.
class SearchRun {
 public:
  SearchRun(const SearchJob& job, SearchControl& control);

  // kSearchCompleted or kSearchStopped.
  int32_t RunSearch();

  bool ListFolder(const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                  ListKind kind, std::vector<std::string>& names);
  // Walks the folder and, with SubDir, its sub-folders. Returns why the folder itself could not
  // be entered, or nothing (also after a stop, or for a folder already on the walk's path).
  std::optional<SkippedFolder> WalkFolder(const std::string& folder, const std::string& fsFolder,
                                          const std::string& maskText);
  void WalkFolderList(const std::string& folderList, const std::string& maskText);
  void ScanFolderFiles(const std::vector<std::string>& names, const std::string& folder,
                       const std::string& fsFolder);
  // name: the part of path after its last "/".
  void ScanFile(const std::string& folder, const std::string& name, const std::string& path,
                const std::string& fsPath);
  bool ScanDocument(const SearchDocument* document);
  void ScanOpenDocuments();

  bool found() const { return found_; }

 private:
  // Both kinds of ListFolder from one reading of the folder; folders may be null.
  bool ListEntries(const std::string& folder, const std::string& fsFolder, const std::string& maskText,
                   std::vector<std::string>* folders, std::vector<std::string>& files);
  void HandOver(int32_t index, std::vector<LineHit>& hits);

  const SearchJob& job_;
  const SearchCondition& condition_;
  SearchControl& control_;
  FileScanner scanner_;
  bool found_ = false;
  std::vector<FileIdentity> walkPath_;  // folders on the current path, against link cycles
  // Folder texts walked so far: a file of a folder seen for the first time cannot be in the
  // store yet, so it is added without a lookup.
  std::unordered_set<std::string> walkedFolders_;
  bool storeWasEmpty_ = false;
  bool freshFolder_ = false;  // while ScanFolderFiles scans such a folder
  int folderFd_ = -1;         // the folder ScanFolderFiles scans, to open its files by name
  std::vector<LineHit> hits_;
  std::unique_ptr<GitIgnoreRules> gitIgnore_;  // while the condition asks for git's rules
};

class SearchThread {
 public:
  // Copies the job. The condition, store, sink and documents it names must outlive the thread.
  explicit SearchThread(SearchJob job);
  ~SearchThread();  // requests a stop and waits
  SearchThread(const SearchThread&) = delete;
  SearchThread& operator=(const SearchThread&) = delete;

  bool Start();
  void RequestStop() { control_.RequestStop(); }
  void Pause() { control_.Pause(); }
  void Resume() { control_.Resume(); }
  bool paused() const { return control_.paused(); }
  int32_t state() const { return control_.state(); }
  // A search is active while the worker's state is not stopped and it has not finished.
  bool active() const { return !finished_.load() && state() != kStateStopped; }
  // Waits for the thread; its exit code (kSearchCompleted or kSearchStopped).
  int32_t Join();

 private:
  SearchJob job_;
  SearchControl control_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  int32_t exitCode_ = kSearchCompleted;
};

}  // namespace qm
