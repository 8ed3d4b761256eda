// Sample plug-in: lists the TODO and FIXME markers of the C and C++ files under the folder the
// program was started in, with a search request of its own, and when that search ends adds a
// row that counts them: "TODO, FIXME" and below it the two numbers.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "quillmarsh_plugin.h"

namespace {

// Counted on the search worker's thread, read when the search has ended.
std::atomic<int32_t> g_todo{0};
std::atomic<int32_t> g_fixme{0};

// Every line the matcher accepted holds markers: count them, keep the line.
int32_t CountMarkers(const char* line, QmSpanList* spans) {
  for (int32_t s = 0; s < spans->count; ++s) {
    const char* marker = line + spans->items[s].offset;
    if (std::strncmp(marker, "TODO", 4) == 0) {
      ++g_todo;
    } else if (std::strncmp(marker, "FIXME", 5) == 0) {
      ++g_fixme;
    }
  }
  return 1;
}

QmSendMessageFunction Sender() {
  return reinterpret_cast<QmSendMessageFunction>(dlsym(RTLD_DEFAULT, QM_SEND_MESSAGE_NAME));
}

// A check mark.
struct Icon {
  uint32_t pixels[16 * 16] = {};
  Icon() {
    for (int x = 2; x < 14; ++x) {
      const int y = x < 6 ? 6 + x : 17 - x;
      for (int t = 0; t < 2; ++t) pixels[(y + t) * 16 + x] = 0xFF008000u;
    }
  }
};

class TodoMarkers final : public PluginObject {
 public:
  const uint32_t* GetIcon() override { return icon_.pixels; }

  int32_t Execute(int32_t commandId) override {
    const QmSendMessageFunction send = Sender();
    char folder[4096];
    if (send == nullptr || getcwd(folder, sizeof folder) == nullptr) return 0;
    folder_ = folder;
    g_todo = 0;
    g_fixme = 0;
    PluginSearchRequest request{};
    request.searchText = "\\b(TODO|FIXME)\\b";
    request.RegEx = 1;
    request.MachCase = 1;
    request.fileMasks = "*.c;*.cpp;*.h";
    request.folders = folder_.c_str();
    request.SubDir = 1;
    request.LineComment = "//";
    request.BlockComment1 = "/*";
    request.BlockComment2 = "*/";
    send(QM_WM_PLUGIN_SEARCH, static_cast<uintptr_t>(commandId), reinterpret_cast<intptr_t>(&request));
    return 0;  // the search is started already: 1 would ask for a second one
  }

  void SearchFinished(int32_t) override {
    const QmSendMessageFunction send = Sender();
    if (send == nullptr) return;
    const QmSpan counts{g_todo.load(), g_fixme.load()};
    const QmHitLine line{0, 1, "", &counts};
    const QmFileResult row{folder_.c_str(), "TODO, FIXME", &line, 1};
    send(QM_WM_SEARCH_PROGRESS, QM_PROGRESS_SPANS, reinterpret_cast<intptr_t>(&row));
  }

  void Release() override { delete this; }
  int32_t GetName(char* buffer, int32_t size) override {
    static const char kName[] = "TODO と FIXME を数える";
    const int32_t count = static_cast<int32_t>(sizeof kName - 1) < size ? static_cast<int32_t>(sizeof kName - 1) : 0;
    std::memcpy(buffer, kName, static_cast<size_t>(count));
    return count;
  }
  QmLineHook GetLineHook() override { return &CountMarkers; }
  QmFileHook GetFileHook() override { return nullptr; }
  int32_t GetMatcherOff() override { return 0; }
  int32_t GetEmptyMask() override { return 0; }

 private:
  Icon icon_;
  std::string folder_;
};

}  // namespace

extern "C" int32_t Plug_CreateObject(PluginObject** object) {
  *object = new TodoMarkers;
  return 1;
}
