// A scratch folder per test, removed afterwards.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qm::test {

class ScratchFolder {
 public:
  ScratchFolder() {
    // There is no current test outside a running one, so a ScratchFolder must be made inside a
    // test body. Two in one test would get the same path, and the second would empty the first.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("qm_settings_") + info->test_suite_name() + "_" + info->name() + "_" +
                       std::to_string(getpid());
    for (char& c : name) {
      // Parameterised tests have a slash in their names, which would make nested folders.
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    // A run that was killed may have left files under the same process number.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A missing file reads as an empty text, not as an error.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace qm::test
