#include "engine/file_scanner.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/matcher.h"
#include "engine/search_thread.h"
#include "platform/codepage.h"
#include "tests/support/scratch_file.h"

namespace qm {
namespace {

// What testing every line on its own gives.
HitLines Reference(const SearchCondition& condition, std::string_view text) {
  HitLines hits;
  int32_t index = 0;
  // The index also advances over lines without a hit, so it remains the line number in the text. A
  // final LF does not open another, empty line.
  for (size_t pos = 0; pos < text.size(); ++index) {
    size_t end = text.find('\n', pos);
    // The line keeps its LF, because patterns such as \n or \s$ can match it. A last line without
    // LF runs to the end of the text.
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(pos, end - pos);
    SpanList spans;
    if (MatchLine(condition, line, spans)) {
      std::string_view shown = line;
      // The LF goes first, then one CR in front of it: foo CR LF is shown as foo, while the
      // matcher has seen all five bytes.
      if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
      if (!shown.empty() && shown.back() == '\r') shown.remove_suffix(1);
      hits.Add(index, shown, spans);
    }
    pos = end;
  }
  return hits;
}

// Copies the spans into a SpanList so that the spans of two hits can be compared as values.
SpanList Spans(const LineHitView& hit) { return SpanList(hit.spans.begin(), hit.spans.end()); }

void ExpectSameHits(const HitLines& actual, const HitLines& expected, const std::string& what) {
  // A differing count ends this helper at once, since the loop would index past the end of the
  // shorter list. The calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].line, expected[i].line) << what;
    EXPECT_EQ(actual[i].text, expected[i].text) << what;
    EXPECT_EQ(Spans(actual[i]), Spans(expected[i])) << what << " line " << actual[i].line;
  }
}

std::string SampleText() {
  std::string text =
      "foo bar\n\nfoo\r\n  # define x\nabc\nbar baz\nab\n\r\nxyz\nbc\nfoo  \nfo o\nab c\n"
      "a\tb\ny\n\n\nob ar\n";
  // The length is given because a string built from a plain literal would end at the zero byte.
  text += std::string("nul\0foo\n", 8);
  // Bytes that are not valid UTF-8 must not cost the line its hit.
  text += "\xFF\xFE invalid foo\n";
  // A line much longer than the others, for patterns that repeat over a long run, such as (a|b)+c,
  // which finds no c here.
  text += std::string(5000, 'a') + "b\n";
  text += "dev_12x = 0x1f\nx_1 =\n  abc_9x\nfoo foo\n";
  // The text ends without LF, so the last line must be found by the end of the text.
  text += "last foo without lf";
  return text;
}

// The parameter is a pattern and whether it is a regular expression.
class ScanEqualsLineByLine : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(ScanEqualsLineByLine, SameHitsAsTestingEveryLine) {
  const auto [pattern, regex] = GetParam();
  const std::string text = SampleText();
  // Each pattern runs under all four combinations of match case and comment skipping; the comment
  // mark is set in each of them, and only NoLineCmt changes.
  for (const bool matchCase : {false, true}) {
    for (const bool noComment : {false, true}) {
      SearchCondition condition;
      condition.RegEx = regex;
      condition.MachCase = matchCase;
      condition.NoLineCmt = noComment;
      condition.SetLineComment("#");
      ASSERT_TRUE(condition.SetSearchText(pattern)) << pattern;
      FileScanner scanner(condition, SearchHooks{});
      HitLines hits;
      const int32_t next = scanner.ScanLines(text, 0, hits);
      // ScanLines returns the number of the next line, so a caller can go on counting in the next
      // block.
      EXPECT_EQ(next, std::count(text.begin(), text.end(), '\n') + 1);  // the last line has no LF
      ExpectSameHits(hits, Reference(condition, text), pattern);
    }
  }
}

// Many of these could go wrong when several lines are searched at once: [^x]*y can run across a
// line break, (?<!a)b looks at the byte before, ^ and $ depend on where the line ends, and x*
// matches the empty string in each line.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ScanEqualsLineByLine,
    ::testing::Values(std::pair{"foo", false}, std::pair{"f*o", false}, std::pair{"a?c", false},
                      std::pair{"*", false}, std::pair{"^foo", true}, std::pair{"foo$", true},
                      std::pair{"\\bbar\\b", true}, std::pair{"x*", true}, std::pair{"^$", true},
                      std::pair{"\\s$", true}, std::pair{"(?<!a)b", true}, std::pair{"b(?!\\s*c)", true},
                      std::pair{"\\n", true}, std::pair{"[^x]*y", true}, std::pair{"a\\Kb", true},
                      std::pair{"^\\s*#", true}, std::pair{"o\\s+b", true}, std::pair{"\\Bo", true},
                      std::pair{"\\r", true}, std::pair{"(a|b)+c", true}, std::pair{"\\x00", true},
                      std::pair{"foo$", true}, std::pair{"(?<!x)foo", true}, std::pair{"a+bc", true},
                      std::pair{"x?ab c", true}, std::pair{"bar baz", false}, std::pair{"\\x00foo", true},
                      std::pair{"\\w+_[0-9]+x", true}, std::pair{"[a-c]{3}", true}, std::pair{"(\\w+\\s*)+=", true},
                      std::pair{"(?i)FOO|y", true}, std::pair{"(o) \\1", true}, std::pair{"[ab]{2,}\\s", true},
                      std::pair{"(?-i)Foo|X", true}, std::pair{"\\d\\s*=", true}));

