#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "find_cli/find_options.h"
#include "find_cli/find_output.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs quillmarsh-find with the arguments in dir, capturing both streams; the texts in Japanese
// unless the environment text says otherwise.
RunResult RunFind(const std::string& dir, const std::string& arguments, const std::string& environment = "") {
  const std::string errFile = dir + "/.stderr";
  const std::string language = environment.empty() ? " --language ja" : "";
  const std::string command = "cd '" + dir + "' && " + environment + " " QM_FIND_BINARY + language + " " + arguments +
                              " 2>'" + errFile + "'";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), got);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  result.err.assign(std::istreambuf_iterator<char>(err), {});
  fs::remove(errFile);
  return result;
}

// Whether the program has taken SIGINT over: its worker thread, started after that, holds it
// back (the main thread's own mask does not show it while it waits in sigtimedwait).
bool BlocksInterrupt(pid_t pid) {
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigBlk:", 0) == 0 && ((std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1)) return true;
    }
  }
  return false;
}

class FindCli : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = (fs::temp_directory_path() / ("qm-cli-" + std::to_string(getpid()))).string();
    fs::remove_all(root_);
    fs::create_directories(root_ + "/src/sub");
    std::ofstream(root_ + "/src/a.c", std::ios::binary) << "int PM_RESUME;\r\n// PM_RESUME\nnothing\n";
    std::ofstream(root_ + "/src/sub/b.txt", std::ios::binary) << "pm_resume \xFF\x01\"x\"\n";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

