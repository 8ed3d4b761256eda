/*
 * Gives the tests scratch files, buffers in a known state and a view that logs its calls. Fill
 * works through the raw insertion and then clears what that left behind, so a test starts
 * unmodified. The recording view keeps notifications in arrival order and moves its caret with the
 * adjuster it is handed.
 */
#include "tests/editor_model/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace qm::test {

ScratchFolder::ScratchFolder() {
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
  char pattern[] = "/tmp/qm_editor_model_XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (made == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = made != nullptr ? made : "/tmp";
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // Removing entries needs write and search rights on the folder, which a test may have taken
  // away.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  // The directory iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const CTextBuffer& buffer) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < buffer.LineCount(); ++i) lines.emplace_back(buffer.LineView(i));
  return lines;
}

void Fill(TestBuffer& buffer, std::string_view text) {
  buffer.StartEmpty(kLineEndCrLf);
  int32_t endLine = 0;
  int32_t endX = 0;
  ASSERT_TRUE(buffer.RawInsert(0, 0, text, endLine, endX));
  buffer.MarkModified(false);
  // Reset last, because the MarkModified call above is counted too.
  buffer.markCalls = 0;
}

void RecordingView::OnBufferChanged(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                                    int32_t line) {
  notifications.push_back({source, hint, line, adjuster != nullptr});
  if (adjuster != nullptr) adjuster->AdjustPoint(caret);
}

void RecordingView::AfterEditGroup(int32_t action, std::string_view text) {
  afterEdits.emplace_back(action, std::string(text));
}

}  // namespace qm::test
