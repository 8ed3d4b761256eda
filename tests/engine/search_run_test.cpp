/*
 * Runs searches over small folder trees and fake editor documents, and checks the reported events,
 * the stored hits and the end flags. Most tests write files, set switches on the shared condition
 * and call a helper that runs the search directly on the test's own thread. The tests of stop and
 * pause use a worker thread instead and must join it before they judge the result. Store and sink
 * live as long as one test: a second search adds to both, so a test clears the store or skips the
 * older events. Line numbers count from 0 throughout.
 */
#include "engine/search_thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/codepage.h"

#include <filesystem>
#include <fstream>
#include <atomic>
#include <mutex>

#include "engine/file_filter.h"
#include "engine/matcher.h"
#include "engine/search_summary.h"
#include "platform/text_util.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Everything the worker tells its caller, in order.
class RecordingSink : public SearchSink {
 public:
  void OnPatternText(std::string_view text) override { Add("pattern " + std::string(text)); }
  void OnProgressPath(std::string_view path) override { Add("path " + std::string(path)); }
  void OnFileResult(int32_t index, size_t firstNewHit) override {
    Add(Format("file %d %zu", index, firstNewHit));
  }
  void OnShortfall(std::string_view path, const ScanShortfall& shortfall) override {
    Add(Format("shortfall %s long %d gave up %d error %d", std::string(path).c_str(), shortfall.longLines,
               shortfall.gaveUpLines, shortfall.errorCode));
  }
  void OnFolderSkipped(const SkippedFolder& folder) override {
    Add(Format("skipped %s %d %d", folder.folder.c_str(), static_cast<int>(folder.reason), folder.errorCode));
  }
  // The lock is taken after Add has returned, because Add takes the same mutex and a std::mutex
  // must not be locked twice by one thread.
  void OnSearchEnd(int32_t flags) override {
    Add(Format("end %d", flags));
    std::lock_guard<std::mutex> guard(mutex_);
    endFlags = flags;
  }
  // Returns a copy made under the lock. Two calls give two different vectors, so a test that needs
  // begin and end of the same list keeps one copy in a variable.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> guard(mutex_);
    return events_;
  }
  int32_t endFlags = 0;

 private:
  void Add(std::string event) {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.push_back(std::move(event));
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
};

class SearchFixture : public ::testing::Test {
 protected:
  // The job points to members of the fixture, so condition, store and sink may be changed up to
  // the start of a search without touching the job.
  void SetUp() override {
    job_.condition = &condition_;
    job_.store = &store_;
    job_.sink = &sink_;
  }
  // Creates the parent folders and writes in binary mode, so the file holds exactly the bytes
  // given.
  void Write(const std::string& relative, const std::string& content) {
    const fs::path path = fs::path(root_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // Switches set on condition_ beforehand stay in force, while text, masks and folders are
  // replaced on each call. A failed ASSERT in here leaves this helper but not the calling test,
  // which goes on to its own checks.
  void Search(const std::string& text, const std::string& folders, const std::string& masks = "") {
    ASSERT_TRUE(condition_.SetSearchText(text));
    ASSERT_TRUE(condition_.SetMasks(masks));
    condition_.SetFolders(folders);
    SearchControl control;
    SearchRun run(job_, control);
    run.RunSearch();
  }
  // "folder|name|line:text" of every hit, in store order.
  std::vector<std::string> Hits() {
    // Cuts the root off the folder by length, so a file directly in the root shows an empty
    // folder. A folder text shorter than the root makes substr throw; results from open documents
    // are therefore checked through store_.entry instead.
    std::vector<std::string> out;
    store_.read([&](const std::vector<FileResult>& entries) {
      for (const FileResult& file : entries)
        for (const LineHitView hit : file.hits) out.push_back(Format("%s|%s|%d:%s", file.folder.substr(root_.size()).c_str(), file.name.c_str(), hit.line, std::string(hit.text).c_str()));
    });
    return out;
  }
  std::vector<std::string> Paths() {
    // Drops the 5 characters of "path " and the root, so the root itself comes out as an empty
    // string.
    std::vector<std::string> out;
    for (const std::string& event : sink_.Events())
      if (event.rfind("path ", 0) == 0) out.push_back(event.substr(5 + root_.size()));
    return out;
  }

  // Declared first because root_ is initialised from it; it is also destroyed last, after the
  // members that work on the folder.
  test::ScratchFolder scratch_{"qm-run"};
  std::string root_ = scratch_.path().string();
  SearchCondition condition_;
  SearchResultStore store_;
  RecordingSink sink_;
  SearchJob job_;
};

// Upper and lower case do not split the order: a.txt comes before B.txt and b before C. Paths
// shows that a folder is reported after what lies in it, so "/b" follows "/b/y.txt" and the root,
// as an empty string, comes last.
TEST_F(SearchFixture, WalksFilesFirstThenSubFoldersInNameOrder) {
  Write("B.txt", "hit\n");
  Write("a.txt", "hit\n");
  Write("C/x.txt", "hit\n");
  Write("b/y.txt", "no\nhit\n");
  Search("hit", root_);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"|a.txt|0:hit", "|B.txt|0:hit", "/b|y.txt|1:hit", "/C|x.txt|0:hit"}));
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/a.txt", "/B.txt", "/b/y.txt", "/b", "/C/x.txt", "/C", ""}));
  EXPECT_EQ(sink_.Events().front(), "pattern hit");
  EXPECT_EQ(sink_.endFlags, kEndCompleted);
  EXPECT_EQ(store_.count(), 4);
}

