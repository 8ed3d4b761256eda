// The command line of quillmarsh-find.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/result_format.h"
#include "engine/search_condition.h"
#include "platform/codepage.h"

namespace qm {

// --color: auto colours only a terminal.
enum class ColorMode { Auto, Always, Never };

// The exit status of quillmarsh-find, as grep has it.
enum FindExitCode : int {
  kExitFound = 0,         // a hit line (a file in file-list mode) was found, or --help, --version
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
  bool version = false;  // --version
  // --replace TEXT: the replacement; the changed lines are listed, and written with --write.
  std::optional<std::string> replace;
  bool write = false;
  bool backup = false;  // --backup: NAME.bak (or NAME.bak.N) keeps each original
  // -A, -B or -C given (0 included): groups of lines are parted by "--", as grep parts them.
  bool contextAsked = false;
  ColorMode color = ColorMode::Auto;
  bool breakLinks = false;  // --break-links: a hard-linked file is renamed over, not written in place
};

// Whether the output is coloured: always, never, or with auto when it goes to a terminal that
// is not "dumb".
bool UsesColor(ColorMode mode, int fd);

// Parses argv into options; on a mistake returns false with the message in error.
bool ParseFindOptions(int argc, char** argv, FindOptions& options, std::string& error);

const char* FindUsageText();

}  // namespace qm
