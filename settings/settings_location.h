// Where the settings file lives: given on the command line or in QUILLMARSH_INI, else beside the
// program when one is there (portable use), else in the user's configuration folder.
#pragma once

#include <string>

#include "platform/profile.h"

namespace qm {

struct SettingsLocationInputs {
  std::string commandLineIni;  // --ini FILE; "" when not given
  std::string environmentIni;  // QUILLMARSH_INI; "" when unset
  std::string programFolder;
  std::string xdgConfigHome;   // XDG_CONFIG_HOME; "" when unset
  std::string home;
};

struct SettingsLocation {
  std::string path;
  // Only the per-user default may create its folders; a file the user named must have a folder.
  bool createFolders = false;
  bool operator==(const SettingsLocation&) const = default;
};

// --ini wins over QUILLMARSH_INI, which wins over a Quillmarsh.ini beside the program, which wins
// over $XDG_CONFIG_HOME/quillmarsh/Quillmarsh.ini (an XDG_CONFIG_HOME that is not an absolute
// path is ignored, as the XDG rules say: ~/.config is used then).
SettingsLocation FindSettingsFile(const SettingsLocationInputs& inputs);

// The inputs of this process: its environment, program folder and home folder.
SettingsLocationInputs SettingsLocationInputsOfProcess(const std::string& commandLineIni);

// The plug-in folder when the settings name none: "plugins" beside the program when that folder
// exists (the build, a portable copy), else the installed one under the program's prefix when
// that exists, else "plugins" beside the program.
std::string DefaultPluginFolder(const std::string& programFolder);
// PREFIX/BINDIR → PREFIX/PLUGINDIR (an absolute pluginDir stands as it is); "" when the program
// folder does not end in binDir.
std::string InstalledPluginFolder(const std::string& programFolder, const std::string& binDir,
                                  const std::string& pluginDir);

// Opens the profile at the location (see Profile::Open) and removes the temporaries that killed
// saves of this host left beside it.
bool OpenSettings(Profile& profile, const SettingsLocation& location, std::string* error);

}  // namespace qm
