// Loads one file into a text buffer and prints the time, the line count and the peak memory.
//   editor_load make FILE [LINES]   writes the benchmark text (default a million lines)
//   editor_load load FILE           loads it
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/model/text_buffer.h"
#include "tools/bench/editor_load/bench_text.h"

// Runs one of two commands: make writes the benchmark text, and load times a single LoadText and
// then asks the kernel for the memory used. The buffer lives until main returns, so the resident
// figure still includes the loaded text. Wrong arguments return 2, a file that cannot be written,
// read or loaded returns 1.
int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "make") == 0) {
    // A count that is no number becomes 0, which writes an empty file.
    const long long lines = argc >= 4 ? std::atoll(argv[3]) : 1000000;
    if (!qm::bench::MakeBenchFile(argv[2], lines)) {
      std::fprintf(stderr, "cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc != 3 || std::strcmp(argv[1], "load") != 0) {
    std::fprintf(stderr, "usage: editor_load make FILE [LINES] | editor_load load FILE\n");
    return 2;
  }
  struct stat st {};
  if (::stat(argv[2], &st) != 0) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  qm::CTextBuffer buffer;
  const auto start = std::chrono::steady_clock::now();
  const bool ok = buffer.LoadText(argv[2], qm::kLineEndDetect);
  const auto end = std::chrono::steady_clock::now();
  if (!ok) {
    std::fprintf(stderr, "cannot load %s\n", argv[2]);
    return 1;
  }
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  const double ms = std::chrono::duration<double, std::milli>(end - start).count();
  const double fileMb = static_cast<double>(st.st_size) / 1e6;
  // Linux gives ru_maxrss in units of 1024 bytes, while the file size is in millions of bytes: 200
  // 000 becomes 204.8.
  const double peakMb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
  long pages = 0;
  long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    // The second field is the resident size in pages; 50 000 pages of 4096 bytes are 204.8 MB. It
    // stays 0 if it cannot be read.
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  const double rssMb = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
  std::printf("load_ms=%.1f lines=%d file_mb=%.1f rss_after_load_mb=%.1f peak_rss_mb=%.1f peak_per_file_byte=%.2f\n", ms,
              buffer.LineCount(), fileMb, rssMb, peakMb, peakMb / fileMb);
  return 0;
}
