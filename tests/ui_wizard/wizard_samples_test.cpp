// Every sample pattern that the build wizard offers compiles in the engine and finds the texts
// that its description names, as a search with the regular-expression switch on would.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/matcher.h"
#include "engine/search_condition.h"
#include "platform/codepage.h"
#include "ui/build_wizard/wizard_strings.h"

namespace qm {
// Names the code page in test names.
void PrintTo(CodePage codePage, std::ostream* out) { *out << static_cast<int>(codePage); }
}  // namespace qm

namespace {

// The constructor lets a table entry leave out the span, which then stays empty and skips the
// exact position check.
struct SampleCase {
  SampleCase(std::vector<std::string> found, std::vector<std::string> notFound,
             std::optional<qm::MatchSpan> span = std::nullopt)
      : found(std::move(found)), notFound(std::move(notFound)), span(span) {}
  std::vector<std::string> found;     // lines the sample must find
  std::vector<std::string> notFound;  // lines it must pass over
  // Where given: the first span that the first found line must give.
  std::optional<qm::MatchSpan> span;
};

// Keyed by the sample's pattern text as the wizard shows it.
const std::map<std::string, SampleCase>& Cases() {
  // Built once, on the first call. A span is a start and a length: for "<b>bold</b>" the \K drops
  // the 3 characters of the tag from the match, leaving "bold" as {3, 4}. The last two entries
  // show that case is ignored unless a pattern says (?-i): "Abcdba" is found by (?-i:Abc)Dba, but
  // "abcDba" is not.
  static const std::map<std::string, SampleCase> cases = {
      {R"((abc)|(bca))", {{"abc", "xbcay"}, {"acb"}}},
      {R"(a(bb|b1|b2)c)", {{"abbc", "ab1c", "ab2c"}, {"abc", "ab3c"}}},
      {R"(ab?c)", {{"ac", "abc"}, {"abbc"}}},
      {R"(^abc)", {{"abcdef"}, {"xabc"}}},
      {R"(abc$)", {{"xyzabc"}, {"abcx"}}},
      {R"(^$)", {{""}, {"a", " "}}},
      {R"([0-9]{1,2})", {{"0", "99", "x7y"}, {"x"}, qm::MatchSpan{0, 1}}},
      {R"([a-zA-Z]{8,})", {{"abcdEFGH", "abcdefghij"}, {"abcdefg"}}},
      {R"(あいうえお)", {{"あいうえおお"}, {"あいうえ"}}},
      {R"((あいうえお){2})", {{"あいうえおあいうえお"}, {"あいうえおかあいうえお"}}},
      {R"(\d+)", {{"123", "a1"}, {"abc"}, qm::MatchSpan{0, 3}}},
      {R"(\ba\w*\b)", {{"apple", "an apple"}, {"banana"}}},
      {R"(\b\w{6}\b)", {{"abcdef", "is abcdef."}, {"abcde", "abcdefg"}}},
      {R"(\b\w{5,6}\b)", {{"abcde", "abcdef"}, {"abcd", "abcdefg"}}},
      {R"(\b(\w+)\b\s*\1\b)", {{"the the", "is is it"}, {"the cat", "the there"}}},
      {R"((?<![\' ])\w{7})", {{"abcdefg", "-abcdefg"}, {"'abcdefg", " abcdefg", "abcdef"}}},
      {R"(\x20\x5C)", {{"c: \\dir"}, {"c:\\dir"}}},
      {R"(\b\d\d\d-\d\d\d\d)", {{"〒123-4567"}, {"12-34567", "x123-4567"}}},
      {R"(\b\d{3}-\d{4})", {{"〒123-4567"}, {"12-34567"}}},
      {R"(\b\d{2,3}\(\d{3,4}\)\d{4})", {{"03(1234)5678", "045(123)4567"}, {"03-1234-5678"}}},
      {R"((\d{1,3}\.){3}\d{1,3})", {{"192.168.0.1"}, {"192.168.0"}}},
      {R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))",
       {{"192.168.0.1", "255.255.255.255"}, {"192.168.0", "a.b.c.d"}, qm::MatchSpan{0, 11}}},
      {R"(\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)",
       {{"first.last+tag@mail.example.co.jp", "to: a_b-c@example.com,"}, {"user@", "@example.com", "user@host"},
        qm::MatchSpan{0, 33}}},
      {R"(https?://([\w-]+\.)+[\w-]+(/[\w ./?%&=-]*)?)",
       {{"https://www.example-site.com/path/to page.html?q=1&r=%20", "see http://example.org."},
        {"www.example.com", "ftp://example.com", "https://localhost"},
        qm::MatchSpan{0, 56}}},
      {R"(<(\w+)>\K.*(?=<\/\1>))", {{"<b>bold</b>", "x <title>A title</title> y"}, {"<b>bold</i>", "bold"},
                                    qm::MatchSpan{3, 4}}},
      {R"((?-i:Abc)Dba)", {{"AbcDba", "Abcdba", "xAbcDBA"}, {"abcDba", "ABCDba"}}},
      {R"((?-i)Abc Dba)", {{"Abc Dba"}, {"abc dba", "Abc dba", "ABC DBA"}}},
  };
  return cases;
}

