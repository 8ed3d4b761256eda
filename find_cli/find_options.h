// The command line of quillmarsh-find.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/search_condition.h"
#include "platform/codepage.h"

namespace qm {

enum class OutputFormat { Grep, Rows, Json };

// The exit status of quillmarsh-find, as grep has it.
enum FindExitCode : int {
  kExitFound = 0,         // a hit line (a file in file-list mode) was found, or --help
  kExitNothingFound = 1,
  kExitError = 2,         // bad options, an unreadable settings file, a thread that cannot start
};

struct FindOptions {
  // The window's defaults: marked files read as their text, binary files left out.
  SearchCondition condition;
  OutputFormat format = OutputFormat::Grep;
  std::optional<CodePage> codePage;
  std::string iniFile;
  int32_t threads = 0;  // readers; 0: one per core
  // The folder arguments, one folder each (also joined with ";" into the condition's Folders).
  std::vector<std::string> folders;
  std::string language;  // "ja", "en", or empty for the locale's
  bool help = false;
  // --replace TEXT: the replacement; the changed lines are listed, and written with --write.
  std::optional<std::string> replace;
  bool write = false;
  bool backup = false;  // --backup: NAME.bak (or NAME.bak.N) keeps each original
};

// Parses argv into options; on a mistake returns false with the message in error.
bool ParseFindOptions(int argc, char** argv, FindOptions& options, std::string& error);

const char* FindUsageText();

}  // namespace qm
