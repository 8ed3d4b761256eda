/*
 * Checks how an editor command line is split into arguments, with %f, %l and %c replaced by path,
 * line and column, and which command lines are offered for the programs found on a search path.
 */
#include "settings/external_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

using Words = std::vector<std::string>;

TEST(EditorArguments, ThePathIsOneArgumentWhateverItHolds) {
  // Spaces, both kinds of quotes and shell syntax are in the path, yet it must stay one argument.
  // Putting it in before the command line is split would break it apart.
  const std::string path = "/tmp/a b/it's \"q\" $(x) ;*.c";
  struct Case {
    const char* commandLine;
    Words expected;
  } cases[] = {
      {"code -g %f:%l:%c", {"code", "-g", path + ":12:5"}},
      {"kate -l %l -c %c %f", {"kate", "-l", "12", "-c", "5", path}},
      {"gedit +%l %f", {"gedit", "+12", path}},
      {"xterm -e vim +%l %f", {"xterm", "-e", "vim", "+12", path}},
      {"  \"/opt/my editor/ed\"  --at='%l %c' %f ", {"/opt/my editor/ed", "--at=12 5", path}},
      {"ed \"a\\\"b\" 100%%", {"ed", "a\"b", "100%", path}},  // no %f: the path comes last
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(EditorArguments(c.commandLine, path, 12, 5), c.expected) << c.commandLine;
  // Line and column are raised to at least 1, so 0 never reaches the editor.
  EXPECT_EQ(EditorArguments("e %l %c %f", "p", 0, 0), (Words{"e", "1", "1", "p"}));
}

TEST(EditorsOnPath, OffersOnlyTheProgramsFound) {
  namespace fs = std::filesystem;
  const test::ScratchFolder scratch("qm-editors");
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "bin");
  for (const char* name : {"kate", "gedit", "xterm"}) {
    std::ofstream(dir / "bin" / name) << "#!/bin/sh\n";
    fs::permissions(dir / "bin" / name, fs::perms::owner_all);
  }
  // Without the execute bit code must not be offered, although a file of that name exists.
  std::ofstream(dir / "bin" / "code") << "not executable";
  // xterm is offered only with vim beside it somewhere on the path.
  EXPECT_EQ(EditorsOnPath("/nonexistent:" + (dir / "bin").string()), (Words{"kate -l %l -c %c %f", "gedit +%l:%c %f"}));
  fs::create_directories(dir / "vim");
  std::ofstream(dir / "vim" / "vim") << "#!/bin/sh\n";
  fs::permissions(dir / "vim" / "vim", fs::perms::owner_all);
  // xterm and vim may lie in different folders of the path. Their entry comes last in the list.
  EXPECT_EQ(EditorsOnPath((dir / "bin").string() + ":" + (dir / "vim").string()).back(), "xterm -e vim +%l %f");
}

}  // namespace
}  // namespace qm
