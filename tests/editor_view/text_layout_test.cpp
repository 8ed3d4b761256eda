#include "editor/view_model/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/matcher.h"
#include "platform/case_fold.h"
#include "platform/codepage.h"

namespace qm {
namespace {

// "日" and "本" (three bytes, two columns each), "、" (a double-byte delimiter), "é" (two bytes,
// one column) in UTF-8; "あ" in Shift-JIS.
constexpr std::string_view kNichi = "\xE6\x97\xA5";
constexpr std::string_view kSjisA = "\x82\xA0";

TEST(DisplayColumns, OffsetAtColumnLandsAfterAWideCharacterFromItsSecondCell) {
  ScopedCodePage cp(CodePage::Utf8);
  std::string line = "a" + std::string(kNichi) + "b";  // columns: a 0, 日 1-2, b 3
  const struct { int column, offset; } cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 4}, {4, 5}, {40, 5}};
  for (auto c : cases) EXPECT_EQ(OffsetAtColumn(line, c.column), c.offset) << c.column;
  EXPECT_EQ(OffsetAtColumn("\tx", 3), 0);  // inside a tab: before it
}

TEST(DisplayColumns, NearestOffsetTakesTheNearerSideOfATab) {
  ScopedCodePage cp(CodePage::Utf8);
  const struct { int column, offset; } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {9, 2}};
  for (auto c : cases) EXPECT_EQ(NearestOffsetOf("\tx", c.column), c.offset) << c.column;
  std::string wide = "a" + std::string(kNichi);
  EXPECT_EQ(NearestOffsetOf(wide, 2), 4);  // never inside the character
}

TEST(DisplayColumns, SnapToCharNeverStopsInsideADoubleByteCharacter) {
  ScopedCodePage cp(CodePage::ShiftJis);
  std::string line = "a" + std::string(kSjisA) + "b";
  const struct { int x, snapped; } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 4}, {9, 9}};
  for (auto c : cases) EXPECT_EQ(SnapToCharOf(line, c.x), c.snapped) << c.x;
  EXPECT_EQ(CharEndAt(line, 1), 3);
  EXPECT_EQ(CharStartBefore(line, 3), 1);
  // A trail byte that looks like "\" does not make the character before it one byte long.
  std::string so = "\x83\x5C\x83\x5C";
  EXPECT_EQ(CharStartBefore(so, 4), 2);
}

TEST(Words, BoundariesStopAtDelimitersAndCharacterKinds) {
  ScopedCodePage cp(CodePage::Utf8);
  EXPECT_EQ(WordEndOf("foo.bar(x)", 0), 3);
  EXPECT_EQ(WordEndOf("foo.bar(x)", 3), 4);
  EXPECT_EQ(WordStartOf("foo.bar(x)", 5), 4);
  EXPECT_EQ(WordStartOf("foo.bar(x)", 3), 3);  // on a delimiter
  EXPECT_EQ(WordEndOf("foo", 3), 3);
  std::string mixed = "ab" + std::string(kNichi) + "\xE6\x9C\xAC" + "cd";  // ab日本cd
  EXPECT_EQ(WordEndOf(mixed, 0), 2);
  EXPECT_EQ(WordEndOf(mixed, 2), 8);
  EXPECT_EQ(WordStartOf(mixed, 5), 2);
  EXPECT_EQ(WordStartOf(mixed, 9), 8);
  std::string comma = std::string(kNichi) + "\xE3\x80\x81" + "\xE6\x9C\xAC";  // 日、本
  EXPECT_EQ(WordEndOf(comma, 0), 3);
  EXPECT_EQ(WordEndOf(comma, 3), 6);
  EXPECT_EQ(WordStartOf(comma, 6), 6);
}

// Under UTF-8 a letter is a letter whatever its byte length; wide characters still make words of
// their own, as they do in Shift-JIS.
TEST(Words, AccentedLettersBelongToTheirWordUnderUtf8) {
  ScopedCodePage cp(CodePage::Utf8);
  const std::string cafe = "caf\xC3\xA9 au lait";  // café au lait
  EXPECT_EQ(WordEndOf(cafe, 0), 5);
  EXPECT_EQ(WordStartOf(cafe, 4), 0);
  EXPECT_EQ(WordStartOf(cafe, 3), 0);
  const std::string mixed = "\xC3\xA9t\xC3\xA9" + std::string(kNichi) + "x";  // été日x
  EXPECT_EQ(WordEndOf(mixed, 0), 5);
  EXPECT_EQ(WordEndOf(mixed, 5), 8);
  EXPECT_EQ(WordStartOf(mixed, 8), 8);
  EXPECT_EQ(WordStartOf(mixed, 2), 0);
}

