// The English texts of the interface, from its translation, as a table built with the program.
#pragma once

#include <cstddef>

namespace qm {

struct TextPair {
  const char* source;
  const char* translation;
};

// Sorted by source, byte by byte.
extern const TextPair kEnglishTexts[];
extern const size_t kEnglishTextCount;

}  // namespace qm
