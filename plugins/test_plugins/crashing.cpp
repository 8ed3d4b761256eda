// Test plug-in that ends the program where QM_CRASH_AT says: "load" (a constructor of the
// library), "create" (Plug_CreateObject), "icon" (GetIcon), "execute" (Execute) or "line" (the
// line hook of its search). Anything else: it behaves.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "probe_log.h"
#include "quillmarsh_plugin.h"

namespace {

bool CrashesAt(const char* where) {
  const char* at = std::getenv("QM_CRASH_AT");
  return at != nullptr && std::strcmp(at, where) == 0;
}

void Crash() {
  std::signal(SIGSEGV, SIG_DFL);
  std::raise(SIGSEGV);
}

const int loaded = [] {
  if (CrashesAt("load")) Crash();
  return 0;
}();

int32_t LineHook(const char*, QmSpanList*) {
  if (CrashesAt("line")) Crash();
  return 1;
}

class Crashing final : public PluginObject {
 public:
  const uint32_t* GetIcon() override {
    if (CrashesAt("icon")) Crash();
    return nullptr;
  }
  int32_t Execute(int32_t) override {
    if (CrashesAt("execute")) Crash();
    return 1;
  }
  void SearchFinished(int32_t) override {}
  void Release() override { delete this; }
  int32_t GetName(char* buffer, int32_t size) override { return probe::CopyName("crashing", buffer, size); }
  QmLineHook GetLineHook() override { return &LineHook; }
  QmFileHook GetFileHook() override { return nullptr; }
  int32_t GetMatcherOff() override { return 0; }
  int32_t GetEmptyMask() override { return 0; }
};

}  // namespace

extern "C" int32_t Plug_CreateObject(PluginObject** object) {
  if (CrashesAt("create")) Crash();
  *object = new Crashing;
  return 1;
}
