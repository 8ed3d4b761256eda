// Shared helpers of the editor model tests: a scratch folder and a view that records what it is told.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/text_buffer.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace qm::test {

// The lines of a buffer.
std::vector<std::string> Lines(const CTextBuffer& buffer);
// A buffer whose raw changes tests can reach; it counts MarkModified calls.
class TestBuffer : public CTextBuffer {
 public:
  using CTextBuffer::RawInsert;
  using CTextBuffer::RawRemove;
  void MarkModified(bool modified) override {
    ++markCalls;
    CTextBuffer::MarkModified(modified);
  }
  int markCalls = 0;
};

// Starts the buffer empty and gives it text (CR LF or CR breaks) without undo records.
void Fill(TestBuffer& buffer, std::string_view text);

struct Notification {
  TextBufferView* source;
  uint32_t hint;
  int32_t line;
  bool hasAdjuster;
  bool operator==(const Notification&) const = default;
};

class RecordingView : public TextBufferView {
 public:
  void OnBufferChanged(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                       int32_t line) override;
  void AfterEditGroup(int32_t action, std::string_view text) override;

  std::vector<Notification> notifications;
  std::vector<std::pair<int32_t, std::string>> afterEdits;
  TextPos caret;  // moved by every adjuster
};

}  // namespace qm::test
