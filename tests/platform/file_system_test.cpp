/*
 * Checks file time conversion, directory listing, file information and folder resolution. The time
 * tests work on values alone, while the listing tests use a fixture that builds a small tree of a
 * folder, a file, links and a fifo for each test. The resolving tests compare path texts and take
 * the home folder from the same library.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/file_time.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(FileTime, CalendarRoundTrip) {
  // The samples include the 1601 start of the count and a leap day one unit short of midnight.
  for (const LocalDateTime when : {LocalDateTime{1601, 1, 1, 0, 0, 0, 0}, LocalDateTime{2005, 3, 7, 0, 0, 0, 0},
                                   LocalDateTime{2024, 2, 29, 23, 59, 59, 9999999}, LocalDateTime{1970, 1, 1, 12, 0, 0, 5}}) {
    const LocalDateTime back = LocalFromFileTime(FileTimeFromLocal(when));
    EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second, back.hundredNanoseconds),
              std::tie(when.year, when.month, when.day, when.hour, when.minute, when.second, when.hundredNanoseconds));
  }
  // The platform's epoch difference: 1970-01-01 is 11644473600 seconds after 1601-01-01.
  EXPECT_EQ(FileTimeFromLocal({1970, 1, 1}), int64_t{116444736000000000});
}

TEST(FileTime, UnixInstantsBecomeLocalTime) {
  const char* saved = std::getenv("TZ");
  // Copied before setenv, which may invalidate the text that getenv returned.
  const std::string savedValue = saved ? saved : "";
  // The POSIX sign is reversed: JST-9 lies nine hours ahead of UTC, so instant 0 reads 09:00. The
  // 500 nanoseconds become 5 units of 100.
  setenv("TZ", "JST-9", 1);
  tzset();
  const LocalDateTime local = LocalFromFileTime(LocalFileTimeFromUnix(0, 500));
  EXPECT_EQ(local.hour, 9);
  EXPECT_EQ(local.hundredNanoseconds, 5);
  if (saved) setenv("TZ", savedValue.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

class FolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "dir");
    std::ofstream(root_ / "file.txt") << "x";
    fs::create_directory_symlink(root_ / "dir", root_ / "dirlink");
    fs::create_symlink(root_ / "file.txt", root_ / "filelink");
    // The target is not created, so this link leads nowhere.
    fs::create_symlink(root_ / "missing", root_ / "broken");
    ASSERT_EQ(mkfifo((root_ / "fifo").c_str(), 0600), 0);
  }
  test::ScratchFolder scratch_{"qm-fs"};
  // Initialised from scratch_, so it must stay declared after it.
  fs::path root_ = scratch_.path();
};

TEST_F(FolderFixture, ListsEveryEntryWithWhatItIs) {
  std::map<std::string, EntryKind> seen;
  ASSERT_TRUE(ListDirectory(root_.string(), [&](std::string_view name, EntryKind kind) {
    seen[std::string(name)] = kind;
    return true;
  }));
  // Links take the kind of their target, and one without a target is Special. Entries for "." and
  // ".." would break the match.
  const std::map<std::string, EntryKind> expected = {
      {"dir", EntryKind::Folder},      {"dirlink", EntryKind::Folder}, {"file.txt", EntryKind::File},
      {"filelink", EntryKind::File},   {"broken", EntryKind::Special}, {"fifo", EntryKind::Special}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(ListDirectory((root_ / "file.txt").string(), [](std::string_view, EntryKind) { return true; }));
  EXPECT_FALSE(ListDirectory((root_ / "nothing").string(), [](std::string_view, EntryKind) { return true; }));
}

TEST_F(FolderFixture, FileInfoFollowsLinksAndKnowsIdentity) {
  FileInfo direct, viaLink;
  ASSERT_TRUE(GetFileInfo((root_ / "dir").string(), direct));
  ASSERT_TRUE(GetFileInfo((root_ / "dirlink").string(), viaLink));
  EXPECT_EQ(direct.kind, EntryKind::Folder);
  // The identity has to come from the folder reached, not from the link.
  EXPECT_EQ(direct.identity, viaLink.identity);
  FileInfo file;
  ASSERT_TRUE(GetFileInfo((root_ / "file.txt").string(), file));
  EXPECT_EQ(file.size, 1u);
  EXPECT_FALSE(GetFileInfo((root_ / "broken").string(), file));
}

TEST(ResolveFolder, HomeAndRelativeTexts) {
  const std::string home = HomeFolder();
  EXPECT_EQ(ResolveFolder("~", "/base"), home);
  EXPECT_EQ(ResolveFolder("~/src", "/base"), home + "/src");
  EXPECT_EQ(ResolveFolder("/abs", "/base"), "/abs");
  EXPECT_EQ(ResolveFolder("rel", "/base"), "/base/rel");
  EXPECT_EQ(ResolveFolder("rel", "/base/"), "/base/rel");
  EXPECT_EQ(ResolveFolder("rel", ""), "rel");
  // A tilde followed by a name is not expanded but treated as a relative path.
  EXPECT_EQ(ResolveFolder("~user", "/base"), "/base/~user");
}

}  // namespace
}  // namespace qm