TEST_F(SearchFixture, NothingFoundEndsWithNine) {
  Write("a.txt", "nothing\n");
  Write("b.txt", "");
  Search("hit", root_);
  // The two flags together make the 9 of the test's name, which other tests see as "end 9"; a
  // completed search with hits gives "end 1".
  EXPECT_EQ(sink_.endFlags, kEndCompleted | kEndNothingFound);
  EXPECT_EQ(store_.examined(), 2);  // examined, though without hits
  EXPECT_EQ(store_.count(), 0);     // and nothing kept for them
  EXPECT_EQ(store_.pruneAndCount(), (HitCounts{0, 0}));
}

// Four ways to name a folder twice: repeated with a missing one between, spelled with a trailing
// slash or "/./", a sub-folder before its parent, and a parent before its sub-folder. The two
// files must give two hits and two file events whichever comes first.
TEST_F(SearchFixture, AFolderNamedAgainInTheListIsSearchedOnce) {
  Write("d/a.txt", "hit\n");
  Write("d/e/b.txt", "hit\n");
  const std::string d = root_ + "/d";
  for (const std::string& list : {d + ";" + root_ + "/missing;" + d, d + ";" + d + "/;" + root_ + "/./d",
                                  d + "/e;" + root_, root_ + ";" + d}) {
    store_.clear();
    // The sink keeps the events of the earlier lists, so the count below starts at this position.
    const size_t before = sink_.Events().size();
    Search("hit", list);
    EXPECT_EQ(Hits().size(), 2u) << list;
    const auto events = sink_.Events();
    EXPECT_EQ(std::count_if(events.begin() + static_cast<ptrdiff_t>(before), events.end(),
                            [](const std::string& e) { return e.rfind("file ", 0) == 0; }),
              2)
        << list;
    // The summary counts each file once.
    EXPECT_EQ(store_.pruneAndCount(), (HitCounts{2, 2})) << list;
  }
}

// A folder that fails does not end the search, and the reports come in the order of the list. The
// first number is the reason (0 missing, 1 not a folder), the second the error code, which is 0
// for the plain file because no call failed there.
TEST_F(SearchFixture, FoldersThatCannotBeSearchedAreReportedAndTheOthersSearched) {
  Write("a/x.txt", "hit\n");
  Write("file.txt", "hit\n");
  const std::string missing = root_ + "/missing", file = root_ + "/file.txt", a = root_ + "/a";
  Search("hit", missing + "; " + a + ";" + a + ";" + file + ";" + missing + "/deeper");
  EXPECT_EQ(Hits(), (std::vector<std::string>{"/a|x.txt|0:hit"}));
  std::vector<std::string> skipped;
  for (const std::string& event : sink_.Events())
    if (event.rfind("skipped ", 0) == 0 || event.rfind("end ", 0) == 0) skipped.push_back(event);
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         Format("skipped %s 0 %d", missing.c_str(), ENOENT),
                         Format("skipped  %s 0 %d", a.c_str(), ENOENT),  // the space is part of the name
                         Format("skipped %s 1 0", file.c_str()),
                         Format("skipped %s/deeper 0 %d", missing.c_str(), ENOENT),
                         "end 1",
                     }));
}

