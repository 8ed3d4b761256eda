// A pattern means characters in every code page: the engine's hit lines and spans are those of
// PCRE2 in UTF mode over each line's text without its end, for UTF-8 lines and for the same
// lines in Shift-JIS and 1252 (spans there in the bytes of the code page).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/file_scanner.h"
#include "engine/matcher.h"
#include "platform/codepage.h"
#include "tests/engine/pcre2_oracle.h"

namespace qm {
namespace {

// The oracle's spans in the bytes of the same text in codePage.
SpanList InCodePage(const SpanList& spans, std::string_view utf8, CodePage codePage) {
  if (codePage == CodePage::Utf8) return spans;
  SpanList out;
  for (const MatchSpan& span : spans) {
    const auto begin = FromUtf8(utf8.substr(0, static_cast<size_t>(span.offset)), codePage).size();
    const auto end = FromUtf8(utf8.substr(0, static_cast<size_t>(span.offset + span.length)), codePage).size();
    out.push_back({static_cast<int32_t>(begin), static_cast<int32_t>(end - begin)});
  }
  return out;
}

bool Representable(std::string_view utf8, CodePage codePage) {
  return codePage == CodePage::Utf8 || ToUtf8(FromUtf8(utf8, codePage), codePage) == utf8;
}

struct Trial {
  std::string pattern;  // UTF-8
  std::string line;     // UTF-8, with its end
  bool regex = true;
  bool matchCase = true;
  bool wholeWord = false;
};

// Runs the engine on the trial in codePage and compares it with the oracle; false when the trial
// does not fit the code page.
bool CompareIn(const Trial& t, CodePage codePage, const oracle::Result* expected, int& compared,
               bool withBlock = true) {
  if (!Representable(t.pattern, codePage) || !Representable(t.line, codePage)) return false;
  ScopedCodePage page(codePage);
  SearchCondition condition;
  condition.RegEx = t.regex;
  condition.MachCase = t.matchCase;
  condition.WholeWord = t.wholeWord;
  const std::string pattern = FromUtf8(t.pattern, codePage);
  const bool compiled = static_cast<bool>(condition.SetSearchText(pattern));
  EXPECT_EQ(compiled, expected != nullptr) << t.pattern << " in " << static_cast<int>(codePage);
  if (!compiled || expected == nullptr) return true;
  const std::string line = FromUtf8(t.line, codePage);
  SpanList spans;
  const bool hit = MatchLine(condition, line, spans);
  // An empty line is never a hit: it has no bytes.
  EXPECT_EQ(hit, expected->hit && !line.empty())
      << "/" << t.pattern << "/ over \"" << t.line << "\" case " << t.matchCase << " word " << t.wholeWord
      << " page " << static_cast<int>(codePage);
  const std::string text(WithoutLineEnd(t.line));
  EXPECT_EQ(spans, InCodePage(expected->spans, text, codePage))
      << "/" << t.pattern << "/ over \"" << t.line << "\" page " << static_cast<int>(codePage);
  ++compared;
  if (!withBlock) return true;
  // The scanner finds the same over a block of lines, its filters included.
  FileScanner scanner(condition, SearchHooks{});
  HitLines hits;
  const std::string block = "x\n" + std::string(WithoutLineEnd(line)) + "\nx\n";
  scanner.ScanLines(block, 0, hits);
  bool blockHit = false;
  for (const LineHitView h : hits) blockHit = blockHit || h.line == 1;
  EXPECT_EQ(blockHit, expected->hit) << "/" << t.pattern << "/ block over \"" << t.line << "\"";
  return true;
}

void CompareEverywhere(const Trial& t, int& compared, bool withBlock) {
  const std::string text(WithoutLineEnd(t.line));
  const std::string pattern = t.regex ? t.pattern : WildcardToRegex(t.pattern);
  const std::optional<oracle::Result> expected = oracle::Match(pattern, text, !t.matchCase, t.wholeWord);
  for (const CodePage page : {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western})
    CompareIn(t, page, expected ? &*expected : nullptr, compared, withBlock);
}

TEST(CharacterMatch, RandomPatternsAgreeWithPcre2InUtfMode) {
  // Characters of every page, of two pages, of one; the cased ones that the case rule keeps apart
  // where PCRE2 folds them (ſ and s, the Kelvin sign and k; in 932 and 1252 every cased character
  // that is not ASCII) only where case matters.
  const std::vector<std::string> uncased = {"a", "b", "c", "k", "s", "z", "A", "B", "K", "S", "0", "9", "_", "-",
                                            " ", ".", "\t", "\\", "\xE3\x81\x82" /* あ */, "\xE3\x82\xA2" /* ア */,
                                            "\xE8\xA1\xA8" /* 表 */, "\xE6\x97\xA5" /* 日 */, "\xE3\x80\x81" /* 、 */,
                                            "\xEF\xBC\x90" /* ０ */, "\xEF\xBC\x95" /* ５ */, "\xE2\x82\xAC" /* € */};
  const std::vector<std::string> cased = {"\xC3\xA9" /* é */, "\xC3\x89" /* É */, "\xEF\xBD\x81" /* ａ */,
                                          "\xEF\xBC\xA1" /* Ａ */, "\xCE\xB1" /* α */, "\xCE\x91" /* Α */,
                                          "\xC3\x9F" /* ß */, "\xE1\xBA\x9E" /* ẞ */, "\xC5\xBF" /* ſ */,
                                          "\xE2\x84\xAA" /* Kelvin */};
  // Bytes that are no character, in lines only: PCRE2 refuses a pattern with them.
  const std::vector<std::string> invalid = {"\xFF", "\xC3", "\x81"};
  const std::vector<std::string> syntax = {".", "\\w", "\\W", "\\s", "\\S", "\\d", "\\D", "\\b", "\\B", "[^a-z]",
                                           "[\xE3\x81\x81-\xE3\x82\x93]" /* [ぁ-ん] */, "[\xEF\xBC\x90-\xEF\xBC\x99]",
                                           "[[:alpha:]]", "[[:^alnum:]]", "\\p{L}", "\\p{Han}", "\\p{Katakana}", "^",
                                           "$", "\\z", "?", "*", "+", "{2}", "*?", "?+", "(", ")", "(?:", "|", "\\x{3042}",
                                           "\\xC3", "[\xC3\xA9k]", "[^\xE8\xA1\xA8]", "(?i)", "(?-i)"};
  std::mt19937 random(21);
  int compared = 0;
  for (int round = 0; round < 4000; ++round) {
    Trial t;
    t.regex = random() % 4 != 0;
    t.matchCase = random() % 2 == 0;
    t.wholeWord = random() % 4 == 0;
    const auto character = [&] {
      const bool anyCase = t.matchCase && random() % 3 == 0;
      const auto& set = anyCase ? cased : uncased;
      return set[random() % set.size()];
    };
    for (size_t n = 1 + random() % 5; n > 0; --n) {
      if (t.regex && random() % 2 == 0) t.pattern += syntax[random() % syntax.size()];
      else if (!t.regex && random() % 4 == 0) t.pattern += random() % 2 ? "*" : "?";
      else t.pattern += character();
    }
    // Inline options change case within the pattern: the rule's cased characters stay out then.
    if (!t.matchCase || t.pattern.find("(?i") != std::string::npos) {
      bool clean = true;
      for (const std::string& c : cased) clean = clean && t.pattern.find(c) == std::string::npos;
      if (!clean) continue;
    }
    const bool caseIgnored = !t.matchCase || t.pattern.find("(?i") != std::string::npos;
    for (size_t n = random() % 9; n > 0; --n) {
      const bool anyCase = !caseIgnored && random() % 3 == 0;
      const auto& set = random() % 12 == 0 ? invalid : anyCase ? cased : uncased;
      t.line += set[random() % set.size()];
    }
    t.line += std::vector<std::string>{"", "\n", "\r\n"}[random() % 3];
    // The scanner's automata take long to build: a block for one trial in four.
    CompareEverywhere(t, compared, round % 4 == 0);
  }
  EXPECT_GT(compared, 4000);
}

// The examples of wrong matches that made the rule: each with what the user expects, and PCRE2 in
// UTF mode agreeing.
TEST(CharacterMatch, TheExamplesOfTheRule) {
  const struct {
    const char* pattern;
    bool regex, matchCase, wholeWord;
    const char* line;
    bool hit;
  } cases[] = {
      // A match never holds the line end: $ matches before CR LF.
      {"[^a-z]", true, true, false, "z\n", false},
      {"\\s", true, true, false, "z\r\n", false},
      {"\\W", true, true, false, "z\r\n", false},
      {"\\D", true, true, false, "9\n", false},
      {"\\s$", true, true, false, "z\r\n", false},
      {"c\\z", true, true, false, "abc\n", true},
      {"abc$", true, true, false, "abc\r\n", true},
      {"^z\\s*+$", true, true, false, "z  \r\n", true},
      // An optional item at the end gives way to the checks after it.
      {"ab-?", true, true, true, "ab-x\n", true},
      {"a1\\S?", true, true, false, "a1\xC3\xA9\n", true},
      // Classes, ranges, ., \S, \w, POSIX classes and properties stand for characters.
      {"[\xC3\xA9]", true, true, false, "caf\xC3\xA9", true},
      {"[\xE3\x81\x81-\xE3\x82\x93]+", true, true, false, "\xC3\xA9", false},
      {"[\xE3\x81\x81-\xE3\x82\x93]+", true, true, false, "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A", false},
      {"[\xEF\xBC\x90-\xEF\xBC\x99]", true, true, false, "\xEF\xBC\x95", true},
      {"^[^\xC3\xA9]$", true, true, false, "\xE3\x81\x82", true},
      {"^.$", true, true, false, "\xC3\xA9", true},
      {"^\\w+$", true, true, false, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", true},
      {"^[[:alpha:]]+$", true, true, false, "\xC3\xA9t\xC3\xA9", true},
      {"^\\p{L}\\S$", true, true, false, "\xE3\x81\x82\xE3\x82\xA2", true},
      {"[\xE8\xA1\xA8\xE7\xA4\xBA]", true, true, false, "a\\b", false},
      {"[\xE8\xA1\xA8\xE7\xA4\xBA]", true, true, false, "\xE8\xA1\xA8", true},
      {"[\xE3\x81\x81-\xE3\x82\x93]", true, true, false, "\xE3\x81\x82", true},
      // A quantifier repeats the whole character.
      {"^\xC3\xA9{2}$", true, true, false, "\xC3\xA9\xC3\xA9", true},
      {"^\xE6\x97\xA5?\xE6\x9C\xAC$", true, true, false, "\xE6\x9C\xAC", true},
      // The wildcard ? is one character; whole word knows the letters of every script.
      {"caf?", false, false, false, "caf\xC3\xA9", true},
      {"caf", false, false, true, "caf\xC3\xA9", false},
      {"caf", false, false, true, "caf\xE3\x80\x82", true},
  };
  int compared = 0;
  for (const auto& c : cases) {
    const Trial t{c.pattern, c.line, c.regex, c.matchCase, c.wholeWord};
    const std::string pattern = t.regex ? t.pattern : WildcardToRegex(t.pattern);
    const auto expected = oracle::Match(pattern, std::string(WithoutLineEnd(t.line)), !t.matchCase, t.wholeWord);
    ASSERT_TRUE(expected) << c.pattern;
    EXPECT_EQ(expected->hit, c.hit) << c.pattern << " over " << c.line;
    for (const CodePage page : {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western}) CompareIn(t, page, &*expected, compared);
  }
  EXPECT_GT(compared, 50);
}

}  // namespace
}  // namespace qm
