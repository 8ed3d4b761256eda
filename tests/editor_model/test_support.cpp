/*
 * Sets buffers to a known state, reads them back as strings, and gives tests a view that keeps
 * each call for later comparison.
 */
#include "tests/editor_model/test_support.h"

#include <gtest/gtest.h>

namespace qm::test {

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
  // MarkModified(false) has just counted itself, so the counter is zeroed last and a test sees
  // only the calls its own steps cause.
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