TEST_F(SearchFixture, AFolderThatMayNotBeListedIsReportedAsUnreadable) {
  // The superuser passes the permission bits, so the folder would be listed and nothing reported.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may list every folder";
  Write("locked/x.txt", "hit\n");
  const std::string locked = root_ + "/locked";
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  Search("hit", locked);
  // The rights are given back before the checks, so the scratch folder can be emptied even when a
  // check fails.
  chmod(locked.c_str(), 0755);
  const auto events = sink_.Events();
  EXPECT_NE(std::find(events.begin(), events.end(), Format("skipped %s 2 %d", locked.c_str(), EACCES)), events.end());
}

TEST(SkippedFoldersText, GroupsTheFoldersByReason) {
  using Reason = SkippedFolder::Reason;
  EXPECT_EQ(SkippedFoldersText({}), "");
  // A missing folder and a name that is not a folder share one message, with the names joined by
  // ";".
  EXPECT_EQ(SkippedFoldersText({{"a", Reason::Missing, ENOENT}, {"b", Reason::NotAFolder, 0}}),
            "ﾌｫﾙﾀﾞが見つからなかった：a;b");
  // The groups have an order of their own: the missing folder is told first though it came second
  // in the list.
  EXPECT_EQ(SkippedFoldersText({{"/root/x", Reason::Unreadable, EACCES}, {"c", Reason::Missing, ENOENT}}),
            "ﾌｫﾙﾀﾞが見つからなかった：c ﾌｫﾙﾀﾞを読めなかった：/root/x");
}

TEST(SkippedFoldersText, IsUtf8WhateverTheCodePage) {
  using Reason = SkippedFolder::Reason;
  // Holds for the rest of this test. The second byte of the first character has the value of a
  // backslash, so code that took the text byte by byte could mistake it for one.
  ScopedCodePage shiftJis(CodePage::ShiftJis);
  // 表示 in Shift-JIS: a folder text is converted once, from the code page it is in.
  EXPECT_EQ(SkippedFoldersText({{"/d/\x95\x5C\x8E\xA6", Reason::Missing, ENOENT}}), "ﾌｫﾙﾀﾞが見つからなかった：/d/表示");
}

// Each of the other two files fails one condition: a.h the mask, sub/b.c the switch for
// sub-folders.
TEST_F(SearchFixture, SubFoldersOffAndMasks) {
  Write("a.c", "hit\n");
  Write("a.h", "hit\n");
  Write("sub/b.c", "hit\n");
  condition_.SubDir = 0;
  Search("hit", root_, "*.c");
  EXPECT_EQ(Hits(), (std::vector<std::string>{"|a.c|0:hit"}));
}

TEST_F(SearchFixture, FileListModeReadsNothing) {
  Write("a.txt", "x");
  Write("sub/b.txt", "x");
  Write("unreadable.txt", "x");
  // Without rights the file cannot be opened by an ordinary user, yet it has to be listed like the
  // others: three files, three entries.
  fs::permissions(fs::path(root_) / "unreadable.txt", fs::perms::none);
  condition_.FileList = 1;
  Search("anything", root_);
  const auto events = sink_.Events();
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("pattern", 0) == 0; }), 0);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/sub", ""}));  // folders only, never files
  EXPECT_EQ(store_.count(), 3);
  EXPECT_EQ(sink_.endFlags, kEndCompleted);
}

TEST_F(SearchFixture, SpecialFilesAndLinkCyclesCannotHangTheWalk) {
  Write("a.txt", "hit\n");
  // Opening a FIFO for reading blocks until a writer comes, and here none ever does. A walk that
  // opened it would hang the test.
  ASSERT_EQ(mkfifo((root_ + "/fifo").c_str(), 0600), 0);
  // Two kinds of cycle: a link back to the root, and below it a folder that holds a link to
  // itself. Following either would find a.txt again or go on without end.
  fs::create_directory_symlink(root_, fs::path(root_) / "loop");
  fs::create_directories(fs::path(root_) / "deep");
  fs::create_directory_symlink(fs::path(root_) / "deep", fs::path(root_) / "deep" / "self");
  condition_.FileList = 1;
  Search("x", root_);
  EXPECT_EQ(store_.count(), 1);  // a.txt only: the FIFO is passed over
  store_.clear();
  condition_.FileList = 0;
  Search("hit", root_);
  EXPECT_EQ(Hits(), (std::vector<std::string>{"|a.txt|0:hit"}));
}

