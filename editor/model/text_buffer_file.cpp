// CTextBuffer's file I/O: loading a file through text_loader.h, and saving one with
// platform/file_save.h.
#include "editor/model/text_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>

#include "editor/model/text_loader.h"
#include "platform/file_system.h"

namespace qm {

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool CTextBuffer::LoadText(const std::string& path, int32_t style) {
  try {
    TextLoader loader(encodingRule_);
    if (!loader.Open(path, style)) return false;  // the content stays as it was
    Clear();  // the old lines go before the new ones are read
    lineEndStyle_ = loader.LineEndStyle();
    encoding_ = loader.Encoding();
    switch (loader.Read(lines_, loadBlocks_)) {
      case TextLoader::Outcome::Read: break;
      case TextLoader::Outcome::ReadError: return false;  // the lines read so far stay
      case TextLoader::Outcome::Failed: Clear(); return false;
    }
    initialised_ = true;
    inexact_ = loader.IsInexact();
    readOnly_ = inexact_ || !loader.IsWritable();
    modified_ = false;
    history_.Reset();
    NotifyViews(nullptr, nullptr, HINT_RESET, -1);
    return true;
  } catch (const std::bad_alloc&) {  // a file too large for the memory left
    Clear();
    return false;
  }
}

bool CTextBuffer::WriteText(const std::string& path, int32_t style, bool markSaved, SaveFailure* failure) {
  if (style == kLineEndOwnStyle) style = lineEndStyle_;
  const std::string_view lineBreak = LineBreakBytes(style);
  if (lineBreak.empty()) {
    if (failure != nullptr) *failure = SaveFailure{path, SystemErrorText(EINVAL), {}};
    return false;
  }
  const auto writeLines = [&](int fd) {
    // A file loaded from its mark goes back in its encoding, mark first.
    std::optional<StreamConverter> converter;
    std::string converted;
    if (encoding_ != TextEncoding::CodePage) {
      converter.emplace(encoding_, SystemCodePage(), false);
      const std::string_view mark = ByteOrderMark(encoding_);
      if (!WriteAll(fd, mark.data(), mark.size())) return false;
    }
    auto flush = [&](std::string& chunk, bool last) {
      if (!converter) return WriteAll(fd, chunk.data(), chunk.size());
      converted.clear();
      converter->Convert(chunk, last, converted);
      return WriteAll(fd, converted.data(), converted.size());
    };
    std::string chunk;
    chunk.reserve(1 << 20);
    const int32_t count = LineCount();
    for (int32_t i = 0; i < count; ++i) {
      chunk.append(LineView(i));
      if (i + 1 < count) chunk.append(lineBreak);
      if (chunk.size() >= (1 << 20)) {
        if (!flush(chunk, false)) return false;
        chunk.clear();
      }
    }
    return flush(chunk, true);
  };
  if (!ReplaceFileContent(path, writeLines, failure)) return false;
  if (markSaved) {
    MarkModified(false);
    history_.MarkSaved();
  }
  return true;
}

}  // namespace qm
