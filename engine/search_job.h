// What a search is handed, and how it reaches its caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document_text.h"
#include "engine/result_store.h"
#include "engine/search_condition.h"
#include "plugins/quillmarsh_plugin.h"
#include "platform/file_system.h"

namespace qm {

// End flags of a search.
enum EndFlags : int32_t {
  kEndCompleted = 1,
  kEndCancelled = 4,
  kEndNothingFound = 8,
};

// Worker states.
enum SearchState : int32_t {
  kStateStopped = 1,
  kStateRunning = 2,
  kStateStopRequested = 4,
};

// What a search run returns, and the worker thread's exit code.
enum SearchExitCode : int32_t {
  kSearchCompleted = 0,
  kSearchStopped = kStateStopRequested,
};

// The four values a plug-in search carries; all zero for the user's searches.
struct SearchHooks {
  QmLineHook lineHook = nullptr;
  int32_t matcherOff = 0;  // non-zero: every non-empty line goes to the line hook untested
  QmFileHook fileHook = nullptr;
  int32_t emptyMaskRejects = 0;  // non-zero: no name patterns means no file passes
};

// An open document as the search reads it. The worker calls these from its thread while the user
// may edit: an implementation must give consistent lines (a copy taken when the search starts does).
class SearchDocument {
 public:
  virtual ~SearchDocument() = default;
  virtual ViewKey view() const = 0;
  virtual std::string path() const = 0;         // "" for a document never saved
  virtual std::string windowTitle() const = 0;
  virtual int32_t lineCount() const = 0;
  virtual std::string_view line(int32_t index) const = 0;  // no line-break bytes
};

// What kept part of one file or document from being searched.
struct ScanShortfall {
  int32_t longLines = 0;    // lines longer than the line limit, passed over
  int32_t gaveUpLines = 0;  // lines on which the pattern reached the engine's limits
  int errorCode = 0;        // errno of an open, listing or read that failed; ENOMEM when memory ran out
  // A file that states no size (procfs, sysfs), read only up to the line limit though it went on.
  bool cutAtLimit = false;
  InnerTrouble trouble = InnerTrouble::None;  // of an archive, a member or a document
  bool any() const {
    return longLines > 0 || gaveUpLines > 0 || errorCode != 0 || cutAtLimit || trouble != InnerTrouble::None;
  }
};

// A folder of the folder list that the search could not enter; the walk goes on with the next.
struct SkippedFolder {
  enum class Reason : int32_t {
    Missing,     // nothing of that name
    NotAFolder,  // a file or something else of that name
    Unreadable,  // there, but it may not be listed (or its path may not be passed)
  };
  std::string folder;  // as the folder list gives it
  Reason reason = Reason::Missing;
  int errorCode = 0;  // errno of the call that failed; 0 for NotAFolder
  bool operator==(const SkippedFolder&) const = default;
};

// How the worker reaches its caller. Every call comes on the worker thread, in the order of the
// search; an implementation must not wait for its user-interface thread in them (post instead),
// so that a window waiting for the worker never deadlocks.
class SearchSink {
 public:
  virtual ~SearchSink() = default;
  // Once at the start of a search that reads lines: the search text as typed (the compiled
  // pattern would show a whole-word search's \b and every multi-byte character escaped).
  virtual void OnPatternText(std::string_view patternText) = 0;
  // The path being read, or a folder that is done. Only the newest needs showing.
  virtual void OnProgressPath(std::string_view path) = 0;
  // A file or document is finished with hits, or listed in file-list mode: the store entry's
  // hits from firstNewHit on are new (a file searched twice adds to its entry).
  virtual void OnFileResult(int32_t storeIndex, size_t firstNewHit) = 0;
  // A folder of the folder list was skipped (before the end, in the list's order).
  virtual void OnFolderSkipped(const SkippedFolder& folder) { (void)folder; }
  // The end, last of all: kEndCompleted, kEndCompleted | kEndNothingFound, or kEndCancelled.
  virtual void OnSearchEnd(int32_t endFlags) = 0;
  // A file, document or folder (path as the results show it) that was not searched whole; its
  // hits, if any, came before.
  virtual void OnShortfall(std::string_view /*path*/, const ScanShortfall& /*shortfall*/) {}
};

struct SearchJob {
  // The caller's condition; the worker searches with a copy taken when it is created.
  const SearchCondition* condition = nullptr;
  SearchResultStore* store = nullptr;
  SearchSink* sink = nullptr;
  // Scope 1: the active view of every open window, in the window list's order (null for a
  // window without one). Scope 2: the active document when the search started, or null.
  std::vector<std::shared_ptr<const SearchDocument>> openDocuments;
  std::shared_ptr<const SearchDocument> activeDocument;
  SearchHooks hooks;
  // Relative folder texts are taken against this folder ("" = the current directory).
  std::string baseFolder;
  // Threads that read files; 0: one per core.
  int32_t threads = 1;
  // Scope 0: these folders, one text each, instead of Folders[0] split at ";" (the command line
  // gives one folder per argument, and a folder's name may hold a ";").
  std::vector<std::string> folders;
  // A file the search leaves out wherever it meets it: the command-line tool's own output.
  std::optional<FileIdentity> leaveOut;
};

// More readers than this buy nothing but open folders.
inline constexpr int32_t kMaxSearchThreads = 256;

}  // namespace qm
