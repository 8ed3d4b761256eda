// Opening a hit in another editor: the command line of the setting ExternalEditor made into the
// program and its arguments. No shell ever reads it, so a path is always one argument whatever
// it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Splits the command line at blanks ("..." and '...' keep blanks and lose their quotes, \ before
// a quote or a backslash inside "..." stands for it), then puts in each word %f the path, %l the
// 1-based line, %c the 1-based column and %% a "%". The first word is the program. A command
// line without %f gets the path as its last argument. Empty when the line holds no word.
std::vector<std::string> EditorArguments(std::string_view commandLine, std::string_view path, int line, int column);

// The command lines of the common editors whose program is on the search path (the PATH text,
// folders separated by ":"), in the order they are offered.
std::vector<std::string> EditorsOnPath(std::string_view searchPath);

}  // namespace qm
