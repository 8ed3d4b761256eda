/*
 * Runs the real search over files in a scratch folder, replaces the hits, and checks the bytes,
 * metadata, reports, backups and undo that result. Search fills condition_ and store_ and stamps
 * options_.searchStart; Replace then parses its text against that same condition_ and hands
 * options_ on. Search must therefore come first, and a test that fakes the start time has to do so
 * between the two. Some tests fork a child, to drop privileges or to be killed in the middle of
 * writing, and tests that need rights the process lacks are skipped.
 */
#include "replace/file_replace.h"

#include <signal.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <random>
#include <sstream>

#include "engine/search_thread.h"
#include "platform/write_journal.h"
#include "replace/replace_undo.h"
#include "tests/engine/archive_maker.h"
#include "tests/engine/null_sink.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
// A function pointer serving as a shorter name; auto can deduce it only while ReadFile has a
// single overload.
constexpr auto Read = ReadFile;

// With the folders on the way.
void Write(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  test::WriteFile(path, content);
}

// gtest builds a new fixture for each test, so folders, condition and options start afresh. Within
// one test options_ lasts across several searches, and only its searchStart is renewed by Search.
class FileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lists of folders saved into are this program's own, apart from the user's.
    ::setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
  }
  // Runs before the fixture's members are destroyed, so the mount is gone before scratch_ goes.
  // MNT_DETACH lets the unmount succeed even while something there is still in use.
  void TearDown() override {
    if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
  }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  // Searches root for text, then returns the targets and the moment the search began.
  std::vector<ReplaceTarget> Search(const std::string& text, bool regex = false, const std::string& folders = "") {
    // A fresh condition keeps switches of an earlier Search in the same test from leaking into
    // this one. It also means that a test chooses archives through inside_, since anything set on
    // condition_ beforehand is lost here.
    condition_ = SearchCondition();
    condition_.RegEx = regex ? 1 : 0;
    condition_.Archives = condition_.Documents = inside_ ? 1 : 0;
    EXPECT_TRUE(condition_.SetSearchText(text));
    EXPECT_TRUE(condition_.SetMasks(""));
    condition_.SetFolders(folders.empty() ? root_ : folders);
    store_.clear();
    // Taken before the run, so a file changed while the search is still reading also counts as
    // changed after it.
    options_.searchStart = SearchStartTime();
    SearchJob job;
    job.condition = &condition_;
    job.store = &store_;
    job.sink = &sink_;
    SearchControl control;
    SearchRun run(job, control);
    run.RunSearch();
    store_.pruneAndCount();
    return ReplaceTargets(store_, "");
  }
  // Parses with against condition_ as the last Search left it, since group references such as $1
  // depend on the pattern. Without an undo the replacement leaves nothing to put back.
  ReplaceReport Replace(const std::vector<ReplaceTarget>& targets, const std::string& with, ReplaceUndo* undo = nullptr) {
    const auto replacement = Replacement::Parse(with, condition_, nullptr);
    EXPECT_TRUE(replacement);
    return ReplaceInFiles(targets, condition_, *replacement, options_, undo);
  }
  // Compares whole path strings, so "a.zip{a.txt}" works as a name too. The result points into
  // report and lives no longer than it; a file without an entry gives null, which one test uses to
  // show that a hard link's second name isn't reported.
  const FileReplaceReport* ReportOf(const ReplaceReport& report, const std::string& name) {
    for (const FileReplaceReport& file : report.files) {
      if (file.path == Path(name)) return &file;
    }
    return nullptr;
  }
  // Makes the next status change of a file fall after the search's start. No call gives a file
  // its status change time, so this waits for the file clock to pass the start (a tick at most).
  void LetTimePass() { test::WaitForFileClockPast(root_, options_.searchStart); }

  test::ScratchFolder state_{"qm-replace-state"};
  test::ScratchFolder scratch_{"qm-replace"};
  // Members are initialised in the order of their declaration, so this must stay below scratch_,
  // whose path it copies.
  std::string root_ = scratch_.path().string();
  // Set only once a mount has succeeded, so that TearDown doesn't try to unmount an ordinary
  // folder.
  bool mounted_ = false;
  bool inside_ = false;  // archives and documents searched inside
  SearchCondition condition_;
  SearchResultStore store_;
  test::NullSink sink_;
  ReplaceOptions options_;
};

