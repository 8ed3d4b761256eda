// The INI reader and writer. The input is a settings file; its last line is also written as a
// text value. Saving what was read and reading it again must settle, and a written text
// must read back as its first non-empty line.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile.h"
#include "tests/fuzz/fuzz_check.h"

using namespace qm;

namespace {

// What a text value reads back as: the writer keeps the first line that holds anything, up to a
// NUL byte.
std::string Stored(std::string_view value) {
  value = value.substr(0, value.find('\0'));
  const size_t first = value.find_first_not_of("\r\n");
  if (first == std::string_view::npos) return "";
  value = value.substr(first);
  return std::string(value.substr(0, value.find_first_of("\r\n")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Profile first;
  first.LoadFromText(text);
  const std::string once = first.Serialize();
  Profile second;
  second.LoadFromText(once);
  const std::string twice = second.Serialize();
  // The first saves may still move comments and blank lines about (the parser tells the file's
  // own comment from a section's by what comes first, and a byte-order mark counts only at the
  // start); then the file stays as it is instead of growing with every save.
  std::string settled = twice;
  for (int round = 0; round < 2; ++round) {
    Profile again;
    again.LoadFromText(settled);
    settled = again.Serialize();
  }
  Profile last;
  last.LoadFromText(settled);
  FUZZ_CHECK(last.Serialize() == settled);

  const size_t lastBreak = text.find_last_of('\n');
  const std::string_view value = lastBreak == std::string_view::npos ? text : text.substr(lastBreak + 1);
  second.WriteText("fuzz\\section", "Key", value);
  second.WriteInt("fuzz\\section", "Number", static_cast<int32_t>(size));
  Profile third;
  third.LoadFromText(second.Serialize());
  FUZZ_CHECK(third.ReadText("FUZZ\\Section", "key", "<absent>") == Stored(value));
  FUZZ_CHECK(third.ReadInt("fuzz\\section", "number", -1) == static_cast<int32_t>(size));
  return 0;
}