// The candidate search over a block is the plain pattern; the character and word rules decide
// on each candidate line.
TEST(ScanLines, CandidateLinesAreJudgedByCharactersAndWords) {
  struct Case {
    const char* text;
    bool wholeWord;
    CodePage page;
    const char* block;
    std::vector<int32_t> lines;
  };
  const Case cases[] = {
      // 表示 and 能力 hold the byte 0x5C as a trail byte.
      {"\\", false, CodePage::ShiftJis, "\x95\x5C\x8E\xA6\n\\\n\x94\x5C\x97\xCD x\\y\n", {1, 2}},
      {"\x83\x5C\x83\x74\x83\x67", false, CodePage::ShiftJis, "\x81\x83\x5C\x83\x74\x83\x67\n\x83\x5C\x83\x74\x83\x67\n", {1}},
      {"dev_err", true, CodePage::Utf8, "dev_errors\nx dev_err(\n_dev_err\n", {1}},
      {"-EINVAL", true, CodePage::Utf8, "a-EINVAL\nreturn -EINVAL;\n", {1}},
  };
  for (const Case& c : cases) {
    // The page must be set before the text is compiled and last through the scan, as both depend
    // on where characters begin.
    ScopedCodePage page(c.page);
    SearchCondition condition;
    condition.MachCase = 1;
    condition.WholeWord = c.wholeWord;
    ASSERT_TRUE(condition.SetSearchText(c.text));
    FileScanner scanner(condition, SearchHooks{});
    HitLines hits;
    scanner.ScanLines(c.block, 0, hits);
    std::vector<int32_t> lines;
    for (const LineHitView hit : hits) lines.push_back(hit.line);
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

// Without match case under UTF-8 a line can match in another case than the search text has: the
// literal search and the block prefilter must still pass it to the line matcher.
TEST(ScanLines, CaseFormsPassTheFilters) {
  const std::string text =
      "un caf\xC3\xA9\nUN CAF\xC3\x89\ncafe\n\xC3\x89T\xC3\x89 \xC3\xA9t\xC3\xA9\n"
      "\xD0\x9C\xD0\x98\xD0\xA0 \xD0\xBC\xD0\xB8\xD1\x80\n\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3\n"
      "\xE2\xB1\xA2\xE2\xB1\xA2x\nnothing\n";
  const struct {
    const char* pattern;
    bool regex;
    std::vector<int32_t> lines;
  } cases[] = {
      {"caf\xC3\xA9", false, {0, 1}},                   // a literal, "caf", and the case forms of é
      {"\xC3\xA9t\xC3\xA9", false, {3}},                // no literal: the prefilter
      {"\xD0\xBC\xD0\xB8\xD1\x80", false, {4}},         // мир
      {"\xEF\xBD\x81\xEF\xBD\x82", false, {5}},         // full-width ａｂ
      {"(\xC9\xAB)+x", true, {6}},                      // ɫ, one byte shorter than Ɫ
      {"\\bcaf\xC3\xA9$", true, {0, 1}},
  };
  for (const auto& c : cases) {
    SearchCondition condition;
    condition.RegEx = c.regex;
    ASSERT_TRUE(condition.SetSearchText(c.pattern)) << c.pattern;
    FileScanner scanner(condition, SearchHooks{});
    HitLines hits;
    scanner.ScanLines(text, 0, hits);
    std::vector<int32_t> lines;
    for (const LineHitView hit : hits) lines.push_back(hit.line);
    EXPECT_EQ(lines, c.lines) << c.pattern;
    // The hand-written line numbers fix which lines are right; this also compares the texts and
    // spans with the line matcher.
    ExpectSameHits(hits, Reference(condition, text), c.pattern);
  }
}

// Random caseless patterns of letters that fold across byte lengths, groups, classes, quoting,
// inline options and comments over random UTF-8 lines: whatever compiles, the filters drop no
// line that the line matcher takes, and no match starts or ends inside a character.
// Hyperscan reads the pattern in byte mode: in a block of ASCII it finds exactly the lines PCRE2
// does, and in a block with other bytes every line that holds one is a candidate too, so neither
// its older Unicode tables (、 shares the script of katakana) nor a character of several bytes
// under a quantifier lose a line.
TEST(ScanLines, ThePrefilterLosesNoLineBeyondAscii) {
  const std::vector<std::string> mixedLines = {"x", "\xE3\x80\x81.\xE3\x80\x81", "\xC3\xA9" "ax",
                                               "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "ab_12x"};
  const std::string ascii = "x\nab_12x\nzzzzz\n-\n";
  for (const CodePage page : {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western}) {
    ScopedCodePage scoped(page);
    std::string mixed = "\xFF\x01\n";  // no character in any of them
    for (const std::string& line : mixedLines)
      if (const std::string bytes = FromUtf8(line, page); ToUtf8(bytes, page) == line) mixed += bytes + "\n";
    for (const char* pattern : {"\\W\\p{Katakana}", "^.{2}x", "^\\w{3}", "\\w+_[0-9]+x", "^\xC3\xA9?x", "[^a-z]{3}"}) {
      SearchCondition condition;
      condition.RegEx = 1;
      condition.MachCase = 1;
      const std::string text = FromUtf8(pattern, page);
      if (ToUtf8(text, page) != pattern) continue;
      ASSERT_TRUE(condition.SetSearchText(text)) << pattern;
      for (const std::string& block : {mixed, ascii}) {
        FileScanner scanner(condition, SearchHooks{});
        HitLines hits;
        scanner.ScanLines(block, 0, hits);
        ExpectSameHits(hits, Reference(condition, block), pattern);
      }
    }
  }
}

// Random caseless patterns of letters that fold across byte lengths, groups, classes, quoting,
// inline options and comments over random UTF-8 lines: whatever compiles, the filters drop no
// line that the line matcher takes, and no match starts or ends inside a character.
TEST(ScanLines, RandomCaselessPatternsLoseNoLine) {
  const std::vector<std::string> pieces = {
      "a", "A", "s", "k", "\xC3\xA9", "\xC3\x89", "\xC3\x9F", "\xE1\xBA\x9E", "\xC9\xAB", "\xE2\xB1\xA2",
      "\xC5\xBF", "\xCF\x82", "\xE6\x97\xA5", "(", ")", "(?:", "(?-i)", "(?i:", "(?#", "[", "]", "|", "*", "+",
      "?", ".", "\\", "\\Q", "\\E", "\\b", "{2}", "^", "$", "(?x)", "#", " "};
  const std::vector<std::string> characters = {"a", "A", "S", "k", "\xC3\xA9", "\xC3\x89", "\xC3\x9F",
                                               "\xE1\xBA\x9E", "\xC9\xAB", "\xE2\xB1\xA2", "\xC5\xBF",
                                               "\xCF\x83", "\xE6\x97\xA5", " ", "\\", ")"};
  // A fixed seed gives the same patterns and texts in each run, so a failure can be repeated.
  std::mt19937 random(12);
  int compiled = 0, hit = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string pattern;
    // One to six pieces are joined without regard to syntax, so many patterns are broken.
    for (size_t n = 1 + random() % 6; n > 0; --n) pattern += pieces[random() % pieces.size()];
    SearchCondition condition;
    // About three in four patterns are regular expressions and one in three is matched as a whole
    // word.
    condition.RegEx = random() % 4 != 0;
    condition.WholeWord = random() % 3 == 0;
    // A pattern that does not compile is skipped; the counts at the end make sure that enough were
    // left.
    if (!condition.SetSearchText(pattern)) continue;
    ++compiled;
    std::string text;
    for (int line = 0; line < 12; ++line) {
      // Zero to seven characters, so empty lines occur too.
      for (size_t n = random() % 8; n > 0; --n) text += characters[random() % characters.size()];
      text += '\n';
    }
    FileScanner scanner(condition, SearchHooks{});
    HitLines hits;
    scanner.ScanLines(text, 0, hits);
    const HitLines expected = Reference(condition, text);
    ExpectSameHits(hits, expected, pattern);
    hit += expected.empty() ? 0 : 1;
    // The reference hits are enough here, as they were just compared with the scanner's own.
    for (const LineHitView line : expected) {
      for (const MatchSpan& span : line.spans) {
        const auto begin = static_cast<size_t>(span.offset), end = begin + static_cast<size_t>(span.length);
        EXPECT_TRUE(IsCharBoundary(line.text, begin) && IsCharBoundary(line.text, end)) << pattern;
      }
    }
  }
  // Without these bounds the test would also pass if nearly nothing compiled or matched.
  EXPECT_GT(compiled, 500);
  EXPECT_GT(hit, 100);
}

// A file read in blocks, with lines across block boundaries and one of several megabytes.
TEST(ScanFile, BlocksGiveTheSameHitsAsLines) {
  std::mt19937 random(3);
  std::string text;
  while (text.size() < 900 * 1024) {
    const size_t length = random() % 300;
    // One of the eight characters a, b, c, f, o, space, tab and #, chosen so that the patterns
    // below often match or nearly match.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>("abcfo \t#"[random() % 8]);
    text += random() % 5 == 0 ? "foo\r\n" : "\n";
  }
  // A single line of three megabytes with its only foo at the very end: the line must be kept
  // together, and (?<=z)foo needs the byte before the match.
  text += std::string(3 * 1024 * 1024, 'z') + "foo\n";
  text += "tail foo";
  // An array and not a pointer to a literal, because mkstemp writes the final name into it.
  char name[] = "/tmp/qm-scan-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  for (const char* pattern : {"foo", "o\\s*$", "(?<=z)foo", "[a-c]{3}f", "\\s#"}) {
    SearchCondition condition;
    condition.RegEx = 1;
    condition.SetSearchText(pattern);
    FileScanner scanner(condition, SearchHooks{});
    HitLines hits;
    // Both the write and each earlier scan leave the file position at the end, and ScanFile reads
    // from where the descriptor stands.
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(scanner.ScanFile(fd, hits, nullptr), FileScanner::ReadResult::Done);
    ExpectSameHits(hits, Reference(condition, text), pattern);
  }
  close(fd);
  unlink(name);
}

TEST(ScanFile, CrLfAndEndOfLine) {
  // A match never holds the line end, LF or CR LF: abc$ finds both lines, [^a-z] neither.
  SearchCondition condition;
  condition.RegEx = 1;
  condition.SetSearchText("abc$");
  FileScanner scanner(condition, SearchHooks{});
  HitLines hits;
  scanner.ScanLines("abc\r\nabc\n", 0, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].line, 0);
  EXPECT_EQ(hits[1].text, "abc");
  // A document line has no line break at all.
  hits.clear();
  EXPECT_TRUE(scanner.TestLine("abc", 4, hits));
  EXPECT_FALSE(scanner.TestLine("", 5, hits));
  condition.SetSearchText("[^a-z]");
  FileScanner classes(condition, SearchHooks{});
  HitLines none;
  classes.ScanLines("abc\r\nz\n", 0, none);
  EXPECT_EQ(none.size(), 0u);
}