TEST_F(FindCli, GrepFormatAndSummary) {
  const RunResult r = RunFind(root_, "pm_resume src");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "src/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\nsrc/sub/b.txt:1:pm_resume \xFF\x01\"x\"\n");
  EXPECT_NE(r.err.find("検索完了(検索ﾌｧｲﾙ数：2, 発見ﾌｧｲﾙ/行数：2/3)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("時間： 00:00"), std::string::npos);
}

TEST_F(FindCli, OptionsReachTheCondition) {
  EXPECT_EQ(RunFind(root_, "-c PM_RESUME src").out, "src/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\n");
  EXPECT_EQ(RunFind(root_, "--no-line-comments -c PM_RESUME src").out, "src/a.c:1:int PM_RESUME;\n");
  EXPECT_EQ(RunFind(root_, "-m '*.txt' pm_resume src").out, "src/sub/b.txt:1:pm_resume \xFF\x01\"x\"\n");
  EXPECT_EQ(RunFind(root_, "-n pm_resume src").out.find("b.txt"), std::string::npos);
  EXPECT_EQ(RunFind(root_, "-e -w 'PM_\\w+' src").out, RunFind(root_, "pm_resume src").out);
  EXPECT_EQ(RunFind(root_, "-l x src").out, "src/a.c\nsrc/sub/b.txt\n");
  const RunResult sized = RunFind(root_, "--size 1:2 pm src");
  EXPECT_EQ(sized.status, 1);
  EXPECT_NE(sized.err.find("検索完了(検索ﾌｧｲﾙ数：0) 文字列が見つからなかった"), std::string::npos);
}

TEST_F(FindCli, RowsAndJson) {
  EXPECT_EQ(RunFind(root_, "--format rows -c PM_RESUME src").out,
            "src\ta.c\t1\tint PM_RESUME;\n\t\t2\t// PM_RESUME\n");
  const RunResult json = RunFind(root_, "--format json pm_resume src/sub");
  EXPECT_EQ(json.out,
            "{\"folder\":\"src/sub\",\"name\":\"b.txt\",\"line\":1,\"text\":\"pm_resume \xEF\xBF\xBD\\u0001\\\"x\\\"\","
            // The byte 0xFF is no UTF-8: the text's bytes come as well, in base64.
            "\"text_bytes\":\"cG1fcmVzdW1lIP8BIngi\",\"spans\":[{\"offset\":0,\"length\":9}]}\n");
}

TEST_F(FindCli, JsonGivesNamesThatAreNoTextAsBytes) {
  std::ofstream(root_ + "/src/sub/n\xFF.txt", std::ios::binary) << "x\n";
  EXPECT_EQ(RunFind(root_, "--format json -l -m 'n*' x src/sub").out,
            "{\"folder\":\"src/sub\",\"name\":\"n\xEF\xBF\xBD.txt\",\"name_bytes\":\"bv8udHh0\"}\n");
}

TEST_F(FindCli, AFailedWriteOfTheResultsIsAnError) {
  const RunResult full = RunFind(root_, "pm_resume src >/dev/full");
  EXPECT_EQ(full.status, 2);
  EXPECT_NE(full.err.find("the results could not be written: No space left on device"), std::string::npos) << full.err;
}

// The results go into a file of the searched tree, written while the search goes on (more than
// the output buffer comes before the walk reaches it): that file is left out.
TEST_F(FindCli, TheOutputFileIsNotSearched) {
  std::string many;
  for (int i = 0; i < 60000; ++i) many += "pm_resume number " + std::to_string(i) + "\n";
  std::ofstream(root_ + "/src/many.txt", std::ios::binary) << many;
  fs::create_directories(root_ + "/src/zz");
  const RunResult r = RunFind(root_, "pm_resume src >src/zz/out.txt");
  EXPECT_EQ(r.status, 0);
  std::ifstream out(root_ + "/src/zz/out.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(out)), {});
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 60003);
  EXPECT_EQ(text.find("src/zz/out.txt:"), std::string::npos);
}

TEST_F(FindCli, AFolderArgumentMayHoldASemicolon) {
  fs::create_directories(root_ + "/x;y");
  std::ofstream(root_ + "/x;y/f.txt") << "pm_resume\n";
  EXPECT_EQ(RunFind(root_, "pm_resume 'x;y'").out, "x;y/f.txt:1:pm_resume\n");
}

TEST_F(FindCli, AnyThreadCountPrintsTheSameBytes) {
  for (int folder = 0; folder < 30; ++folder) {
    const std::string dir = root_ + "/src/" + std::to_string(folder % 7) + "/" + std::to_string(folder);
    fs::create_directories(dir);
    for (int file = 0; file < 8; ++file) {
      std::ofstream out(dir + "/f" + std::to_string(file * 7 % 8) + ".txt", std::ios::binary);
      for (int line = 0; line < folder * file; ++line) out << (line % 3 ? "pm_resume " : "other ") << line << "\n";
    }
  }
  for (const char* query : {"pm_resume src", "-e -c '[a-z]{2}_[a-z]{3}' src", "--format json -w other src", "-l x src"}) {
    const RunResult one = RunFind(root_, std::string("-j 1 ") + query);
    ASSERT_FALSE(one.out.empty()) << query;
    EXPECT_EQ(RunFind(root_, query).out, one.out) << query;
    EXPECT_EQ(RunFind(root_, std::string("--threads 6 ") + query).out, one.out) << query;
  }
  EXPECT_EQ(RunFind(root_, "-j 9999 x src").status, 2);
}

TEST_F(FindCli, AFileReachedTwiceNamesItsLaterRows) {
  // src/sub/b.txt is searched under "src/sub" and again inside "src", after a.c.
  EXPECT_EQ(RunFind(root_, "--format rows pm_resume src/sub src").out,
            "src/sub\tb.txt\t1\tpm_resume \xFF\x01\"x\"\n"
            "src\ta.c\t1\tint PM_RESUME;\n\t\t2\t// PM_RESUME\n"
            "src/sub\tb.txt\t1\tpm_resume \xFF\x01\"x\"\n");
}

TEST_F(FindCli, ADateRangeIncludesItsToDay) {
  // The files were written just now: today to today finds them, yesterday to yesterday does not.
  const std::string today = DateText(LocalNow());
  const RunResult r = RunFind(root_, "--modified " + today + ":" + today + " -c PM_RESUME src");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "src/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\n");
  const std::string yesterday = DateText(LocalNow() - FileTime{24 * 3600} * kFileTimeTicksPerSecond);
  EXPECT_EQ(RunFind(root_, "--modified " + yesterday + ":" + yesterday + " PM_RESUME src").status, 1);
}

