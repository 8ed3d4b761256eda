#include "app/documents/document_snapshot.h"

#include <gtest/gtest.h>

#include "editor/model/text_buffer.h"

namespace qm {
namespace {

TEST(DocumentSnapshot, CopiesTheLinesWhenTaken) {
  CTextBuffer buffer;
  ASSERT_TRUE(buffer.StartEmpty(kLineEndCrLf));
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 0, "abc\r\ndef\r\nghi", endLine, endX, kActionPaste));
  auto snapshot = MakeSnapshot(buffer, &buffer, "/x/a.txt", "a.txt");
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 0, "changed", endLine, endX, kActionTyping));
  ASSERT_EQ(snapshot->lineCount(), 3);
  EXPECT_EQ(snapshot->line(0), "abc");  // a copy: later edits do not reach it
  EXPECT_EQ(snapshot->line(2), "ghi");
  EXPECT_EQ(snapshot->path(), "/x/a.txt");
  EXPECT_EQ(snapshot->view(), &buffer);
}

}  // namespace
}  // namespace qm