// Returning 0 drops the line and 1 keeps it; add appends a span of offset 0 and length 1 behind
// those already there.
int32_t OnlyLinesWithQ(const char* line, QmSpanList* spans) {
  if (std::string_view(line).find('q') == std::string_view::npos) return 0;
  spans->add(spans, 0, 1);
  return 1;
}

// A hook may also empty the list it is given, while the line itself stays a hit.
int32_t DropSpans(const char*, QmSpanList* spans) {
  spans->count = 0;
  return 1;
}

TEST(TestLine, LineHookDecidesAndAddsSpans) {
  SearchCondition condition;
  condition.SetSearchText("a");
  SearchHooks hooks;
  hooks.lineHook = &OnlyLinesWithQ;
  FileScanner scanner(condition, hooks);
  HitLines hits;
  // The matcher passes a and aq, and the hook drops a. The line q never gets to the hook because
  // it holds no a.
  scanner.ScanLines("a\naq\nq\n", 0, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].line, 1);
  // The first span comes from the matcher, the second from the hook.
  EXPECT_EQ(Spans(hits[0]), (SpanList{{0, 1}, {0, 1}}));

  hooks.matcherOff = 1;  // every non-empty line goes to the hook
  FileScanner untested(condition, hooks);
  hits.clear();
  untested.ScanLines("a\naq\nq\n", 0, hits);
  ASSERT_EQ(hits.size(), 2u);
  // The second hit is the line q; with the matcher off it has the hook's span alone.
  EXPECT_EQ(Spans(hits[1]), (SpanList{{0, 1}}));

  // Starting from fresh hooks also turns the matcher back on for the next scanner.
  hooks = SearchHooks{};
  hooks.lineHook = &DropSpans;
  FileScanner dropping(condition, hooks);
  hits.clear();
  dropping.ScanLines("a\n", 0, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_TRUE(hits[0].spans.empty());
}

