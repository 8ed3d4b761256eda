// Whole files read and written as bytes.
#pragma once

#include <string>
#include <string_view>

namespace qm::test {

// The bytes of a file; "" when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces a file's content; throws std::runtime_error when the write fails.
void WriteFile(const std::string& path, std::string_view bytes);

}  // namespace qm::test
