// The benchmark text: lines of 98 printable bytes and CR LF, so a million lines are 100 MB.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qm::bench {

inline bool MakeBenchFile(const std::string& path, int64_t lines) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  static const char* const kWords[] = {"int", "value", "=", "count;", "//", "note", "return", "buffer",
                                       "line", "(x)", "{", "}", "for", "while", "\"text\"", "0x1F"};
  std::string line;
  uint32_t seed = 12345;
  bool ok = true;
  for (int64_t i = 0; i < lines && ok; ++i) {
    line.clear();
    while (line.size() < 98) {
      seed = seed * 1664525u + 1013904223u;
      line += kWords[(seed >> 24) % 16];
      line += ' ';
    }
    line.resize(98);
    line += "\r\n";
    ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  }
  return std::fclose(file) == 0 && ok;
}

}  // namespace qm::bench
