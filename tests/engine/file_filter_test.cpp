/*
 * Checks which files a search lets through, first by name and then by size and date. The name
 * tests compile a mask list into a SearchCondition and ask MatchFileName about single names, so
 * they need no files on disk. The size and date tests write real files into a scratch folder,
 * stamp their times where needed, and ask PassesFileFilters. Multi-byte names depend on the code
 * page in force, so those tests hold a ScopedCodePage while masks are compiled and matched.
 */
#include "engine/file_filter.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "platform/file_time.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Builds a fresh condition for each call, so no pattern carries over from one pair to the next. A
// mask list that does not compile is reported here, but the match still runs and returns a value.
bool NamePasses(const char* masks, bool regex, const std::string& name) {
  SearchCondition condition;
  condition.RegExFile = regex;
  EXPECT_TRUE(condition.SetMasks(masks)) << masks;
  return MatchFileName(condition, SearchHooks{}, "/f", name);
}

TEST(MatchFileName, MasksAsTheUserMeansThem) {
  EXPECT_TRUE(NamePasses("*.txt", false, "A.TXT"));
  EXPECT_FALSE(NamePasses("*.txt", false, "a.txt.bak"));
  EXPECT_FALSE(NamePasses("*.c", false, "a.cpp"));
  EXPECT_FALSE(NamePasses("*.c", false, "a.c.bak"));
  EXPECT_FALSE(NamePasses("readme", false, "MyReadme"));
  EXPECT_FALSE(NamePasses("a?.htm", false, "xab.htm"));
  EXPECT_TRUE(NamePasses("a?.htm", false, "AB.htm"));
  // Here *.* asks for a real dot, so a name without one fails both masks.
  EXPECT_FALSE(NamePasses("*.*;*.h", false, "Makefile"));
  EXPECT_TRUE(NamePasses("*.c; ", false, "Makefile"));  // the blank item trims to "match all"
  // Nothing at all after the last semicolon adds no mask, unlike the blank in the line above.
  EXPECT_FALSE(NamePasses("*.c;", false, "Makefile"));
  // A regular expression may match anywhere in the name unless it anchors itself, and it ignores
  // case too.
  EXPECT_TRUE(NamePasses("\\.h$", true, "B.H"));
  EXPECT_FALSE(NamePasses("\\.h$", true, "a.hpp"));
}

