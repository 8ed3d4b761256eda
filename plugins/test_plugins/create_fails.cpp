// Test plug-in: Plug_CreateObject stores an object and still reports failure; the object must
// get its Release.
#include "probe_log.h"
#include "quillmarsh_plugin.h"

namespace {

class Refused final : public PluginObject {
 public:
  const uint32_t* GetIcon() override { return nullptr; }
  int32_t Execute(int32_t) override { return 0; }
  void SearchFinished(int32_t) override {}
  void Release() override {
    probe::Log("release " + probe::OwnName());
    delete this;
  }
  int32_t GetName(char* buffer, int32_t size) override { return probe::CopyName("refused", buffer, size); }
  QmLineHook GetLineHook() override { return nullptr; }
  QmFileHook GetFileHook() override { return nullptr; }
  int32_t GetMatcherOff() override { return 0; }
  int32_t GetEmptyMask() override { return 0; }
};

}  // namespace

extern "C" int32_t Plug_CreateObject(PluginObject** object) {
  *object = new Refused;
  return 0;
}
