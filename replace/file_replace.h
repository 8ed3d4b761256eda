// Replacing the matches of the last search in its files. Each file is read whole, checked against
// what the search found in it, and rewritten through the platform's file save, many files with
// one sync; a file changed since the search, read-only or failing is left as it was and reported.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/result_store.h"
#include "engine/search_condition.h"
#include "replace/replacement.h"

namespace qm {

class ReplaceUndo;

struct HitLineText {
  int32_t line = 0;
  std::string text;  // without its line break
  bool operator==(const HitLineText&) const = default;
};

// One file or document of the results.
struct ReplaceTarget {
  std::string path;    // as the results name it
  std::string fsPath;  // for the file system ("" for a document never saved)
  ViewKey owner = nullptr;
  std::vector<HitLineText> hits;  // in line order, each line once
  bool inside = false;  // a member of an archive or a document's text: never replaced
};

// The entries of the store that have hits; relative folder texts are taken against baseFolder.
std::vector<ReplaceTarget> ReplaceTargets(const SearchResultStore& store, const std::string& baseFolder);

struct LineChange {
  int32_t line = 0;  // 0-based
  std::string before, after;  // without line breaks
};

enum class ReplaceOutcome {
  Replaced,   // written (or, without writing, would be)
  Unchanged,  // every match replaced by itself: nothing to write
  Skipped,    // changed since the search, read-only, not a file, inside an archive or a document: left alone
  Failed,     // could not be read or written: left as it was
};

struct FileReplaceReport {
  std::string path;
  ReplaceOutcome outcome = ReplaceOutcome::Unchanged;
  int32_t lines = 0;  // lines changed
  std::string reason;  // why skipped or failed
  std::string backup;  // the backup's path when one was made
};

struct ReplaceReport {
  std::vector<FileReplaceReport> files;
  int32_t filesChanged() const;
  int32_t linesChanged() const;
  int32_t filesLeft() const;  // skipped or failed
  // "置換完了(置換ﾌｧｲﾙ/行数：F/L, ｽｷｯﾌﾟ：S)"
  std::string SummaryText() const;
  // Each file left alone with its reason, one per line.
  std::string SkippedText() const;
};

// Replaces in an open document's buffer instead of its file, as one undoable step.
class DocumentReplacer {
 public:
  virtual ~DocumentReplacer() = default;
  // True when the target is open in the editor: its matches are replaced there (report filled:
  // its outcome, lines and, when the document's lines no longer are the ones found, the reason
  // it was skipped), and its file is not to be touched.
  virtual bool ReplaceInDocument(const ReplaceTarget& target, LineReplacer& replacer, FileReplaceReport& report) = 0;
};

struct ReplaceOptions {
  bool write = true;    // false: only work out the changes
  bool backup = false;  // keep the original as NAME.bak or NAME.bak.N
  // When the search began: a file whose status changed after it is taken as changed since.
  timespec searchStart{};
  // Called before each file with its path; returns false to stop before it.
  std::function<bool(const std::string& path)> progress;
  // Called with each file's changed lines (also without writing).
  std::function<void(const ReplaceTarget& target, const std::vector<LineChange>& changes)> changes;
};

// The moment a search begins, on the clock the file system stamps changes with.
timespec SearchStartTime();

// Replaces in the files of every target. undo (may be null) receives what is needed to put the
// written files back. The targets open in the editor go to a DocumentReplacer first, on the
// editor's thread.
ReplaceReport ReplaceInFiles(const std::vector<ReplaceTarget>& targets, const SearchCondition& condition,
                             const Replacement& replacement, const ReplaceOptions& options, ReplaceUndo* undo);

}  // namespace qm
