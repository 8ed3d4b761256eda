// For the test plug-ins: one line per call into the file named by QM_PROBE_LOG, and the plug-in's
// name, which is its own file's name, so that copies of one library tell themselves apart.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Internal linkage throughout: each copy of a library keeps its own.
namespace probe {
namespace {

const int anchor = 0;

// The program loads a library through its descriptor (/proc/self/fd/N): the link leads to the file.
[[maybe_unused]] std::string OwnName() {
  Dl_info info{};
  if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) return "?";
  std::string path = info.dli_fname;
  char link[4096];
  const ssize_t size = readlink(info.dli_fname, link, sizeof link);
  if (size > 0) path.assign(link, static_cast<size_t>(size));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[maybe_unused]] void Log(const std::string& line) {
  const char* path = std::getenv("QM_PROBE_LOG");
  if (path == nullptr) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

int32_t CopyName(const std::string& name, char* buffer, int32_t size) {
  const int32_t count = static_cast<int32_t>(name.size()) < size ? static_cast<int32_t>(name.size()) : 0;
  std::memcpy(buffer, name.data(), static_cast<size_t>(count));
  return count;
}

}  // namespace
}  // namespace probe
