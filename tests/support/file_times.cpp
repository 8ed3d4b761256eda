/*
 * Sets file times directly, or waits until a clock has passed a given moment.
 * MoveModifiedTimeLater reads the present time and hands the shifted one to SetModifiedTime;
 * failed system calls there end in Fail, which adds the text of errno.
 */
#include "tests/support/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace qm::test {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Nanoseconds count only within the same second: 5 s 0 ns is after 4 s 999 ns.
bool After(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

void SetModifiedTime(const std::string& path, const timespec& when) {
  const timespec times[2] = {when, when};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) Fail("cannot set the times of", path);
}

void MoveModifiedTimeLater(const std::string& path, int seconds) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) Fail("cannot stat", path);
  SetModifiedTime(path, timespec{info.st_mtim.tv_sec + seconds, info.st_mtim.tv_nsec});
}

void WaitForFileClockPast(const std::string& folder, const timespec& after) {
  const std::string probe = folder + "/.qm_file_clock_probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot make", probe);
  struct stat info {};
  timespec start{}, now{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  // Each fchmod is a status change stamped by the file clock. Five seconds at most.
  for (int tries = 0;; ++tries) {
    // The mode alternates between 0644 and 0600, so each round asks for a real change.
    if (::fchmod(fd, tries % 2 ? 0600 : 0644) != 0 || ::fstat(fd, &info) != 0) break;
    if (After(info.st_ctim, after)) break;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec > 5) break;
    // The first 16 rounds run without a pause, since a tick is often over soon; after that the
    // loop yields the processor.
    if (tries >= 16) ::usleep(200);
  }
  ::close(fd);
  ::unlink(probe.c_str());
  if (!After(info.st_ctim, after)) Fail("the file clock did not pass the given time in", folder);
}

void WaitForSecondPast(time_t second) {
  while (::time(nullptr) <= second) ::usleep(1000);
}

}  // namespace qm::test
