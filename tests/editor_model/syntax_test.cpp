#include "editor/model/syntax.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "editor/model/text_buffer.h"
#include "platform/codepage.h"
#include "tests/editor_model/test_support.h"

namespace qm {
namespace {

using ::testing::ElementsAre;

// The colour of every byte of a line, one letter per colour index: n normal, k keyword, c comment,
// s string, p preprocessor, u number.
std::string Colours(SyntaxHolder& holder, int32_t state, std::string_view line, int32_t* endState = nullptr) {
  std::vector<ColourBlock> blocks;
  const int32_t end = holder.ParseLine(state, line, &blocks);
  if (endState != nullptr) *endState = end;
  for (size_t i = 1; i < blocks.size(); ++i) EXPECT_LE(blocks[i - 1].pos, blocks[i].pos);
  std::string out(line.size(), 'n');
  auto letter = [](int32_t colour) {
    switch (colour) {
      case COLORINDEX_NORMALTEXT: return 'n';
      case COLORINDEX_KEYWORD: return 'k';
      case COLORINDEX_COMMENT: return 'c';
      case COLORINDEX_STRING: return 's';
      case COLORINDEX_PREPROCESSOR: return 'p';
      case COLORINDEX_NUMBER: return 'u';
      default: return '?';
    }
  };
  for (size_t b = 0; b < blocks.size(); ++b) {
    const size_t to = b + 1 < blocks.size() ? static_cast<size_t>(blocks[b + 1].pos) : line.size();
    for (size_t i = static_cast<size_t>(blocks[b].pos); i < to && i < line.size(); ++i) out[i] = letter(blocks[b].colour);
  }
  return out;
}

struct ColourCase {
  const char* file;
  int32_t state;
  std::string line;
  std::string colours;
  int32_t endState;
};

class ColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTest, ColoursLine) {
  const ColourCase& c = GetParam();
  SyntaxHolder holder;
  holder.ChooseSyntax(c.file);
  int32_t end = -1;
  EXPECT_EQ(Colours(holder, c.state, c.line, &end), c.colours) << c.line;
  EXPECT_EQ(end, c.endState) << c.line;
  // Without a block list the end state is the same.
  EXPECT_EQ(holder.ParseLine(c.state, c.line, nullptr), c.endState);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ColourTest,
    ::testing::Values(
        ColourCase{"x.txt", 0, "int a; // c", "nnnnnnncccc", 0},
        ColourCase{"x.cpp", 0, "int a; // c", "kkknknncccc", 0},
        ColourCase{"X.H", 0, "f(3.5)", "knkkkn", 0},
        ColourCase{"x.c", 0, "f(3.5)", "nnnnnn", 0},
        ColourCase{"x.cpp", 0, "a /* b */ c", "kncccccccnk", 0},
        ColourCase{"x.cpp", 0, "a /* b", "kncccc", kStateBlockComment},
        ColourCase{"x.cpp", kStateBlockComment, "x */ y", "ccccnk", 0},
        ColourCase{"x.cpp", kStateBlockComment, "", "", kStateBlockComment},
        ColourCase{"x.cpp", kStateString, "", "", 0},
        ColourCase{"x.cpp", 0, "s = \"a // b\";", "knnnssssssssn", 0},
        ColourCase{"x.cpp", 0, "c = 'x';", "knnnsssn", 0},
        ColourCase{"x.txt", 0, "\"a\\\"b", "sssss", 0},                 // escaped quote: open to the end
        ColourCase{"x.txt", 0, "\"a\\", "sss", kStateString},             // carried by the backslash
        ColourCase{"x.txt", kStateString, "b\" c", "ssnn", 0},
        ColourCase{"x.txt", 0, "  #define A \\", "nnppppppppppp", kStateDirective},
        ColourCase{"x.txt", kStateDirective, "  B \"s\"", "ppppppp", 0},   // no strings in a directive
        ColourCase{"x.txt", 0, "a # b", "nnnnn", 0},
        ColourCase{"x.txt", 0, "#if /* x */ y", "ppppcccccccpp", 0},
        ColourCase{"x.txt", 0, "#x // y", "pppcccc", 0},
        ColourCase{"x.txt", 0, "// a \\", "cccccc", kStateLineComment},
        ColourCase{"x.txt", kStateLineComment, "more", "cccc", 0},
        ColourCase{"x.cpp", 0, "ab\"c\"d e", "nnsssnnk", 0}),             // word before a quote: refused
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// In Shift-JIS a trail byte may be 0x5C ("\") or a letter: it is never taken for one, so a line
// ending in such a character does not continue and no block starts inside a character.
TEST(Syntax, ShiftJisTrailBytesAreNotSyntax) {
  ScopedCodePage codePage(CodePage::ShiftJis);
  SyntaxHolder holder;
  holder.ChooseSyntax("a.cpp");
  const std::string hyou = "\x95\x5C";  // a character whose trail byte is the backslash
  EXPECT_EQ(holder.ParseLine(0, "\"" + hyou, nullptr), 0);
  EXPECT_EQ(holder.ParseLine(0, "\"" + hyou + "\"x", nullptr), 0);
  std::vector<ColourBlock> blocks;
  const std::string line = "a\x82\x61" "b";  // a, a double-byte character with trail byte 'a', b
  holder.ParseLine(0, line, &blocks);
  for (const ColourBlock& block : blocks) EXPECT_NE(block.pos, 2) << "a block inside a character";
  EXPECT_EQ(Colours(holder, 0, line), "knnk");
}

// The end state alone (what a jump far into the text waits for) is the one the colouring of the
// same line ends in, in every code page and from every state: lines of the bytes that matter
// (slashes, stars, quotes, backslashes, number signs, spaces, long runs of plain text that the
// state scan steps over at once, lead and trail bytes) in random order.
TEST(Syntax, EndStateEqualsTheColouringsEndState) {
  const std::string pieces[] = {"/",  "*",  "\"", "'",  "\\", "#", " ", "\t", "\f", "a", "x_1.",
                                "0123456789abcdefghij", "\x95\x5C", "\x82", "\xE3\x81\x82", "\xC3", "//", "/*", "*/"};
  const int32_t states[] = {0,
                            kStateLineComment,
                            kStateDirective,
                            kStateBlockComment,
                            kStateString,
                            kStateChar,
                            kStateDirective | kStateBlockComment,
                            kStateDirective | kStateLineComment,
                            kStateString | kStateBlockComment};
  std::mt19937 random(13);
  for (CodePage page : {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western}) {
    ScopedCodePage codePage(page);
    for (const char* file : {"x.cpp", "x.txt"}) {
      SyntaxHolder holder;
      holder.ChooseSyntax(file);
      for (int round = 0; round < 4000; ++round) {
        std::string line;
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) line += pieces[random() % std::size(pieces)];
        for (int32_t state : states) {
          std::vector<ColourBlock> blocks;
          ASSERT_EQ(holder.ParseLine(state, line, nullptr), holder.ParseLine(state, line, &blocks))
              << "state " << state << " line \"" << line << "\" code page " << static_cast<int>(page);
        }
      }
    }
  }
}

TEST(Syntax, ChooseSyntaxByExtension) {
  struct Case { const char* name; bool cpp; };
  for (Case c : {Case{"a.cpp", true}, Case{"a.H", true}, Case{"/src/x.Cpp", true}, Case{"Makefile", false},
                 Case{"a.c", false}, Case{"a.hpp", false}, Case{"/dir.h/readme", false}, Case{"a.cpp.txt", false}}) {
    SyntaxHolder holder;
    holder.ChooseSyntax(c.name);
    ASSERT_NE(holder.Parser(), nullptr);
    EXPECT_EQ(holder.Parser()->IsKeywordToken("w", 1), c.cpp) << c.name;
  }
  SyntaxHolder none;
  EXPECT_EQ(Colours(none, 0, "int x"), "nnnnn");  // a plain parser when none was chosen
}

TEST(Colours, DefaultsKeysAndLookups) {
  const SystemColours system{Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9)};
  EditorColours colours(system);
  struct Case {
    int32_t index;
    uint32_t colour;
    const char* key;  // null: no setting
  };
  const Case cases[] = {
      {0, Rgb(1, 2, 3), "ColorBkgnd"},   {1, Rgb(1, 2, 3), "ColorBkgnd"},     {2, Rgb(4, 5, 6), "ColorText"},
      {3, Rgb(7, 8, 9), "ColorSelMargin"}, {4, 0x000000u, "ColorSelBkgnd"},   {5, 0xFFFFFFu, "ColorSelText"},
      {6, 0xFF0000u, "ColorKeyword"},  // blue: 0x00BBGGRR
      {7, 0x008000u, "ColorComment"},    {8, 0x000080u, "ColorNumber"},       {9, 0x00FF00u, "ColorOperator"},
      {10, 0x0000FFu, "ColorString"},    {11, 0xC08000u, "ColorProcessor"},   {19, 0x00FFFFu, "ColorMatchBK"},
      {18, 0u, nullptr},                 {12, 0x0000FFu, nullptr},            {-1, 0x0000FFu, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colours.ColourOf(c.index), c.colour) << c.index;
    EXPECT_EQ(DefaultColour(c.index, system), c.colour) << c.index;
    if (c.key != nullptr) {
      EXPECT_STREQ(ColourSettingKey(c.index), c.key);
    } else {
      EXPECT_EQ(ColourSettingKey(c.index), nullptr) << c.index;
    }
  }
  colours.SetColour(1, Rgb(9, 9, 9));
  EXPECT_EQ(colours.ColourOf(0), Rgb(9, 9, 9));  // one setting
}

class ParseCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Fill(buffer, "a /* open\r\n\r\nstill\r\nend */ b\r\nc");
    holder.ChooseSyntax("x.cpp");
  }
  test::TestBuffer buffer;
  SyntaxHolder holder;
  ParseStateCache cache;
};

TEST_F(ParseCacheTest, StatesCarryAcrossEmptyLines) {
  EXPECT_EQ(cache.LineEndState(-1, buffer, holder), 0);
  EXPECT_EQ(cache.LineEndState(2, buffer, holder), kStateBlockComment);
  EXPECT_EQ(cache.KnownLines(), 3);
  EXPECT_EQ(cache.LineEndState(1, buffer, holder), kStateBlockComment);
  EXPECT_EQ(cache.LineEndState(4, buffer, holder), 0);
  EXPECT_EQ(Colours(holder, cache.LineEndState(1, buffer, holder), buffer.LineView(2)), "ccccc");
}

TEST_F(ParseCacheTest, FillingAheadParsesTheNextLinesOnly) {
  EXPECT_TRUE(cache.FillAhead(2, buffer, holder));
  EXPECT_EQ(cache.KnownLines(), 2);
  EXPECT_FALSE(cache.FillAhead(100, buffer, holder));
  EXPECT_EQ(cache.KnownLines(), buffer.LineCount());
  EXPECT_EQ(cache.LineEndState(2, buffer, holder), kStateBlockComment);
  EXPECT_EQ(cache.LineEndState(3, buffer, holder), 0);
  // A line that ends as before keeps the states below; one that ends otherwise does not.
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(nullptr, 2, 0, "x", endLine, endX, kActionTyping));
  cache.LineChanged(2);
  EXPECT_EQ(cache.KnownLines(), 2);
  EXPECT_FALSE(cache.FillAhead(1, buffer, holder));
  EXPECT_EQ(cache.KnownLines(), buffer.LineCount());
  ASSERT_TRUE(buffer.InsertAt(nullptr, 3, 0, "/*", endLine, endX, kActionTyping));  // "/*end */ b": still closed
  ASSERT_TRUE(buffer.RemoveRange(nullptr, 3, 5, 3, 7, kActionDelete));              // "/*end/ b": open
  cache.LineChanged(3);
  EXPECT_TRUE(cache.FillAhead(1, buffer, holder));
  EXPECT_EQ(cache.KnownLines(), 4);
  EXPECT_EQ(cache.LineEndState(4, buffer, holder), kStateBlockComment);
}

