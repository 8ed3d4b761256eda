// The journal of a write in place, as a later start reads it from disk: the decoder takes any
// bytes, gives back exactly what the encoder wrote, and a file cut short anywhere in its write is
// always recognised as half written. The input: a journal, or the two contents and a cut.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/write_journal.h"
#include "tests/fuzz/fuzz_check.h"

using namespace qm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  JournalHeader header;
  std::string_view oldContent, newContent;
  if (DecodeJournal(bytes, header, oldContent, newContent)) {
    FUZZ_CHECK(EncodeJournalHeader(header) + std::string(oldContent) + std::string(newContent) == bytes);
  }
  if (size < 3) return 0;
  // Byte 0: the cut; byte 1: where the old content ends and the new one begins.
  const size_t rest = size - 2;
  const size_t split = data[1] % (rest + 1);
  const std::string_view old = bytes.substr(2, split), now = bytes.substr(2 + split);
  const size_t cut = data[0] % (now.size() + 1);
  std::string torn(now.substr(0, cut));
  if (cut < old.size()) torn += old.substr(cut);
  FUZZ_CHECK(IsHalfWritten(torn, old, now) || torn == old || torn == now);
  return 0;
}
