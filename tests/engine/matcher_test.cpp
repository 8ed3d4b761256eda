#include "engine/matcher.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/text_util.h"
#include "platform/codepage.h"

namespace qm {
namespace {

// A star becomes ".*" and a question mark becomes ".", while characters with a meaning in a
// regular expression get a backslash so that they match themselves.
TEST(WildcardToRegex, EscapesAndWildcards) {
  EXPECT_EQ(WildcardToRegex("a*c"), "a.*c");
  EXPECT_EQ(WildcardToRegex("a?c"), "a.c");
  EXPECT_EQ(WildcardToRegex("(x)"), "\\(x\\)");
  EXPECT_EQ(WildcardToRegex("c:\\dir"), "c:\\\\dir");
  // The slash is escaped too, but "-", "#" and the space pass through unchanged: outside a class
  // and outside extended mode they are ordinary characters.
  EXPECT_EQ(WildcardToRegex("$+.[]^{}|/-# "), "\\$\\+\\.\\[\\]\\^\\{\\}\\|\\/-# ");
}

TEST(WildcardToRegex, TrailBytesAreNotCharacters) {
  ScopedCodePage page(CodePage::ShiftJis);
  // ソ is 0x83 0x5C: its trail byte must not be doubled as a backslash.
  EXPECT_EQ(WildcardToRegex("\x83\x5C*"), "\x83\x5C.*");
}

TEST(EscapeDoubleBytes, EveryByteOfAMultiByteCharacter) {
  {
    ScopedCodePage page(CodePage::ShiftJis);
    EXPECT_EQ(EscapeDoubleBytes("\x95\x5C"), "\\x95\\x5C");
    EXPECT_EQ(EscapeDoubleBytes("a\x83\x41z"), "a\\x83\\x41z");
    // A lead byte takes any byte along; one below 0x10 still gets both of its digits.
    EXPECT_EQ(EscapeDoubleBytes(std::string("\xF4\x02", 2)), "\\xF4\\x02");
  }
  ScopedCodePage page(CodePage::Utf8);
  EXPECT_EQ(EscapeDoubleBytes("あ"), "\\xE3\\x81\\x82");
  EXPECT_EQ(EscapeDoubleBytes("a\xFF"), "a\xFF");  // a stray byte is a character of its own
}

// One row of the table. The rows are filled by position, so a new field belongs at the end with a
// default, or every row has to change.
struct MatchCase {
  // Becomes the last part of the test's name, so it must be unique within its suite and hold only
  // letters and digits, or underscores.
  const char* name;
  const char* text;
  bool regex;
  bool matchCase;
  bool wholeWord;
  const char* line;
  // Kept apart from the spans because a hit need not have one: "^" hits the line "anything" with
  // an empty list.
  bool hit;
  // Offset and length in bytes, in the order MatchLine records them.
  SpanList spans;
  // Rows that leave this out run under UTF-8.
  CodePage page = CodePage::Utf8;
};

// Holds no state; it exists so that several suites of rows can share the one test body below.
class MatchLineTable : public ::testing::TestWithParam<MatchCase> {};

// Compares both results of MatchLine, so a row without a hit also proves that no span was left
// behind.
TEST_P(MatchLineTable, HitAndSpans) {
  const MatchCase& c = GetParam();
  // Must come before the text is set, because the pattern built from it depends on the page, and
  // must last through MatchLine, which judges character boundaries by the same page.
  ScopedCodePage page(c.page);
  SearchCondition condition;
  // The three flags go in before SetSearchText, which builds the pattern from them.
  condition.RegEx = c.regex;
  condition.MachCase = c.matchCase;
  condition.WholeWord = c.wholeWord;
  // A row whose text does not compile stops here, so it cannot pass as a row that merely expects
  // no hit.
  ASSERT_TRUE(condition.SetSearchText(c.text));
  SpanList spans;
  EXPECT_EQ(MatchLine(condition, c.line, spans), c.hit);
  EXPECT_EQ(spans, c.spans);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchLineTable,
    ::testing::Values(
        MatchCase{"StarAnyRun", "a*c", false, false, false, "abbbc", true, {{0, 5}}},
        MatchCase{"StarNone", "a*c", false, false, false, "ac", true, {{0, 2}}},
        MatchCase{"QuestionOne", "a?c", false, false, false, "abc", true, {{0, 3}}},
        MatchCase{"QuestionNotNone", "a?c", false, false, false, "ac", false, {}},
        MatchCase{"QuestionIsOneCharacter", "a?c", false, false, false, "aあc", true, {{0, 5}}},
        MatchCase{"ParensLiteral", "(x)", false, false, false, "f(x)", true, {{1, 3}}},
        MatchCase{"BackslashLiteral", "c:\\dir", false, false, false, "at c:\\dir", true, {{3, 6}}},
        MatchCase{"WholeWordYes", "cat", false, false, true, "the cat sat", true, {{4, 3}}},
        MatchCase{"WholeWordNo", "cat", false, false, true, "concatenate", false, {}},
        MatchCase{"CaseFolds", "Hello", false, false, false, "say HELLO", true, {{4, 5}}},
        MatchCase{"CaseMatters", "Hello", false, true, false, "say HELLO", false, {}},
        MatchCase{"EmptyMatchesSkipped", "x*", true, false, false, "axxb", true, {{1, 2}}},
        // After an empty match, a non-empty one at its place, else the search goes on from the next
        // character: there \G holds again, as pcre2test's /g has it.
        MatchCase{"NonEmptyAtAnEmptyMatchsPlace", "(?=a)|a", true, true, false, "ab", true, {{0, 1}}},
        MatchCase{"SearchStartAfterEmptyMatch", "\\G(?:x|)", true, true, false, "xx-x", true, {{0, 1}, {1, 1}, {3, 1}}},
        MatchCase{"EmptyMatchesAroundStrayByte", "b?", true, true, false, "a\x81" "b", true, {{2, 1}}},
        MatchCase{"GroupsInsideDropped", "(ab)c", true, false, false, "abcabc", true, {{0, 3}, {3, 3}}},
        MatchCase{"LookAheadGroupBeyond", "a(?=(bc))", true, false, false, "abc", true, {{0, 1}, {1, 2}}},
        MatchCase{"CaretHitWithoutSpan", "^", true, false, false, "anything", true, {}},
        MatchCase{"EmptyLineNeverHit", ".*", true, false, false, "", false, {}},
        MatchCase{"KanaNotItsCaseTwin", "\x83\x41", false, false, false, "\x83\x61", false, {}, CodePage::ShiftJis},
        MatchCase{"KanaWithCase", "\x83\x41", false, true, false, "\x83\x61", false, {}, CodePage::ShiftJis},
        MatchCase{"WholeWordKanji", "\x95\x5C", false, false, true, "a \x95\x5C b", true, {{2, 2}}, CodePage::ShiftJis},
        MatchCase{"ClassOfKanji", "[\x95\x5C]", true, false, false, "c:\\ \x95\x5C", true, {{4, 2}}, CodePage::ShiftJis}),
    [](const auto& info) { return std::string(info.param.name); });

// A match counts only where it starts and ends on character boundaries of the code page, and a
// multi-byte character matches only itself, case ignored or not.
INSTANTIATE_TEST_SUITE_P(
    CharacterBoundaries, MatchLineTable,
    ::testing::Values(
        // 表示, ソフト and 能力 hold the byte 0x5C as a trail byte; the real backslash is found.
        MatchCase{"BackslashNotInKanji", "\\", false, false, false, "\x95\x5C\x8E\xA6 \x83\x5C\x83\x74\x83\x67 \x94\x5C\x97\xCD",
                  false, {}, CodePage::ShiftJis},
        MatchCase{"BackslashBesideKanji", "\\", false, false, false, "\x95\x5C\\\x95\x5C", true, {{2, 1}},
                  CodePage::ShiftJis},
        MatchCase{"ByteEscapeOfTrailByte", "\\x5C", true, true, false, "\x95\x5C", false, {}, CodePage::ShiftJis},
        MatchCase{"LetterNotInKana", "a", false, false, false, "\x83\x41", false, {}, CodePage::ShiftJis},
        MatchCase{"KanaAmongItsTwin", "\x83\x41", false, false, false, "\x83\x61\x83\x41", true, {{2, 2}},
                  CodePage::ShiftJis},
        MatchCase{"LettersBesideKanaStillFold", "a\x83\x41" "b", true, false, false, "A\x83\x41" "B", true, {{0, 4}},
                  CodePage::ShiftJis},
        MatchCase{"QuantifierOnKana", "\x83\x41+", true, false, false, "\x83\x41\x83\x41\x41", true, {{0, 4}},
                  CodePage::ShiftJis},
        MatchCase{"QuestionTakesKanji", "a?", false, false, false, "a\x95\x5C", true, {{0, 3}}, CodePage::ShiftJis},
        MatchCase{"TwoQuestionsTakeTwoCharacters", "a??", false, false, false, "a\x95\x5C", false, {}, CodePage::ShiftJis},
        MatchCase{"Utf8ByteInsideCharacter", "\\x81", true, false, false, "\xE3\x81\x82", false, {}},
        MatchCase{"Utf8EndInsideCharacter", "\\xE3\\x81", true, false, false, "\xE3\x81\x82", false, {}},
        MatchCase{"Utf8PlainStrayByte", "\x81", false, false, false, "\xE3\x81\x82", false, {}},
        MatchCase{"Utf8QuestionTakesCharacter", "a?", false, false, false, "a\xE3\x81\x82", true, {{0, 4}}},
        MatchCase{"Utf8PlainCharacters", "\xE3\x81\x82" "b", false, false, false, "x\xE3\x81\x82" "B", true, {{1, 4}}},
        MatchCase{"Utf8StrayByteNeverMatches", "\\x81", true, false, false, "a\x81", false, {}},
        MatchCase{"Utf8ByteEscapeIsCodePoint", "\\x81", true, false, false, "a\x81\xC2\x81", true, {{2, 2}}},
        MatchCase{"SingleBytePageEveryByte", "\\", false, false, false, "\x95\x5C", true, {{1, 1}}, CodePage::Western}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole word: neither preceded nor followed by an ASCII letter, digit or underscore; a multi-byte
// character is judged whole.
INSTANTIATE_TEST_SUITE_P(
    WholeWord, MatchLineTable,
    ::testing::Values(
        MatchCase{"StartsWithPunctuation", "-EINVAL", false, true, true, "\treturn -EINVAL;", true, {{8, 7}}},
        MatchCase{"PunctuationInsideWord", "-EINVAL", false, true, true, "x-EINVALy", false, {}},
        MatchCase{"LaterOccurrence", "dev_err", false, true, true, "dev_errors dev_err(", true, {{11, 7}}},
        MatchCase{"UnderscoreIsWord", "err", false, true, true, "dev_err", false, {}},
        MatchCase{"DigitIsWord", "x", false, true, true, "x1 2x", false, {}},
        MatchCase{"KanjiBesideWord", "\xE8\xA1\xA8", false, true, true, "a\xE8\xA1\xA8", false, {}},
        MatchCase{"WordBesideKanji", "cat", false, true, true, "\xE8\xA1\xA8" "cat\xE8\xA1\xA8", false, {}},
        MatchCase{"WordBesidePunctuation", "cat", false, true, true, "\xE3\x80\x81" "cat\xE3\x80\x82", true, {{3, 3}}},
        MatchCase{"TrailLetterIsNoWord", "cat", false, true, true, "\x81\x41" "cat", true, {{2, 3}}, CodePage::ShiftJis},
        MatchCase{"KanaIsWord", "cat", false, true, true, "\x83\x41" "cat", false, {}, CodePage::ShiftJis},
        MatchCase{"OtherAlternativeAtSameStart", "EINVAL|EINVALID", true, true, true, "EINVALID", true, {{0, 8}}},
        MatchCase{"ShorterAtSameStart", "ab+?", true, true, true, "abb abbb", true, {{0, 3}, {4, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without match case, under UTF-8, a character is the same as its simple case folds; a fold never
// joins a multi-byte character with a one-byte one, and no character stands for two.
INSTANTIATE_TEST_SUITE_P(
    CaseFolds, MatchLineTable,
    ::testing::Values(
        MatchCase{"AccentedLetter", "caf\xC3\xA9", false, false, false, "un CAF\xC3\x89", true, {{3, 5}}},
        MatchCase{"AccentedLetterWithCase", "caf\xC3\xA9", false, true, false, "un CAF\xC3\x89", false, {}},
        MatchCase{"FullWidthLetter", "\xEF\xBD\x81", false, false, false, "x\xEF\xBC\xA1", true, {{1, 3}}},
        MatchCase{"Cyrillic", "\xD0\xBC\xD0\xB8\xD1\x80", false, false, false, "\xD0\x9C\xD0\x98\xD0\xA0", true, {{0, 6}}},
        MatchCase{"GreekFinalSigma", "\xCE\x9F\xCE\xA3", false, false, false, "\xCE\xBF\xCF\x82", true, {{0, 4}}},  // ΟΣ / ος
        MatchCase{"CapitalSharpS", "\xC3\x9F", false, false, false, "\xE1\xBA\x9E", true, {{0, 3}}},  // ß / ẞ
        MatchCase{"SharpSIsNotTwoLetters", "\xC3\x9F", false, false, false, "SS ss", false, {}},
        MatchCase{"AngstromSign", "\xE2\x84\xAB", false, false, false, "\xC3\xA5", true, {{0, 2}}},  // Å / å
        MatchCase{"LongerUpperCase", "\xC9\xAB", false, false, false, "a\xE2\xB1\xA2", true, {{1, 3}}},  // ɫ / Ɫ
        MatchCase{"LongSIsNotS", "\xC5\xBF", false, false, false, "sS", false, {}},
        MatchCase{"SIsNotLongS", "s", false, false, false, "\xC5\xBF", false, {}},
        MatchCase{"KelvinSignIsNotK", "k", false, false, false, "\xE2\x84\xAA", false, {}},
        MatchCase{"WholeWordFolds", "caf\xC3\xA9", false, false, true, "CAF\xC3\x89S CAF\xC3\x89", true, {{7, 5}}},
        MatchCase{"WildcardFolds", "\xC3\xA9*\xC3\xA9", false, false, false, "\xC3\x89t\xC3\x89", true, {{0, 5}}},
        MatchCase{"QuantifierTakesTheCharacter", "\xC3\xA9+", true, false, false, "\xC3\xA9\xC3\x89\xC3\xA9", true, {{0, 6}}},
        MatchCase{"InlineCaseOff", "(?-i)\xC3\xA9|(?-i:\xC3\xA0)", true, false, false, "\xC3\x89\xC3\x80", false, {}},
        MatchCase{"InlineCaseOn", "(?i)\xC3\xA9", true, true, false, "\xC3\x89", true, {{0, 2}}},
        MatchCase{"ByteEscapesKeepTheirMeaning", "\\xC3\\xA9", true, false, false, "\xC3\x89", false, {}},
        MatchCase{"QuotedText", "\\Qcaf\xC3\xA9.\\E", true, false, false, "CAF\xC3\x89.", true, {{0, 6}}},
        MatchCase{"QuotedTextWithCase", "\\Q\xC3\xA9)\\E", true, true, false, "\xC3\xA9)", true, {{0, 3}}},
        MatchCase{"EscapedCharacter", "\\\xC3\xA9", true, false, false, "\xC3\x89", true, {{0, 2}}},
        MatchCase{"CommentKeptWhole", "(?#\xC3\xA9)\xC3\xA9", true, false, false, "\xC3\x89", true, {{0, 2}}},
        MatchCase{"ExtendedComment", "(?x)\xC3\xA9 # \xC3\xA9)(", true, false, false, "\xC3\x89", true, {{0, 2}}},
        MatchCase{"KanaInlineCase", "(?i)\x83\x41", true, true, false, "\x83\x61", false, {}, CodePage::ShiftJis},
        MatchCase{"QuotedKana", "\\Q\x83\x41\\E", true, false, false, "\x83\x61\x83\x41", true, {{2, 2}}, CodePage::ShiftJis},
        MatchCase{"WesternFoldsAsciiOnly", "caf\xE9", false, false, false, "CAF\xC9", false, {}, CodePage::Western},
        MatchCase{"WesternFoldsAscii", "caf\xE9", false, false, false, "CAF\xE9", true, {{0, 4}}, CodePage::Western},
        MatchCase{"FullWidthInShiftJisOnlyItself", "\x82\x60", false, false, false, "\x82\x81\x82\x60", true, {{2, 2}},
                  CodePage::ShiftJis},  // Ａ, not ａ
        MatchCase{"QuotedLetterIsNotKelvinSign", "\\Qk.\\E", true, false, false, "\xE2\x84\xAA. K.", true, {{5, 2}}},
        MatchCase{"LongSIsNotSInAWord", "\xC5\xBFt", false, false, true, "st \xC5\xBFT", true, {{3, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Adding boundary or word checks around a pattern can fail when the pattern's own tail absorbs
// them. Both texts here end in an extended-mode comment without a line break, and the rules about
// whole characters must hold all the same.
TEST(BuildSearchPattern, ChecksSurviveAPatternTheyCannotWrap) {
  ScopedCodePage page(CodePage::ShiftJis);
  SearchCondition condition;
  condition.RegEx = 1;
  // In extended mode the comment runs to the end of the pattern and would swallow what follows.
  ASSERT_TRUE(condition.SetSearchText("(?x)\\x5C # the byte"));
  SpanList spans;
  // The only 0x5C in this line is the trail byte of a kanji, so it is not a hit.
  EXPECT_FALSE(MatchLine(condition, "\x95\x5C", spans));
  // The same kanji followed by a real backslash: bytes 0 and 1 are the kanji, and the match is the
  // single byte at 2.
  EXPECT_TRUE(MatchLine(condition, "\x95\x5C\\", spans));
  EXPECT_EQ(spans, (SpanList{{2, 1}}));
  // A double-byte character keeps matching only itself.
  ASSERT_TRUE(condition.SetSearchText("(?x)\x83\x41 # the kana"));
  // The trail bytes 0x41 and 0x61 are "A" and "a" in ASCII. Folding them as letters would make two
  // different kana equal, and case is ignored here.
  EXPECT_FALSE(MatchLine(condition, "\x83\x61", spans));
  EXPECT_TRUE(MatchLine(condition, "\x83\x41", spans));
}

// Random patterns of class brackets, quantifiers, escapes, kana and stray lead and trail bytes
// over random Shift-JIS lines: whatever compiles, no recorded match starts or ends inside a
// character.
TEST(MatchLine, RandomPatternsKeepToCharacterBoundaries) {
  // Set before anything is built, since both the patterns and IsCharBoundary read the lines as
  // Shift-JIS.
  ScopedCodePage page(CodePage::ShiftJis);
  // Whole characters are mixed with a bare lead byte and bare halves of syntax, so that joined
  // pieces can form a kana by accident, leave a bracket open or put a quantifier after a trail
  // byte.
  const std::vector<std::string> pieces = {"a", "A", "\\", "[", "]", "^", ".", "*", "+", "?", "\\x5C", "\\Q",
                                           "\\E", "\x83\x41", "\x83\x61", "\x95\x5C", "\x83", "\x41", "|"};
  // Only whole characters go into the line, so its boundaries are well defined whatever the
  // pattern does.
  const std::vector<std::string> characters = {"a", "A", "\\", "\x83\x41", "\x83\x61", "\x95\x5C", " "};
  // A fixed seed repeats the same patterns on each run. Adding, removing or reordering a draw
  // below changes every later round.
  std::mt19937 random(10);
  int compiled = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Takes one to six pieces, so the text is never empty; an empty text would keep the previous
    // one instead of building a new pattern.
    for (size_t n = 1 + random() % 6; n > 0; --n) text += pieces[random() % pieces.size()];
    SearchCondition condition;
    condition.RegEx = 1;
    condition.MachCase = random() % 2;
    condition.WholeWord = random() % 2;
    // Many random texts are invalid, which is no failure here. The round ends before a line is
    // drawn.
    if (!condition.SetSearchText(text)) continue;
    ++compiled;
    std::string line;
    // Zero to seven characters, so the empty line is tried as well.
    for (size_t n = random() % 8; n > 0; --n) line += characters[random() % characters.size()];
    SpanList spans;
    // The return value is ignored on purpose: whether a random pattern hits is unknown, and just
    // the recorded spans are held to the rule.
    MatchLine(condition, line, spans);
    for (const MatchSpan& span : spans) {
      const auto begin = static_cast<size_t>(span.offset), end = begin + static_cast<size_t>(span.length);
      // The end is the offset after the last byte of the match, so for a match up to the end of
      // the line it equals the line's size.
      EXPECT_TRUE(IsCharBoundary(line, begin) && IsCharBoundary(line, end)) << text << " over " << line;
    }
  }
  // Keeps the test from passing with next to nothing checked: over a third of the 3000 rounds must
  // have compiled.
  EXPECT_GT(compiled, 1000);
}

// The line is taken by its length and not up to a terminator, and a byte that is invalid in UTF-8
// does not end the search.
TEST(MatchLine, BytesAfterNulAndInvalidUtf8AreSearched) {
  SearchCondition condition;
  condition.SetSearchText("b");
  SpanList spans;
  // The explicit length 4 is needed because a view made from the bare literal would stop at the
  // NUL. The literal is split before "b" since "\xFFb" would be read as one longer hex escape. The
  // bytes are a, 0, 0xFF, b, hence offset 3.
  EXPECT_TRUE(MatchLine(condition, std::string_view("a\0\xFF" "b", 4), spans));
  EXPECT_EQ(spans, (SpanList{{3, 1}}));
}

// After a failed build the condition still holds a usable pattern, but its patternText already
// belongs to the rejected text, so the two do not describe the same search.
TEST(BuildSearchPattern, InvalidPatternKeepsTheOldOne) {
  SearchCondition condition;
  condition.RegEx = 1;
  ASSERT_TRUE(condition.SetSearchText("ok"));
  const auto previous = condition.searchPattern;
  const BuildResult result = condition.SetSearchText("a(");
  EXPECT_FALSE(result);
  // Searching backwards from position 0 can succeed at 0 alone, which makes this a test for the
  // prefix.
  EXPECT_EQ(result.message.rfind("正規表現不正：\n", 0), 0u);
  // Something must follow the fixed heading, so that the user gets a reason and not just the
  // heading.
  EXPECT_GT(result.message.size(), std::string("正規表現不正：\n").size());
  EXPECT_EQ(condition.patternText, "a(");
  // Compares with the value copied before the failing call: the same pattern stays in place, not
  // an equal one built anew.
  EXPECT_EQ(condition.searchPattern, previous);
}

TEST(BuildSearchPattern, PatternTextOfEachStep) {
  ScopedCodePage page(CodePage::ShiftJis);
  SearchCondition condition;
  EXPECT_TRUE(BuildSearchPattern(condition));  // nothing to build
  EXPECT_EQ(condition.searchPattern, nullptr);
  condition.WholeWord = 1;
  condition.SetSearchText("\x95\x5C*");
  EXPECT_EQ(condition.patternText, "\x95\x5C.*");
}

// The scanner passes over the lines without the filter's literal: a run of the code page's bytes
// that every match holds, in the case every match has it (ASCII letters aside, which it folds).
TEST(BuildSearchPattern, TheFilterLiteralIsHeldByEveryMatch) {
  const struct {
    CodePage page;
    const char* text;
    bool matchCase;
    const char* literal;
  } cases[] = {
      {CodePage::Utf8, "caf\xC3\xA9", false, "caf"},
      {CodePage::Utf8, "caf\xC3\xA9", true, "caf\xC3\xA9"},
      {CodePage::Utf8, "Hello.txt", false, "Hello.txt"},
      {CodePage::Utf8, "\xE6\x97\xA5\xE6\x9C\xAC", false, "\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本 has no case
      {CodePage::Utf8, "kernel", false, "kernel"},  // k, which is not the Kelvin sign, folds as ASCII does
      {CodePage::Utf8, "kernel", true, "kernel"},
      {CodePage::ShiftJis, "\x95\x5C\x8E\xA6", false, "\x95\x5C\x8E\xA6"},  // 表示
      {CodePage::ShiftJis, "x\x82\x60yz", false, "yz"},  // Ａ only matches itself, yet as a group
      {CodePage::Western, "caf\xE9s", true, "caf\xE9s"},
      {CodePage::Western, "caf\xE9s", false, "caf"},  // \xE9 only matches itself, as a group
  };
  for (const auto& c : cases) {
    ScopedCodePage page(c.page);
    SearchCondition condition;
    condition.MachCase = c.matchCase;
    ASSERT_TRUE(condition.SetSearchText(c.text)) << c.text;
    EXPECT_EQ(condition.searchPattern->filter().literal, c.literal) << c.text;
  }
}

// A row for searches that skip line comments, again filled by position.
struct CommentCase {
  const char* text;
  bool regex;
  // The text that starts a comment. With an empty one the row for "abc" expects no hit at all.
  const char* marker;
  const char* line;
  bool hit;
  SpanList spans;
};

// Separate from MatchLineTable because these rows need a marker and run with NoLineCmt set.
class CommentTable : public ::testing::TestWithParam<CommentCase> {};

// The marker is set before the search text and the line is matched last; spans that start in the
// comment must be missing from the result.
TEST_P(CommentTable, MatchesInLineCommentsAreIgnored) {
  const CommentCase& c = GetParam();
  SearchCondition condition;
  condition.RegEx = c.regex;
  condition.NoLineCmt = 1;
  condition.SetLineComment(c.marker);
  condition.SetSearchText(c.text);
  SpanList spans;
  EXPECT_EQ(MatchLine(condition, c.line, spans), c.hit) << c.line;
  EXPECT_EQ(spans, c.spans);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommentTable,
    ::testing::Values(CommentCase{"abc", false, "//", "x = abc; // abc", true, {{4, 3}}},
                      CommentCase{"abc", false, "//", "// abc", false, {}},
                      CommentCase{"c;.*a", true, "//", "x = abc; // abc", true, {{6, 7}}},
                      CommentCase{"abc", false, "", "abc", false, {}},
                      CommentCase{"b", false, "//", "s = \"http://x\"; b", false, {}},
                      CommentCase{"^", true, "//", "abc", false, {}},
                      CommentCase{"abc", false, "#", "abc # abc", true, {{0, 3}}}));

TEST(Comments, PositionNeverStartsOnATrailByte) {
  ScopedCodePage page(CodePage::ShiftJis);
  SearchCondition condition;
  // A plain byte search over 83 5C 61 5C 62 would answer 1, the trail byte.
  condition.SetLineComment("\\");
  // ソ (0x83 0x5C) holds a backslash byte as its trail: the marker is the real backslash after it.
  EXPECT_EQ(CommentPosition(condition, "\x83\x5C" "a\\b"), 3u);
  condition.SetLineComment("//");
  // A line without the marker gives no position, which differs from a comment at offset 0.
  EXPECT_EQ(CommentPosition(condition, "no comment"), std::nullopt);
}

// FoldCaseByte is the one definition of "without regard to case" that the editor shares with the
// engine: two bytes fold together exactly when a caseless pattern of the one matches the other.
TEST(FoldCaseByte, IsWhatTheCaselessEngineMatches) {
  // One runner serves all 256 patterns in turn.
  PatternRunner runner;
  // The counters are int because an unsigned char would wrap at 255 and the loop would never end.
  for (int a = 0; a < 256; ++a) {
    // The hex escape lets every value, NUL and metacharacters included, stand for just that byte.
    auto pattern = CompiledPattern::Compile(Format("\\x%02X", a), PatternCase::Insensitive, nullptr);
    ASSERT_NE(pattern, nullptr);
    for (int b = 0; b < 256; ++b) {
      const char subject = static_cast<char>(b);
      // The view has an explicit length of one, so the subject NUL is a real byte and not an empty
      // text.
      const bool engine = runner.Find(*pattern, std::string_view(&subject, 1), 0) == PatternRunner::Outcome::Match;
      const bool folded = FoldCaseByte(static_cast<unsigned char>(a)) == FoldCaseByte(static_cast<unsigned char>(b));
      // Checked for all 65536 pairs in both directions, so neither side may fold more than the
      // other; the message gives the two values.
      ASSERT_EQ(engine, folded) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace qm
