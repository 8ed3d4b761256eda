// The text buffer's load and save. The first byte picks the code page and the line-end style of
// the load; the rest is the file. A save of what a load gives, loaded again in the buffer's own
// style and saved again, must write the same bytes. (The lines themselves may regroup: a line that
// ends with the first byte of a two-byte break joins the next one when read back.)
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/model/text_buffer.h"
#include "platform/codepage.h"
#include "tests/fuzz/fuzz_check.h"

using namespace qm;

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string name = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qm_fuzz_buffer_XXXXXX";
    FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
    return name;
  }();
  return folder;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RemoveAtExit {
  ~RemoveAtExit() {
    for (const char* name : {"/in", "/out", "/again"}) unlink((Folder() + name).c_str());
    rmdir(Folder().c_str());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& folder = Folder();  // made before, so gone after, the cleanup
  static RemoveAtExit cleanup;
  if (size < 1) return 0;
  const CodePage pages[] = {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western};
  const ScopedCodePage scoped(pages[data[0] % 3]);
  const int32_t styles[] = {kLineEndDetect, kLineEndCrLf, kLineEndLfCr, kLineEndLf};
  const int32_t style = styles[(data[0] >> 2) % 4];
  const std::string in = folder + "/in", out = folder + "/out", again = folder + "/again";
  {
    std::ofstream file(in, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
  }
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
  FUZZ_CHECK(ReadAll(out) == std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

  CTextBuffer reloaded;
  FUZZ_CHECK(reloaded.LoadText(out, buffer.LineEndStyle()));
  FUZZ_CHECK(reloaded.WriteText(again, kLineEndOwnStyle, false));
  FUZZ_CHECK(ReadAll(again) == ReadAll(out));
  return 0;
}
