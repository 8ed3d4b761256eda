/*
 * Checks that a document snapshot keeps the lines it was taken with while the buffer goes on
 * changing. One test uses a buffer filled by an insertion; the parameterized one loads a real
 * file, applies one edit from the table at the end and compares buffer and snapshot with the
 * expected lines. The LinesOf overloads copy both sides into plain string lists, so the
 * comparisons do not depend on memory that the buffer may change.
 */
#include "app/documents/document_snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/model/text_buffer.h"

namespace qm {
namespace {

std::vector<std::string> LinesOf(const DocumentSnapshot& snapshot) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < snapshot.lineCount(); ++i) lines.emplace_back(snapshot.line(i));
  return lines;
}

std::vector<std::string> LinesOf(const CTextBuffer& buffer) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < buffer.LineCount(); ++i) lines.emplace_back(buffer.LineView(i));
  return lines;
}

TEST(DocumentSnapshot, KeepsTheLinesOfANewDocumentAsTaken) {
  CTextBuffer buffer;
  ASSERT_TRUE(buffer.StartEmpty(kLineEndCrLf));
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 0, "abc\r\ndef\r\nghi", endLine, endX, kActionPaste));
  auto snapshot = MakeSnapshot(buffer, &buffer, "/x/a.txt", "a.txt");
  // This edit comes after the snapshot, so a snapshot that merely read through to the buffer would
  // show "changedabc" as its first line.
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 0, "changed", endLine, endX, kActionTyping));
  EXPECT_EQ(LinesOf(*snapshot), (std::vector<std::string>{"abc", "def", "ghi"}));
  EXPECT_EQ(snapshot->path(), "/x/a.txt");
  EXPECT_EQ(snapshot->view(), &buffer);
}

// A loaded file's lines are shared with the snapshot, so every kind of edit must leave the
// snapshot's bytes alone, also the edits that fit into a loaded line's own room.
struct Edit {
  const char* name;
  std::function<void(CTextBuffer&)> apply;
  // The whole buffer as lines after the edit, not just the lines that the edit touched.
  std::vector<std::string> after;
};

class SnapshotOfLoadedFile : public ::testing::TestWithParam<Edit> {};

TEST_P(SnapshotOfLoadedFile, StaysAsTakenWhateverTheEdit) {
  char path[] = "/tmp/qm_snapshotXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the unique name is needed from mkstemp; the stream below opens the file again by that
  // name.
  close(fd);
  { std::ofstream(path, std::ios::binary) << "alpha one\r\nbeta two\r\ngamma three\r\n"; }
  CTextBuffer buffer;
  ASSERT_TRUE(buffer.LoadText(path, kLineEndDetect));
  // The file is removed before any lines are compared, so nothing below can pass by reading the
  // path again.
  std::remove(path);
  const std::vector<std::string> before = LinesOf(buffer);
  auto snapshot = MakeSnapshot(buffer, &buffer, path, "");
  GetParam().apply(buffer);
  EXPECT_EQ(LinesOf(buffer), GetParam().after);
  EXPECT_EQ(LinesOf(*snapshot), before);
  // A snapshot taken after the edit sees it, and outlives the buffer's content.
  auto later = MakeSnapshot(buffer, &buffer, path, "");
  // Clearing the buffer shows that both snapshots keep their lines without it, the earlier one
  // still holding the text from before the edit.
  buffer.Clear();
  EXPECT_EQ(LinesOf(*later), GetParam().after);
  EXPECT_EQ(LinesOf(*snapshot), before);
}

// A failed ASSERT_TRUE leaves only this helper, not the test that called it, so the line
// comparisons still run afterwards.
void Insert(CTextBuffer& buffer, int32_t line, int32_t x, const char* text) {
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(nullptr, line, x, text, endLine, endX, kActionTyping));
}
void Remove(CTextBuffer& buffer, int32_t startLine, int32_t startX, int32_t endLine, int32_t endX) {
  ASSERT_TRUE(buffer.RemoveRange(nullptr, startLine, startX, endLine, endX, kActionDelete));
}

// Each expected list ends in "" because the file ends with a line break. JoinLines removes " one",
// the break and "beta", which leaves "alpha" followed by " two".
INSTANTIATE_TEST_SUITE_P(
    Edits, SnapshotOfLoadedFile,
    ::testing::Values(
        Edit{"TypeOneCharacter", [](CTextBuffer& b) { Insert(b, 0, 0, "X"); },
             {"Xalpha one", "beta two", "gamma three", ""}},
        Edit{"DeleteInALine", [](CTextBuffer& b) { Remove(b, 1, 0, 1, 5); }, {"alpha one", "two", "gamma three", ""}},
        Edit{"JoinLines", [](CTextBuffer& b) { Remove(b, 0, 5, 1, 4); }, {"alpha two", "gamma three", ""}},
        Edit{"SplitALine", [](CTextBuffer& b) { Insert(b, 2, 5, "\r\n"); },
             {"alpha one", "beta two", "gamma", " three", ""}},
        Edit{"UndoneEdit",
             [](CTextBuffer& b) {
               Remove(b, 0, 0, 0, 5);
               TextPos caret;
               ASSERT_TRUE(b.UndoGroup(caret));
             },
             {"alpha one", "beta two", "gamma three", ""}}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
