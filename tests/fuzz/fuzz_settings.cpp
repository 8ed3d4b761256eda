// The settings load and save. The input is a settings file: loading it, saving the settings and
// loading them again must give the same settings and the same file.
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/app_settings.h"
#include "platform/profile.h"
#include "tests/fuzz/fuzz_check.h"

using namespace qm;

namespace {

class FixedDefaults final : public SystemDefaults {
 public:
  ColorRef WindowColor() const override { return 0xFFFFFF; }
  ColorRef WindowTextColor() const override { return 0; }
  ColorRef ScrollBarColor() const override { return 0xC0C0C0; }
  LogFontRecord DefaultFont() const override { return LogFontRecord{}; }
};

std::string SaveToText(const AppSettings& settings, const SearchCondition& condition) {
  Profile profile;
  profile.LoadFromText("");
  SaveSettings(profile, settings, condition);  // no file: the flush fails, the profile holds it all
  return profile.Serialize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Profile profile;
  profile.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
  const FixedDefaults system;
  AppSettings settings;
  SearchCondition condition;
  LoadSettings(profile, system, "/program", settings, condition);
  const std::string once = SaveToText(settings, condition);

  Profile again;
  again.LoadFromText(once);
  AppSettings settings2;
  SearchCondition condition2;
  LoadSettings(again, system, "/program", settings2, condition2);
  FUZZ_CHECK(settings2 == settings);
  FUZZ_CHECK(condition2.Strings == condition.Strings && condition2.Replaces == condition.Replaces &&
             condition2.Files == condition.Files && condition2.Folders == condition.Folders);
  FUZZ_CHECK(SaveToText(settings2, condition2) == once);
  return 0;
}
