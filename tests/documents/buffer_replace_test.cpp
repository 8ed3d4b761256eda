/*
 * Runs ReplaceInBuffer on a real three-line buffer and checks the report, the lines and the undo
 * history. The fixture supplies the buffer, a condition matching "x" and a target whose hits carry
 * the text each line had when searched; each test adds its own replacement.
 */
#include "app/documents/buffer_replace.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class BufferReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(buffer_.StartEmpty(0));
    int32_t endLine = 0, endX = 0;
    ASSERT_TRUE(buffer_.InsertAt(nullptr, 0, 0, "a x\r\nb\r\nx x", endLine, endX, 0));
    condition_.MachCase = 1;
    ASSERT_TRUE(condition_.SetSearchText("x"));
    target_.path = "/d/f.txt";
    target_.hits = {{0, "a x"}, {2, "x x"}};
  }
  // Copies the text, so a snapshot taken before an edit stays unchanged by it.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < buffer_.LineCount(); ++i) lines.emplace_back(buffer_.LineView(i));
    return lines;
  }

  CTextBuffer buffer_;
  SearchCondition condition_;
  ReplaceTarget target_;
};

TEST_F(BufferReplaceTest, ReplacesInTheLinesAsOneUndoableStep) {
  const std::vector<std::string> before = Lines();
  const auto replacement = Replacement::Parse("y\rz", condition_, nullptr);  // a break splits the line
  ASSERT_TRUE(replacement);
  LineReplacer replacer(condition_, *replacement);
  FileReplaceReport report;
  ReplaceInBuffer(buffer_, target_, replacer, report);
  EXPECT_EQ(report.outcome, ReplaceOutcome::Replaced);
  EXPECT_EQ(report.lines, 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a y", "z", "b", "y", "z y", "z"}));
  TextPos caret;
  ASSERT_TRUE(buffer_.UndoGroup(caret));
  EXPECT_EQ(Lines(), before);
}

TEST_F(BufferReplaceTest, ABufferChangedSinceTheSearchIsLeftAlone) {
  target_.hits[1].text = "x x x";
  const auto replacement = Replacement::Parse("y", condition_, nullptr);
  LineReplacer replacer(condition_, *replacement);
  FileReplaceReport report;
  const bool hadUndo = buffer_.History().HasUndo();
  ReplaceInBuffer(buffer_, target_, replacer, report);
  EXPECT_EQ(report.outcome, ReplaceOutcome::Skipped);
  EXPECT_EQ(report.reason, "検索の後で変更されています");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a x", "b", "x x"}));
  EXPECT_EQ(buffer_.History().HasUndo(), hadUndo);
}

}  // namespace
}  // namespace qm
