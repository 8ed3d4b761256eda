// An open document's lines as a search reads them: taken on the user-interface thread when the
// search starts, so that the user may go on editing while the worker reads. Taking one copies no
// loaded text: it shares the buffer's load blocks and copies only the lines edited since.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "editor/model/text_buffer.h"
#include "engine/result_store.h"
#include "engine/search_job.h"

namespace qm {

class DocumentSnapshot final : public SearchDocument {
 public:
  DocumentSnapshot(ViewKey view, std::string path, std::string windowTitle, std::shared_ptr<const SharedLines> lines)
      : view_(view), path_(std::move(path)), title_(std::move(windowTitle)), lines_(std::move(lines)) {}
  ViewKey view() const override { return view_; }
  std::string path() const override { return path_; }
  std::string windowTitle() const override { return title_; }
  int32_t lineCount() const override { return static_cast<int32_t>(lines_->lines.size()); }
  std::string_view line(int32_t index) const override { return lines_->lines[static_cast<size_t>(index)]; }

 private:
  ViewKey view_;
  std::string path_;
  std::string title_;
  std::shared_ptr<const SharedLines> lines_;
};

// The buffer's lines as they are now.
std::shared_ptr<const DocumentSnapshot> MakeSnapshot(const CTextBuffer& buffer, ViewKey view, std::string path,
                                                     std::string windowTitle);

}  // namespace qm
