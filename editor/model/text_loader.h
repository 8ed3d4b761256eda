// Reads a file into the lines of a text buffer. The file's bytes go into load blocks that the
// lines point into, so a line costs its bytes and one record; large files are read by a few
// threads at once. A file that starts with a byte-order mark (with EncodingRule::Auto) is read
// as its text in the code page.
//
// Two steps, so that a buffer can free its old lines in between: Open decides the style and the
// encoding from the head and changes nothing; Read reads the lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/page_block.h"
#include "editor/model/text_line.h"
#include "platform/text_encoding.h"

namespace qm {

class TextLoader {
 public:
  using Lines = GapVector<detail::TextLine>;
  using Blocks = std::vector<std::shared_ptr<const PageBlock>>;
  enum class Outcome {
    Read,       // the whole file
    ReadError,  // a read failed: the lines before it are there
    Failed,     // a line too long to keep, or no memory for the text: drop what was added
  };

  explicit TextLoader(EncodingRule rule) : rule_(rule) {}
  ~TextLoader();
  TextLoader(const TextLoader&) = delete;
  TextLoader& operator=(const TextLoader&) = delete;

  // Opens a regular file and reads its head (a marked file whole); style kLineEndDetect detects
  // it from the first 32 KB. False when the style is invalid or the file is missing, not a
  // regular file, or cannot be opened or read.
  bool Open(const std::string& path, int32_t style);
  int32_t LineEndStyle() const { return style_; }
  TextEncoding Encoding() const { return encoding_; }

  // After Open: appends the lines to lines and their bytes to blocks. Throws std::bad_alloc when
  // the memory runs out.
  Outcome Read(Lines& lines, Blocks& blocks);
  // The text read is not the file's exactly: a marked file with characters the code page lacks.
  bool IsInexact() const { return inexact_; }
  bool IsWritable() const;  // the user may write the file

 private:
  bool OpenMarked(int32_t style);
  Outcome ReadMarked(Lines& lines, Blocks& blocks);
  Outcome ReadPlain(Lines& lines, Blocks& blocks);

  EncodingRule rule_;
  std::string path_;
  int fd_ = -1;
  size_t fileSize_ = 0;
  PageBlock block_;    // the plain file's bytes, its head read by Open
  size_t headSize_ = 0;
  std::string text_;  // a marked file's text in the code page
  int32_t style_ = kLineEndCrLf;
  TextEncoding encoding_ = TextEncoding::CodePage;
  bool inexact_ = false;
};

}  // namespace qm
