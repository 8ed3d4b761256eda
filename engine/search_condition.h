// Everything one search needs: the texts with their histories, the switches, the filters and the
// patterns compiled from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/name_pattern.h"
#include "platform/file_time.h"
#include "platform/text_encoding.h"

namespace qm {

class CompiledPattern;

// Newest first; entry 0 is the value in force; at most 40, no two equal without regard to case.
using HistoryList = std::vector<std::string>;
constexpr size_t kHistoryLimit = 40;

void AddToHistory(HistoryList& list, std::string_view text, bool atFront);

// The outcome of compiling a pattern; message is the text to show the user when it failed.
struct BuildResult {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
};

// How the date filters read their bounds. The dialog and the command line choose days (stored as
// their midnight): the range runs from the start of the from-day to the end of the to-day. A
// plug-in request gives instants, which are compared as they stand.
enum class DateBounds : int32_t { WholeDays, Instants };

enum Scope : int32_t {
  kScopeFolders = 0,
  kScopeOpenDocuments = 1,
  kScopeActiveDocument = 2,
};

struct SearchCondition {
  SearchCondition();

  HistoryList Strings;
  HistoryList Replaces;
  HistoryList Files;
  HistoryList Folders;
  // Masks of folder names not to enter below the folders searched, and of file names to leave
  // out, separated by ";"; entry 0 is in force.
  HistoryList ExcludeFolders;
  HistoryList ExcludeFiles;

  // Switches: 0 off, anything else on.
  int32_t FileList = 0;
  int32_t MachCase = 0;
  int32_t WholeWord = 0;
  int32_t Vague = 0;
  int32_t NoLineCmt = 0;
  std::string LineComment = "//";
  int32_t NoBlockCmt = 0;
  std::string BlockComment1 = "/*";
  std::string BlockComment2 = "*/";
  int32_t RegEx = 0;
  int32_t RegExFile = 0;
  int32_t SubDir = 1;
  int32_t Sphere = kScopeFolders;

  int32_t Size = 0;
  uint32_t SizeMin = 0;  // KB
  uint32_t SizeMax = 0;  // KB

  int32_t UpdateTime = 0;
  FileTime UpdateFrom = 0;
  FileTime UpdateTo = 0;
  int32_t CreateTime = 0;
  FileTime CreateFrom = 0;
  FileTime CreateTo = 0;
  int32_t AccessTime = 0;
  FileTime AccessFrom = 0;
  FileTime AccessTo = 0;
  DateBounds dateBounds = DateBounds::WholeDays;

  // How files are read; kept in section "setting", since they concern trees rather than one
  // search: a byte-order mark tells the encoding, files with a NUL early on are left out, what
  // git ignores is left out.
  // The defaults are what a user expects of a tree, in the window and on the command line alike.
  EncodingRule Encoding = EncodingRule::Auto;
  int32_t SkipBinary = 1;
  int32_t GitIgnore = 0;
  // Members of archives and compressed files are searched as files of their own; the text of
  // office documents, e-books and PDF files is searched instead of their bytes.
  int32_t Archives = 0;
  int32_t Documents = 0;

  // Lines handed with each hit line as its context, before and after it; they are not hits.
  // Kept in section "setting" as one number, "ContextLines", since the window has one.
  int32_t ContextBefore = 0;
  int32_t ContextAfter = 0;
  bool WantsContext() const { return ContextBefore > 0 || ContextAfter > 0; }

  // Built from Strings[0]; shown in the status bar.
  std::string patternText;
  std::shared_ptr<const CompiledPattern> searchPattern;
  // One per mask of masks().
  std::vector<NamePattern> namePatterns;
  // One per mask of excludedFolders() and excludedFiles(), always wildcards.
  std::vector<NamePattern> excludeFolderPatterns;
  std::vector<NamePattern> excludeFilePatterns;

  BuildResult SetSearchText(std::string_view text);
  BuildResult SetMasks(std::string_view text);
  void SetFolders(std::string_view text) { AddToHistory(Folders, text, true); }
  // An empty text leaves nothing out (and does not enter the history).
  void SetExcludeFolders(std::string_view text);
  void SetExcludeFiles(std::string_view text);
  void SetLineComment(std::string_view text) { LineComment = text; }
  void SetBlockComment(std::string_view start, std::string_view end) {
    BlockComment1 = start;
    BlockComment2 = end;
  }

  const std::string& searchText() const { return Current(Strings); }
  // The masks in force: Files entry 0, or none (every file) after SetMasks with an empty text,
  // which never enters the history.
  const std::string& masks() const;
  const std::string& folders() const { return Current(Folders); }
  // The exclusions in force: entry 0, or none after an empty text.
  const std::string& excludedFolders() const;
  const std::string& excludedFiles() const;
  // Compiles the exclusions in force into their patterns (wildcards always compile).
  void BuildExclusions();

  bool IsSearchable() const { return !Strings.empty() && (Sphere != kScopeFolders || !Folders.empty()); }

 private:
  static const std::string& Current(const HistoryList& list);

  bool masksCleared_ = false;
  bool excludedFoldersCleared_ = false;
  bool excludedFilesCleared_ = false;
};

// "%.4d/%.2d/%.2d" of the date as held.
std::string DateText(FileTime time);
// Parses a date ("2005/03/07", "2005-03-07", optionally followed by "hh:mm[:ss]"); the current
// local date and time when the text does not parse.
FileTime DateFromText(std::string_view text);
inline void SetDateFromText(FileTime& field, std::string_view text) { field = DateFromText(text); }
// The same parse, telling whether it succeeded.
bool ParseDateText(std::string_view text, FileTime& out);

}  // namespace qm
