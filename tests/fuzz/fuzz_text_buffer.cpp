// The text buffer's load and save. The first byte picks the code page and the line-end style of
// the load; the rest is the file. A save of what a load gives, loaded again in the buffer's own
// style and saved again, must write the same bytes. (The lines themselves may regroup: a line that
// ends with the first byte of a two-byte break joins the next one when read back.)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/text_buffer.h"
#include "platform/codepage.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

using namespace qm;

namespace {

using test::ReadFile;

// Removed at exit with what the runs left in it.
const std::string& Folder() {
  static const test::ScratchFolder scratch("qm_fuzz_buffer");
  static const std::string folder = scratch.path().string();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& folder = Folder();
  if (size < 1) return 0;
  const CodePage pages[] = {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western};
  const ScopedCodePage scoped(pages[data[0] % 3]);
  const int32_t styles[] = {kLineEndDetect, kLineEndCrLf, kLineEndLfCr, kLineEndLf};
  const int32_t style = styles[(data[0] >> 2) % 4];
  const std::string in = folder + "/in", out = folder + "/out", again = folder + "/again";
  test::WriteFile(in, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  CTextBuffer buffer;
  FUZZ_CHECK(buffer.LoadText(in, style));
  FUZZ_CHECK(buffer.LineCount() >= 1);
  for (int32_t i = 0; i < buffer.LineCount(); ++i) {
    FUZZ_CHECK(buffer.LineLength(i) >= 0 && buffer.LineCapacity(i) > buffer.LineLength(i));
    FUZZ_CHECK(buffer.LineText(i)[buffer.LineLength(i)] == '\0');
  }
  FUZZ_CHECK(buffer.WriteText(out, kLineEndOwnStyle, true));
  FUZZ_CHECK(!buffer.IsModified());
  // Every byte comes back, zero bytes and stray break bytes included.
  FUZZ_CHECK(ReadFile(out) == std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

  CTextBuffer reloaded;
  FUZZ_CHECK(reloaded.LoadText(out, buffer.LineEndStyle()));
  FUZZ_CHECK(reloaded.WriteText(again, kLineEndOwnStyle, false));
  FUZZ_CHECK(ReadFile(again) == ReadFile(out));
  return 0;
}
