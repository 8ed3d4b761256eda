// The cost of one recovery copy of a 100 MB document of a million lines, edited at line 1 and at
// the last line: taking its lines on the user-interface thread, and writing the copy on the worker.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/docview/recovery_store.h"
#include "bench_text.h"
#include "editor/model/edit_history.h"
#include "editor/model/text_buffer.h"

namespace {

// Measures the two halves of a recovery copy apart: sharing the buffer's lines, and writing them
// out through a recovery session. The main function loads a generated file, inserts text into its
// first and last lines, then runs both steps one after the other on its own thread in each round.
// The median sorts a copy of the times and needs at least one, which the lower limit on the rounds
// ensures.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  // A writable array, since mkdtemp puts the final name in place of the X characters.
  char folder[] = "/tmp/qm-recovery-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string file = std::string(folder) + "/big.txt";
  if (!qm::bench::MakeBenchFile(file, 1000000)) return 1;
  qm::CTextBuffer buffer;
  if (!buffer.LoadText(file, qm::kLineEndDetect)) return 1;
  int32_t endLine = 0;
  int32_t endX = 0;
  buffer.InsertAt(nullptr, 0, 0, "typed at the start ", endLine, endX, qm::kActionTyping);
  buffer.InsertAt(nullptr, buffer.LineCount() - 1, 0, "typed at the end ", endLine, endX, qm::kActionTyping);

  qm::RecoverySession session(folder);
  std::vector<double> take;
  std::vector<double> write;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    // The shared lines are held until the round ends, after both times are taken, so letting go of
    // them counts in neither figure.
    std::shared_ptr<const qm::SharedLines> lines = buffer.ShareLines();
    take.push_back(MsSince(start));
    start = std::chrono::steady_clock::now();
    if (!session.Write(1, file, "big.txt", *lines)) return 1;
    write.push_back(MsSince(start));
  }
  std::printf("lines %d, rounds %d\n", buffer.LineCount(), rounds);
  std::printf("taking the lines (user-interface thread): median %.1f ms, max %.1f ms\n", Median(take),
              *std::max_element(take.begin(), take.end()));
  std::printf("writing the copy (worker thread):         median %.1f ms, max %.1f ms\n", Median(write),
              *std::max_element(write.begin(), write.end()));
  // The order matters: rmdir removes only empty folders, so the copies and the big file go first,
  // then the inner folder, then the outer one.
  session.RemoveAll();
  std::remove(file.c_str());
  rmdir((std::string(folder) + "/recovery").c_str());
  rmdir(folder);
  return 0;
}
