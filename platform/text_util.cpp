/*
 * Splits lists and paths, sorts and formats text, and reads lines from a descriptor. Separator
 * scans step with CharNext, so a byte inside a multibyte character is not mistaken for a
 * separator. The folder and file name functions cut at the same slash, and the base name and
 * extension functions at the same dot, since each pair shares FindLastChar and its special case
 * for position 0. LineReader buffers ahead, so the descriptor's offset may be past the last line
 * returned.
 */
#include "platform/text_util.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"

namespace qm {
namespace {

// Position of the last `separator` byte that starts a character, or npos.
size_t FindLastChar(std::string_view text, char separator) {
  size_t found = std::string_view::npos;
  // Scans forward from the start, because going backwards a byte alone does not tell whether it
  // begins a character.
  for (size_t pos = 0; pos < text.size(); pos = CharNext(text, pos)) {
    if (text[pos] == separator) found = pos;
  }
  return found;
}

}  // namespace

std::vector<std::string> SplitList(std::string_view text, char separator) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t pos = 0; pos < text.size(); pos = CharNext(text, pos)) {
    if (text[pos] == separator) {
      // For "a;;b" the second separator finds pos equal to start and adds nothing, which leaves
      // "a" and "b".
      if (pos > start) items.emplace_back(text.substr(start, pos - start));
      start = pos + 1;
    }
  }
  if (start < text.size()) items.emplace_back(text.substr(start));
  return items;
}

void SortNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
}

std::string FolderPart(std::string_view path) {
  const size_t slash = FindLastChar(path, '/');
  if (slash == std::string_view::npos || slash == 0) return "";
  return std::string(path.substr(0, slash));
}

std::string FileNamePart(std::string_view path) {
  const size_t slash = FindLastChar(path, '/');
  if (slash == std::string_view::npos || slash == 0) return std::string(path);
  return std::string(path.substr(slash + 1));
}

std::string BaseName(std::string_view name) {
  const size_t dot = FindLastChar(name, '.');
  // ".profile" is therefore all base name with no extension, while "a.tar.gz" splits into "a.tar"
  // and "gz".
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string Extension(std::string_view name) {
  const size_t dot = FindLastChar(name, '.');
  if (dot == std::string_view::npos || dot == 0) return "";
  return std::string(name.substr(dot + 1));
}

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  // Without this check the unsigned index below would wrap around for a short text.
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string ProgramFolder() {
  char buffer[4096];
  // readlink writes no terminating NUL, so the returned length alone bounds the text.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  return FolderPart(std::string_view(buffer, static_cast<size_t>(length)));
}

std::string ElapsedTimeText(int32_t seconds) {
  if (seconds < 0) seconds = 0;
  // 3725 seconds give "62:05".
  return Format("%.2d:%.2d", seconds / 60, seconds % 60);
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring call uses up its argument list, so it gets a copy and args stays fresh for the
  // real one.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (length > 0) {
    // vsnprintf also writes a NUL; the extra byte makes room for it and is cut off afterwards. An
    // empty result or a format error leaves out empty.
    out.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return out;
}

LineReader::Result LineReader::ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    if (begin_ == end_) {
      ssize_t got;
      do {
        got = read(fd_, chunk_, kChunk);
      } while (got < 0 && errno == EINTR);
      if (got < 0) {
        errorCode_ = errno;
        return Result::Error;
      }
      // A last line without LF still counts as a line; the next call reads nothing again and
      // returns End.
      if (got == 0) return line.empty() ? Result::End : Result::Line;
      begin_ = 0;
      end_ = static_cast<size_t>(got);
    }
    const void* lf = std::memchr(chunk_ + begin_, '\n', end_ - begin_);
    // One past the LF, or the end of the buffer. With "ab\ncd" buffered, stop is 3 and "ab\n" is
    // returned; the next call takes "cd" and refills to look for its LF.
    const size_t stop = lf ? static_cast<size_t>(static_cast<const char*>(lf) - chunk_) + 1 : end_;
    line.append(chunk_ + begin_, stop - begin_);
    begin_ = stop;
    if (lf) return Result::Line;
  }
}

}  // namespace qm