// 24 folders of 200-byte names, a file in each: the deeper paths pass the 4096 bytes that a path
// may have, yet every file is found.
TEST_F(SearchFixture, FoldersBeyondThePathLimitAreWalked) {
  const std::string name(200, 'd');
  int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY);
  // A destructor, so the chain is removed even when an ASSERT leaves the test early. It runs
  // before the fixture's scratch folder is destroyed, which then meets no path beyond the limit.
  struct Cleanup {
    std::string root;
    ~Cleanup() { test::RemoveTreeAt(AT_FDCWD, (root + "/" + std::string(200, 'd')).c_str()); }
  } cleanup{root_};
  // A name and its slash take 201 bytes, so from 21 levels on the path has at least 4,221. Files
  // and folders are therefore made relative to the descriptor of the current folder, and the last
  // folder stays empty.
  for (int depth = 0; depth < 24; ++depth) {
    const int file = openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(write(file, "hit\n", 4), 4);
    close(file);
    ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
    const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = sub;
  }
  close(fd);
  Search("hit", root_);
  EXPECT_EQ(store_.pruneAndCount(), (HitCounts{24, 24}));
  for (const std::string& event : sink_.Events()) EXPECT_EQ(event.rfind("shortfall", 0), std::string::npos) << event;
}

// The long line holds the pattern's literal: a candidate the pattern itself must decide.
TEST_F(SearchFixture, ALineThePatternGaveUpOnIsReportedWithItsFile) {
  // The pattern needs a slash somewhere before "yyy", but here "yyy" stands at the start and the
  // 150,000 slashes follow it. The line can never match, and the leading repeats give the matcher
  // a huge number of ways to try on its 300,003 bytes.
  std::string line = "yyy";
  for (int i = 0; i < 150000; ++i) line += "a/";
  Write("a.txt", "a/yyy\n" + line + "\n");
  Write("b.txt", "b/yyy\n");
  condition_.RegEx = 1;
  Search(".*.*/.*yyy", root_);
  // Giving up on one line costs neither the hit before it in the same file nor the file after it.
  EXPECT_EQ(Hits(), (std::vector<std::string>{"|a.txt|0:a/yyy", "|b.txt|0:b/yyy"}));
  const auto events = sink_.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "shortfall " + root_ + "/a.txt long 0 gave up 1 error 0"), 1);
}

// A file hook that removes the file it is asked about: the file vanishes before it is opened.
int32_t DeleteBeforeOpen(const char* folder, const char* name, int32_t phase) {
  // Folder and name are joined as they come, so the folder text has to end in its slash. The
  // removal is tied to phase 0; calls with another phase change nothing.
  if (phase == 0) unlink((std::string(folder) + name).c_str());
  return 1;
}

TEST_F(SearchFixture, AFileThatVanishesIsExaminedButNotFound) {
  Write("gone.txt", "hit\n");
  Write("kept.txt", "hit\n");
  job_.hooks.fileHook = &DeleteBeforeOpen;
  // The mask keeps kept.txt out of the search, so the hook is not asked about it and the one file
  // examined is the one that vanished.
  Search("hit", root_, "gone.txt");
  EXPECT_EQ(store_.examined(), 1);
  EXPECT_TRUE(Hits().empty());
  EXPECT_EQ(sink_.endFlags, kEndCompleted | kEndNothingFound);
}

// Stands in for a document in the editor. Its view key is its own address, which is how
// indexOfView can find it, and line() returns a view into lines_ that is valid while the document
// lives.
class FakeDocument : public SearchDocument {
 public:
  FakeDocument(std::string path, std::string title, std::vector<std::string> lines)
      : path_(std::move(path)), title_(std::move(title)), lines_(std::move(lines)) {}
  ViewKey view() const override { return this; }
  std::string path() const override { return path_; }
  std::string windowTitle() const override { return title_; }
  int32_t lineCount() const override { return static_cast<int32_t>(lines_.size()); }
  std::string_view line(int32_t i) const override { return lines_[static_cast<size_t>(i)]; }