TEST(Words, ShiftJisKeepsOneByteAndDoubleByteWordsApart) {
  ScopedCodePage cp(CodePage::ShiftJis);
  const std::string line = "ab" + std::string(kSjisA) + std::string(kSjisA) + "\xB1" "c";  // abああｱc
  EXPECT_EQ(WordEndOf(line, 0), 2);
  EXPECT_EQ(WordEndOf(line, 2), 6);
  EXPECT_EQ(WordEndOf(line, 6), 8);  // a half-width katakana is a one-byte character
  EXPECT_EQ(WordStartOf(line, 4), 2);
}

TEST(FindInLineTest, CaseWholeWordAndStart) {
  ScopedCodePage cp(CodePage::Utf8);
  const struct {
    const char* line;
    int from;
    const char* pattern;
    bool matchCase, wholeWord;
    int expected;
  } cases[] = {
      {"xab ab", 0, "ab", true, true, 4},  {"xab ab", 0, "ab", true, false, 1}, {"aaa", 0, "aa", true, true, -1},
      {"ABC", 0, "abc", false, false, 0},  {"ABC", 0, "abc", true, false, -1},  {"ab ab", 1, "ab", true, false, 3},
      {"ab_c ab", 0, "ab", true, true, 5}, {"aab", 1, "ab", true, true, -1},    {"ab", 0, "", true, false, -1},
      {"ab", 3, "ab", true, false, -1},    {"a.b", 0, "A.B", false, true, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindInLine(c.line, c.from, c.pattern, c.matchCase, c.wholeWord), c.expected)
        << c.line << " / " << c.pattern << " from " << c.from;
  }
  // Under UTF-8 multi-byte letters fold too: "É" is "é".
  EXPECT_EQ(FindInLine("\xC3\x89", 0, "\xC3\xA9", false, false), 0);
  // From inside a character: the next character on.
  EXPECT_EQ(FindInLine("\xE6\x97\xA5\xE6\x97\xA5", 1, "\xE6\x97\xA5", true, false), 3);
}

TEST(FindInLineTest, NeverMatchesFromInsideADoubleByteCharacter) {
  ScopedCodePage cp(CodePage::ShiftJis);
  std::string line = "\x83\x5C" "a\\";  // "ソ" (trail byte 0x5C), then a, then "\"
  EXPECT_EQ(FindInLine(line, 0, "\\", true, false), 3);
  EXPECT_EQ(FindInLine(line, 0, "\x5C" "a", true, false), -1);
  // A search that starts on a trail byte starts after that character.
  EXPECT_EQ(FindInLine(line, 1, "\\", true, false), 3);
  EXPECT_EQ(FindInLine("\x83\x5C\x83\x5C", 1, "\x83\x5C", true, false), 2);
  // Without match case a trail byte does not fold: "ア" (83 41) matches only itself, never "ヂ" (83 61).
  EXPECT_EQ(FindInLine("\x83\x41", 0, "\x83" "a", false, false), -1);
  EXPECT_EQ(FindInLine("\x83\x41", 0, "\x83" "a", true, false), -1);
  EXPECT_EQ(FindInLine("\x83\x61\x83\x41", 0, "\x83\x41", false, false), 2);
  EXPECT_EQ(FindInLine("\x83\x41" "A", 0, "\x83\x41" "a", false, false), 0);
}

// Whole word judges the characters beside the match whole: the trail byte of "、" (81 41) is no
// letter "A"; kana and kanji are letters like any other.
TEST(FindInLineTest, WholeWordJudgesWholeCharactersInShiftJis) {
  ScopedCodePage cp(CodePage::ShiftJis);
  const struct {
    std::string line;
    const char* pattern;
    int expected;
  } cases[] = {
      {"\x81\x41" "B", "B", 2},            // 、B
      {"B" "\x81\x41", "B", 0},            // B、
      {"x\x81\x41" "B y", "B", 3},         // x、B y
      {"AB", "B", -1},
      {"\x81\x41" "AB", "B", -1},          // 、AB: A is a letter of its own
      {"\x83\x5C" "_B", "B", -1},          // ソ_B
      {"\x81\x41" "B" "\x81\x41", "B", 2},  // 、B、
      {"\x83\x41" "B", "B", -1},           // アB: kana is a letter
      {"\x95\x5C" "B \x81\x41" "B", "B", 6},  // 表B 、B
  };
  for (const auto& c : cases) EXPECT_EQ(FindInLine(c.line, 0, c.pattern, true, true), c.expected) << c.line;
  // The context before `from` is judged the same way.
  EXPECT_EQ(FindInLine("\x81\x41" "B", 2, "B", true, true), 2);
  EXPECT_EQ(FindInLine("\x83\x41" "B", 2, "B", true, true), -1);
}