TEST_F(FindCli, ErrorsAndNothingFound) {
  const RunResult bad = RunFind(root_, "-e 'a(' src");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("正規表現不正：\n"), std::string::npos);
  const RunResult mask = RunFind(root_, "--regex-masks -m '[' x src");
  EXPECT_EQ(mask.status, 2);
  EXPECT_NE(mask.err.find("ファイル文字列に構文が誤っています"), std::string::npos);
  EXPECT_EQ(RunFind(root_, "--size 1 x").status, 2);
  EXPECT_EQ(RunFind(root_, "--format xml x").status, 2);
  EXPECT_EQ(RunFind(root_, "--bogus x").status, 2);
  EXPECT_EQ(RunFind(root_, "").status, 2);
  EXPECT_EQ(RunFind(root_, "zzz_not_there src").status, 1);
  EXPECT_EQ(RunFind(root_, "x missing-folder").status, 1);
  // A folder that cannot be searched is named on standard error; the others are searched.
  const RunResult some = RunFind(root_, "-c PM_RESUME missing-folder src/a.c src");
  EXPECT_EQ(some.status, 0);
  EXPECT_EQ(some.out, "src/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\n");
  EXPECT_NE(some.err.find("quillmarsh-find: missing-folder: "), std::string::npos) << some.err;
  EXPECT_NE(some.err.find("quillmarsh-find: src/a.c: "), std::string::npos) << some.err;
}

TEST_F(FindCli, HelpNamesEveryOption) {
  const RunResult help = RunFind(root_, "--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--regex", "--match-case", "--whole-word", "--masks", "--regex-masks", "--no-subdirs",
                             "--files-only", "--no-line-comments", "--size", "--modified", "--created", "--accessed",
                             "--code-page", "--format", "--ini", "--threads", "--replace", "--write", "--backup",
                             "--encoding", "--binary", "--no-binary", "--gitignore"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FindCli, ReplaceListsTheChangesAndWritesOnlyWhenAsked) {
  const std::string a = ReadFile(root_ + "/src/a.c");
  const RunResult listed = RunFind(root_, "--replace PM_SUSPEND -c PM_RESUME src");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out,
            "--- src/a.c\n+++ src/a.c\n@@ 1 @@\n-int PM_RESUME;\n+int PM_SUSPEND;\n"
            "@@ 2 @@\n-// PM_RESUME\n+// PM_SUSPEND\n");
  EXPECT_EQ(ReadFile(root_ + "/src/a.c"), a);

  const RunResult written = RunFind(root_, "--replace '<$1>' --write --backup -e '(PM)_RESUME' src");
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(ReadFile(root_ + "/src/a.c"), "int <PM>;\r\n// <PM>\nnothing\n");
  EXPECT_EQ(ReadFile(root_ + "/src/sub/b.txt"), "<pm> \xFF\x01\"x\"\n");
  EXPECT_EQ(ReadFile(root_ + "/src/a.c.bak"), a);
  EXPECT_NE(written.err.find("置換完了(置換ﾌｧｲﾙ/行数：2/3, ｽｷｯﾌﾟ：0)"), std::string::npos) << written.err;
}

// Empty matches are replaced as Perl replaces them, and a search that found lines succeeds even
// when the replacement changes nothing.
TEST_F(FindCli, ReplaceTakesEmptyMatchesAndSucceedsWhenNothingChanges) {
  const RunResult same = RunFind(root_, "--replace PM_RESUME --write -c PM_RESUME src");
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(ReadFile(root_ + "/src/a.c"), "int PM_RESUME;\r\n// PM_RESUME\nnothing\n");
  const RunResult prefixed = RunFind(root_, "--replace '> ' --write -m a.c -e '^' src");
  EXPECT_EQ(prefixed.status, 0) << prefixed.err;
  EXPECT_EQ(ReadFile(root_ + "/src/a.c"), "> int PM_RESUME;\r\n> // PM_RESUME\n> nothing\n");
  EXPECT_EQ(RunFind(root_, "--replace - --write -m a.c -e 'x*' src").status, 0);
  EXPECT_EQ(ReadFile(root_ + "/src/a.c"),
            "->- -i-n-t- -P-M-_-R-E-S-U-M-E-;-\r\n->- -/-/- -P-M-_-R-E-S-U-M-E-\n->- -n-o-t-h-i-n-g-\n");
}