// A wildcard mask matches the whole name as a shell's pattern does: fnmatch(3) with letter case
// ignored, in a UTF-8 locale, is the oracle. glibc's fnmatch lets "?" take a byte of a multi-byte
// character, so where a "?" meets one the table below it holds the answer: "?" is one character.
TEST(MatchFileName, WildcardsMatchWholeNamesAsFnmatchDoes) {
  const char* masks[] = {"*.c", "*.h", "*.txt", "*.*", "*", "?", "??", "???", "readme", "a?.htm", ".cvsignore",
                         ".*", "*.c*", "K*", "*config*", "*.?", "?.c", "a*c", "*a*b*", "a.", "*.", "caf?",
                         "caf\xC3\xA9", "\xC3\x89*", "*.TXT", "[ab].c", "*\xE6\x97\xA5*", "??.c", "*.bak"};
  const char* names[] = {"a.c", "A.C", "a.c.bak", "Kconfig.cpu", "Kconfig", ".clang-format", "README.hp300",
                         "x.cpp", "x.config", ".c", "c", "Makefile", "a.h", "ab.htm", "xab.htm", "b.htm",
                         ".cvsignore", "x.cvsignore.old", "readme", "README", "readme.txt", "MyReadme", "a.txt",
                         "A.TXT", "a.txt.bak", "a.b.c", "a..c", "a.", "a", "ab", "abc", ".", "..x", "[ab].c",
                         "a.C", "\xC3\xA9.c", "\xC3\x89.C", "caf\xC3\xA9", "CAF\xC3\x89", "cafe", "\xC3\xA9",
                         "\xE6\x97\xA5\xE6\x9C\xAC.txt", "\xC3\xA9\xC3\xA9.c", "x.bak", "a b.c", "ac", "aXXc"};
  locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(utf8, nullptr);
  // The locale is switched for this thread only. The previous one is kept because a locale must
  // not be freed while it is still in use.
  const locale_t previous = uselocale(utf8);
  ScopedCodePage page(CodePage::Utf8);
  for (const char* mask : masks) {
    // fnmatch reads brackets and backslashes; our masks take them as themselves.
    std::string quoted;
    // The mask [ab].c becomes \[ab\].c, so fnmatch looks for the brackets themselves and not for
    // one letter out of a and b.
    for (const char* c = mask; *c != '\0'; ++c) {
      if (*c == '[' || *c == ']' || *c == '\\') quoted += '\\';
      quoted += *c;
    }
    for (const char* name : names) {
      const std::string_view text(name);
      const bool multiByte = std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
      if (multiByte && std::strchr(mask, '?') != nullptr) continue;
      // Zero means a match. FNM_PERIOD is not given, so a wildcard may take a leading dot: *.c is
      // expected to match .c.
      const bool expected = fnmatch(quoted.c_str(), name, FNM_CASEFOLD) == 0;
      EXPECT_EQ(NamePasses(mask, false, name), expected) << mask << " " << name;
    }
  }
  uselocale(previous);
  freelocale(utf8);
  struct Case {
    const char* mask;
    const char* name;
    bool passes;
  } cases[] = {
      {"caf?", "caf\xC3\xA9", true},    {"caf??", "caf\xC3\xA9", false}, {"?", "\xC3\xA9", true},
      {"??", "\xC3\xA9", false},        {"??.c", "\xC3\xA9.c", false},   {"??.c", "\xC3\xA9\xC3\xA9.c", true},
      {"?.C", "\xC3\x89.c", true},      {"*?", "\xE6\x97\xA5", true},   {"??", "\xE6\x97\xA5\xE6\x9C\xAC", true},
      {"???", "\xE6\x97\xA5\xE6\x9C\xAC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamePasses(c.mask, false, c.name), c.passes) << c.mask << " " << c.name;
}

// ー (81 5B), 表 (95 5C) and ポ (83 7C) have trail bytes that read as "[", "\\" and "|".
TEST(MatchFileName, ShiftJisMasksMatchTheirOwnCharacters) {
  ScopedCodePage page(CodePage::ShiftJis);
  // The first name is split into two literals because a hex escape takes in every hex digit after
  // it, and the b of b.txt is one.
  struct Case {
    const char* mask;
    const char* name;
    bool passes;
  } cases[] = {
      {"*\x81\x5B*.txt", "a\x81\x5B" "b.txt", true}, {"*\x81\x5B*.txt", "ab.txt", false},
      {"*\x95\x5C", "x\x95\x5C", true},             {"*\x95\x5C", "x\x95", false},
      {"\x83\x7C.txt", "\x83\x7C.txt", true},        {"\x83\x7C.txt", "other.txt", false},
      {"\x83\x7C.txt", "\x83.txt", false},
      // "?" is one character, double-byte or not; "*" never ends inside one.
      {"?.txt", "\x95\x5C.txt", true},           {"??.txt", "\x95\x5C.txt", false},
      {"?.txt", "a.txt", true},                    {"*|*", "\x83\x7C", false},
      {"*\\", "\x95\x5C", false},                {"*.TXT", "\x83\x7C.txt", true},
      {"\x83\x7C*", "\x83\x7C.txt.bak", true},   {"*.txt", "\x83\x7C.txt.bak", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamePasses(c.mask, false, c.name), c.passes) << c.mask << " " << c.name;
}

TEST(BuildNamePatterns, StopsAtTheFirstBadMask) {
  SearchCondition condition;
  condition.RegExFile = 1;
  // The middle item is an unclosed class. The first mask stays compiled and the third is never
  // added, which leaves one pattern.
  const BuildResult result = condition.SetMasks("\\.c$;[;\\.h$");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.message, kInvalidMaskMessage);
  EXPECT_EQ(condition.namePatterns.size(), 1u);
}

// A file hook that returns 0 turns the file down.
int32_t RejectAll(const char*, const char*, int32_t) { return 0; }

TEST(MatchFileName, HooksAndTheEmptyMaskValue) {
  SearchCondition condition;
  SearchHooks hooks;
  EXPECT_TRUE(MatchFileName(condition, hooks, "/f", "x"));
  hooks.emptyMaskRejects = 1;
  EXPECT_FALSE(MatchFileName(condition, hooks, "/f", "x"));
  // From here the mask list is no longer empty, and a.c fits it, so the refusal below has to come
  // from the hook.
  condition.SetMasks("*.c");
  hooks.fileHook = &RejectAll;
  EXPECT_FALSE(MatchFileName(condition, hooks, "/f", "a.c"));
}

class FilterFixture : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, size_t size) {
    const fs::path path = root_ / name;
    // The stream is a temporary that closes at the end of this statement, so the full size is on
    // disk before the path is returned.
    std::ofstream(path) << std::string(size, 'x');
    return path.string();
  }
  // Must stay declared before root_, which is initialized from it; members are built in order of
  // declaration.
  test::ScratchFolder scratch_{"qm-filter"};
  fs::path root_ = scratch_.path();
};