// Reads the patterns from the wizard's own string table, so the test checks what the user is
// offered and not a copy.
std::vector<std::string> SamplePatterns() {
  std::vector<std::string> patterns;
  for (std::string_view row : qm::WizardPageRows(qm::kWizardPageTitles[3])) {
    // The pattern is the part before the first tab. In a row without a tab find gives npos, and
    // substr then takes the whole row.
    const size_t tab = row.find('\t');
    patterns.emplace_back(row.substr(0, tab));
  }
  return patterns;
}

// Holds no state of its own; the parameter is the code page in which patterns and lines are
// encoded.
class WizardSamples : public ::testing::TestWithParam<qm::CodePage> {};

TEST_P(WizardSamples, EverySampleCompilesAndFindsWhatItSays) {
  // A named local, so that it lives until the test ends; an unnamed temporary would be destroyed
  // at once.
  const qm::ScopedCodePage codePage(GetParam());
  const std::vector<std::string> patterns = SamplePatterns();
  // Catches a sample added or removed, and also an empty list, with which the loop below would
  // pass without checking anything.
  ASSERT_EQ(patterns.size(), 27u);
  for (const std::string& utf8Pattern : patterns) {
    // Adds the pattern to each failure message, as one test body covers all the samples.
    SCOPED_TRACE(utf8Pattern);
    const auto entry = Cases().find(utf8Pattern);
    // Stops before entry is dereferenced. A new sample therefore needs an entry in Cases, under
    // exactly the text the wizard shows.
    ASSERT_NE(entry, Cases().end()) << "a sample without test lines";
    const SampleCase& sample = entry->second;

    // The find-in-files dialog hands the engine code-page bytes.
    qm::SearchCondition condition;
    condition.RegEx = 1;
    const qm::BuildResult built = condition.SetSearchText(qm::FromUtf8(utf8Pattern, GetParam()));
    // A pattern that fails to compile ends the test here with the engine's message, since matching
    // with it would tell nothing.
    ASSERT_TRUE(built.ok) << built.message;
    ASSERT_TRUE(condition.searchPattern);

    // Lines as a file gives them: with their line feed.
    for (const std::string& line : sample.found) {
      // A fresh list for each line, so that spans from one line cannot stand in for those of the
      // next.
      qm::SpanList spans;
      // The line feed is part of the input, so "abc$" has to match in front of it and "^$" has to
      // accept a line holding nothing else.
      EXPECT_TRUE(qm::MatchLine(condition, qm::FromUtf8(line, GetParam()) + "\n", spans)) << line;
      // On the empty line "^$" matches no characters, so there may be no span to show and the
      // return value alone is checked.
      if (!line.empty()) {
        EXPECT_FALSE(spans.empty()) << line;
      }
    }
    for (const std::string& line : sample.notFound) {
      qm::SpanList spans;
      EXPECT_FALSE(qm::MatchLine(condition, qm::FromUtf8(line, GetParam()) + "\n", spans)) << line;
    }
    if (sample.span) {
      qm::SpanList spans;
      // Matches the first line again to get its spans; the loop above has already checked the
      // return value. The lines that come with a span are plain ASCII, so the same numbers hold in
      // both code pages.
      qm::MatchLine(condition, qm::FromUtf8(sample.found.front(), GetParam()) + "\n", spans);
      ASSERT_FALSE(spans.empty());
      EXPECT_EQ(spans.front(), *sample.span);
    }
  }
}

// Runs the whole test once per code page. The lambda supplies the suffix of the test name, which
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(CodePages, WizardSamples, ::testing::Values(qm::CodePage::Utf8, qm::CodePage::ShiftJis),
                         [](const auto& info) { return info.param == qm::CodePage::Utf8 ? "Utf8" : "ShiftJis"; });

}  // namespace
