// The command line of quillmarsh-find.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/search_condition.h"
#include "platform/codepage.h"

namespace qm {

enum class OutputFormat { Grep, Rows, Json };

struct FindOptions {
  SearchCondition condition;
  OutputFormat format = OutputFormat::Grep;
  std::optional<CodePage> codePage;
  std::string iniFile;
  // The folder arguments, one folder each (also joined with ";" into the condition's Folders).
  std::vector<std::string> folders;
  bool help = false;
};

// Parses argv into options; on a mistake returns false with the message in error.
bool ParseFindOptions(int argc, char** argv, FindOptions& options, std::string& error);

const char* FindUsageText();

}  // namespace qm
