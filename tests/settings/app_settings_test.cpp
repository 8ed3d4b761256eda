/*
 * Moves settings between ini text and the structs AppSettings and SearchCondition, in both
 * directions, and checks what arrives. The loading cases mostly fill a Profile from text in memory
 * and run LoadSettings with a TestSystem that answers for the system colours and font. The saving
 * cases mostly open a Profile on a path in a ScratchFolder, load, sometimes change the condition,
 * call SaveSettings and read the file again, as bytes or through a second Profile. kSavedFile
 * joins the two directions: a load followed by a save must reproduce it, and
 * LoadSearchConditionFromIni must take its condition from the same text.
 */
#include "settings/app_settings.h"

#include <gtest/gtest.h>

#include "engine/matcher.h"
#include "engine/search_job.h"
#include "platform/file_time.h"
#include "test_files.h"

namespace qm {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Gives LoadSettings fixed system values, so the expected defaults do not depend on the machine
// that runs the tests. The three colours differ from one another, so a default taken from the
// wrong one shows up.
class TestSystem : public SystemDefaults {
 public:
  ColorRef WindowColor() const override { return 0x00FFFEFD; }
  ColorRef WindowTextColor() const override { return 0x00010203; }
  ColorRef ScrollBarColor() const override { return 0x00C8C8C8; }
  // kMonoFont below is the stored form of this record. Whoever changes the font name or the
  // character set here has to change that text too.
  LogFontRecord DefaultFont() const override { return TextFontRecord("Mono", kShiftJisCharSet); }
};

// DefaultFont() as the file stores it: 60 bytes, two letters each, low half first.
const std::string kMonoFont = std::string("EPPPPPPP") + "AAAAAAAA" + "AAAAAAAAAAAAAAAA" + "AJBAAAAA" +
                              "AAAAAAAIAAAAAAAA" + "NEPGOGPG" + std::string(56, 'A');

// Holds both outputs of LoadSettings by value, so a test can look at them after the Profile they
// came from is gone.
struct Loaded {
  AppSettings settings;
  SearchCondition condition;
};

// Works in memory alone, as the Profile is never opened on a file. The folder "/opt/qm" is what
// the default plugin path "/opt/qm/plugins" is built from.
Loaded LoadFromText(const std::string& text) {
  Profile profile;
  profile.LoadFromText(text);
  Loaded loaded;
  LoadSettings(profile, TestSystem(), "/opt/qm", loaded.settings, loaded.condition);
  return loaded;
}

// Gives the day without a time, which is all that a stored date such as 2005/03/07 holds. A loaded
// date can therefore be compared with it for equality.
FileTime Date(int year, int month, int day) { return FileTimeFromLocal(LocalDateTime{year, month, day}); }

TEST(LoadSettings, WithoutAFileEverythingTakesItsDefault) {
  // The default dates are taken from the clock during the load, so the test brackets the load
  // between two readings instead of expecting one exact value.
  const FileTime before = LocalNow();
  const Loaded loaded = LoadFromText("");
  const FileTime after = LocalNow();
  const AppSettings& s = loaded.settings;
  EXPECT_EQ(s.PluginPath, "/opt/qm/plugins");
  EXPECT_EQ(s.ViewFont, TestSystem().DefaultFont());
  EXPECT_EQ(s.ColorBkgnd, 0x00FFFEFDu);
  EXPECT_EQ(s.ColorText, 0x00010203u);
  EXPECT_EQ(s.ColorSelMargin, 0x00C8C8C8u);
  // The defaults that do not come from the system. The first three colour keys do, so the loop
  // starts at 3 and key i belongs to fixed[i - 3]. The loop runs to the end of EditorColorKeys(),
  // so a colour added there needs its entry here, at the same place in the order.
  const ColorRef fixed[] = {0, 16777215, 16711680, 32768, 128, 65280, 255, 12615680, 65535};
  for (size_t i = 3; i < EditorColorKeys().size(); ++i) {
    EXPECT_EQ(s.*EditorColorKeys()[i].field, fixed[i - 3]) << EditorColorKeys()[i].key;
  }
  // Five flags that are each 1 add up to 5. A flag added to this sum needs the total raised with
  // it.
  EXPECT_EQ(s.CopyFolder + s.CopyFilename + s.CopyLineNum + s.CopyLineText + s.BackupFile, 5);
  EXPECT_EQ(s.SearchThreads, 0);  // one per core

  const SearchCondition& c = loaded.condition;
  EXPECT_EQ(c.SubDir, 1);
  EXPECT_EQ(c.MachCase + c.FileList + c.WholeWord + c.RegEx + c.RegExFile + c.Size + c.Sphere, 0);
  EXPECT_EQ(c.LineComment, "//");
  EXPECT_EQ(c.BlockComment1, "/*");
  EXPECT_EQ(c.BlockComment2, "*/");
  // Marked files as their text, binary files left out, git's rules off.
  EXPECT_EQ(c.Encoding, EncodingRule::Auto);
  EXPECT_EQ(c.SkipBinary, 1);
  EXPECT_EQ(c.GitIgnore, 0);
  EXPECT_EQ(c.Archives + c.Documents, 0);  // archives and documents as bytes
  EXPECT_TRUE(c.Strings.empty() && c.Replaces.empty() && c.Files.empty() && c.Folders.empty());
  EXPECT_TRUE(c.ExcludeFolders.empty() && c.ExcludeFiles.empty() && c.excludeFolderPatterns.empty());
  // A default date may be cut to the whole second. With before at 10:00:05.7, a date of 10:00:05.0
  // is earlier than before but still within the one second allowed.
  for (FileTime date : {c.UpdateFrom, c.UpdateTo, c.CreateFrom, c.CreateTo, c.AccessFrom, c.AccessTo}) {
    EXPECT_GE(date, before - kFileTimeTicksPerSecond);  // whole seconds at least
    EXPECT_LE(date, after);
  }
}

TEST(LoadSettings, HistoryListsKeepTheirRules) {
  struct Case {
    const char* name;
    std::string section;
    std::vector<std::string> expected;
  };
  // Builds 45 different entries, 00=text0 up to 44=text44, and keeps the first 40 as the expected
  // list. The last five, text40 to text44, must be dropped by the load.
  std::string many;
  std::vector<std::string> first40;
  for (int i = 0; i < 45; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%.2d=text%d\n", i, i);
    many += line;
    if (i < 40) first40.push_back("text" + std::to_string(i));
  }
  // The first row shows that duplicates are found without regard to case and that the later one
  // wins with its own place and spelling: abc, def, ABC becomes def, ABC. In the second row key 02
  // is missing, so 03 is never reached although it has a value.
  const Case cases[] = {
      {"a later duplicate replaces an earlier one", "00=abc\n01=def\n02=ABC\n", {"def", "ABC"}},
      {"a gap ends the list", "00=a\n01=b\n03=d\n", {"a", "b"}},
      {"an empty value ends the list", "00=a\n01=\n02=c\n", {"a"}},
      {"only 40 distinct entries", many, first40},
  };
  for (const Case& c : cases) {
    // The four lists have their own sections but follow one rule, so each row is loaded once under
    // each section name, 16 loads in all.
    for (const char* history : {"Strings", "Replaces", "Files", "Folders"}) {
      const Loaded loaded = LoadFromText(std::string("[SearchInfo\\") + history + "]\n" + c.section);
      const HistoryList& list = std::string(history) == "Strings"    ? loaded.condition.Strings
                                : std::string(history) == "Replaces" ? loaded.condition.Replaces
                                : std::string(history) == "Files"    ? loaded.condition.Files
                                                                     : loaded.condition.Folders;
      EXPECT_EQ(list, c.expected) << c.name << " in " << history;
    }
  }
}

// The patterns depend on several keys at once, so they can be built only when the whole condition
// has been read. If the build came before MachCase, the search would ignore case and the line with
// NEEDLE would match.
TEST(LoadSettings, PatternsAreBuiltAfterLoading) {
  const Loaded loaded = LoadFromText(
      "[SearchInfo\\Strings]\n00=needle\n[SearchInfo\\Files]\n00=*.cpp;*.h\n[SearchInfo]\nMachCase=1\n");
  EXPECT_NE(loaded.condition.searchPattern, nullptr);
  EXPECT_FALSE(loaded.condition.patternText.empty());
  // The one history entry "*.cpp;*.h" holds two masks, split at the semicolon, so it gives two
  // patterns.
  EXPECT_EQ(loaded.condition.namePatterns.size(), 2u);
  SpanList spans;
  EXPECT_TRUE(MatchLine(loaded.condition, "a needle here", spans));
  EXPECT_FALSE(MatchLine(loaded.condition, "a NEEDLE here", spans)) << "MachCase was read before the build";

  // An invalid stored expression neither stops loading nor leaves a pattern.
  const Loaded invalid = LoadFromText("[SearchInfo\\Strings]\n00=(\n[SearchInfo]\nRegEx=1\n");
  // The text stays in the history although it does not compile. Callers must therefore test
  // searchPattern for null and cannot conclude from a filled Strings list that there is a pattern.
  EXPECT_EQ(invalid.condition.Strings, HistoryList{"("});
  EXPECT_EQ(invalid.condition.searchPattern, nullptr);
}

TEST(LoadSettings, ADamagedValueTakesTheDefaultForThatKeyAlone) {
  // Damaged and good values stand side by side in the same sections, so a load that gave up a
  // whole section after one bad value would fail. The font is cut to 118 letters, 59 bytes in
  // place of 60. A number with a tail is not read up to the tail: 12abc does not give 12, nor does
  // 5kb give 5.
  const Loaded loaded = LoadFromText(
      "[setting]\nViewFont=" + kMonoFont.substr(0, 118) + "\n"
      "[setting\\editor]\nColorText=12abc\nColorString=7\nColorKeyword=\n"
      "[setting\\SearchResult]\nCopyFolder=x\nCopyFilename=0\n"
      "[SearchInfo]\nUpdateFrom=abc\nUpdateTo=2005/03/07\nSizeMin=5kb\nSizeMax=40\nSubDir=no\nSphere=2\n");
  const AppSettings& s = loaded.settings;
  EXPECT_EQ(s.ViewFont, TestSystem().DefaultFont());
  EXPECT_EQ(s.ColorText, 0x00010203u);
  EXPECT_EQ(s.ColorString, 7u);
  EXPECT_EQ(s.ColorKeyword, 16711680u);
  EXPECT_EQ(s.CopyFolder, 1);
  EXPECT_EQ(s.CopyFilename, 0);
  const SearchCondition& c = loaded.condition;
  // The default for an unreadable date is the current time, so this asks only for a date later
  // than 2020. A zero date would fail here.
  EXPECT_GT(c.UpdateFrom, Date(2020, 1, 1));
  EXPECT_EQ(c.UpdateTo, Date(2005, 3, 7));
  EXPECT_EQ(c.SizeMin, 0u);
  EXPECT_EQ(c.SizeMax, 40u);
  EXPECT_EQ(c.SubDir, 1);
  EXPECT_EQ(c.Sphere, 2);

  // Three ways to damage the font text: 122 letters are one byte too many, 119 letters leave half
  // a byte, and the last has the right length of 120 but starts with Z, which is outside the
  // letters A to P.
  for (const std::string& font : {kMonoFont + "AA", kMonoFont.substr(1), "Z" + kMonoFont.substr(1)}) {
    EXPECT_EQ(LoadFromText("[setting]\nViewFont=" + font + "\n").settings.ViewFont, TestSystem().DefaultFont());
  }
}

TEST(LoadSettings, SearchThreadsOutsideTheirRangeAreBounded) {
  // A number outside the range moves to the nearer bound, so -3 gives 0 and 100000 gives
  // kMaxSearchThreads. The word "many" is no number and takes the default, which is also 0.
  const struct {
    const char* value;
    int32_t expected;
  } cases[] = {{"2", 2}, {"-3", 0}, {"100000", kMaxSearchThreads}, {"many", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(LoadFromText(std::string("[setting]\nSearchThreads=") + c.value + "\n").settings.SearchThreads, c.expected)
        << c.value;
  }
}

// A file as SaveSettings writes it, with keys that other parts of the program and other programs
// keep in it.
const std::string kSavedFile =
    "[setting]\n"
    "PluginPath=/home/u/qm plugins\n"
    "ViewFont=" + kMonoFont + "\n"
    "WindowPos=0,1,-1,-1,-1,-1,10,20,810,620\n"
    "SearchThreads=4\n"
    "Encoding=auto\nSkipBinary=1\nGitIgnore=0\nArchives=1\nDocuments=0\nLanguage=en\nContextLines=2\nExternalEditor=code -g %f:%l:%c\nBreakHardLinks=0\n"
    "\n\n[setting\\editor]\n"
    "ColorBkgnd=16777215\nColorText=0\nColorSelMargin=13158600\nColorSelBkgnd=0\nColorSelText=16777215\n"
    "ColorKeyword=16711680\nColorComment=32768\nColorNumber=128\nColorOperator=65280\nColorString=255\n"
    "ColorProcessor=12615680\nColorMatchBK=65535\n"
    "\n\n[setting\\SearchResult]\n"
    "CopyFolder=1\nCopyFilename=0\nCopyLineNum=1\nCopyLineText=1\n"
    "\n\n[setting\\Replaces]\n"
    "BackupFile=0\n"
    "\n\n[SearchInfo\\Strings]\n"
    "00=\" two spaces \"\n01=\"\"quoted\"\"\n02=\xE6\xA4\x9C\xE7\xB4\xA2\n"
    "\n\n[SearchInfo\\Replaces]\n"
    "00=with\n"
    "\n\n[SearchInfo\\Files]\n"
    "00=*.cpp;*.h\n01=*.txt\n"
    "\n\n[SearchInfo\\Folders]\n"
    "00=/home/u/src;/tmp\n"
    "\n\n[SearchInfo]\n"
    "MachCase=1\nFileList=0\nWholeWord=1\nVague=0\nNoLineCmt=1\nLineComment=#\nNoBlockCmt=0\n"
    "BlockComment1=/*\nBlockComment2=*/\nRegEx=0\nRegExFile=0\nSubDir=0\nSphere=1\nSize=1\n"
    "SizeMin=10\nSizeMax=4000000\nUpdateTime=1\nUpdateFrom=2005/03/07\nUpdateTo=2024/12/31\n"
    "CreateTime=0\nCreateFrom=2001/01/01\nCreateTo=2002/02/02\nAccessTime=0\nAccessFrom=2003/03/03\n"
    "AccessTo=2004/04/04\n"
    "\n\n[ListCtrls]\n"
    "1000=EAAAAAAAIHAAAAAAIMAAAAAAADAAAAAAIFCAAAAA\n"
    "\n\n[BarSetting\\BarResult-SCBar-130]\n"
    "sizeHorzCX=220\nsizeHorzCY=400\nsizeVertCX=220\nsizeVertCY=150\nsizeFloatCX=220\nsizeFloatCY=150\n"
    "\n\n[Another Program]\n"
    "Unknown=kept as it is\n";

// Many values in kSavedFile differ from their defaults, such as SubDir=0 and CopyFilename=0, so a
// save that wrote defaults would change the text. Sections that the load does not use, such as
// [Another Program], must come through the Profile untouched. A save that adds a key to this text
// breaks the comparison, so kSavedFile has to grow with the keys that are written.
TEST(SaveSettings, LoadThenSaveGivesTheSameFileByteForByte) {
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  WriteFile(path, kSavedFile);
  Profile profile;
  ASSERT_TRUE(profile.Open(path, nullptr));
  AppSettings settings;
  SearchCondition condition;
  LoadSettings(profile, TestSystem(), "/opt/qm", settings, condition);
  EXPECT_EQ(settings.PluginPath, "/home/u/qm plugins");
  // One outer pair of quotes is taken off on reading. That pair keeps the outer spaces of the
  // first entry, and it lets the second, stored with doubled quotes, come back with its own
  // quotes.
  EXPECT_EQ(condition.Strings, (HistoryList{" two spaces ", "\"quoted\"", "\xE6\xA4\x9C\xE7\xB4\xA2"}));
  EXPECT_EQ(condition.UpdateFrom, Date(2005, 3, 7));
  EXPECT_EQ(condition.SizeMax, 4000000u);
  EXPECT_EQ(settings.SearchThreads, 4);
  EXPECT_EQ(condition.Encoding, EncodingRule::Auto);
  EXPECT_EQ(settings.Language, "en");
  EXPECT_EQ(condition.SkipBinary, 1);
  // The file has a single key for both sides: ContextLines=2 sets the lines before and the lines
  // after a match.
  EXPECT_EQ(condition.ContextBefore, 2);
  EXPECT_EQ(condition.ContextAfter, 2);
  EXPECT_EQ(settings.ExternalEditor, "code -g %f:%l:%c");
  EXPECT_EQ(condition.Archives, 1);
  EXPECT_EQ(condition.Documents, 0);

  // SaveSettings has to reach the disk by itself, because the file is read straight after it with
  // no Flush in between.
  ASSERT_TRUE(SaveSettings(profile, settings, condition).ok);
  EXPECT_EQ(ReadFile(path), kSavedFile);
}

TEST(SaveSettings, EveryKeyIsWrittenEvenAtItsDefault) {
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  Profile profile;
  ASSERT_TRUE(profile.Open(path, nullptr));
  AppSettings settings;
  SearchCondition condition;
  LoadSettings(profile, TestSystem(), "/opt/qm", settings, condition);
  // The history of search texts starts empty, so this adds the entry that key 00 of
  // SearchInfo\Strings is expected to hold below.
  condition.SetSearchText("x");
  ASSERT_TRUE(SaveSettings(profile, settings, condition).ok);

  // A second Profile reads the file from the disk, so the checks see what was saved and not what
  // the first one still has in memory.
  Profile written;
  ASSERT_TRUE(written.Open(path, nullptr));
  std::vector<std::pair<std::string, std::string>> keys = {
      {"setting", "PluginPath"},         {"setting", "ViewFont"},          {"setting", "SearchThreads"},
      {"setting\\SearchResult", "CopyFolder"}, {"setting\\SearchResult", "CopyFilename"},
      {"setting\\SearchResult", "CopyLineNum"}, {"setting\\SearchResult", "CopyLineText"},
      {"setting\\Replaces", "BackupFile"}, {"SearchInfo\\Strings", "00"},
      {"setting", "Language"},           {"setting", "Encoding"},           {"setting", "SkipBinary"}, {"setting", "GitIgnore"},
      {"setting", "Archives"},           {"setting", "Documents"},
  };
  // The colour keys come from the program's own table, so a colour added there is checked here
  // without a change to the test.
  for (const EditorColorKey& color : EditorColorKeys()) keys.push_back({"setting\\editor", color.key});
  for (const char* key : {"FileList", "MachCase", "WholeWord", "Vague", "NoLineCmt", "LineComment", "NoBlockCmt",
                          "BlockComment1", "BlockComment2", "RegEx", "RegExFile", "SubDir", "Sphere", "Size",
                          "SizeMin", "SizeMax", "UpdateTime", "UpdateFrom", "UpdateTo", "CreateTime", "CreateFrom",
                          "CreateTo", "AccessTime", "AccessFrom", "AccessTo"}) {
    keys.push_back({"SearchInfo", key});
  }
  // HasKey tells a key that was written with its default from one that was left out. Reading the
  // value with that same default could not.
  for (const auto& [section, key] : keys) EXPECT_TRUE(written.HasKey(section, key)) << section << " " << key;
  EXPECT_EQ(written.ReadText("setting", "ViewFont", ""), kMonoFont);
  EXPECT_EQ(written.ReadText("SearchInfo", "UpdateFrom", ""), DateText(LocalNow()));

  // And what was written reads back as the same settings.
  AppSettings reread;
  SearchCondition rereadCondition;
  // The program folder differs from that of the first load on purpose. If PluginPath were missing
  // from the file, it would become "/elsewhere/plugins" here and the comparison of the settings
  // would fail.
  LoadSettings(written, TestSystem(), "/elsewhere", reread, rereadCondition);
  EXPECT_EQ(reread, settings);
  // Only the search texts of the two conditions are compared. The default dates carry a time of
  // day in memory while the file keeps the day alone, so they need not be equal after a reload.
  EXPECT_EQ(rereadCondition.Strings, condition.Strings);
}

// A save overwrites as many history keys as the list has entries and removes none. Here /z
// replaces /a under 00 while 01 stays, so a later load would give /z, /b, /c.
TEST(SaveSettings, HigherHistoryKeysOfTheFileAreLeftInPlace) {
  Profile profile;
  profile.LoadFromText("[SearchInfo\\Folders]\n00=/a\n01=/b\n02=/c\n");
  SearchCondition condition;
  condition.Folders = {"/z"};
  SaveSearchCondition(profile, condition);
  EXPECT_EQ(profile.ReadText("SearchInfo\\Folders", "00", ""), "/z");
  EXPECT_EQ(profile.ReadText("SearchInfo\\Folders", "01", ""), "/b");
}

// An empty result means that the file does not decide and the locale does. The number 1234 is well
// formed but not a known code page, and 932x is not a number; both count as if the key were
// absent.
TEST(ReadCodePageSetting, OnlyKnownNumbersOverrideTheLocale) {
  const std::pair<const char*, std::optional<CodePage>> cases[] = {
      {"", std::nullopt},
      {"[setting]\nCodePage=932\n", CodePage::ShiftJis},
      {"[setting]\nCodePage=65001\n", CodePage::Utf8},
      {"[setting]\nCodePage=1252\n", CodePage::Western},
      {"[setting]\nCodePage=1234\n", std::nullopt},
      {"[setting]\nCodePage=932x\n", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    Profile profile;
    profile.LoadFromText(text);
    EXPECT_EQ(ReadCodePageSetting(profile), expected) << text;
  }
}

// The window, the command line's --ini and a condition made afresh read files alike: a key the
// file holds keeps its value, one it lacks takes the default.
TEST(LoadSettings, EachReadingRuleTakesItsDefaultUnlessTheFileSetsIt) {
  // One row gives the text of a file and the three values that both readers must take from it. An
  // unknown word, as in Encoding=odd, counts as the default, and so does a file that has no
  // [setting] section.
  struct Case {
    const char* text;
    EncodingRule encoding;
    int32_t skipBinary, gitIgnore;
  } cases[] = {
      {"", EncodingRule::Auto, 1, 0},
      {"[setting]\n", EncodingRule::Auto, 1, 0},
      {"[setting]\nEncoding=none\n", EncodingRule::None, 1, 0},
      {"[setting]\nEncoding=auto\n", EncodingRule::Auto, 1, 0},
      {"[setting]\nEncoding=odd\n", EncodingRule::Auto, 1, 0},
      {"[setting]\nSkipBinary=0\n", EncodingRule::Auto, 0, 0},
      {"[setting]\nGitIgnore=1\n", EncodingRule::Auto, 1, 1},
      {"[setting]\nEncoding=none\nSkipBinary=0\nGitIgnore=1\n", EncodingRule::None, 0, 1},
      {"[SearchInfo]\nMachCase=1\n", EncodingRule::Auto, 1, 0},
  };
  // The defaults exist in more than one place: in a new SearchCondition and in what the two
  // readers fall back on. All three have to change together, or the same file would search
  // differently depending on who reads it.
  const SearchCondition fresh;
  EXPECT_EQ(fresh.Encoding, EncodingRule::Auto);
  EXPECT_EQ(fresh.SkipBinary, 1);
  EXPECT_EQ(fresh.GitIgnore, 0);
  ScratchFolder folder;
  for (const Case& c : cases) {
    const Loaded loaded = LoadFromText(c.text);
    EXPECT_EQ(loaded.condition.Encoding, c.encoding) << c.text;
    EXPECT_EQ(loaded.condition.SkipBinary, c.skipBinary) << c.text;
    EXPECT_EQ(loaded.condition.GitIgnore, c.gitIgnore) << c.text;
    // LoadSearchConditionFromIni takes a path and refuses a missing file, so each row is written
    // to the disk first. fromIni is made anew for each row, so no value is left over from the row
    // before.
    const std::string path = folder.File("rules.ini");
    WriteFile(path, c.text);
    SearchCondition fromIni;
    std::string error;
    ASSERT_TRUE(LoadSearchConditionFromIni(path, fromIni, error)) << error;
    EXPECT_EQ(fromIni.Encoding, c.encoding) << c.text;
    EXPECT_EQ(fromIni.SkipBinary, c.skipBinary) << c.text;
    EXPECT_EQ(fromIni.GitIgnore, c.gitIgnore) << c.text;
  }
  // No file at all: the window starts from the same defaults.
  Profile none;
  // Opening a missing file succeeds here and leaves an empty Profile, unlike
  // LoadSearchConditionFromIni, which reports a missing file as an error.
  ASSERT_TRUE(none.Open(folder.File("never-written.ini"), nullptr));
  AppSettings settings;
  SearchCondition condition;
  LoadSettings(none, TestSystem(), "/opt/qm", settings, condition);
  EXPECT_EQ(condition.Encoding, EncodingRule::Auto);
  EXPECT_EQ(condition.SkipBinary, 1);
  EXPECT_EQ(condition.GitIgnore, 0);
}

TEST(SaveSettings, TheExclusionsKeepTheirOwnHistories) {
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  {
    // The writing Profile lives only in this block. What the second half of the test finds must
    // have come from the file.
    Profile profile;
    ASSERT_TRUE(profile.Open(path, nullptr));
    AppSettings settings;
    SearchCondition condition;
    LoadSettings(profile, TestSystem(), "/opt/qm", settings, condition);
    // The newest entry goes to the front of the history. After the two calls .git;node_modules is
    // entry 00 and build has moved to 01, the order expected in the file below.
    condition.SetExcludeFolders("build");
    condition.SetExcludeFolders(".git;node_modules");
    condition.SetExcludeFiles("*.o");
    ASSERT_TRUE(SaveSettings(profile, settings, condition).ok);
  }
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("[SearchInfo\\ExcludeFolders]\n00=.git;node_modules\n01=build\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[SearchInfo\\ExcludeFiles]\n00=*.o\n"), std::string::npos) << text;
  Profile profile;
  ASSERT_TRUE(profile.Open(path, nullptr));
  AppSettings settings;
  SearchCondition condition;
  LoadSettings(profile, TestSystem(), "/opt/qm", settings, condition);
  EXPECT_EQ(condition.excludedFolders(), ".git;node_modules");
  // Only the newest entry takes effect: .git;node_modules splits into two patterns. The older
  // entry build remains in the history but excludes nothing, otherwise there would be three.
  EXPECT_EQ(condition.excludeFolderPatterns.size(), 2u);
  EXPECT_EQ(condition.excludedFiles(), "*.o");
  EXPECT_EQ(condition.excludeFilePatterns.size(), 1u);
}

TEST(LoadSearchConditionFromIni, ReadsTheConditionOfASettingsFile) {
  ScratchFolder folder;
  const std::string path = folder.File("saved.ini");
  WriteFile(path, kSavedFile);
  SearchCondition condition;
  std::string error;
  ASSERT_TRUE(LoadSearchConditionFromIni(path, condition, error)) << error;
  // Entry 00 of each history is the current value. The mask list also has 01=*.txt, yet the
  // patterns number two, for *.cpp and *.h.
  EXPECT_EQ(condition.searchText(), " two spaces ");
  EXPECT_EQ(condition.masks(), "*.cpp;*.h");
  EXPECT_EQ(condition.folders(), "/home/u/src;/tmp");
  EXPECT_EQ(condition.namePatterns.size(), 2u);
  EXPECT_NE(condition.searchPattern, nullptr);
  EXPECT_EQ(condition.Sphere, 1);
  EXPECT_EQ(condition.LineComment, "#");

  // A missing file is a failure here and the message names it, so a mistyped path does not turn
  // into a search with default values.
  EXPECT_FALSE(LoadSearchConditionFromIni(folder.File("missing.ini"), condition, error));
  EXPECT_NE(error.find("missing.ini"), std::string::npos) << error;
}

}  // namespace
}  // namespace qm