// The editor's find without match case finds a plain text exactly where the search engine does,
// and as long. Under UTF-8 letters fold by simple case folding, but never into a one-byte letter
// (ſ is not s, the Kelvin sign is not k) and never into two (ß is not "ss"); in 932 a
// double-byte character is only itself; 1252 folds ASCII letters only.
TEST(FindInLineTest, IgnoringCaseAgreesWithTheSearchEngine) {
  const struct {
    CodePage page;
    std::string line;
    std::string text;
    int32_t offset;  // -1: not found
    int32_t length;
  } cases[] = {
      {CodePage::Utf8, "ABC", "abc", 0, 3},
      {CodePage::Utf8, "x Readme y", "README", 2, 6},
      {CodePage::Utf8, "CAF\xC3\x89", "caf\xC3\xA9", 0, 5},                   // CAFÉ / café
      {CodePage::Utf8, "\xEF\xBC\xA1", "\xEF\xBD\x81", 0, 3},                  // full-width Ａ / ａ
      {CodePage::Utf8, "\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9", 0, 5},        // ÉtÉ / ÉTé
      {CodePage::Utf8, "\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80", 0, 6},  // МИР / мир
      {CodePage::Utf8, "\xCE\xBF\xCF\x82", "\xCE\x9F\xCE\xA3", 0, 4},          // ος / ΟΣ (final sigma)
      {CodePage::Utf8, "\xCF\x83", "\xCF\x82", 0, 2},                          // σ / ς
      {CodePage::Utf8, "a\xE1\xBA\x9E", "\xC3\x9F", 1, 3},                      // ẞ / ß
      {CodePage::Utf8, "\xE2\xB1\xA2x", "\xC9\xABX", 0, 4},                     // Ɫx / ɫX
      {CodePage::Utf8, "\xC9\xAB", "\xE2\xB1\xA2", 0, 2},                       // ɫ / Ɫ
      {CodePage::Utf8, "SS ss", "\xC3\x9F", -1, 0},                             // ß is not "ss"
      {CodePage::Utf8, "sS", "\xC5\xBF", -1, 0},                                // ſ is not s
      {CodePage::Utf8, "\xC5\xBF", "s", -1, 0},
      {CodePage::Utf8, "\xE2\x84\xAA", "k", -1, 0},                             // Kelvin sign / k
      {CodePage::Utf8, "\xC3\xA5", "\xE2\x84\xAB", 0, 2},                       // å / Angstrom sign
      {CodePage::Utf8, "\xE6\x97\xA5\xE6\x97\xA5", "\xE6\x97\xA5", 0, 3},      // 日 has no case
      {CodePage::ShiftJis, "\x83\x61", "\x83\x41", -1, 0},                       // ヂ / ア
      {CodePage::ShiftJis, "\x82\x60", "\x82\x81", -1, 0},                       // full-width Ａ / ａ
      {CodePage::ShiftJis, "x\x83\x5C" "Ab", "\x83\x5C" "aB", 1, 4},              // ソAb / ソaB
      {CodePage::Western, "CAF\xC9", "caf\xE9", -1, 0},                          // CAFÉ / café
      {CodePage::Western, "x CAFE", "cafe", 2, 4},
  };
  for (const auto& c : cases) {
    ScopedCodePage page(c.page);
    SearchCondition condition;
    ASSERT_TRUE(condition.SetSearchText(c.text));
    SpanList spans;
    const bool engine = MatchLine(condition, c.line, spans) && !spans.empty();
    int32_t length = 0;
    const int32_t editor = FindInLine(c.line, 0, c.text, false, false, &length);
    EXPECT_EQ(editor, c.offset) << c.line << " / " << c.text;
    EXPECT_EQ(engine, c.offset >= 0) << c.line << " / " << c.text;
    if (engine && editor >= 0) {
      EXPECT_EQ(editor, spans[0].offset) << c.line;
      EXPECT_EQ(length, spans[0].length) << c.line;
      EXPECT_EQ(length, c.length) << c.line;
    }
  }
}

