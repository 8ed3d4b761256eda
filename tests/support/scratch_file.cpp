/*
 * Makes a uniquely named file, fills it and rewinds it, so that the descriptor reads from the
 * first byte. The object owns both descriptor and name until its destructor.
 */
#include "tests/support/scratch_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qm::test {

ScratchFile::ScratchFile(std::string_view content, std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  // mkstemp replaces the six X in place, so path_ then holds the real name.
  path_ = (error ? std::filesystem::path("/tmp") : base).string() + "/" + std::string(prefix) + "_XXXXXX";
  fd_ = ::mkstemp(path_.data());
  if (fd_ < 0) throw std::runtime_error("cannot make a scratch file " + path_ + ": " + std::strerror(errno));
  for (std::string_view rest = content; !rest.empty();) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved first, as close and unlink may change it. The cleanup is done here because
      // a throwing constructor gets no destructor call.
      const std::string reason = std::strerror(errno);
      ::close(fd_);
      ::unlink(path_.c_str());
      throw std::runtime_error("cannot write " + path_ + ": " + reason);
    }
    rest.remove_prefix(static_cast<size_t>(n));
  }
  ::lseek(fd_, 0, SEEK_SET);
}

ScratchFile::~ScratchFile() {
  ::close(fd_);
  ::unlink(path_.c_str());
}

}  // namespace qm::test
