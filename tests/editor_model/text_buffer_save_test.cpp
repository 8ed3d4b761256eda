#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "editor/model/text_buffer.h"
#include "platform/file_system.h"
#include "tests/editor_model/test_support.h"

namespace qm {
namespace {

using test::ReadFile;
using test::WriteFile;
using ::testing::ElementsAre;

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every name of a hard-linked file sees the saved text: the file itself was written.
TEST(TextBufferSave, AHardLinkedFileKeepsItsLinks) {
  test::ScratchFolder folder;
  const std::string path = folder.File("doc.txt");
  WriteFile(path, "old\r\ntext");
  ASSERT_EQ(::link(path.c_str(), folder.File("other.txt").c_str()), 0);
  const ino_t inode = Inode(path);
  test::TestBuffer buffer;
  ASSERT_TRUE(buffer.LoadText(path, kLineEndDetect));
  ASSERT_TRUE(buffer.RemoveRange(nullptr, 0, 0, 1, 0, kActionDelete));
  ASSERT_TRUE(buffer.WriteText(path, kLineEndOwnStyle, true));
  EXPECT_EQ(ReadFile(folder.File("other.txt")), "text");
  EXPECT_EQ(Inode(path), inode);
  EXPECT_FALSE(buffer.IsModified());
  EXPECT_THAT(folder.Names(), ElementsAre("doc.txt", "other.txt"));
}

// A failed save names the file and the system's reason, and the buffer stays modified.
TEST(TextBufferSave, AFailedSaveSaysWhichFileAndWhy) {
  test::ScratchFolder folder;
  WriteFile(folder.File("plain"), "x");
  ASSERT_EQ(::mkdir(folder.File("dir.txt").c_str(), 0755), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {folder.File("plain") + "/doc.txt", ENOTDIR},  // the folder part is a file
      {folder.File("dir.txt"), EISDIR},              // the target is a folder
  };
  for (const auto& c : cases) {
    test::TestBuffer buffer;
    test::Fill(buffer, "text");
    buffer.MarkModified(true);
    SaveFailure failure;
    EXPECT_FALSE(buffer.WriteText(c.path, kLineEndOwnStyle, true, &failure)) << c.path;
    EXPECT_EQ(failure.path, c.path);
    EXPECT_EQ(failure.reason, SystemErrorText(c.error)) << c.path;
    EXPECT_NE(failure.Message().find(c.path), std::string::npos);
    EXPECT_TRUE(buffer.IsModified());
  }
  EXPECT_THAT(folder.Names(), ElementsAre("dir.txt", "plain"));
}

}  // namespace
}  // namespace qm