TEST(TestLine, MatcherOffWithoutHookTakesEveryNonEmptyLine) {
  SearchCondition condition;
  condition.SetSearchText("never");
  SearchHooks hooks;
  hooks.matcherOff = 1;
  FileScanner scanner(condition, hooks);
  HitLines hits;
  // The return value 3 counts the last line too, although it has no LF. The search text occurs
  // nowhere, so the hits owe nothing to the matcher and carry no spans.
  EXPECT_EQ(scanner.ScanLines("x\n\ny", 0, hits), 3);
  ASSERT_EQ(hits.size(), 3u);  // a file's empty line still holds its LF
  EXPECT_TRUE(hits[0].spans.empty());
}

TEST(ScanFile, StopEndsTheReadingWithTheHitsSoFar) {
  SearchCondition condition;
  condition.SetSearchText("hit");
  SearchControl control;
  // The stop is requested before the scan starts, so ScanFile must notice it before it takes any
  // hit.
  control.RequestStop();
  FileScanner scanner(condition, SearchHooks{});
  char name[] = "/tmp/qm-stop-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_EQ(write(fd, "hit\n", 4), 4);
  // Without this the read would start at the end of the file, and the empty hit list would prove
  // nothing.
  lseek(fd, 0, SEEK_SET);
  HitLines hits;
  EXPECT_EQ(scanner.ScanFile(fd, hits, &control), FileScanner::ReadResult::Stopped);
  EXPECT_TRUE(hits.empty());
  close(fd);
  unlink(name);
}

