/*
 * Picks the settings file, opens it, and finds the plug-in folder. SettingsLocationInputsOfProcess
 * gathers what depends on the process, FindSettingsFile turns it into one path, and OpenSettings
 * hands that to the profile. The choice looks at the disk only for the portable file: a path given
 * by the user is returned unchecked, so a wrong one never falls through to a later candidate.
 */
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
  // stat follows symbolic links, so a link to a regular file counts; a failed stat reads as no
  // file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string InstalledPluginFolder(const std::string& programFolder, const std::string& binDir,
                                  const std::string& pluginDir) {
  if (!pluginDir.empty() && pluginDir.front() == '/') return pluginDir;
  std::string folder = programFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string tail = "/" + binDir;
  // The size test must precede the subtraction, which would wrap for a folder shorter than the
  // tail. With "/usr/bin/" and "bin", the slash is dropped, the tail "/bin" matches and the prefix
  // is "/usr". "/bin" alone gives "", as no prefix would remain.
  if (binDir.empty() || folder.size() <= tail.size() || folder.compare(folder.size() - tail.size(), tail.size(), tail) != 0)
    return "";
  return JoinPath(folder.substr(0, folder.size() - tail.size()), pluginDir);
}

std::string DefaultPluginFolder(const std::string& programFolder) {
  std::string beside = JoinPath(programFolder, "plugins");
  if (IsDirectory(beside)) return beside;
  std::string installed = InstalledPluginFolder(programFolder, QM_INSTALL_BINDIR, QM_INSTALL_PLUGINDIR);
  if (!installed.empty() && IsDirectory(installed)) return installed;
  return beside;
}

SettingsLocation FindSettingsFile(const SettingsLocationInputs& inputs) {
  if (!inputs.commandLineIni.empty()) return {inputs.commandLineIni, false};
  if (!inputs.environmentIni.empty()) return {inputs.environmentIni, false};
  if (!inputs.programFolder.empty()) {
    std::string portable = JoinPath(inputs.programFolder, kSettingsFileName);
    if (IsFile(portable)) return {std::move(portable), false};
  }
  std::string configHome = inputs.xdgConfigHome;
  // The empty test comes first because front() on an empty string is undefined.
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
