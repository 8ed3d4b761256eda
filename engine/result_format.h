// The texts that results are written as: quillmarsh-find's output and the window's saved results
// come from here alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/matcher.h"
#include "engine/result_store.h"

namespace qm {

// grep: PATH:LINE:TEXT per hit line, PATH-LINE-TEXT per line of context, "--" between groups
// that do not touch (PATH alone per listed file). rows: folder, name, line, text separated by
// tabs, folder and name only on the first row of a file. json: one object per line.
enum class OutputFormat { Grep, Rows, Json };

class ResultFormatter {
 public:
  // separators: "--" between groups of lines (grep format), as grep prints them once any
  // context was asked for. color: matches, paths, line numbers and separators marked with the
  // escape sequences of grep's default colours (grep format).
  explicit ResultFormatter(OutputFormat format, bool separators = false, bool color = false);

  // A file listed without lines (file-list mode).
  void File(std::string_view folder, std::string_view name, std::string& out);
  // The lines that follow are of this file; the first of them names it in the rows format.
  void BeginFile(std::string_view folder, std::string_view name);
  void Line(int32_t line, std::string_view text, std::span<const MatchSpan> spans, bool context, std::string& out);
  // The hit lines of an entry from firstHit on, with its lines of context among them in line
  // order (those before the first hit printed only when firstHit is 0).
  void Lines(const FileResult& file, size_t firstHit, std::string& out);

 private:
  void Path(std::string& out) const;
  void Mark(const char* color, std::string_view text, std::string& out) const;
  void MarkedText(std::string_view text, std::span<const MatchSpan> spans, std::string& out) const;

  OutputFormat format_;
  bool separators_;
  bool color_;
  std::string folder_;
  std::string name_;
  std::string path_;
  bool namesFile_ = false;  // the next row names its file (rows format)
  bool printedAny_ = false;
  int64_t lastLine_ = -2;   // of the current file, -2: none yet
};

// A JSON string literal of code-page bytes (converted to UTF-8, undecodable bytes as U+FFFD).
std::string JsonString(std::string_view bytes);
// "name":TEXT, followed by "name_bytes":BASE64 of the bytes themselves when the text could not
// give them back (bytes that are no character of the code page).
std::string JsonField(const char* name, std::string_view bytes);
std::string Base64(std::string_view bytes);

}  // namespace qm