TEST_F(FilterFixture, SizeBoundsInKilobytes) {
  const std::string empty = Make("empty", 0), one = Make("one", 1024), more = Make("more", 1025);
  SearchCondition condition;
  // The bounds keep their defaults here, which let 0 bytes through but not 1024.
  condition.Size = 1;
  EXPECT_TRUE(PassesFileFilters(condition, empty));
  EXPECT_FALSE(PassesFileFilters(condition, one));
  // Both bounds are 1 KB, and 1024 bytes fits exactly. At 1025 bytes the file is already over, so
  // its size is not rounded down to whole kilobytes first.
  condition.SizeMin = condition.SizeMax = 1;
  EXPECT_FALSE(PassesFileFilters(condition, empty));
  EXPECT_TRUE(PassesFileFilters(condition, one));
  EXPECT_FALSE(PassesFileFilters(condition, more));
  EXPECT_FALSE(PassesFileFilters(condition, (root_ / "missing").string()));
  EXPECT_FALSE(PassesFileFilters(condition, root_.string()));  // a folder never passes
  condition.Size = 0;
  EXPECT_TRUE(PassesFileFilters(condition, (root_ / "missing").string()));  // not looked at
}

// Sets the last-write and last-access times of a file to a local date and time.
void SetLocalTimes(const std::string& path, const LocalDateTime& when) {
  struct tm local {};
  // struct tm counts years from 1900 and months from 0: March 2005 is stored as 105 and 2.
  local.tm_year = when.year - 1900;
  local.tm_mon = when.month - 1;
  local.tm_mday = when.day;
  local.tm_hour = when.hour;
  local.tm_min = when.minute;
  local.tm_sec = when.second;
  // A negative value lets mktime work out whether daylight saving applies; 0 would shift summer
  // times by an hour in zones that have it.
  local.tm_isdst = -1;
  // The first entry is the access time, the second the write time; both get the same instant.
  const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(FilterFixture, DateBoundsOfAPlugInRequestAreLocalInstants) {
  const std::string path = Make("dated", 1);
  SetLocalTimes(path, {2005, 3, 7});
  SearchCondition condition;
  condition.dateBounds = DateBounds::Instants;
  condition.UpdateTime = 1;
  // From and to are the same midnight as the file's time, so passing shows that both bounds are
  // inclusive.
  condition.UpdateFrom = condition.UpdateTo = FileTimeFromLocal({2005, 3, 7});
  EXPECT_TRUE(PassesFileFilters(condition, path));
  // One second later, the file's 00:00:00 lies before the from-bound 00:00:01.
  condition.UpdateFrom = condition.UpdateTo = FileTimeFromLocal({2005, 3, 7, 0, 0, 1});
  EXPECT_FALSE(PassesFileFilters(condition, path));
  // The write-time filter goes off so that only the access time, midnight of the 7th, is held
  // against the 6th to the 8th.
  condition.UpdateTime = 0;
  condition.AccessTime = 1;
  condition.AccessFrom = FileTimeFromLocal({2005, 3, 6});
  condition.AccessTo = FileTimeFromLocal({2005, 3, 8});
  EXPECT_TRUE(PassesFileFilters(condition, path));
}

// The dialog and the command line store days as their midnight; the to-day counts whole.
TEST_F(FilterFixture, DateBoundsOfDaysTakeTheWholeDays) {
  const std::string path = Make("dated", 1);
  SearchCondition condition;
  condition.UpdateTime = 1;
  // With dateBounds left at its default, this pair of equal midnights covers the 7th from 00:00:00
  // to 23:59:59.
  condition.UpdateFrom = condition.UpdateTo = FileTimeFromLocal({2005, 3, 7});
  struct Case {
    LocalDateTime written;
    bool passes;
  };
  for (const Case& c : {Case{{2005, 3, 7, 15, 30}, true}, Case{{2005, 3, 7, 23, 59, 59}, true},
                        Case{{2005, 3, 7}, true}, Case{{2005, 3, 8}, false}, Case{{2005, 3, 6, 23, 59, 59}, false}}) {
    // The same file is stamped anew for each case, so only its time changes.
    SetLocalTimes(path, c.written);
    EXPECT_EQ(PassesFileFilters(condition, path), c.passes) << c.written.day << " " << c.written.hour;
  }
  // A from-bound with a time of day (the moment of a first start) still takes its whole day.
  SetLocalTimes(path, {2005, 3, 7, 8});
  // The file is from 08:00 and the bound says 12:00; compared as instants it would fail. The
  // to-bound is still midnight of the 7th.
  condition.UpdateFrom = FileTimeFromLocal({2005, 3, 7, 12});
  EXPECT_TRUE(PassesFileFilters(condition, path));
}

}  // namespace
}  // namespace qm