TEST_F(ParseCacheTest, InvalidationFromAChangedLine) {
  ASSERT_EQ(cache.LineEndState(4, buffer, holder), 0);
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 0, "*/", endLine, endX, kActionTyping));  // "*/a /* open": still open
  ASSERT_TRUE(buffer.RemoveRange(nullptr, 0, 4, 0, 6, kActionDelete));              // "*/a  open": closed
  cache.InvalidateFrom(0);
  EXPECT_EQ(cache.KnownLines(), 0);
  EXPECT_EQ(cache.LineEndState(2, buffer, holder), 0);
  // A line removed: the count shrinks, the states before the change stay.
  ASSERT_EQ(cache.LineEndState(4, buffer, holder), 0);
  ASSERT_TRUE(buffer.RemoveRange(nullptr, 2, 0, 3, 0, kActionDelete));
  cache.Resize(buffer.LineCount(), 2);
  EXPECT_EQ(cache.KnownLines(), 2);
  EXPECT_EQ(cache.LineEndState(3, buffer, holder), 0);
  // A drawn line stores its state only next to the known prefix.
  cache.InvalidateFrom(1);
  cache.Store(3, 7);
  EXPECT_EQ(cache.KnownLines(), 1);
  cache.Store(1, kStateBlockComment);
  EXPECT_EQ(cache.KnownLines(), 2);
  EXPECT_EQ(cache.LineEndState(1, buffer, holder), kStateBlockComment);
}

}  // namespace
}  // namespace qm
