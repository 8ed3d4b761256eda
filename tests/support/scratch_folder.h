// A folder of the test's own under the temporary folder ($TMPDIR or /tmp), removed with all it
// holds when the test ends, whatever the test did to its permissions.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm::test {

// Removes name under the folder parent (AT_FDCWD for a path), relative to it all the way down:
// a tree deeper than a path may be long goes too, and a folder whose bits a test took away gets
// them back first.
void RemoveTreeAt(int parent, const char* name);

class ScratchFolder {
 public:
  // Throws std::runtime_error when no folder can be made.
  explicit ScratchFolder(std::string_view prefix = "qm_test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(std::string_view name) const { return path_.string() + "/" + std::string(name); }
  std::vector<std::string> Names() const;  // of the entries at the top, sorted

 private:
  std::filesystem::path path_;
};

}  // namespace qm::test
