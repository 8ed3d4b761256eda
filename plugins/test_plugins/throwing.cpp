// Test plug-in: Execute fails with an exception, errno set as a failing system call would.
#include <cerrno>
#include <stdexcept>

#include "probe_log.h"
#include "quillmarsh_plugin.h"

namespace {

class Throwing final : public PluginObject {
 public:
  const uint32_t* GetIcon() override { return nullptr; }
  int32_t Execute(int32_t) override {
    // Set right before the throw, so that the caller finds both an exception and a nonzero errno.
    errno = EACCES;
    throw std::runtime_error("Execute failed");
  }
  void SearchFinished(int32_t) override {}
  // Logs before the delete, so the log shows whether the object still gets its Release after
  // Execute has thrown.
  void Release() override {
    probe::Log("release " + probe::OwnName());
    delete this;
  }
  // CopyName copies nothing and returns 0 unless size exceeds the name's 8 bytes.
  int32_t GetName(char* buffer, int32_t size) override { return probe::CopyName("throwing", buffer, size); }
  QmLineHook GetLineHook() override { return nullptr; }
  QmFileHook GetFileHook() override { return nullptr; }
  int32_t GetMatcherOff() override { return 0; }
  int32_t GetEmptyMask() override { return 0; }
};

}  // namespace

extern "C" int32_t Plug_CreateObject(PluginObject** object) {
  *object = new Throwing;
  return 1;
}
