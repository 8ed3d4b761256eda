// qm_save_file FILE TEXT: opens FILE in the editor's text buffer, types TEXT at its start and
// saves it, as the editor window does (CTextBuffer::WriteText). Exit 0 when saved.
#include <cstdio>
#include <string>

#include "editor/model/text_buffer.h"
#include "platform/file_save.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: qm_save_file FILE TEXT\n", stderr);
    return 2;
  }
  qm::CTextBuffer buffer;
  if (!buffer.LoadText(argv[1], qm::kLineEndDetect)) {
    std::fprintf(stderr, "qm_save_file: %s cannot be read\n", argv[1]);
    return 1;
  }
  int32_t endLine = 0, endX = 0;
  if (!buffer.InsertAt(nullptr, 0, 0, argv[2], endLine, endX, 0)) return 1;
  qm::SaveFailure failure;
  if (!buffer.WriteText(argv[1], qm::kLineEndOwnStyle, true, &failure)) {
    std::fprintf(stderr, "qm_save_file: %s\n", failure.Message().c_str());
    return 1;
  }
  return 0;
}