TEST_F(FindCli, ReplaceNamesAFileItLeftAndSaysSoInItsStatus) {
  fs::permissions(root_ + "/src/sub/b.txt", fs::perms::owner_read | fs::perms::group_read);
  const RunResult r = RunFind(root_, "--replace x --write pm_resume src");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("src/sub/b.txt：読み取り専用です"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(root_ + "/src/sub/b.txt"), "pm_resume \xFF\x01\"x\"\n");
  EXPECT_EQ(ReadFile(root_ + "/src/a.c"), "int x;\r\n// x\nnothing\n");
  EXPECT_EQ(RunFind(root_, "--write x src").status, 2);
  EXPECT_EQ(RunFind(root_, "--replace '$7' -e x src").status, 2);
}

// Runs quillmarsh-find in root with the arguments (its texts in Japanese), interrupts it once it
// has taken Ctrl+C over (before that it would simply die of it), and gives its exit code and
// standard error.
int RunAndInterrupt(const std::string& root, std::vector<std::string> arguments, std::string& err) {
  arguments.insert(arguments.begin(), {QM_FIND_BINARY, "--language", "ja"});
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    const int errFd = open((root + "/.interrupted").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errFd, 2);
    if (chdir(root.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(QM_FIND_BINARY, argv.data());
    _exit(127);
  }
  for (int tries = 0; tries < 1000 && !BlocksInterrupt(child); ++tries) usleep(5 * 1000);
  usleep(50 * 1000);
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  std::ifstream errFile(root + "/.interrupted");
  err.assign(std::istreambuf_iterator<char>(errFile), {});
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FindCli, InterruptStopsLikeTheStopCommand) {
  // A tree walked many times over keeps the search busy long past the interrupt.
  for (int i = 0; i < 2000; ++i) fs::create_directories(root_ + "/many/d" + std::to_string(i));
  std::vector<std::string> arguments{"x"};
  for (int i = 0; i < 200; ++i) arguments.push_back("many");
  std::string text;
  EXPECT_EQ(RunAndInterrupt(root_, arguments, text), 1);
  EXPECT_NE(text.find("検索がｷｬﾝｾﾙされた(検索ﾌｧｲﾙ数：0, 発見ﾌｧｲﾙ/行数：0/0)"), std::string::npos) << text;
}

// One match call of this pattern over a line of 300 KB runs for many seconds without the engine
// counting it; the interrupt still ends the program. (The line holds the pattern's literal, so
// that the pattern itself must decide it.)
TEST_F(FindCli, InterruptEndsEvenInsideOneLongMatchCall) {
  std::string line = "yyy";
  for (int i = 0; i < 150000; ++i) line += "a/";
  fs::create_directories(root_ + "/long");
  std::ofstream(root_ + "/long/a.txt", std::ios::binary) << "first a/yyy\n" << line << "\n";
  std::string text;
  EXPECT_EQ(RunAndInterrupt(root_, {"-e", ".*/.*yyy", "long"}, text), 1);  // the file's hit was not handed over
  EXPECT_NE(text.find("検索がｷｬﾝｾﾙされた"), std::string::npos) << text;
}

TEST_F(FindCli, SavedSearchRunsAgainWithOverrides) {
  std::ofstream(root_ + "/q.ini") << "[SearchInfo\\Strings]\n00=pm_resume\n[SearchInfo\\Folders]\n00=src/sub\n"
                                    "[SearchInfo]\nMachCase=1\n";
  EXPECT_EQ(RunFind(root_, "--ini q.ini").out, "src/sub/b.txt:1:pm_resume \xFF\x01\"x\"\n");
  EXPECT_EQ(RunFind(root_, "--ini q.ini PM_RESUME src").out, "src/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\n");
  const RunResult missing = RunFind(root_, "--ini absent.ini x");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("absent.ini"), std::string::npos);
}

