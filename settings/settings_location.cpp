#include "settings/settings_location.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/text_util.h"
#include "platform/file_system.h"
#include "settings/app_settings.h"

namespace qm {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

SettingsLocation FindSettingsFile(const SettingsLocationInputs& inputs) {
  if (!inputs.commandLineIni.empty()) return {inputs.commandLineIni, false};
  if (!inputs.environmentIni.empty()) return {inputs.environmentIni, false};
  if (!inputs.programFolder.empty()) {
    std::string portable = JoinPath(inputs.programFolder, kSettingsFileName);
    if (IsFile(portable)) return {std::move(portable), false};
  }
  std::string configHome = inputs.xdgConfigHome;
  if (configHome.empty() || configHome.front() != '/') configHome = JoinPath(inputs.home, ".config");
  return {JoinPath(JoinPath(configHome, "quillmarsh"), kSettingsFileName), true};
}

SettingsLocationInputs SettingsLocationInputsOfProcess(const std::string& commandLineIni) {
  SettingsLocationInputs inputs;
  inputs.commandLineIni = commandLineIni;
  inputs.environmentIni = Environment("QUILLMARSH_INI");
  inputs.programFolder = ProgramFolder();
  inputs.xdgConfigHome = Environment("XDG_CONFIG_HOME");
  inputs.home = HomeFolder();
  return inputs;
}

bool OpenSettings(Profile& profile, const SettingsLocation& location, std::string* error) {
  Profile::OpenOptions options;
  options.createFolders = location.createFolders;
  options.removeStaleTemporaries = true;
  return profile.Open(location.path, options, error);
}

}  // namespace qm
