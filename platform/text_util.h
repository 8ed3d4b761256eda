// Small helpers shared by the engine and the other layers. Every scan for a separator, "/" or "."
// moves by whole characters of the system code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// "" gives nothing; a text without the separator gives itself (even a text of spaces); otherwise
// the non-empty pieces between separators, untrimmed.
std::vector<std::string> SplitList(std::string_view text, char separator);

// Ascending, case-insensitive multibyte order.
void SortNames(std::vector<std::string>& names);

// Path parts with "/" as the folder separator.
std::string FolderPart(std::string_view path);    // before the last "/"; "" if none or it is first
std::string FileNamePart(std::string_view path);  // after the last "/"; the whole path if none or first
std::string BaseName(std::string_view name);      // before the last "."; the whole name if none or first
std::string Extension(std::string_view name);     // after the last "."; "" if none or first

// Whether text ends with end, ASCII letters of text taken as lower case (end is written in lower case).
bool EndsWithNoCase(std::string_view text, std::string_view end);

// folder + "/" + name, the "/" only when the folder does not end with one.
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder of the running program file.
std::string ProgramFolder();

// "%.2d:%.2d" of whole minutes and the remaining seconds; minutes are not limited to two digits.
std::string ElapsedTimeText(int32_t seconds);

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads an open file line by line: each line up to and including its LF, or up to the end of the
// file; any length. Bytes are not converted.
class LineReader {
 public:
  enum class Result { Line, End, Error };

  explicit LineReader(int fd) : fd_(fd) {}
  Result ReadLine(std::string& line);
  int errorCode() const { return errorCode_; }

 private:
  static constexpr size_t kChunk = 256;
  int fd_;
  char chunk_[kChunk];
  size_t begin_ = 0;
  size_t end_ = 0;
  int errorCode_ = 0;
};

}  // namespace qm
