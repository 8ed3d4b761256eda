#include "engine/required_literal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace qm {
namespace {

TEST(RequiredLiteral, LongestRunEveryMatchHolds) {
  struct Case {
    const char* pattern;
    std::optional<std::string> literal;
  } cases[] = {
      {"PM_RESUME", "PM_RESUME"},
      {"[A-Z]+_SUSPEND", "_SUSPEND"},
      {"\\bcat\\b", "cat"},
      {"ab*cdef", "cdef"},        // b may be absent
      {"abc+de", "abc"},           // c may repeat
      {"x{0,2}yz", "yz"},
      {"a.*\\.txt$", ".txt"},
      {"c:\\\\dir", "c:\\dir"},
      {"\\x95\\x5Cab", "\xC2\x95\\ab"},      // \x95 is the character U+0095
      {"\\x{65e5}\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"\xE6\x97\xA5?\xE6\x9C\xAC", "\xE6\x9C\xAC"},  // the quantifier takes the whole character
      {"(?-i:k|K)ernel", "ernel"},
      {"(foo|bar)baz", "baz"},
      {"[abc]def(?=x)", "def"},
      {"foo|bar", std::nullopt},
      {"(?i)abc", std::nullopt},
      {"\\Qa.b\\E", std::nullopt},
      {"\\d+", std::nullopt},
      {"a\\1b", std::nullopt},
      // "[:" opens a POSIX class only when ":]" comes before any "]": here the class is "[[:]", and
      // the "|" after it stands at the top.
      {"abc[[:]|y:]]", std::nullopt},
      {"abc[[:alpha:]]x", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(RequiredLiteral(c.pattern), c.literal) << c.pattern;
  // Caseless, a character with case forms other than ASCII's ends the run; one without stays.
  EXPECT_EQ(RequiredLiteral("caf\xC3\xA9s", true), "caf");
  EXPECT_EQ(RequiredLiteral("\xE6\x97\xA5\xE6\x9C\xAC", true), "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(RequiredLiteral("ab\\x{e9}", true), "ab");
  // A letter the case rule keeps within ASCII is that letter to a caseless search.
  EXPECT_EQ(RequiredLiteral("PM_RE(?-i:S|s)UME", true), "PM_RESUME");
  EXPECT_EQ(RequiredLiteral("PM_RE(?-i:S|s)UME", false), "PM_RE");
}

TEST(LiteralFinder, FindsWhatASimpleSearchFinds) {
  std::mt19937 random(11);
  std::string dense;
  for (int i = 0; i < 20000; ++i) dense += "abAB_\n"[random() % 6];
  // Long stretches without a candidate, and the literals where the finder's steps meet.
  std::string sparse(20000, 'x');
  // Each replacement covers four bytes with four, so the text keeps its length and the offsets
  // stay true.
  for (const size_t at : {0, 31, 32, 62, 63, 64, 95, 127, 128, 1000, 4095, 19990})
    sparse.replace(at, 4, at % 2 == 0 ? "ab_A" : "AbAa");
  for (const std::string& text : {dense, sparse}) {
    for (const char* literal : {"ab_", "AbA", "b", "_\nA", "aaaa"}) {
      for (const bool ignoreCase : {false, true}) {
        LiteralFinder finder(literal, ignoreCase);
        // The reference lowers both sides and then compares exactly.
        std::string needle = literal, haystack = text;
        if (ignoreCase) {
          std::transform(needle.begin(), needle.end(), needle.begin(), ::tolower);
          std::transform(haystack.begin(), haystack.end(), haystack.begin(), ::tolower);
        }
        // Starting at the very end must find nothing and not read on.
        for (size_t from : {size_t{0}, size_t{7}, size_t{19990}, text.size()}) {
          EXPECT_EQ(finder.Find(text, from), haystack.find(needle, from))
              << literal << " " << ignoreCase << " " << from;
        }
        size_t count = 0, expected = 0;
        // Stepping by one byte counts overlapping finds too.
        for (size_t at = finder.Find(text, 0); at != std::string::npos; at = finder.Find(text, at + 1)) ++count;
        for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++expected;
        EXPECT_EQ(count, expected) << literal;
      }
    }
  }
}

}  // namespace
}  // namespace qm