TEST_F(FindCli, EncodingsBinaryFilesAndGitIgnore) {
  fs::create_directories(root_ + "/t/.git/objects");
  fs::create_directories(root_ + "/t/.git/refs/heads");
  std::ofstream(root_ + "/t/.git/HEAD") << "ref: refs/heads/main\n";
  std::ofstream(root_ + "/t/.gitignore") << "*.log\n";
  std::ofstream(root_ + "/t/a.log") << "pm_resume\n";
  // "pm_résumé" in UTF-16LE with its mark, on its second line.
  std::ofstream(root_ + "/t/w.txt", std::ios::binary)
      << std::string("\xFF\xFE-\0\n\0p\0m\0_\0r\0\xE9\0s\0u\0m\0\xE9\0\n\0", 26);
  std::ofstream(root_ + "/t/z.bin", std::ios::binary) << std::string("pm_r\0\npm_r\n", 12);
  const RunResult plain = RunFind(root_, "--code-page 65001 pm_r t");
  EXPECT_EQ(plain.out, "t/a.log:1:pm_resume\nt/w.txt:2:pm_r\xC3\xA9sum\xC3\xA9\n");
  EXPECT_NE(plain.err.find("(検索ﾌｧｲﾙ数：5, 発見ﾌｧｲﾙ/行数：2/2) ﾊﾞｲﾅﾘ ﾌｧｲﾙ 1 個をｽｷｯﾌﾟ"), std::string::npos) << plain.err;
  EXPECT_EQ(RunFind(root_, "--code-page 65001 --gitignore pm_r t").out, "t/w.txt:2:pm_r\xC3\xA9sum\xC3\xA9\n");
  EXPECT_EQ(RunFind(root_, "--code-page 65001 --encoding none --binary --gitignore pm_r t").out,
            std::string("t/z.bin:1:pm_r\0\nt/z.bin:2:pm_r\n", 31));
  EXPECT_EQ(RunFind(root_, "--encoding utf8 x t").status, 2);
}

TEST_F(FindCli, TheLanguageFollowsTheLocaleOrTheOption) {
  struct Case {
    const char* environment;
    const char* arguments;
    const char* summary;
  };
  const Case cases[] = {
      {"env -u LC_ALL -u LC_MESSAGES LANG=ja_JP.UTF-8", "pm_resume src", "検索完了(検索ﾌｧｲﾙ数：2, 発見ﾌｧｲﾙ/行数：2/3)"},
      {"env -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8", "pm_resume src", "Search complete (files searched: 2, files/lines found: 2/3)"},
      {"env LC_ALL=ja_JP.UTF-8", "--language en zzz src", "Search complete (files searched: 2) text not found"},
      {"env LC_ALL=C", "--language ja pm_resume src", "検索完了(検索ﾌｧｲﾙ数：2, 発見ﾌｧｲﾙ/行数：2/3)"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunFind(root_, c.arguments, c.environment);
    EXPECT_NE(r.err.find(c.summary), std::string::npos) << c.environment << " " << r.err;
  }
  const RunResult bad = RunFind(root_, "--language en -e 'a(' src", "env LC_ALL=C");
  EXPECT_NE(bad.err.find("Invalid regular expression:\n"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.err.find("正規表現不正"), std::string::npos);
  EXPECT_EQ(RunFind(root_, "--language fr x src").status, 2);
}

TEST(FindOptions, FoldersJoinAndDatesParse) {
  FindOptions options;
  std::string error;
  const char* argv[] = {"quillmarsh-find", "--modified", "2005/03/07:2005/03/09", "text", "a", "b c", nullptr};
  ASSERT_TRUE(ParseFindOptions(6, const_cast<char**>(argv), options, error)) << error;
  EXPECT_EQ(options.condition.searchText(), "text");
  EXPECT_EQ(options.condition.folders(), "a;b c");
  EXPECT_TRUE(options.condition.UpdateTime);
  EXPECT_EQ(DateText(options.condition.UpdateTo), "2005/03/09");
  const char* bad[] = {"quillmarsh-find", "--created", "2005/03/07", "x", nullptr};
  EXPECT_FALSE(ParseFindOptions(4, const_cast<char**>(bad), options, error));
}

}  // namespace
}  // namespace qm
