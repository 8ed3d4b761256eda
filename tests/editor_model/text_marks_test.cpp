#include "editor/model/text_marks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/model/text_buffer.h"
#include "test_support.h"

namespace qm {
namespace {

// "alpha" three times over two lines, marked as a search would mark it.
struct MarkedBuffer {
  test::TestBuffer buffer;
  TextMarks marks;

  MarkedBuffer() {
    buffer.StartEmpty(kLineEndLf);
    int32_t endLine = 0, endX = 0;
    buffer.InsertAt(nullptr, 0, 0, "one\r\nalpha and alpha\r\nalpha\r\nend", endLine, endX, kActionTyping);
    buffer.AttachView(&marks);
    marks.Assign({{{0, 1}, {5, 1}}, {{10, 1}, {15, 1}}, {{0, 2}, {5, 2}}});
  }
  std::string Under(const TextMark& mark) const {
    return std::string(buffer.LineView(mark.start.y).substr(mark.start.x, mark.end.x - mark.start.x));
  }
  std::vector<TextMark> All() const {
    std::vector<TextMark> all;
    for (int32_t line = 0; line < buffer.LineCount(); ++line)
      for (const TextMark& mark : marks.OnLine(line)) all.push_back(mark);
    return all;
  }
};

struct Edit {
  const char* what;
  bool insert;
  TextPos start;
  TextPos end;  // removals only
  const char* text;
  std::vector<TextMark> expected;
};

TEST(TextMarks, MoveWithEditsAroundThemAndGoWithEditsInside) {
  const std::vector<Edit> edits = {
      {"a line inserted above", true, {0, 0}, {}, "new\r\n", {{{0, 2}, {5, 2}}, {{10, 2}, {15, 2}}, {{0, 3}, {5, 3}}}},
      {"typed before the marks of a line", true, {0, 1}, {}, "XY", {{{2, 1}, {7, 1}}, {{12, 1}, {17, 1}}, {{0, 2}, {5, 2}}}},
      {"typed just after a mark", true, {5, 1}, {}, "!", {{{0, 1}, {5, 1}}, {{11, 1}, {16, 1}}, {{0, 2}, {5, 2}}}},
      {"typed inside the first mark", true, {2, 1}, {}, "-", {{{11, 1}, {16, 1}}, {{0, 2}, {5, 2}}}},
      {"a line break inside a mark", true, {12, 1}, {}, "\r\n", {{{0, 1}, {5, 1}}, {{0, 3}, {5, 3}}}},
      {"lines inserted below", true, {3, 3}, {}, "\r\nmore\r\nlines", {{{0, 1}, {5, 1}}, {{10, 1}, {15, 1}}, {{0, 2}, {5, 2}}}},
      {"the line above removed", false, {0, 0}, {0, 1}, "", {{{0, 0}, {5, 0}}, {{10, 0}, {15, 0}}, {{0, 1}, {5, 1}}}},
      {"text between two marks removed", false, {5, 1}, {10, 1}, "", {{{0, 1}, {5, 1}}, {{5, 1}, {10, 1}}, {{0, 2}, {5, 2}}}},
      {"a removal that reaches into a mark", false, {6, 1}, {12, 1}, "", {{{0, 1}, {5, 1}}, {{0, 2}, {5, 2}}}},
      {"a line end removed, its next line joining", false, {15, 1}, {0, 2}, "",
       {{{0, 1}, {5, 1}}, {{10, 1}, {15, 1}}, {{15, 1}, {20, 1}}}},
      {"a whole marked line removed", false, {0, 2}, {0, 3}, "", {{{0, 1}, {5, 1}}, {{10, 1}, {15, 1}}}},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    MarkedBuffer marked;
    int32_t endLine = 0, endX = 0;
    const bool done = edit.insert
                          ? marked.buffer.InsertAt(nullptr, edit.start.y, edit.start.x, edit.text, endLine, endX, kActionTyping)
                          : marked.buffer.RemoveRange(nullptr, edit.start.y, edit.start.x, edit.end.y, edit.end.x, kActionDelete);
    ASSERT_TRUE(done);
    EXPECT_EQ(marked.All(), edit.expected);
    for (const TextMark& mark : marked.All()) EXPECT_EQ(marked.Under(mark), "alpha");
  }
}

TEST(TextMarks, UndoMovesThemBackAndANewContentClearsThem) {
  MarkedBuffer marked;
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(marked.buffer.InsertAt(nullptr, 0, 0, "a\r\nb\r\n", endLine, endX, kActionTyping));
  EXPECT_EQ(marked.marks.OnLine(3).size(), 2u);
  TextPos caret;
  ASSERT_TRUE(marked.buffer.UndoGroup(caret));
  EXPECT_EQ(marked.marks.OnLine(1).size(), 2u);
  EXPECT_EQ(marked.marks.OnLine(2).size(), 1u);
  marked.buffer.StartEmpty(kLineEndLf);
  EXPECT_TRUE(marked.marks.empty());
}

// Whatever is typed or deleted wherever, a mark that stays still covers the text it marked.
TEST(TextMarks, AMarkThatStaysCoversWhatItMarked) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    MarkedBuffer marked;
    for (int step = 0; step < 6; ++step) {
      const int32_t line = static_cast<int32_t>(random() % marked.buffer.LineCount());
      const int32_t x = static_cast<int32_t>(random() % (marked.buffer.LineLength(line) + 1));
      int32_t endLine = 0, endX = 0;
      if (random() % 2 == 0) {
        static const char* const kTexts[] = {"z", "\r\n", "zz\r\nz", "alpha"};
        marked.buffer.InsertAt(nullptr, line, x, kTexts[random() % 4], endLine, endX, kActionTyping);
      } else {
        const int32_t toLine = std::min(marked.buffer.LineCount() - 1, line + static_cast<int32_t>(random() % 2));
        const int32_t toX = toLine == line ? std::min(marked.buffer.LineLength(line), x + static_cast<int32_t>(random() % 4))
                                           : static_cast<int32_t>(random() % (marked.buffer.LineLength(toLine) + 1));
        marked.buffer.RemoveRange(nullptr, line, x, toLine, toX, kActionDelete);
      }
      for (const TextMark& mark : marked.All()) ASSERT_EQ(marked.Under(mark), "alpha") << "round " << round;
    }
  }
}

}  // namespace
}  // namespace qm
