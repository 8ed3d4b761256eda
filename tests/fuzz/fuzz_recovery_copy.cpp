// A recovery copy read at the start: whatever the bytes, the reader ends, and what it accepts
// is written back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/docview/recovery_store.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qm::RecoveredDocument document;
  if (qm::ParseRecoveryCopy(bytes, document)) {
    FUZZ_CHECK(qm::RecoveryHeader(document.path, document.title) + document.text == bytes);
  }
  return 0;
}
