#include <fcntl.h>
#include <stdlib.h>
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
#include "tests/engine/archive_maker.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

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
  // The arguments reach the shell as they stand, so a test quotes them itself and can redirect
  // standard output. The environment is a command prefix such as "env LC_ALL=C"; when it is given,
  // no --language is added and the program's own choice shows.
  const std::string command = "cd '" + dir + "' && " + environment + " " QM_FIND_BINARY + language + " " + arguments +
                              " 2>'" + errFile + "'";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), got);
  // Standard output has been read to its end by now, so the program cannot hang on a full pipe,
  // and standard error, going to a file, needs no reader. Once pclose returns, that file is
  // complete.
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
      // The value is a hexadecimal mask with signal n at bit n - 1. SIGINT is 2, so a mask of 2
      // shifted right by 1 leaves 1. stoull skips the tab that follows the seven characters of the
      // label.
      if (line.rfind("SigBlk:", 0) == 0 && ((std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1)) return true;
    }
  }
  return false;
}

class FindCli : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ + "/src/sub");
    std::ofstream(root_ + "/src/a.c", std::ios::binary) << "int PM_RESUME;\r\n// PM_RESUME\nnothing\n";
    std::ofstream(root_ + "/src/sub/b.txt", std::ios::binary) << "pm_resume \xFF\x01\"x\"\n";
  }
  qm::test::ScratchFolder scratch_{"qm-cli"};
  std::string root_ = scratch_.path().string();
};