// Every pair of a sample of letters and signs (Latin, Greek, Cyrillic, full-width forms, and the
// signs that fold across byte lengths): the engine, the editor and CaseKey agree on whether the
// one finds the other with case ignored.
TEST(FindInLineTest, EveryPairOfASampleAgreesWithTheEngineAndCaseKey) {
  ScopedCodePage page(CodePage::Utf8);
  std::vector<std::string> sample;
  const auto add = [&](uint32_t c) {
    std::string bytes;
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    sample.push_back(bytes);
  };
  for (uint32_t c : {0x4Bu, 0x53u, 0x6Bu, 0x73u}) add(c);  // K S k s
  for (uint32_t c = 0xC0; c <= 0x24F; ++c) add(c);
  for (uint32_t c = 0x386; c <= 0x3FF; ++c) add(c);
  for (uint32_t c = 0x400; c <= 0x45F; ++c) add(c);
  for (uint32_t c = 0xFF21; c <= 0xFF5A; ++c) add(c);
  for (uint32_t c : {0x1E9Eu, 0x2126u, 0x212Au, 0x212Bu, 0x2C62u, 0x2C6Fu, 0x1FBEu}) add(c);
  PatternRunner runner;
  for (const std::string& text : sample) {
    SearchCondition condition;
    ASSERT_TRUE(condition.SetSearchText(text));
    const CompiledPattern& pattern = *condition.searchPattern;
    const uint32_t key = CaseKey(text, 0, text.size(), CodePage::Utf8);
    for (const std::string& line : sample) {
      const bool same = CaseKey(line, 0, line.size(), CodePage::Utf8) == key;
      const bool engine = runner.Find(pattern, line, 0) == PatternRunner::Outcome::Match;
      const bool editor = FindInLine(line, 0, text, false, false) == 0;
      ASSERT_EQ(engine, same) << text << " / " << line;
      ASSERT_EQ(editor, same) << text << " / " << line;
    }
  }
}

// The editor's find and the search never disagree: the first match of a text in a line, whole
// word or not, case or not, in each code page, is the first span the search records there.
TEST(FindInLineTest, FindsTheFirstSpanOfTheSearch) {
  const std::vector<std::string> texts = {"caf", "caf\xC3\xA9", "ab-", "\xE6\x97\xA5\xE6\x9C\xAC", "a.b", "K"};
  const std::vector<std::string> lines = {"caf\xC3\xA9 caf CAF\xC3\x89", "x ab-x ab- ab", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE6\x97\xA5\xE6\x9C\xAC",
                                          "a.b axb A.B", "\xE2\x84\xAA k K", "caf_ caf\xE3\x80\x82"};
  for (const CodePage page : {CodePage::Utf8, CodePage::ShiftJis}) {
    ScopedCodePage scoped(page);
    for (const std::string& utf8Text : texts) {
      const std::string text = FromUtf8(utf8Text, page);
      if (ToUtf8(text, page) != utf8Text) continue;
      for (const std::string& utf8Line : lines) {
        const std::string line = FromUtf8(utf8Line, page);
        for (const bool matchCase : {false, true}) {
          for (const bool wholeWord : {false, true}) {
            SearchCondition condition;
            condition.MachCase = matchCase;
            condition.WholeWord = wholeWord;
            ASSERT_TRUE(condition.SetSearchText(text));
            SpanList spans;
            const bool hit = MatchLine(condition, line, spans);
            int32_t length = 0;
            const int32_t found = FindInLine(line, 0, text, matchCase, wholeWord, &length);
            EXPECT_EQ(found >= 0, hit) << utf8Text << " in " << utf8Line;
            if (hit && found >= 0) {
              EXPECT_EQ(found, spans.front().offset) << utf8Text << " in " << utf8Line;
              EXPECT_EQ(length, spans.front().length) << utf8Text << " in " << utf8Line;
            }
          }
        }
      }
    }
  }
}

TEST(ExpandTabsTest, ExpandsFromTheGivenColumn) {
  ScopedCodePage cp(CodePage::Utf8);
  EXPECT_EQ(ExpandTabs("a\tb"), "a   b");
  EXPECT_EQ(ExpandTabs("\tb", 2), "  b");
  EXPECT_EQ(DecimalDigits(9), 1);
  EXPECT_EQ(DecimalDigits(10), 2);
  EXPECT_EQ(DecimalDigits(0), 1);
}

}  // namespace
}  // namespace qm