 private:
  std::string path_, title_;
  std::vector<std::string> lines_;
};

TEST_F(SearchFixture, OpenDocumentsAreReadAsTheEditorHoldsThem) {
  auto saved = std::make_shared<FakeDocument>("/src/a.c", "a.c", std::vector<std::string>{"abc", "", "xabc"});
  auto unsaved = std::make_shared<FakeDocument>("", "Untitled1", std::vector<std::string>{"abc"});
  // The null entry is passed over without leaving a gap: the unsaved document gets index 1 in the
  // store, not 2. It has no path, so its folder is empty and its name comes from the window title.
  job_.openDocuments = {saved, nullptr, unsaved};
  condition_.Sphere = kScopeOpenDocuments;
  condition_.RegEx = 1;
  Search("abc$|^$", "");
  EXPECT_EQ(store_.count(), 2);
  EXPECT_EQ(store_.entry(0).folder, "/src");
  EXPECT_EQ(store_.entry(0).name, "a.c");
  ASSERT_EQ(store_.entry(0).hits.size(), 2u);  // an empty editor line has no bytes: never a hit
  EXPECT_EQ(store_.entry(0).hits[1].line, 2);
  EXPECT_EQ(store_.entry(1).folder, "");
  EXPECT_EQ(store_.entry(1).name, "Untitled1");
  EXPECT_EQ(store_.indexOfView(unsaved.get()), 1);
  EXPECT_EQ(sink_.endFlags, kEndCompleted);
}

// "line:text" of every line of context, in store order.
std::vector<std::string> ContextLines(const SearchResultStore& store) {
  std::vector<std::string> out;
  store.read([&](const std::vector<FileResult>& entries) {
    for (const FileResult& file : entries)
      if (const HitLines* context = file.hits.context())
        for (const LineHitView line : *context) out.push_back(file.name + Format(" %d:", line.line) + std::string(line.text));
  });
  return out;
}

TEST_F(SearchFixture, LinesOfContextGoWithTheHitsOfFilesAndDocuments) {
  for (int f = 0; f < 40; ++f) Write(Format("d%d/f%d.txt", f % 3, f), f % 4 ? "a\nb hit\nc\nd\ne\nf hit\n" : "none\n");
  condition_.ContextBefore = 2;
  condition_.ContextAfter = 2;
  job_.threads = 1;
  Search("hit", root_);
  const std::vector<std::string> one = ContextLines(store_);
  ASSERT_EQ(one.size(), 30u * 4);  // a, c, d and e: "d" once though both hits reach it
  const std::string each[] = {" 0:a", " 2:c", " 3:d", " 4:e"};
  // Cuts off the file name at the first space and compares the rest with the four expected lines
  // in turn.
  for (size_t i = 0; i < one.size(); ++i) EXPECT_EQ(one[i].substr(one[i].find(' ')), each[i % 4]) << one[i];
  EXPECT_EQ(Hits().size(), 60u);  // context is no hit
  store_.clear();
  job_.threads = 4;
  Search("hit", root_);
  EXPECT_EQ(ContextLines(store_), one);

  // A document's empty lines are context too, though never hits.
  store_.clear();
  auto document = std::make_shared<FakeDocument>("/src/a.c", "a.c", std::vector<std::string>{"", "x hit", "", "y", "z", "w"});
  job_.openDocuments = {document};
  condition_.Sphere = kScopeOpenDocuments;
  Search("hit", "");
  EXPECT_EQ(ContextLines(store_), (std::vector<std::string>{"a.c 0:", "a.c 2:", "a.c 3:y"}));
}

TEST_F(SearchFixture, ActiveDocumentScopeWithNoDocument) {
  condition_.Sphere = kScopeActiveDocument;
  Search("abc", "");
  // With no active document there is nothing to examine, and the search still ends in the regular
  // way with the flags of a search that found nothing.
  EXPECT_EQ(sink_.Events(), (std::vector<std::string>{"pattern abc", "end 9"}));
  condition_.FileList = 1;
  job_.activeDocument = std::make_shared<FakeDocument>("/src/a.c", "a.c", std::vector<std::string>{"abc"});
  Search("abc", "");
  EXPECT_EQ(sink_.Events().back(), "end 1");
  // The path of a document is reported in every mode, file-list mode included.
  EXPECT_EQ(sink_.Events()[2], "path /src/a.c");
}