TEST_F(FindCli, GrepFormatAndSummary) {
  // Case does not count by default, so three lines in two files match. Line numbers start at one
  // here, and the CR of the first line is not printed.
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
  // a.c holds no x and is listed all the same: with -l the text does not decide.
  EXPECT_EQ(RunFind(root_, "-l x src").out, "src/a.c\nsrc/sub/b.txt\n");
  // a.c has 37 bytes and b.txt 16; neither is in the range, so no file is examined and the exit
  // code is that of nothing found.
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
  // 60000 lines of many.txt and the three of the fixture. Had the output file been searched, its
  // lines would match too, as they contain pm_resume, and come back with its own name in front.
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
      // file * 7 % 8 runs through 0, 7, 6, 5, 4, 3, 2, 1, so the files are created in another
      // order than their names sort. They hold from no lines up to 29 * 7 = 203, so threads can
      // finish out of order.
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

TEST_F(FindCli, AFileReachedTwiceIsListedOnceWhereTheWalkFirstMetIt) {
  // src/sub is searched as named first; inside "src" it is not entered again.
  const std::string rows = "src/sub\tb.txt\t1\tpm_resume \xFF\x01\"x\"\n"
                           "src\ta.c\t1\tint PM_RESUME;\n\t\t2\t// PM_RESUME\n";
  EXPECT_EQ(RunFind(root_, "--format rows pm_resume src/sub src").out, rows);
  EXPECT_EQ(RunFind(root_, "-j 1 --format rows pm_resume src/sub src ./src/sub/ src").out, rows);
}

TEST_F(FindCli, ADateRangeIncludesItsToDay) {
  // The files were written just now: today to today finds them, yesterday to yesterday does not.
  const std::string today = DateText(LocalNow());
  // If the range stopped at the start of its last day, files written later that day would fall
  // outside it.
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
  // A folder that cannot be searched is an error, as in grep.
  EXPECT_EQ(RunFind(root_, "x missing-folder").status, 2);
  // It is named on standard error; the others are searched.
  const RunResult some = RunFind(root_, "-c PM_RESUME missing-folder src/a.c src");
  EXPECT_EQ(some.status, 2);
  EXPECT_EQ(some.out, "src/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\n");
  EXPECT_NE(some.err.find("quillmarsh-find: missing-folder: "), std::string::npos) << some.err;
  EXPECT_NE(some.err.find("quillmarsh-find: src/a.c: "), std::string::npos) << some.err;
}

TEST_F(FindCli, HelpNamesEveryOption) {
  const RunResult help = RunFind(root_, "--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--regex", "--match-case", "--whole-word", "--masks", "--regex-masks", "--no-subdirs",
                             "--files-only", "--no-line-comments", "--size", "--modified", "--created", "--accessed",
                             "--code-page", "--format", "--ini", "--threads", "--replace", "--write", "--backup", "--break-links",
                             "--encoding", "--binary", "--no-binary", "--gitignore", "--after-context",
                             "--before-context", "--context", "--color", "--archives", "-z", "--documents"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

using qm::test::ReadFile;

TEST_F(FindCli, ReplaceListsTheChangesAndWritesOnlyWhenAsked) {
  const std::string a = ReadFile(root_ + "/src/a.c");
  // Without --write this is a listing: the lines are shown before and after the change, and a.c
  // keeps its bytes. The second run relies on that, as it starts from the original files.
  const RunResult listed = RunFind(root_, "--replace PM_SUSPEND -c PM_RESUME src");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out,
            "--- src/a.c\n+++ src/a.c\n@@ 1 @@\n-int PM_RESUME;\n+int PM_SUSPEND;\n"
            "@@ 2 @@\n-// PM_RESUME\n+// PM_SUSPEND\n");
  EXPECT_EQ(ReadFile(root_ + "/src/a.c"), a);

  // The single quotes keep the shell from expanding $1 and from reading < and > as redirections.
  // $1 is the group as it was found, so b.txt gets <pm> in small letters; the CRLF of a.c stays.
  const RunResult written = RunFind(root_, "--replace '<$1>' --write --backup -e '(PM)_RESUME' src");
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(ReadFile(root_ + "/src/a.c"), "int <PM>;\r\n// <PM>\nnothing\n");
  EXPECT_EQ(ReadFile(root_ + "/src/sub/b.txt"), "<pm> \xFF\x01\"x\"\n");
  EXPECT_EQ(ReadFile(root_ + "/src/a.c.bak"), a);
  EXPECT_NE(written.err.find("置換完了(置換ﾌｧｲﾙ/行数：2/3, ｽｷｯﾌﾟ：0)"), std::string::npos) << written.err;
}

// A file with a second name is written in place (both names see the change) unless the links
// are to be broken.
TEST_F(FindCli, AHardLinkedFileIsWrittenInPlaceUnlessTheLinkIsToBeBroken) {
  fs::create_directories(root_ + "/other");
  for (const bool breakLinks : {false, true}) {
    std::ofstream(root_ + "/src/a.c", std::ios::binary | std::ios::trunc) << "int PM_RESUME;\n";
    fs::remove(root_ + "/other/a.c");
    fs::create_hard_link(root_ + "/src/a.c", root_ + "/other/a.c");
    const RunResult r = RunFind(root_, std::string("--replace X --write ") + (breakLinks ? "--break-links " : "") + "-c PM_RESUME src");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(root_ + "/src/a.c"), "int X;\n");
    EXPECT_EQ(ReadFile(root_ + "/other/a.c"), breakLinks ? "int PM_RESUME;\n" : "int X;\n");
    EXPECT_EQ(fs::hard_link_count(root_ + "/src/a.c"), breakLinks ? 1u : 2u);
  }
}

// What a killed save left beside a file (a temporary, a journal) is never searched.
TEST_F(FindCli, TheLeftoversOfSavesAreNotSearched) {
  std::ofstream(root_ + "/src/.a.c.quillmarsh-Xy12ab", std::ios::binary) << "int PM_RESUME;\n";
  std::ofstream(root_ + "/src/.a.c.quillmarsh-journal-Xy12ab", std::ios::binary) << "int PM_RESUME;\n";
  std::ofstream(root_ + "/src/.a.c.quillmarsh-notes", std::ios::binary) << "int PM_RESUME;\n";
  const RunResult r = RunFind(root_, "-c PM_RESUME src");
  EXPECT_EQ(r.out, "src/.a.c.quillmarsh-notes:1:int PM_RESUME;\nsrc/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\n");
}

TEST_F(FindCli, AListingOfChangesThatCannotBeWrittenIsAnError) {
  const RunResult listed = RunFind(root_, "--replace PM_SUSPEND -c PM_RESUME src >/dev/full");
  EXPECT_EQ(listed.status, 2);
  EXPECT_NE(listed.err.find("the list of changes could not be written"), std::string::npos) << listed.err;
}

// Starts quillmarsh-find in root with its standard output on fd, and gives its process.
pid_t StartFind(const std::string& root, std::vector<std::string> arguments, int outFd, int errFd = -1) {
  arguments.insert(arguments.begin(), {QM_FIND_BINARY, "--language", "ja"});
  const pid_t child = fork();
  if (child == 0) {
    dup2(outFd, 1);
    dup2(errFd >= 0 ? errFd : open("/dev/null", O_WRONLY), 2);
    if (chdir(root.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(QM_FIND_BINARY, argv.data());
    _exit(127);
  }
  return child;
}

// The first line that comes from fd (blocking).
std::string FirstLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// A pipe's reader and a terminal get the first hit while the search goes on; a reader that goes
// away ends the search without waiting for its next hit.
TEST_F(FindCli, APipeOrATerminalGetsEachHitAtOnce) {
  // Walked many times over, the empty folders keep the search busy long after its one hit.
  for (int i = 0; i < 2000; ++i) fs::create_directories(root_ + "/many/d" + std::to_string(i));
  // Colour would mark the line on the terminal; the line itself is what is looked for.
  std::vector<std::string> arguments{"-c", "--color", "never", "PM_RESUME", "src"};
  for (int i = 0; i < 300; ++i) arguments.push_back("many");
  for (const bool terminal : {false, true}) {
    int fds[2];
    if (terminal) {
      const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      ASSERT_GE(master, 0);
      ASSERT_EQ(grantpt(master), 0);
      ASSERT_EQ(unlockpt(master), 0);
      fds[0] = master;
      fds[1] = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
      ASSERT_GE(fds[1], 0);
    } else {
      ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);  // the child must not hold the reading end itself
    }
    const pid_t child = StartFind(root_, arguments, fds[1]);
    close(fds[1]);
    std::string first = FirstLine(fds[0]);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    EXPECT_EQ(first, "src/a.c:1:int PM_RESUME;") << terminal;
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the search was over before its first hit came; " << terminal;
    if (terminal) {
      kill(child, SIGTERM);
    }
    close(fds[0]);  // the reader goes away
    waitpid(child, &status, 0);
    if (!terminal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    }
  }
}

// Ctrl+C or termination while files are written: the file being written is finished, no further
// one is begun, and the report says how many were left.
TEST_F(FindCli, TerminationWhileWritingStopsBetweenFiles) {
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) std::ofstream(root_ + "/src/f" + std::to_string(i) + ".txt") << "PM_RESUME " << i << "\n";
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  const int errFd = open((root_ + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t child = StartFind(root_, {"--replace", "PM_SUSPEND", "--write", "-c", "PM_RESUME", "src"}, out[1], errFd);
  close(out[1]);
  close(errFd);
  // Its listing fills the pipe that nobody reads yet: it waits there with files left to write.
  EXPECT_EQ(FirstLine(out[0]).rfind("--- src/", 0), 0u);
  usleep(100 * 1000);
  kill(child, SIGTERM);
  char buffer[4096];
  while (read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::string err = ReadFile(root_ + "/.stderr");
  int replaced = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string content = ReadFile(root_ + "/src/f" + std::to_string(i) + ".txt");
    if (content == "PM_SUSPEND " + std::to_string(i) + "\n") {
      ++replaced;
    } else {
      ASSERT_EQ(content, "PM_RESUME " + std::to_string(i) + "\n");
    }
  }
  EXPECT_GT(replaced, 0);
  EXPECT_LT(replaced, kFiles);
  const size_t at = err.find("置換を中止しました(残りのﾌｧｲﾙ数：");
  ASSERT_NE(at, std::string::npos) << err;
  // The files left are those not written (a.c is among the targets too).
  const int left = std::atoi(err.c_str() + at + std::string("置換を中止しました(残りのﾌｧｲﾙ数：").size());
  const bool aWritten = ReadFile(root_ + "/src/a.c").find("PM_SUSPEND") != std::string::npos;
  EXPECT_EQ(left, kFiles + 1 - replaced - (aWritten ? 1 : 0));
  for (const auto& entry : fs::directory_iterator(root_ + "/src"))
    EXPECT_EQ(entry.path().filename().string().find(".quillmarsh-"), std::string::npos) << entry.path();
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
  // Leaves read permission alone on the file. The program names it and goes on to the others: a.c
  // is still changed, and the exit code 2 tells that something was left.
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
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int errFd = open((root + "/.interrupted").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t child = StartFind(root, std::move(arguments), null, errFd);
  close(null);
  close(errFd);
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
  // 200 walks over 2000 empty folders meet no file, hence the zeros in the summary.
  for (int i = 0; i < 200; ++i) arguments.push_back("many");
  std::string text;
  EXPECT_EQ(RunAndInterrupt(root_, arguments, text), 1);
  EXPECT_NE(text.find("検索がｷｬﾝｾﾙされた(検索ﾌｧｲﾙ数：0, 発見ﾌｧｲﾙ/行数：0/0)"), std::string::npos) << text;
}

// One match call of this pattern over a line of 300 KB runs for many seconds without the engine
// counting it; the interrupt still ends the program. (The line holds the pattern's literal, so
// that the pattern itself must decide it.)
TEST_F(FindCli, InterruptEndsEvenInsideOneLongMatchCall) {
  // yyy stands before the first slash, but the pattern wants it after one, so this line cannot
  // match; a backtracking engine tries the rest of the line again for each of the 150000 slashes.
  // The line "first a/yyy" does match, yet 1 is expected.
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
  // Text and folder from the command line replace those of the file, while MachCase=1 stays in
  // force: b.txt lies under src too, but its small letters do not match.
  EXPECT_EQ(RunFind(root_, "--ini q.ini PM_RESUME src").out, "src/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\n");
  const RunResult missing = RunFind(root_, "--ini absent.ini x");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("absent.ini"), std::string::npos);
}

// A saved search that lacks a reading rule takes the command line's default, which is the
// window's; an empty mask on the command line means every file, over the saved masks.
TEST_F(FindCli, ASavedSearchLackingKeysTakesTheDefaults) {
  // "pm_resume" in UTF-16LE with its mark, and a binary file.
  std::ofstream(root_ + "/src/w.txt", std::ios::binary) << std::string("\xFF\xFEp\0m\0_\0r\0\n\0", 12);
  std::ofstream(root_ + "/src/z.bin", std::ios::binary) << std::string("pm_r\0\n", 6);
  const std::string expected = "src/w.txt:1:pm_r\n";
  std::ofstream(root_ + "/empty.ini") << "";
  std::ofstream(root_ + "/partial.ini") << "[setting]\nGitIgnore=0\n[SearchInfo\\Files]\n00=*.c\n";
  std::ofstream(root_ + "/bytes.ini") << "[setting]\nEncoding=none\nSkipBinary=0\n";
  for (const char* ini : {"", "--ini empty.ini ", "--ini partial.ini -m '' "}) {
    const RunResult r = RunFind(root_, std::string(ini) + "-m 'w.txt;z.bin' pm_r src");
    EXPECT_EQ(r.out, expected) << ini;
    EXPECT_NE(r.err.find("ﾊﾞｲﾅﾘ ﾌｧｲﾙ 1 個をｽｷｯﾌﾟ"), std::string::npos) << ini << r.err;
  }
  // The saved masks hold unless "-m" says otherwise; "" is every file.
  EXPECT_EQ(RunFind(root_, "--ini partial.ini pm_resume src").out, "src/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\n");
  EXPECT_EQ(RunFind(root_, "--ini partial.ini -m '' pm_resume src").out,
            "src/a.c:1:int PM_RESUME;\nsrc/a.c:2:// PM_RESUME\nsrc/sub/b.txt:1:pm_resume \xFF\x01\"x\"\n");
  // Keys that are there keep their values.
  EXPECT_EQ(RunFind(root_, "--ini bytes.ini -m z.bin pm_r src").out, std::string("src/z.bin:1:pm_r\0\n", 18));
}

// Folders and files left out by mask; sub-folders off on several threads.
TEST_F(FindCli, ExclusionsAndSubFoldersOffOnEveryThreadCount) {
  fs::create_directories(root_ + "/src/node_modules/m");
  fs::create_directories(root_ + "/src/.git");
  std::ofstream(root_ + "/src/node_modules/m/x.c") << "pm_resume\n";
  std::ofstream(root_ + "/src/.git/config") << "pm_resume\n";
  std::ofstream(root_ + "/src/a.o") << "pm_resume\n";
  const struct {
    const char* arguments;
    const char* out;
  } cases[] = {
      {"-l --exclude-dir .git --exclude-dir node_modules x src", "src/a.c\nsrc/a.o\nsrc/sub/b.txt\n"},
      {"-l --exclude-dir '.GIT;node_modules' --exclude '*.o' x src", "src/a.c\nsrc/sub/b.txt\n"},
      {"-l --exclude-dir '*' x src", "src/a.c\nsrc/a.o\n"},
      {"-l --exclude-dir '' x src",
       "src/a.c\nsrc/a.o\nsrc/.git/config\nsrc/node_modules/m/x.c\nsrc/sub/b.txt\n"},
      {"-n -c pm_resume src", "src/a.o:1:pm_resume\n"},
      {"-n pm_resume src/sub", "src/sub/b.txt:1:pm_resume \xFF\x01\"x\"\n"},
  };
  for (const auto& c : cases) {
    for (const char* threads : {"-j 1 ", "-j 4 ", ""}) {
      const RunResult r = RunFind(root_, std::string(threads) + c.arguments);
      EXPECT_EQ(r.out, c.out) << threads << c.arguments;
      EXPECT_EQ(r.err.find("Bad file descriptor"), std::string::npos) << r.err;
    }
  }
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
  // Five files are examined: HEAD, .gitignore, a.log, w.txt and z.bin. z.bin is skipped for its
  // NUL; w.txt has NULs as well, but its mark makes it text. Code page 65001 is UTF-8, so é is
  // printed as C3 A9.
  const RunResult plain = RunFind(root_, "--code-page 65001 pm_r t");
  EXPECT_EQ(plain.out, "t/a.log:1:pm_resume\nt/w.txt:2:pm_r\xC3\xA9sum\xC3\xA9\n");
  EXPECT_NE(plain.err.find("(検索ﾌｧｲﾙ数：5, 発見ﾌｧｲﾙ/行数：2/2) ﾊﾞｲﾅﾘ ﾌｧｲﾙ 1 個をｽｷｯﾌﾟ"), std::string::npos) << plain.err;
  EXPECT_EQ(RunFind(root_, "--code-page 65001 --gitignore pm_r t").out, "t/w.txt:2:pm_r\xC3\xA9sum\xC3\xA9\n");
  // Read as bytes, w.txt has a NUL after each letter, so pm_r is not found in it, while z.bin is
  // now searched. Its NUL is printed as it stands, hence the length: 16 + 15 = 31 bytes.
  EXPECT_EQ(RunFind(root_, "--code-page 65001 --encoding none --binary --gitignore pm_r t").out,
            std::string("t/z.bin:1:pm_r\0\nt/z.bin:2:pm_r\n", 31));
  EXPECT_EQ(RunFind(root_, "--encoding utf8 x t").status, 2);
}

TEST_F(FindCli, MembersOfArchivesAndDocumentsAreNamedInEveryFormat) {
  fs::create_directories(root_ + "/z");
  const std::string inner = test::MakeArchive("tar", "gzip", {{"c.txt", "no\npm_resume deep\n"}});
  std::ofstream(root_ + "/z/a.zip", std::ios::binary)
      << test::MakeArchive("zip", "", {{"logs/app.log", "pm_resume\n"}, {"b.tar.gz", inner}});
  std::ofstream(root_ + "/z/d.docx", std::ios::binary)
      << test::MakeArchive("zip", "", {{"word/document.xml", "<w:p><w:r><w:t>a pm_resume</w:t></w:r></w:p>"}});
  std::ofstream(root_ + "/z/e.zip", std::ios::binary) << "broken";
  const RunResult grep = RunFind(root_, "-z --documents pm_resume z");
  EXPECT_EQ(grep.status, 0);
  EXPECT_EQ(grep.out, "z/a.zip{logs/app.log}:1:pm_resume\nz/a.zip{b.tar.gz{c.txt}}:2:pm_resume deep\nz/d.docx:1:a pm_resume\n");
  EXPECT_NE(grep.err.find("(検索ﾌｧｲﾙ数：3, 発見ﾌｧｲﾙ/行数：3/3) (書庫：2, 書庫内ﾌｧｲﾙ：2) (壊れた書庫/文書：1)"), std::string::npos)
      << grep.err;
  EXPECT_NE(grep.err.find("z/e.zip: damaged"), std::string::npos) << grep.err;
  EXPECT_EQ(RunFind(root_, "--archives --format rows -m '*.log' pm_resume z").out, "z\ta.zip{logs/app.log}\t1\tpm_resume\n");
  EXPECT_EQ(RunFind(root_, "-z --format json -m '*.log' pm_resume z").out,
            "{\"folder\":\"z\",\"name\":\"a.zip{logs/app.log}\",\"line\":1,\"text\":\"pm_resume\",\"spans\":"
            "[{\"offset\":0,\"length\":9}]}\n");
  // Without the rules they are bytes: the docx is binary, the stored text of the zip is not.
  EXPECT_EQ(RunFind(root_, "pm_resume z").out.find("{"), std::string::npos);
  // Replacing leaves them alone and names each.
  const RunResult replace = RunFind(root_, "-z --documents --replace X --write pm_resume z");
  EXPECT_EQ(replace.status, 2);
  EXPECT_NE(replace.err.find("z/a.zip{logs/app.log}：書庫の中のファイルや文書の本文は置換しません"), std::string::npos) << replace.err;
  EXPECT_NE(replace.err.find("z/d.docx："), std::string::npos) << replace.err;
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
  // An English message has no full-width colon, not even between a path and its reason.
  fs::permissions(root_ + "/src/sub/b.txt", fs::perms::owner_read);
  const RunResult left = RunFind(root_, "--language en --replace x --write pm_resume src", "env LC_ALL=C");
  EXPECT_NE(left.err.find("src/sub/b.txt: "), std::string::npos) << left.err;
  EXPECT_EQ(left.err.find("："), std::string::npos) << left.err;
}

// GNU grep over the same files, in the order our walk takes them; it keeps a CR before the LF,
// which our lines give up (the text of a line is without its line break).
std::string GrepOutput(const std::string& dir, const std::string& arguments) {
  const std::string command = "cd '" + dir + "' && grep -n -H " + arguments + " | sed 's/\r$//'";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  pclose(pipe);
  return out;
}

TEST_F(FindCli, ContextLinesAsGrepPrintsThem) {
  // Hits at the first and the last line, groups that overlap, touch or stand apart, CR LF lines,
  // empty lines, a last line without LF, a file without hits between files with hits.
  fs::create_directories(root_ + "/ctx");
  uint32_t seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::string files;
  for (int f = 0; f < 6; ++f) {
    const std::string name = "ctx/f" + std::to_string(f) + ".txt";
    files += " " + name;
    std::ofstream out(root_ + "/" + name, std::ios::binary);
    const int lines = 5 + static_cast<int>(next() % 40);
    const char* end = f % 2 ? "\r\n" : "\n";
    for (int i = 0; i < lines; ++i) {
      const bool hit = f != 3 && (i == 0 || i == lines - 1 || next() % 5 == 0);
      if (next() % 7 == 0 && !hit) out << end;
      else out << (hit ? "a Hit here " : "plain ") << i << (i == lines - 1 && f == 4 ? "" : end);
    }
  }
  for (const char* context : {"-C 1", "-C 2", "-A 3", "-B 2", "-A 1 -B 4", "-C 0", "-C 9 -A 0", "-B 0 -C 3"}) {
    const RunResult ours = RunFind(root_, std::string("-c ") + context + " Hit ctx");
    EXPECT_EQ(ours.status, 0) << context;
    EXPECT_EQ(ours.out, GrepOutput(root_, std::string("-F ") + context + " Hit" + files)) << context;
    EXPECT_EQ(RunFind(root_, std::string("-j 4 -c --color always ") + context + " Hit ctx").out,
              GrepOutput(root_, std::string("--color=always -F ") + context + " Hit" + files))
        << context;
  }
  // Never coloured into a pipe unless asked; a file list (every file) is coloured as grep colours
  // its list of files.
  EXPECT_EQ(RunFind(root_, "-c -C 1 Hit ctx").out.find('\x1b'), std::string::npos);
  EXPECT_EQ(RunFind(root_, "-l --color always Hit ctx").out, GrepOutput(root_, "-l --color=always ''" + files));
  EXPECT_EQ(RunFind(root_, "--color sometimes Hit ctx").status, 2);
  EXPECT_EQ(RunFind(root_, "-C x Hit ctx").status, 2);
}

TEST_F(FindCli, ContextInTheOtherFormats) {
  std::ofstream(root_ + "/src/c.txt", std::ios::binary) << "one\nTwo\nthree\n";
  EXPECT_EQ(RunFind(root_, "-C 1 --format json -c Two src/c.txt src").out,
            "{\"kind\":\"context\",\"folder\":\"src\",\"name\":\"c.txt\",\"line\":1,\"text\":\"one\"}\n"
            "{\"folder\":\"src\",\"name\":\"c.txt\",\"line\":2,\"text\":\"Two\",\"spans\":[{\"offset\":0,\"length\":3}]}\n"
            "{\"kind\":\"context\",\"folder\":\"src\",\"name\":\"c.txt\",\"line\":3,\"text\":\"three\"}\n");
  EXPECT_EQ(RunFind(root_, "-A 1 --format rows -c Two src").out, "src\tc.txt\t2\tTwo\n\t\t3\tthree\n");
}

TEST(FindOptions, FoldersJoinAndDatesParse) {
  FindOptions options;
  std::string error;
  // The first plain argument is the text and the rest are folders, joined with a semicolon; the
  // blank in "b c" does not split it. The count passed is 6, without the closing null pointer.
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
