// A file of the given bytes under the temporary folder, open for reading from its start, removed
// with the object.
#pragma once

#include <string>
#include <string_view>

namespace qm::test {

class ScratchFile {
 public:
  // Throws std::runtime_error when the file cannot be made or written.
  explicit ScratchFile(std::string_view content, std::string_view prefix = "qm_file");
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace qm::test
