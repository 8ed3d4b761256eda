/*
 * Checks list splitting, path parts, elapsed time texts and the line reader. Most tests compare
 * short inputs with their expected texts. The line reader tests write content to a scratch file
 * and read it back through its descriptor until the end.
 */
#include "platform/text_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "tests/support/scratch_file.h"

namespace qm {
namespace {

TEST(SplitList, Pieces) {
  using List = std::vector<std::string>;
  // Empty pieces are dropped, but blanks are kept as they are.
  EXPECT_EQ(SplitList("a;;b;", ';'), (List{"a", "b"}));
  EXPECT_EQ(SplitList("abc", ';'), (List{"abc"}));
  EXPECT_EQ(SplitList(" ", ';'), (List{" "}));
  EXPECT_EQ(SplitList("", ';'), List{});
  EXPECT_EQ(SplitList(";x ; y", ';'), (List{"x ", " y"}));
}

TEST(SplitList, NeverCutsInsideACharacter) {
  ScopedCodePage page(CodePage::ShiftJis);
  // 0x83 0x5C is one character whose trail byte looks like a backslash; use it as the separator.
  EXPECT_EQ(SplitList("\x83\x5C\\b", '\\'), (std::vector<std::string>{"\x83\x5C", "b"}));
}

TEST(PathParts, FoldersNamesAndExtensions) {
  // A file directly under the root keeps its slash in the name, because its folder part is empty.
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {{"/dir/a.txt", "/dir", "a.txt"}, {"a.txt", "", "a.txt"}, {"/a.txt", "", "/a.txt"}, {"d/e/", "d/e", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
  }
  // A leading dot starts no extension; otherwise the last dot divides the name.
  EXPECT_EQ(BaseName(".profile"), ".profile");
  EXPECT_EQ(Extension(".profile"), "");
  EXPECT_EQ(BaseName("archive.tar.gz"), "archive.tar");
  EXPECT_EQ(Extension("archive.tar.gz"), "gz");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
}

TEST(ElapsedTime, MinutesAreNotCapped) {
  EXPECT_EQ(ElapsedTimeText(59), "00:59");
  EXPECT_EQ(ElapsedTimeText(3600), "60:00");
  // 6001 seconds are 100 minutes and 1 second; there is no hours field.
  EXPECT_EQ(ElapsedTimeText(6001), "100:01");
}

class LineReaderTest : public ::testing::Test {
 protected:
  std::vector<std::string> ReadAll(const std::string& content) {
    const test::ScratchFile file(content, "qm-lines");
    LineReader reader(file.fd());
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line) == LineReader::Result::Line) lines.push_back(line);
    // The loop has already consumed the first End, so this call checks that asking again still
    // gives End.
    EXPECT_EQ(reader.ReadLine(line), LineReader::Result::End);
    return lines;
  }
};

TEST_F(LineReaderTest, LinesOfAnyLengthKeepTheirBytes) {
  const std::string exact(256, 'x');
  EXPECT_EQ(ReadAll(exact), std::vector<std::string>{exact});
  EXPECT_EQ(ReadAll("\n\n\n"), (std::vector<std::string>{"\n", "\n", "\n"}));
  const std::string longLine = std::string(1000, 'y') + "\r\n";
  // Appending the bare literal stops at its zero byte, so the file ends in "a". The next check
  // passes the length 3, and the zero has to survive inside the line.
  EXPECT_EQ(ReadAll(longLine + "a\0b"), (std::vector<std::string>{longLine, "a"}));
  EXPECT_EQ(ReadAll(longLine + std::string("a\0b", 3)), (std::vector<std::string>{longLine, std::string("a\0b", 3)}));
  EXPECT_EQ(ReadAll(""), std::vector<std::string>{});
}

}  // namespace
}  // namespace qm
