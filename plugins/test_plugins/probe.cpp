// Test plug-in: logs every call (see probe_log.h). Set before the call:
//   QM_PROBE_EXECUTE   what Execute returns (default 0)
//   QM_PROBE_SEARCH    when set, Execute first sends a search request for this text in
//                      QM_PROBE_FOLDER, masks "*.txt"
//   QM_PROBE_NAME      when set: GetName writes that many "n" (at most the buffer) and returns
//                      QM_PROBE_NAME_COUNT if set, else the number written
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "probe_log.h"
#include "quillmarsh_plugin.h"

namespace {

const std::string& Name() {
  static const std::string name = probe::OwnName();
  return name;
}

int Env(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : fallback;
}

uint32_t g_icon[256];

class Probe final : public PluginObject {
 public:
  const uint32_t* GetIcon() override {
    probe::Log("icon " + Name());
    for (int i = 0; i < 256; ++i) g_icon[i] = 0xFF000000u | static_cast<uint32_t>(i);
    return g_icon;
  }
  int32_t Execute(int32_t commandId) override {
    probe::Log("execute " + Name() + " " + std::to_string(commandId));
    if (const char* text = std::getenv("QM_PROBE_SEARCH")) {
      auto send = reinterpret_cast<QmSendMessageFunction>(dlsym(RTLD_DEFAULT, QM_SEND_MESSAGE_NAME));
      PluginSearchRequest request{};
      request.searchText = text;
      request.fileMasks = "*.txt";
      request.folders = std::getenv("QM_PROBE_FOLDER");
      request.SubDir = 1;
      const intptr_t answer =
          send ? send(QM_WM_PLUGIN_SEARCH, static_cast<uintptr_t>(commandId), reinterpret_cast<intptr_t>(&request))
               : -1;
      probe::Log("request " + Name() + " " + std::to_string(answer));
    }
    return Env("QM_PROBE_EXECUTE", 0);
  }
  void SearchFinished(int32_t commandId) override {
    probe::Log("finished " + Name() + " " + std::to_string(commandId));
  }
  void Release() override {
    probe::Log("release " + Name());
    delete this;
  }
  int32_t GetName(char* buffer, int32_t size) override {
    const int wanted = Env("QM_PROBE_NAME", -1);
    if (wanted < 0) return probe::CopyName(Name(), buffer, size);
    const int written = wanted < size ? wanted : size;
    for (int i = 0; i < written; ++i) buffer[i] = 'n';
    return Env("QM_PROBE_NAME_COUNT", written);
  }
  QmLineHook GetLineHook() override {
    probe::Log("hook 5");
    return nullptr;
  }
  QmFileHook GetFileHook() override {
    probe::Log("hook 6");
    return nullptr;
  }
  int32_t GetMatcherOff() override {
    probe::Log("hook 7");
    return 0;
  }
  int32_t GetEmptyMask() override {
    probe::Log("hook 8");
    return 0;
  }
};

}  // namespace

extern "C" int32_t Plug_CreateObject(PluginObject** object) {
  probe::Log("create " + Name());
  *object = new Probe;
  return 1;
}