// A file of the given text, removed with the object.
using TempFile = test::ScratchFile;

std::vector<int32_t> LinesOf(const HitLines& hits) {
  std::vector<int32_t> lines;
  for (const LineHitView hit : hits) lines.push_back(hit.line);
  return lines;
}

// Lines over the limit are passed over and counted; the lines around them keep their numbers,
// also when the long line runs to the end of the file. (A line is over the limit once more than
// the limit of it is held with its end not yet read.)
TEST(ScanFile, LinesOverTheLimitArePassedOverAndCounted) {
  SearchCondition condition;
  condition.SetSearchText("hit");
  const std::string huge(600 * 1024, 'x');  // more than two blocks are read
  struct Case {
    std::string text;
    std::vector<int32_t> hitLines;
    int32_t longLines;
  } cases[] = {
      {"hit\n" + huge + "hit\nhit\n", {0, 2}, 1},
      {"hit\n" + huge + "hit", {0}, 1},
      {huge + "\n" + huge + "\nhit " + std::string(900, 'y') + "\n", {2}, 2},
      {std::string(900, 'y') + "hit\n", {0}, 0},
  };
  for (const Case& c : cases) {
    TempFile file(c.text);
    FileScanner scanner(condition, SearchHooks{});
    scanner.SetLineLimit(1000);
    HitLines hits;
    EXPECT_EQ(scanner.ScanFile(file.fd(), hits, nullptr), FileScanner::ReadResult::Done);
    EXPECT_EQ(LinesOf(hits), c.hitLines);
    const ScanShortfall shortfall = scanner.TakeShortfall();
    EXPECT_EQ(shortfall.longLines, c.longLines);
    EXPECT_EQ(scanner.TakeShortfall().longLines, 0);  // taken
  }
}

