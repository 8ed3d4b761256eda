// The editor's word delimiters: where a double-click selection and a word step stop.
#pragma once

#include <string_view>

namespace qm {

// 33 single-byte ones (ASCII punctuation but "_", space, tab) and 47 double-byte ones (full-width
// punctuation and the ideographic space, in the code page's bytes).
bool IsSingleByteDelimiter(unsigned char byte);
bool IsDoubleByteDelimiter(std::string_view character);

}  // namespace qm
