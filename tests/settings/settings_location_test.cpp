/*
 * Checks where the settings file and the plugin folder are looked for. The lookups take their
 * inputs as arguments, so most paths here are made up, and the ones whose existence matters are
 * created in a scratch folder. FindSettingsFile is checked by precedence, InstalledPluginFolder by
 * path arithmetic, and DefaultPluginFolder by adding folders one at a time and asking again.
 */
#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace qm {
namespace {

TEST(SettingsLocation, FollowsTheOrderOfOverrides) {
  test::ScratchFolder folder;
  const std::string portableFolder = folder.File("portable");
  const std::string installedFolder = folder.File("installed");
  std::filesystem::create_directories(portableFolder);
  std::filesystem::create_directories(installedFolder);
  // An empty file is enough, as its being there decides. installedFolder gets none, so its rows
  // fall through to the later choices.
  test::WriteFile(portableFolder + "/Quillmarsh.ini", "");

  struct Case {
    const char* name;
    SettingsLocationInputs inputs;
    SettingsLocation expected;
  };
  const Case cases[] = {
      {"--ini wins", {"/x/given.ini", "/x/env.ini", portableFolder, "/xdg", "/home/u"}, {"/x/given.ini", false}},
      {"then the environment", {"", "/x/env.ini", portableFolder, "/xdg", "/home/u"}, {"/x/env.ini", false}},
      {"then beside the program", {"", "", portableFolder, "/xdg", "/home/u"},
       {portableFolder + "/Quillmarsh.ini", false}},
      {"then XDG_CONFIG_HOME", {"", "", installedFolder, "/xdg", "/home/u"}, {"/xdg/quillmarsh/Quillmarsh.ini", true}},
      {"then ~/.config", {"", "", installedFolder, "", "/home/u"}, {"/home/u/.config/quillmarsh/Quillmarsh.ini", true}},
      {"a relative XDG_CONFIG_HOME is ignored", {"", "", installedFolder, "rel", "/home/u"},
       {"/home/u/.config/quillmarsh/Quillmarsh.ini", true}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSettingsFile(c.inputs), c.expected) << c.name;
}

TEST(SettingsLocation, AFolderNamedLikeTheFileIsNotAPortableSetup) {
  test::ScratchFolder folder;
  // A bare existence check would accept this folder; the lookup must pass over it and go on to
  // /xdg.
  std::filesystem::create_directories(folder.File("Quillmarsh.ini"));
  const SettingsLocation location = FindSettingsFile({"", "", folder.path().string(), "/xdg", "/home/u"});
  EXPECT_EQ(location.path, "/xdg/quillmarsh/Quillmarsh.ini");
}

TEST(SettingsLocation, InstalledPluginFolderIsUnderThePrefix) {
  // Taking bin off /usr/bin leaves the prefix /usr, to which the plugin path is joined.
  EXPECT_EQ(InstalledPluginFolder("/usr/bin", "bin", "lib/x86_64-linux-gnu/quillmarsh/plugins"),
            "/usr/lib/x86_64-linux-gnu/quillmarsh/plugins");
  EXPECT_EQ(InstalledPluginFolder("/opt/q m/bin/", "bin", "lib/quillmarsh/plugins"), "/opt/q m/lib/quillmarsh/plugins");
  // sbin ends in the letters bin but is another path component, so no prefix is found and the
  // result is empty.
  EXPECT_EQ(InstalledPluginFolder("/opt/q/sbin", "bin", "lib/quillmarsh/plugins"), "");
  EXPECT_EQ(InstalledPluginFolder("/home/u/build/app", "bin", "lib/quillmarsh/plugins"), "");
  // An absolute plugin path needs no prefix and comes back unchanged, whatever the program's
  // folder.
  EXPECT_EQ(InstalledPluginFolder("/anywhere", "bin", "/usr/lib/quillmarsh/plugins"), "/usr/lib/quillmarsh/plugins");
}

TEST(SettingsLocation, DefaultPluginFolderPrefersTheOneBesideTheProgram) {
  test::ScratchFolder folder;
  const std::string bin = folder.File("prefix/" QM_TEST_INSTALL_BINDIR);
  const std::string installed = folder.File("prefix/" QM_TEST_INSTALL_PLUGINDIR);
  std::filesystem::create_directories(bin);
  // Neither exists: beside the program, as before.
  EXPECT_EQ(DefaultPluginFolder(bin), bin + "/plugins");
  std::filesystem::create_directories(installed);
  EXPECT_EQ(DefaultPluginFolder(bin), installed);
  std::filesystem::create_directories(bin + "/plugins");
  EXPECT_EQ(DefaultPluginFolder(bin), bin + "/plugins");
}

}  // namespace
}  // namespace qm