TEST_F(SearchFixture, StopBeforeTheFirstFile) {
  Write("a.txt", "hit\n");
  condition_.SetSearchText("hit");
  condition_.SetFolders(root_);
  SearchThread worker(job_);
  // The request comes before Start and must not be lost: the worker starts, finds it, and ends as
  // cancelled with the file unread.
  worker.RequestStop();
  ASSERT_TRUE(worker.Start());
  EXPECT_EQ(worker.Join(), kSearchStopped);
  EXPECT_EQ(sink_.endFlags, kEndCancelled);
  EXPECT_EQ(worker.state(), kStateStopped);
  EXPECT_EQ(store_.count(), 0);
}

// Stops the search from within the line hook, as a user pressing stop while a file is read. The
// hook takes no context: each run hands it its own through g_stop, set while the worker runs.
struct StopAtSecondHitContext {
  SearchThread* worker = nullptr;
  // Atomic because the hook counts on the thread that reads the file, not on the test's thread.
  std::atomic<int> seen{0};
};
std::atomic<StopAtSecondHitContext*> g_stop{nullptr};

int32_t StopAtSecondHit(const char*, QmSpanList*) {
  StopAtSecondHitContext* context = g_stop.load();
  if (++context->seen == 2) context->worker->RequestStop();
  return 1;
}

TEST_F(SearchFixture, StopWhileReadingKeepsTheHitsSoFar) {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "hit\n";
  Write("a.txt", lines);
  Write("b.txt", "hit\n");
  condition_.SetSearchText("hit");
  condition_.SetFolders(root_);
  job_.hooks.lineHook = &StopAtSecondHit;
  SearchThread worker(job_);
  StopAtSecondHitContext context;
  context.worker = &worker;
  // Set before Start, because the hook uses the pointer without checking it. It is reset after
  // Join, when no hook can run any more and before the context goes out of scope.
  g_stop = &context;
  ASSERT_TRUE(worker.Start());
  const int32_t exitCode = worker.Join();
  g_stop = nullptr;
  EXPECT_EQ(exitCode, kSearchStopped);
  EXPECT_EQ(sink_.endFlags, kEndCancelled);
  // Of 100 matching lines two are kept. The stop takes effect between two lines of one file and
  // does not throw away what was already found.
  EXPECT_EQ(Hits(), (std::vector<std::string>{"|a.txt|0:hit", "|a.txt|1:hit"}));
  EXPECT_EQ(store_.count(), 1);  // b.txt was never opened
}

TEST_F(SearchFixture, PauseHoldsTheWorkerAndResumeGivesTheSameResults) {
  for (int i = 0; i < 20; ++i) Write(Format("d%02d/f.txt", i), "hit\n");
  condition_.SetSearchText("hit");
  condition_.SetFolders(root_);
  SearchThread worker(job_);
  // Paused before Start, so there is no moment in which a first file could slip through. The 50
  // milliseconds give the worker time to make a mistake that the empty store would reveal.
  worker.Pause();
  ASSERT_TRUE(worker.Start());
  usleep(50 * 1000);
  EXPECT_TRUE(worker.active());
  EXPECT_EQ(store_.count(), 0);  // held at the first pause point
  worker.Resume();
  EXPECT_EQ(worker.Join(), kSearchCompleted);
  EXPECT_EQ(Hits().size(), 20u);
  EXPECT_EQ(sink_.endFlags, kEndCompleted);

  // A store and a sink of their own keep the results of the first worker out of the second part.
  // The job is pointed at them before the second worker is built from it.
  SearchResultStore paused;
  RecordingSink pausedSink;
  job_.store = &paused;
  job_.sink = &pausedSink;
  SearchThread second(job_);
  second.Pause();
  ASSERT_TRUE(second.Start());
  // Resume is not called here. If a stop did not wake the held worker, Join would wait for ever.
  second.RequestStop();  // a stop releases a paused worker
  EXPECT_EQ(second.Join(), kSearchStopped);
  EXPECT_EQ(pausedSink.endFlags, kEndCancelled);
}

}  // namespace
}  // namespace qm