// The lines of context of a file read in blocks: those of the hits' neighbourhoods, counted as
// the scan counts its lines (a line over the limit counts as one and is not kept).
std::vector<std::pair<int32_t, std::string>> ExpectedContext(std::string_view text, const HitLines& hits, int32_t before,
                                                              int32_t after, size_t limit = SIZE_MAX) {
  std::vector<std::pair<int32_t, std::string>> lines;
  int32_t index = 0;
  for (size_t pos = 0; pos < text.size(); ++index) {
    size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string line(text.substr(pos, end - pos));
    pos = end;
    bool hit = false, near = false;
    for (const LineHitView h : hits) {
      hit = hit || h.line == index;
      near = near || (index >= h.line - before && index <= h.line + after);
    }
    if (hit || !near || line.size() > limit) continue;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.emplace_back(index, line);
  }
  return lines;
}

std::vector<std::pair<int32_t, std::string>> ContextOf(const HitLines& hits) {
  std::vector<std::pair<int32_t, std::string>> lines;
  if (const HitLines* context = hits.context())
    for (const LineHitView line : *context) lines.emplace_back(line.line, std::string(line.text));
  return lines;
}

TEST(ScanContext, TheLinesAroundEachHitAcrossBlocks) {
  std::mt19937 random(5);
  std::string text;
  while (text.size() < 700 * 1024) {
    const size_t length = random() % 200;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>("abcdo \t#"[random() % 8]);
    text += random() % 400 == 0 ? " foo\r\n" : random() % 9 == 0 ? "\r\n" : "\n";
  }
  text += "foo at the end";
  SearchCondition condition;
  condition.SetSearchText("foo");
  TempFile file(text);
  for (const auto& [before, after] : {std::pair{2, 3}, std::pair{0, 1}, std::pair{40, 0}}) {
    FileScanner scanner(condition, SearchHooks{});
    HitLines hits;
    lseek(file.fd(), 0, SEEK_SET);
    ASSERT_EQ(scanner.ScanFile(file.fd(), hits, nullptr), FileScanner::ReadResult::Done);
    ASSERT_GT(hits.size(), 10u);
    ASSERT_EQ(lseek(file.fd(), 0, SEEK_SET), 0);
    scanner.ScanContext(file.fd(), hits, before, after);
    EXPECT_EQ(ContextOf(hits), ExpectedContext(text, hits, before, after)) << before << " " << after;
    // A copy, as the store keeps it, holds the context too; it is no hit.
    const HitLines copy = hits.Compact();
    EXPECT_EQ(ContextOf(copy), ContextOf(hits));
    EXPECT_EQ(copy.size(), hits.size());
  }
}

