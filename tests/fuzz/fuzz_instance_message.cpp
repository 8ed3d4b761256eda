// The request a later start hands to the running window: whatever the bytes, the decoder ends,
// and what it accepts is absolute folders that encode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/shell/instance_message.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> folders;
  if (qm::DecodeFindInRequest(bytes, folders) == qm::RequestState::Complete) {
    for (const std::string& folder : folders) FUZZ_CHECK(!folder.empty() && folder.front() == '/');
    FUZZ_CHECK(qm::EncodeFindInRequest(folders) == bytes);
  } else {
    FUZZ_CHECK(folders.empty());
  }
  return 0;
}
