// Files that tell their encoding by a byte-order mark, and their conversion to and from the code
// page that texts are handled in (ICU does the work).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace qm {

// How a file's bytes are read: as the code page, or as the text its mark names.
enum class TextEncoding { CodePage, Utf8Bom, Utf16Le, Utf16Be };

// The encoding the first bytes of a file name by their mark (CodePage when they name none).
TextEncoding DetectByteOrderMark(std::string_view head);
size_t ByteOrderMarkLength(TextEncoding encoding);
std::string_view ByteOrderMark(TextEncoding encoding);
// "UTF-8 BOM", "UTF-16LE", "UTF-16BE"; "" for the code page.
const char* EncodingName(TextEncoding encoding);

// How searches and the editor treat such files: "auto" by their mark, "none" as bytes.
enum class EncodingRule : int32_t { None = 0, Auto = 1 };
const char* EncodingRuleName(EncodingRule rule);
bool EncodingRuleFromName(std::string_view name, EncodingRule& out);

// Converts a stream of one encoding to another, piece by piece; a character cut between two
// pieces is kept until the next. A character the target lacks becomes 0x1A (SUB), which no
// typed text holds, so it matches no search text. The mark is not written nor expected.
class StreamConverter {
 public:
  // toCodePage: from the encoding to the code page, else from the code page to the encoding.
  StreamConverter(TextEncoding encoding, CodePage codePage, bool toCodePage);
  ~StreamConverter();
  StreamConverter(const StreamConverter&) = delete;
  StreamConverter& operator=(const StreamConverter&) = delete;

  bool ok() const;
  // Appends the converted bytes of input to out; last: no more input follows.
  void Convert(std::string_view input, bool last, std::string& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A whole text at once; the mark is neither expected nor written.
std::string DecodeText(std::string_view bytes, TextEncoding encoding, CodePage codePage);
std::string EncodeText(std::string_view text, TextEncoding encoding, CodePage codePage);

}  // namespace qm
