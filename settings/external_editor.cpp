/*
 * Builds the argument list that starts another editor on a hit, and lists known editors found on
 * the search path. EditorArguments first splits the command line into words and then fills in the
 * placeholders word by word, so blanks or quotes in a path cannot split an argument. EditorsOnPath
 * offers command lines written in the same placeholder syntax, ready to be passed to
 * EditorArguments later.
 */
#include "settings/external_editor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace qm {
namespace {

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from word, so that a pair of quotes with nothing between them still yields an empty
  // argument.
  bool inWord = false;
  // The quote character now open, or 0 outside quotes; the other kind of quote is plain text
  // meanwhile.
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else if (quote == '"' && c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
        word += text[++i];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::exchange(word, {}));
      inWord = false;
    } else {
      inWord = true;
      // A quote may open in the middle of a word: --title="a b" becomes the one word --title=a b.
      if (c == '"' || c == '\'') quote = c;
      else word += c;
    }
  }
  // A quote left open runs to the end of the text, and its word is kept.
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace

std::vector<std::string> EditorArguments(std::string_view commandLine, std::string_view path, int line, int column) {
  std::vector<std::string> words = SplitWords(commandLine);
  bool hasPath = false;
  for (std::string& word : words) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
      // A "%" at the very end of a word has nothing to select and stays as it is.
      if (word[i] != '%' || i + 1 >= word.size()) {
        out += word[i];
        continue;
      }
      switch (word[++i]) {
        // The path goes to out, which is not scanned again, so a "%l" inside a file name stays
        // untouched.
        case 'f': out += path; hasPath = true; break;
        case 'l': out += std::to_string(std::max(line, 1)); break;
        case 'c': out += std::to_string(std::max(column, 1)); break;
        case '%': out += '%'; break;
        // An unknown letter keeps its "%": %x stays %x.
        default: out += '%'; out += word[i]; break;
      }
    }
    word = std::move(out);
  }
  // Only %f counts as naming the path: %%f yields the text %f, and the path is still added at the
  // end.
  if (!words.empty() && !hasPath) words.emplace_back(path);
  return words;
}

std::vector<std::string> EditorsOnPath(std::string_view searchPath) {
  static constexpr struct {
    const char* program;
    const char* commandLine;
  } kEditors[] = {
      {"code", "code -g %f:%l:%c"},        {"codium", "codium -g %f:%l:%c"},
      {"subl", "subl %f:%l:%c"},           {"kate", "kate -l %l -c %c %f"},
      {"gedit", "gedit +%l:%c %f"},        {"gnome-text-editor", "gnome-text-editor +%l:%c %f"},
      {"geany", "geany -l %l %f"},         {"mousepad", "mousepad --line %l %f"},
      {"xed", "xed +%l %f"},               {"pluma", "pluma +%l %f"},
      {"gvim", "gvim +%l %f"},             {"emacs", "emacs +%l:%c %f"},
      {"nvim-qt", "nvim-qt -- +%l %f"},    {"xterm", "xterm -e vim +%l %f"},
  };
  // The folders of the search path; an empty one is the current folder.
  std::vector<std::string> folders;
  // The "<=" lets a last empty folder through: "/a:" gives "/a" and ".", and an empty search path
  // gives ".".
  for (size_t start = 0; start <= searchPath.size();) {
    size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    folders.emplace_back(end > start ? searchPath.substr(start, end - start) : std::string_view("."));
    start = end + 1;
  }
  const auto onPath = [&folders](const char* program) {
    for (const std::string& folder : folders) {
      std::string candidate = folder;
      candidate += '/';
      candidate += program;
      struct stat st {};
      // Folders usually carry the execute bit too, so access alone would accept a folder named
      // like the program.
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
  };
  std::vector<std::string> found;
  for (const auto& editor : kEditors) {
    // vim in a terminal wants vim as well as the terminal.
    if (onPath(editor.program) && (std::string_view(editor.program) != "xterm" || onPath("vim")))
      found.emplace_back(editor.commandLine);
  }
  return found;
}

}  // namespace qm