TEST_F(FileReplaceTest, OnlyTheMatchesChangeAndTheFileKeepsWhatItHad) {
  // CRLF breaks, an empty line, bytes that are not valid UTF-8 and a last line without a break:
  // any normalising would show in the byte comparison below.
  Write(Path("crlf.c"), "int a = EINVAL;\r\n\r\n\xff\xfe binary EINVAL\r\nlast EINVAL");
  Write(Path("sub/lf.h"), "EINVAL EINVAL\nnone\n");
  Write(Path("none.txt"), "nothing here\n");
  ::chmod(Path("crlf.c").c_str(), 0640);
  ASSERT_EQ(::setxattr(Path("crlf.c").c_str(), "user.note", "kept", 4, 0), 0);
  // Renaming a new file over one name would cut it off from the other, so a linked file has to be
  // read through both names afterwards.
  ASSERT_EQ(::link(Path("sub/lf.h").c_str(), Path("hard.link").c_str()), 0);
  // Another owner, where we may give one.
  const bool otherOwner = ::chown(Path("crlf.c").c_str(), 65534, 65534) == 0;

  const auto targets = Search("EINVAL");
  ASSERT_EQ(targets.size(), 2u);  // crlf.c, hard.link (sub/lf.h is the same file, met first there)
  const ReplaceReport report = Replace(targets, "EINVAL_");

  EXPECT_EQ(Read(Path("crlf.c")), "int a = EINVAL_;\r\n\r\n\xff\xfe binary EINVAL_\r\nlast EINVAL_");
  EXPECT_EQ(Read(Path("sub/lf.h")), "EINVAL_ EINVAL_\nnone\n");
  // Both names of a hard-linked file see one new content, replaced once.
  EXPECT_EQ(Read(Path("hard.link")), Read(Path("sub/lf.h")));
  struct stat info {};
  ASSERT_EQ(::stat(Path("crlf.c").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (otherOwner) {
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }
  // The attribute is stored as four bytes without a terminator; the zeroed buffer supplies it for
  // the string comparison.
  char value[8] = {};
  EXPECT_EQ(::getxattr(Path("crlf.c").c_str(), "user.note", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
  EXPECT_EQ(Read(Path("none.txt")), "nothing here\n");
  for (const auto& entry : fs::directory_iterator(root_)) {
    // With position 0, rfind only tests the prefix: it gives 0 for a name starting with "CRE" and
    // npos for others.
    EXPECT_EQ(entry.path().filename().string().rfind("CRE", 0), std::string::npos) << "temporary left";
  }
  EXPECT_EQ(report.filesChanged(), 2);
  EXPECT_EQ(report.filesLeft(), 0);
  // Lines are counted, not matches: three lines in crlf.c, and one in the linked file although it
  // holds two matches.
  EXPECT_EQ(report.linesChanged(), 3 + 1);
  EXPECT_EQ(ReportOf(report, "sub/lf.h"), nullptr);
}

TEST_F(FileReplaceTest, AFileReachedTwiceIsReplacedOnce) {
  Write(Path("a.txt"), "ab\n");
  // A search meets each file once; targets of two searches (one folder, two texts) name it twice.
  ASSERT_EQ(Search("a", false, root_ + ";" + root_ + "/.").size(), 1u);
  auto targets = Search("a", false, root_);
  const auto again = Search("a", false, root_ + "/.");
  targets.insert(targets.end(), again.begin(), again.end());
  ASSERT_EQ(targets.size(), 2u);
  // The replacement contains the search text, so a second pass would show: "ab" becomes "aab", and
  // once more would make it "aaaab".
  const ReplaceReport report = Replace(targets, "aa");
  EXPECT_EQ(Read(Path("a.txt")), "aab\n");
  EXPECT_EQ(report.filesChanged(), 1);
  EXPECT_EQ(report.files[1].outcome, ReplaceOutcome::Unchanged);
}

TEST_F(FileReplaceTest, AFileChangedOrReadOnlyAfterTheSearchIsLeftAndReported) {
  Write(Path("changed.txt"), "key\n");
  Write(Path("touched.txt"), "key\n");
  Write(Path("readonly.txt"), "key\n");
  Write(Path("fine.txt"), "key\n");
  ::chmod(Path("readonly.txt").c_str(), 0444);
  // The mode was changed before this search began, so readonly.txt is refused for its mode and not
  // for a later status time.
  const auto targets = Search("key");
  LetTimePass();
  Write(Path("changed.txt"), "key\nkey\n");
  // Same content, new status time: taken as changed all the same.
  ::utimensat(AT_FDCWD, Path("touched.txt").c_str(), nullptr, 0);

  const ReplaceReport report = Replace(targets, "door");
  EXPECT_EQ(Read(Path("changed.txt")), "key\nkey\n");
  EXPECT_EQ(Read(Path("touched.txt")), "key\n");
  EXPECT_EQ(Read(Path("readonly.txt")), "key\n");
  EXPECT_EQ(Read(Path("fine.txt")), "door\n");
  EXPECT_EQ(ReportOf(report, "changed.txt")->reason, "検索の後で変更されています");
  EXPECT_EQ(ReportOf(report, "touched.txt")->outcome, ReplaceOutcome::Skipped);
  EXPECT_EQ(ReportOf(report, "readonly.txt")->reason, "読み取り専用です");
  EXPECT_EQ(report.filesChanged(), 1);
  EXPECT_EQ(report.filesLeft(), 3);
  const std::string skipped = report.SkippedText();
  EXPECT_NE(skipped.find(Path("readonly.txt")), std::string::npos);
  EXPECT_EQ(skipped.find(Path("fine.txt")), std::string::npos);
}

TEST_F(FileReplaceTest, ArchivesAndDocumentsAreLeftAloneAndSaidSo) {
  const std::string zip = test::MakeArchive("zip", "", {{"a.txt", "key\n"}});
  const std::string docx = test::MakeArchive("zip", "", {{"word/document.xml", "<w:p><w:r><w:t>key</w:t></w:r></w:p>"}});
  Write(Path("a.zip"), zip);
  Write(Path("b.docx"), docx);
  Write(Path("c.txt"), "key\n");
  // Must be set before Search, which copies it into the condition's Archives and Documents.
  inside_ = true;
  const auto targets = Search("key");
  ASSERT_EQ(targets.size(), 3u);
  const ReplaceReport report = Replace(targets, "door");
  EXPECT_EQ(Read(Path("a.zip")), zip);
  EXPECT_EQ(Read(Path("b.docx")), docx);
  EXPECT_EQ(Read(Path("c.txt")), "door\n");
  // A hit inside an archive is reported under the archive's path with the entry's name in braces;
  // the document goes by its own path.
  for (const char* inside : {"a.zip{a.txt}", "b.docx"}) {
    SCOPED_TRACE(inside);
    ASSERT_NE(ReportOf(report, inside), nullptr);
    EXPECT_EQ(ReportOf(report, inside)->outcome, ReplaceOutcome::Skipped);
    EXPECT_EQ(ReportOf(report, inside)->reason, "書庫の中のファイルや文書の本文は置換しません");
  }
  EXPECT_NE(report.SkippedText().find(Path("a.zip{a.txt}")), std::string::npos);
  EXPECT_EQ(report.filesChanged(), 1);
}

TEST_F(FileReplaceTest, ContentChangedInAHitLineIsCaughtWithoutATimeChange) {
  Write(Path("a.txt"), "one key\n");
  const auto targets = Search("key");
  struct stat before {};
  ::stat(Path("a.txt").c_str(), &before);
  // The new line is as long as the old one, so the file's size gives nothing away either.
  Write(Path("a.txt"), "two key\n");
  // Pretend the change came before the search: only the content tells.
  options_.searchStart = timespec{before.st_ctim.tv_sec + 3600, 0};
  const ReplaceReport report = Replace(targets, "door");
  EXPECT_EQ(Read(Path("a.txt")), "two key\n");
  EXPECT_EQ(report.files[0].outcome, ReplaceOutcome::Skipped);
}

TEST_F(FileReplaceTest, BackupsKeepTheOriginalAndNeverOverwriteOne) {
  Write(Path("a.txt"), "old\n");
  ::chmod(Path("a.txt").c_str(), 0604);
  // A fixed time far in the past, so a backup stamped with the time of its making could not pass
  // the check on st_mtim.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, Path("a.txt").c_str(), old, 0);
  options_.backup = true;
  Replace(Search("old"), "mid");
  EXPECT_EQ(Read(Path("a.txt.bak")), "old\n");
  struct stat info {};
  ASSERT_EQ(::stat(Path("a.txt.bak").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
  // A new search is needed because the first replacement changed the file. Only a.txt is hit,
  // since a.txt.bak still says "old", so files[0] below is a.txt.
  const ReplaceReport second = Replace(Search("mid"), "new");
  EXPECT_EQ(Read(Path("a.txt")), "new\n");
  EXPECT_EQ(Read(Path("a.txt.bak")), "old\n");
  // The name a.txt.bak was taken, so the second backup got a number instead of replacing the
  // first.
  EXPECT_EQ(Read(Path("a.txt.bak.1")), "mid\n");
  EXPECT_EQ(second.files[0].backup, Path("a.txt.bak.1"));
  for (const auto& entry : fs::directory_iterator(root_)) {
    EXPECT_FALSE(IsWriteLeftoverName(entry.path().filename().string())) << "temporary left";
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 3);
}

// Another program writes a file after it was read and before its rename, while the rest of its
// batch is read: the file is left with what that program wrote, and reported.
TEST_F(FileReplaceTest, AFileChangedWhileItsBatchIsPreparedIsLeftWithTheChange) {
  for (const bool linked : {false, true}) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    Write(Path("a.txt"), "key\n");
    Write(Path("b.txt"), "key\n");
    // The second name lies outside root_, so the search doesn't meet it, yet a.txt has two links.
    // The process id keeps test runs going on at the same time apart.
    if (linked) fs::create_hard_link(Path("a.txt"), root_ + "/../qm-replace-link-" + std::to_string(getpid()));
    options_.backup = linked;
    const auto targets = Search("key", false, root_);
    // The callback is the way into the middle of a batch: when b.txt comes up, a.txt has already
    // been read but not yet written. Returning true lets the replacement go on, as b.txt shows.
    options_.progress = [&](const std::string& path) {
      if (path == Path("b.txt")) std::ofstream(Path("a.txt"), std::ios::app) << "appended\n";
      return true;
    };
    const ReplaceReport report = Replace(targets, "door");
    options_.progress = nullptr;
    if (linked) fs::remove(root_ + "/../qm-replace-link-" + std::to_string(getpid()));
    EXPECT_EQ(Read(Path("a.txt")), "key\nappended\n") << linked;
    EXPECT_EQ(Read(Path("b.txt")), "door\n") << linked;
    EXPECT_EQ(ReportOf(report, "a.txt")->outcome, ReplaceOutcome::Skipped) << linked;
    EXPECT_EQ(ReportOf(report, "a.txt")->reason, "検索の後で変更されています") << linked;
    // Backups are on in the linked round, but a file that was left must have none, neither in the
    // report nor on disk.
    EXPECT_EQ(ReportOf(report, "a.txt")->backup, "") << linked;
    EXPECT_FALSE(fs::exists(Path("a.txt.bak"))) << linked;
  }
}

// A backup that cannot have the file's group gives the group nothing.
TEST_F(FileReplaceTest, ABackupUnderAnotherGroupKeepsNoGroupBits) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set the scene";
  Write(Path("a.txt"), "old\n");
  // The child runs as this user and has to create the backup and the new file in the folder.
  ASSERT_EQ(::chown(root_.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(Path("a.txt").c_str(), 65534, 6), 0);  // another group than the user's
  ASSERT_EQ(::chmod(Path("a.txt").c_str(), 0640), 0);
  // Root given up through setuid cannot be taken back, so a child does it and the test program
  // keeps its rights.
  const pid_t child = ::fork();
  // Groups are dropped before the user, because after setuid the child may no longer change them.
  // Exit status 9 means that this failed, 1 that the file was not replaced. Leaving by _exit keeps
  // the child from running on into the fixture's teardown and the remaining tests.
  if (child == 0) {
    // The user nobody, in no group but its own.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
    options_.backup = true;
    const ReplaceReport report = Replace(Search("old"), "new");
    ::_exit(report.filesChanged() == 1 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A failed expectation inside the child is recorded only in its own copy of the test state; the
  // exit status is what reaches this process.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Read(Path("a.txt")), "new\n");
  struct stat info {};
  ASSERT_EQ(::stat(Path("a.txt.bak").c_str(), &info), 0);
  EXPECT_EQ(Read(Path("a.txt.bak")), "old\n");
  EXPECT_NE(info.st_gid, 6u);
  // The file had 0640, but its group bits were meant for group 6. The backup has another group, so
  // the read bit is dropped and 0600 remains.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(FileReplaceTest, ABackupOfAnotherUsersFileIsTheirs) {
  Write(Path("a.txt"), "old\n");
  if (::chown(Path("a.txt").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a file away here";
  options_.backup = true;
  const ReplaceReport report = Replace(Search("old"), "new");
  struct stat info {};
  // Owner and group must come from the original file, not from the process that wrote the backup.
  ASSERT_EQ(::stat(report.files[0].backup.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

TEST_F(FileReplaceTest, UndoPutsBackEveryFileButOneChangedAgain) {
  Write(Path("a.txt"), "x1\r\nx2\n");
  Write(Path("b.txt"), "x3");
  Write(Path("c.txt"), "x4\n");
  ReplaceUndo undo;
  Replace(Search("x"), "yy", &undo);
  ASSERT_EQ(Read(Path("b.txt")), "yy3");
  EXPECT_EQ(undo.size(), 3u);
  Write(Path("c.txt"), "mine\n");
  // The rewrite may fall into the same clock tick as the replacement, so the time is moved to make
  // the change visible to the undo.
  test::MoveModifiedTimeLater(Path("c.txt"));

  const ReplaceReport report = undo.Undo();
  EXPECT_EQ(Read(Path("a.txt")), "x1\r\nx2\n");
  EXPECT_EQ(Read(Path("b.txt")), "x3");
  EXPECT_EQ(Read(Path("c.txt")), "mine\n");
  EXPECT_EQ(report.filesChanged(), 2);
  ASSERT_EQ(report.filesLeft(), 1);
  EXPECT_NE(report.SkippedText().find(Path("c.txt")), std::string::npos);
  // One call uses up the whole record, the entry for c.txt included, although that file was not
  // put back.
  EXPECT_TRUE(undo.empty());
}

// The backup of a file put back goes with the undo; one changed by someone else stays.
TEST_F(FileReplaceTest, WithBackupsUndoReadsThemBackAndRefusesOneChanged) {
  Write(Path("a.txt"), "x1\n");
  Write(Path("b.txt"), "x2\n");
  options_.backup = true;
  ReplaceUndo undo;
  Replace(Search("x"), "y", &undo);
  ASSERT_EQ(Read(Path("b.txt")), "y2\n");
  // Only the backup is altered; b.txt stays as the replacement left it, so its refusal can come
  // from the backup alone.
  Write(Path("b.txt.bak"), "not the original\n");
  test::MoveModifiedTimeLater(Path("b.txt.bak"));

  const ReplaceReport report = undo.Undo();
  EXPECT_EQ(Read(Path("a.txt")), "x1\n");
  EXPECT_EQ(Read(Path("b.txt")), "y2\n");
  EXPECT_EQ(report.filesChanged(), 1);
  EXPECT_NE(report.SkippedText().find(Path("b.txt.bak")), std::string::npos) << report.SkippedText();
  EXPECT_FALSE(fs::exists(Path("a.txt.bak")));
  EXPECT_EQ(Read(Path("b.txt.bak")), "not the original\n");
}

TEST_F(FileReplaceTest, WithoutWritingTheChangesAreToldAndNothingMoves) {
  Write(Path("a.txt"), "(ab) x (cd)\n");
  options_.write = false;
  std::vector<LineChange> seen;
  // The list is copied out so that it can be checked after the replacement has returned.
  options_.changes = [&seen](const ReplaceTarget&, const std::vector<LineChange>& changes) { seen = changes; };
  // The outer parentheses are literal and the inner ones form group 1, so "(ab)" gives $1 = "ab"
  // and becomes "[ab]".
  const auto targets = Search("\\((\\w+)\\)", true);
  const ReplaceReport report = Replace(targets, "[$1]");
  EXPECT_EQ(Read(Path("a.txt")), "(ab) x (cd)\n");
  // Two matches in one line make a single change, told without the line break.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].before, "(ab) x (cd)");
  EXPECT_EQ(seen[0].after, "[ab] x [cd]");
  // The count covers files that would change, even when nothing is written.
  EXPECT_EQ(report.filesChanged(), 1);
}

TEST_F(FileReplaceTest, AFullFileSystemStopsThatFileAndLeavesItWhole) {
  // 256 KiB hold the 150 KiB file but not a second whole copy beside it, which would take 300 KiB.
  // The new content of small.txt still fits.
  if (::mount("tmpfs", root_.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  }
  mounted_ = true;
  const std::string big(150 * 1024, 'k');
  Write(Path("big.txt"), big + "\n");
  Write(Path("small.txt"), "k\n");
  // "m" is as long as "k", so the result itself would fit; what runs out is the room for old and
  // new content together.
  const ReplaceReport report = Replace(Search("k"), "m");
  EXPECT_EQ(Read(Path("big.txt")), big + "\n");
  EXPECT_EQ(ReportOf(report, "big.txt")->outcome, ReplaceOutcome::Failed);
  EXPECT_NE(ReportOf(report, "big.txt")->reason.find("書き込めません"), std::string::npos);
  EXPECT_EQ(Read(Path("small.txt")), "m\n");
  for (const auto& entry : fs::directory_iterator(root_)) {
    EXPECT_FALSE(IsWriteLeftoverName(entry.path().filename().string())) << "temporary left";
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2);
}

// A replace over many files killed at any moment leaves each file old or new, never anything else.
TEST_F(FileReplaceTest, AKillAtAnyMomentLeavesEveryFileOldOrNew) {
  constexpr int kFiles = 400;
  // The text to replace stands in the first and the last line, so a half-written file would mix
  // old and new. The number and the filler's length, 2000 + i, differ from file to file, so
  // content landing in the wrong file shows as well.
  auto original = [](int i) { return "head " + std::to_string(i) + " EINVAL\n" + std::string(2000 + i, 'z') + "\nEINVAL tail"; };
  auto replaced = [](int i) { return "head " + std::to_string(i) + " E2BIG\n" + std::string(2000 + i, 'z') + "\nE2BIG tail"; };
  // A fixed seed gives the same sequence of draws in each run; the delays still scale with the
  // measured time.
  std::mt19937 random(12345);
  int sawOld = 0, sawNew = 0;
  long writeMicros = 0;  // how long an uninterrupted replace takes here, measured in round 0
  for (int round = 0; round < 9; ++round) {
    for (int i = 0; i < kFiles; ++i) Write(Path("d" + std::to_string(i % 7) + "/f" + std::to_string(i)), original(i));
    // Every other round keeps backups: a replaced file then always has its whole original beside it.
    options_.backup = round % 2 == 1;
    // The child says when its search is over, so that the kills fall while it writes.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const auto targets = Search("EINVAL");
      (void)!::write(ready[1], "s", 1);
      Replace(targets, "E2BIG");
      ::_exit(0);
    }
    ::close(ready[1]);
    // Blocks until the child has written its byte. The parent has closed its own write end, so a
    // child that dies earlier ends this read instead of leaving it waiting forever.
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    const auto searched = std::chrono::steady_clock::now();
    // Round 0 runs to its end and gives the time span. Later rounds wait for a random part of that
    // span and then send SIGKILL, which cannot be caught, so the child gets no chance to tidy up.
    if (round > 0) {
      ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, writeMicros)(random)));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (round == 0) {
      writeMicros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - searched).count();
    }
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = Path("d" + std::to_string(i % 7) + "/f" + std::to_string(i));
      const std::string content = Read(path);
      const bool hasBackup = fs::exists(path + ".bak");
      // Holds for files not yet replaced as well: a kill may fall between the backup and the
      // replacement, and even then the backup has to be whole.
      if (hasBackup) {
        ASSERT_EQ(Read(path + ".bak"), original(i)) << "round " << round << " file " << i;
      }
      if (content == original(i)) {
        ++sawOld;
      } else {
        ASSERT_EQ(content, replaced(i)) << "round " << round << " file " << i;
        // New content without a backup would mean that the original was given up before its copy
        // was in place.
        if (options_.backup) {
          ASSERT_TRUE(hasBackup) << "round " << round << " file " << i;
        }
        ++sawNew;
      }
    }
    if (round == 0) {
      ASSERT_EQ(sawNew, kFiles);  // uninterrupted, every file was replaced
      // Otherwise the 400 files of the uninterrupted round alone would satisfy the final check
      // that some killed round got as far as writing. sawOld needs no reset, because it is still 0
      // when every file was replaced.
      sawNew = 0;
    }
    // Start each round from scratch, leftovers of the killed run included.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  // The kills fell before and after files were written.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

}  // namespace
}  // namespace qm