TEST(ScanContext, ConvertedFilesAndLongLines) {
  SearchCondition condition;
  condition.SetSearchText("hit");
  condition.Encoding = EncodingRule::Auto;
  // UTF-16 with its mark: the context is of the converted text, as the hits are.
  const std::u16string wide = u"\uFEFFone\r\ntwo hit\r\n\u00E9t\u00E9\n";
  TempFile utf16(std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
  FileScanner scanner(condition, SearchHooks{});
  HitLines hits;
  ASSERT_EQ(scanner.ScanFile(utf16.fd(), hits, nullptr), FileScanner::ReadResult::Done);
  lseek(utf16.fd(), 0, SEEK_SET);
  scanner.ScanContext(utf16.fd(), hits, 5, 5);
  EXPECT_EQ(ContextOf(hits), (std::vector<std::pair<int32_t, std::string>>{{0, "one"}, {2, "\xC3\xA9t\xC3\xA9"}}));

  // A line over the limit keeps the numbers of the lines after it and is no context itself.
  const std::string text = "a\n" + std::string(600 * 1024, 'x') + "\nb hit\nc\n" + std::string(600 * 1024, 'y');
  TempFile file(text);
  scanner.SetLineLimit(1000);
  hits.clear();
  ASSERT_EQ(scanner.ScanFile(file.fd(), hits, nullptr), FileScanner::ReadResult::Done);
  lseek(file.fd(), 0, SEEK_SET);
  scanner.ScanContext(file.fd(), hits, 2, 2);
  EXPECT_EQ(ContextOf(hits), ExpectedContext(text, hits, 2, 2, 1000));
  EXPECT_EQ(ContextOf(hits).size(), 2u);
}

// A file is read up to the size it had when its reading began: one that grows while it is read
// (a log being written, a file appended to by the search's own output) ends there.
TEST(ScanFile, AFileThatGrowsWhileItIsReadEndsAtItsSizeWhenOpened) {
  SearchCondition condition;
  condition.SetSearchText("hit");
  TempFile file("hit\n" + std::string(600 * 1024, 'x') + "\nhit\n");
  struct Appender final : ScanGate {
    int fd;
    bool BeforeBlock(const HitLines&) override {
      const std::string more = "hit more\n";
      return pwrite(fd, more.data(), more.size(), lseek(fd, 0, SEEK_END)) == static_cast<ssize_t>(more.size());
    }
  } appender;
  appender.fd = open(("/proc/self/fd/" + std::to_string(file.fd())).c_str(), O_WRONLY);
  FileScanner scanner(condition, SearchHooks{});
  HitLines hits;
  EXPECT_EQ(scanner.ScanFile(file.fd(), hits, nullptr, &appender), FileScanner::ReadResult::Done);
  close(appender.fd);
  EXPECT_EQ(LinesOf(hits), (std::vector<int32_t>{0, 2}));
  EXPECT_FALSE(scanner.TakeShortfall().any());
}

// A file that states no size (procfs) is read to its end when it has one, and up to the line
// limit when it goes on and on (/proc/self/pagemap would give 256 GB); that cut is counted.
TEST(ScanFile, AFileOfNoStatedSizeIsReadUpToTheLineLimit) {
  SearchCondition condition;
  condition.SetSearchText("Name:");
  condition.SkipBinary = 0;  // pagemap's zeros would make it a binary file
  for (const char* path : {"/proc/self/status", "/proc/self/pagemap"}) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) GTEST_SKIP() << path << " cannot be read here";
    FileScanner scanner(condition, SearchHooks{});
    scanner.SetLineLimit(1 << 20);
    HitLines hits;
    EXPECT_EQ(scanner.ScanFile(fd, hits, nullptr), FileScanner::ReadResult::Done);
    close(fd);
    const bool endless = std::string(path) == "/proc/self/pagemap";
    EXPECT_EQ(hits.size(), endless ? 0u : 1u) << path;
    EXPECT_EQ(scanner.TakeShortfall().cutAtLimit, endless) << path;
  }
}

