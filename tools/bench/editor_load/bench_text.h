// The benchmark text: lines of 98 printable bytes and CR LF, so a million lines are 100 MB.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qm::bench {

// Every line has the same shape (a number, then the same words), so that line 1 and line
// 1 000 000 cost the same to colour.
inline bool MakeBenchFile(const std::string& path, int64_t lines) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  static const char kWords[] =
      " int value = buffer.count(x) + 0x1F; if (value) { return \"text\"; } while (line) next(line);"
      " more words to the end";
  std::string line;
  bool ok = true;
  for (int64_t i = 0; i < lines && ok; ++i) {
    line = std::to_string(1000000 + i);
    line += kWords;
    line.resize(98, '.');
    line += "\r\n";
    ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  }
  return std::fclose(file) == 0 && ok;
}

}  // namespace qm::bench
