// A window that takes the text of a copy-data message sent by a plug-in (the editor view inserts
// it at its caret).
#pragma once

#include <string_view>

namespace qm {

class CopyDataTarget {
 public:
  virtual ~CopyDataTarget() = default;
  // text: code-page bytes, copied during the call.
  virtual void InsertCopyData(std::string_view text) = 0;
};

}  // namespace qm