// Nested repeats over a line of a few hundred KB: the engine gives up at its limits instead of
// backtracking for minutes; the line is counted, the other lines are still searched. (The line
// holds the pattern's literal, so that it is a candidate the pattern must decide.)
TEST(ScanFile, ALineThatReachesTheMatchLimitIsCounted) {
  SearchCondition condition;
  condition.RegEx = 1;
  condition.SetSearchText(".*.*/.*yyy");
  std::string text = "a/yyy\nyyy";
  for (int i = 0; i < 150000; ++i) text += "a/";
  text += "\nb/yyy\n";
  TempFile file(text);
  FileScanner scanner(condition, SearchHooks{});
  HitLines hits;
  EXPECT_EQ(scanner.ScanFile(file.fd(), hits, nullptr), FileScanner::ReadResult::Done);
  EXPECT_EQ(LinesOf(hits), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(scanner.TakeShortfall().gaveUpLines, 1);
}

// A long line is searched window by window for match starts: a match that starts at a window's
// last byte, one whose look-behind lies in the window before, and one that reaches over several
// windows come out as over the whole line.
TEST(LineMatcher, ALongLineGivesTheMatchesOfTheWholeLine) {
  std::string line(200000, '.');
  line[kMatchWindow - 1] = 'a';
  line[kMatchWindow] = 'b';
  line[2 * kMatchWindow - 1] = 'q';
  line[2 * kMatchWindow] = 'r';
  line[140000] = 'c';
  line[190000] = 'd';
  SearchCondition condition;
  condition.RegEx = 1;
  condition.SetSearchText("c[^d]*d|ab|(?<=q)r");
  LineMatcher matcher(condition);
  SpanList spans;
  EXPECT_TRUE(matcher.MatchLine(line, spans));
  const int32_t window = static_cast<int32_t>(kMatchWindow);
  EXPECT_EQ(spans, (SpanList{{window - 1, 2}, {2 * window, 1}, {140000, 50001}}));
  EXPECT_EQ(matcher.lastOutcome(), LineMatcher::Outcome::Complete);
}

struct CountingInterrupt final : MatchInterrupt {
  int calls = 0;
  int allowed = 0;
  bool Continue() override { return ++calls <= allowed; }
};

// Between the matches of one line the interrupt is asked; a no leaves the line at once.
TEST(LineMatcher, AnInterruptLeavesTheLine) {
  SearchCondition condition;
  condition.SetSearchText("a");
  LineMatcher matcher(condition);
  CountingInterrupt interrupt;
  interrupt.allowed = 2;
  matcher.SetInterrupt(&interrupt);
  SpanList spans;
  matcher.MatchLine(std::string(100, 'a'), spans);
  EXPECT_EQ(matcher.lastOutcome(), LineMatcher::Outcome::Interrupted);
  EXPECT_EQ(spans.size(), 3u);  // the first match needs no asking
  interrupt.allowed = 1000;
  interrupt.calls = 0;
  EXPECT_TRUE(matcher.MatchLine(std::string(100, 'a'), spans));
  EXPECT_EQ(matcher.lastOutcome(), LineMatcher::Outcome::Complete);
  EXPECT_EQ(spans.size(), 100u);
  // Over a long line without a match it is asked between the windows.
  interrupt.allowed = 3;
  interrupt.calls = 0;
  EXPECT_FALSE(matcher.MatchLine(std::string(10 * kMatchWindow, 'b'), spans));
  EXPECT_EQ(matcher.lastOutcome(), LineMatcher::Outcome::Interrupted);
  EXPECT_EQ(interrupt.calls, 4);
}

}  // namespace
}  // namespace qm
