/*
 * Reads and writes in binary mode, so that bytes pass through unchanged.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qm::test {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer; checking the stream before that would miss an error that shows up
  // only in the flush.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace qm::test
