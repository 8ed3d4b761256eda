// An open document's lines as a search reads them: copied on the user-interface thread when the
// search starts, so that the user may go on editing while the worker reads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result_store.h"
#include "engine/search_job.h"

namespace qm {

class CTextBuffer;

class DocumentSnapshot final : public SearchDocument {
 public:
  DocumentSnapshot(ViewKey view, std::string path, std::string windowTitle, std::vector<std::string> lines)
      : view_(view), path_(std::move(path)), title_(std::move(windowTitle)), lines_(std::move(lines)) {}
  ViewKey view() const override { return view_; }
  std::string path() const override { return path_; }
  std::string windowTitle() const override { return title_; }
  int32_t lineCount() const override { return static_cast<int32_t>(lines_.size()); }
  std::string_view line(int32_t index) const override { return lines_[static_cast<size_t>(index)]; }

 private:
  ViewKey view_;
  std::string path_;
  std::string title_;
  std::vector<std::string> lines_;
};

// A copy of every line of the buffer.
std::shared_ptr<const DocumentSnapshot> MakeSnapshot(const CTextBuffer& buffer, ViewKey view, std::string path,
                                                     std::string windowTitle);

}  // namespace qm
