#include "replace/replacement.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace qm {
namespace {

SearchCondition Condition(const std::string& text, bool regex, bool matchCase = false) {
  SearchCondition condition;
  condition.RegEx = regex ? 1 : 0;
  condition.MachCase = matchCase ? 1 : 0;
  EXPECT_TRUE(condition.SetSearchText(text));
  return condition;
}

struct LineCase {
  const char* search;
  bool regex;
  const char* replacement;
  const char* line;
  const char* expected;
  int32_t count;
};

class LineReplaceTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineReplaceTest, ReplacesTheMatchesTheSearchFinds) {
  const LineCase& c = GetParam();
  const SearchCondition condition = Condition(c.search, c.regex);
  std::string error;
  const auto replacement = Replacement::Parse(c.replacement, condition, &error);
  ASSERT_TRUE(replacement) << error;
  LineReplacer replacer(condition, *replacement);
  std::string out;
  EXPECT_EQ(replacer.ReplaceLine(c.line, out), c.count);
  EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineReplaceTest,
    ::testing::Values(
        // Plain texts: literal replacement, case folded as the search folds it, wildcards kept.
        LineCase{"einval", false, "EINVAL_", "return -EINVAL; /* EInval */\n", "return -EINVAL_; /* EINVAL_ */\n", 2},
        LineCase{"a?c", false, "$1", "abc adc\r\n", "$1 $1\r\n", 2},
        LineCase{"x", false, "", "axbx\n", "ab\n", 2},  // an empty replacement deletes
        // Groups by number and name, $$, a lone $ and a group that took no part.
        LineCase{"(\\w+)@(\\w+)", true, "$2 at $1 ($$5)", "mail bob@example now", "mail example at bob ($5) now", 1},
        LineCase{"(?<key>\\w+)=(\\d+)?", true, "${key}:[$2]$", "a=1 b=", "a:[1]$ b:[]$", 2},
        LineCase{"(x)", true, "${1}0", "x", "x0", 1},
        // Empty matches are replaced too, as Perl replaces them; a line end is no part of a match.
        LineCase{"x*", true, "-", "axxb\n", "-a--b-\n", 4},
        LineCase{"^", true, "> ", "abc\r\n", "> abc\r\n", 1},
        // The line break stays: no match reaches into it.
        LineCase{"\\s+", true, "_", "a b \r\n", "a_b_\r\n", 2},
        LineCase{"(\\s+)", true, "<$0|$1>", "a \r\n", "a< | >\r\n", 1},
        LineCase{"$", true, "!", "abc\r\n", "abc!\r\n", 1}));

// The replacer takes exactly the matches the search takes: none inside a double-byte character,
// none beside a word character with whole word on. Replacing others would change bytes that the
// search never showed as hits.
TEST(ReplacementTest, MatchesOnlyWhereTheSearchMatches) {
  struct Case {
    CodePage page;
    const char* search;
    bool wholeWord;
    const char* line;
    const char* expected;
    int32_t count;
  };
  const Case cases[] = {
      // 表 is 0x95 0x5C in Shift-JIS; its trail byte is no backslash.
      {CodePage::ShiftJis, "\\", false, "\x95\\ \\\n", "\x95\\ /\n", 1},
      {CodePage::ShiftJis, "a", false, "\x83" "aa\n", "\x83" "a/\n", 1},  // ヂ's trail byte is "a"
      {CodePage::Utf8, "foo", true, "foo foobar _foo foo\n", "/ foobar _foo /\n", 2},
      {CodePage::Utf8, "-EINVAL", true, "x -EINVAL y-EINVALs\n", "x / y-EINVALs\n", 1},
  };
  for (const Case& c : cases) {
    ScopedCodePage page(c.page);
    SearchCondition condition = Condition(c.search, false);
    condition.WholeWord = c.wholeWord ? 1 : 0;
    ASSERT_TRUE(condition.SetSearchText(c.search));
    std::string error;
    const auto replacement = Replacement::Parse("/", condition, &error);
    ASSERT_TRUE(replacement) << error;
    LineReplacer replacer(condition, *replacement);
    std::string out;
    EXPECT_EQ(replacer.ReplaceLine(c.line, out), c.count) << c.line;
    EXPECT_EQ(out, c.expected) << c.line;
  }
}

TEST(ReplacementTest, AGroupThePatternLacksIsRefusedWithAMessage) {
  const SearchCondition condition = Condition("(a)", true);
  for (const char* text : {"$2", "${name}", "${1"}) {
    std::string error;
    EXPECT_FALSE(Replacement::Parse(text, condition, &error)) << text;
    EXPECT_NE(error.find("置換文字列に誤りがあります"), std::string::npos) << text;
  }
}

TEST(ReplacementTest, MatchesInALineCommentStayWhenCommentsAreExcluded) {
  SearchCondition condition = Condition("x", false);
  condition.NoLineCmt = 1;
  const auto replacement = Replacement::Parse("y", condition, nullptr);
  ASSERT_TRUE(replacement);
  EXPECT_EQ(PreviewReplacement(condition, *replacement, "x = x; // x"), "y = y; // x");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The replace walks a line's matches as the search does, to the same end: where the engine gives
// up, both say so, and the matches before stand in both.
TEST(ReplacementTest, GivesUpWhereTheSearchGivesUp) {
  const SearchCondition condition = Condition("x|(a+)+b", true, true);
  const std::string line = "x " + std::string(40, 'a') + "\n";
  LineMatcher matcher(condition);
  SpanList spans;
  EXPECT_TRUE(matcher.MatchLine(line, spans));
  EXPECT_EQ(matcher.lastOutcome(), MatchWalker::Outcome::GaveUp);
  EXPECT_EQ(spans, (SpanList{{0, 1}}));
  const auto replacement = Replacement::Parse("y", condition, nullptr);
  ASSERT_TRUE(replacement);
  LineReplacer replacer(condition, *replacement);
  std::string out;
  EXPECT_EQ(replacer.ReplaceLine(line, out), 1);
  EXPECT_EQ(replacer.lastOutcome(), MatchWalker::Outcome::GaveUp);
  EXPECT_EQ(out, "y " + std::string(40, 'a') + "\n");
}

}  // namespace
}  // namespace qm
