/*
 * Loads built plug-in libraries into a PluginHost and checks load order, refusals, crash recovery,
 * the virtual operations and the search hooks. Tests copy libraries into a scratch folder, steer
 * them through environment variables and read what they did from a log file. Messages that
 * plug-ins send to the program arrive in an exported function here and are kept in g_sent. The
 * journal tests let a forked child crash and then play the following starts in the parent. The
 * sample tests run searches over a written tree with hooks attached.
 */
#include "app/plugin_host/plugin_host.h"
#include "app/plugin_host/plugin_load_journal.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/search_thread.h"
#include "platform/text_util.h"
#include "tests/engine/null_sink.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

// The program's exported function, as the plug-ins find it: records what they send.
namespace {
// One received message. The texts are copies, so a test can inspect them after the sender's call
// has returned. Fields that do not belong to the message stay empty.
struct Sent {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  std::string searchText, masks, folders;
  std::string rowFolder, rowName;
  // Offset and length of each span, flattened over the hits of the row in order.
  std::vector<std::pair<int32_t, int32_t>> pairs;
};
// Shared by the whole program, so SetUp empties it before each test of the fixture.
std::vector<Sent> g_sent;
}  // namespace

// C linkage keeps the name unmangled so that a lookup by name can find it. What lParam points to
// depends on the message, and for progress messages on wParam too, so both are checked before the
// cast.
extern "C" intptr_t Quillmarsh_SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Sent sent;
  sent.message = message;
  sent.wParam = wParam;
  if (message == QM_WM_PLUGIN_SEARCH) {
    const auto* request = reinterpret_cast<const PluginSearchRequest*>(lParam);
    sent.searchText = request->searchText;
    sent.masks = request->fileMasks;
    sent.folders = request->folders;
  } else if (message == QM_WM_SEARCH_PROGRESS && wParam == QM_PROGRESS_SPANS) {
    const auto* row = reinterpret_cast<const QmFileResult*>(lParam);
    sent.rowFolder = row->folder;
    sent.rowName = row->name;
    for (int32_t h = 0; h < row->hitCount; ++h)
      for (int32_t s = 0; s < row->hits[h].spanCount; ++s)
        sent.pairs.emplace_back(row->hits[h].spans[s].offset, row->hits[h].spans[s].length);
  }
  g_sent.push_back(sent);
  return 1;
}

namespace qm {
namespace {

// Base for the plug-in tests: places libraries, collects their log and tells whether one is still
// mapped. The hosts are locals of the test bodies, so they are gone before TearDown clears the
// variables and the scratch folder member is destroyed.
class PluginHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replaces the whole mode, removing group and other rights. A folder above the plug-ins that
    // others can write to makes the host refuse them, so this must not depend on the umask.
    fs::permissions(root_, fs::perms::owner_all);
    log_ = (root_ / "log").string();
    setenv("QM_PROBE_LOG", log_.c_str(), 1);
    g_sent.clear();
  }
  void TearDown() override {
    // The environment belongs to the process, so a value left behind would steer the plug-ins of
    // later tests.
    for (const char* name : {"QM_PROBE_LOG", "QM_PROBE_NAME", "QM_PROBE_NAME_COUNT", "QM_PROBE_EXECUTE", "QM_CRASH_AT"})
      unsetenv(name);
  }

  // A built plug-in copied into a folder of the test under the given file name.
  std::string Put(const std::string& folder, const std::string& plugin, const std::string& as) {
    fs::create_directories(root_ / folder);
    fs::permissions(root_ / folder, fs::perms::owner_all);
    const fs::path target = root_ / folder / as;
    fs::copy_file(fs::path(QM_PLUGIN_BUILD_DIR) / (plugin + ".so"), target, fs::copy_options::overwrite_existing);
    // Sets a known mode whatever the build output had. Tests that want looser rights must set them
    // after this call, as it also resets the folder.
    fs::permissions(target, fs::perms::owner_all);
    return target.string();
  }
  std::string Folder(const std::string& folder) const { return (root_ / folder).string(); }

  // A log that does not exist reads as no lines. Tests delete the file to leave earlier events out
  // of the next comparison.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static bool Mapped(const std::string& path) {
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is already present. That
    // handle adds a reference, which has to be closed again or the check itself would keep the
    // library mapped.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }

  test::ScratchFolder scratch_{"qm-plugins"};
  // Initialised from scratch_, so the order of these two members matters.
  fs::path root_ = scratch_.path();
  std::string log_;
};

TEST_F(PluginHostTest, LoadsInNameOrderLeavingOutALibraryWithoutTheExport) {
  Put("p", "probe", "a.so");
  const std::string none = Put("p", "no_create", "b.so");
  Put("p", "probe", "c.so");
  PluginHost host;
  ASSERT_TRUE(host.LoadAll(Folder("p")));
  ASSERT_EQ(host.Count(), 2);
  EXPECT_EQ(host.NameOf(0), "a.so");
  EXPECT_EQ(host.NameOf(1), "c.so");
  // Index 2 is one past the last plug-in; it gives an empty name and a null object instead of
  // failing.
  EXPECT_EQ(host.NameOf(2), "");
  EXPECT_EQ(host.ObjectAt(2), nullptr);
  EXPECT_FALSE(Mapped(none));
  // Icons are read once the whole folder is loaded.
  EXPECT_EQ(Log(), (std::vector<std::string>{"create a.so", "create c.so", "icon a.so", "icon c.so"}));
  // The icons run parallel to the plug-ins, so the left-out b.so takes no entry and index 1
  // belongs to c.so.
  ASSERT_EQ(host.Icons().size(), 2u);
  ASSERT_TRUE(host.Icons()[1].has_value());
  EXPECT_EQ((*host.Icons()[1])[255], 0xFF0000FFu);
  EXPECT_TRUE(host.refused().empty());
}

TEST_F(PluginHostTest, BrokenLibrariesAreLeftOutAndUnloaded) {
  const std::string fails = Put("p", "create_fails", "fails.so");
  const std::string null = Put("p", "null_object", "null.so");
  const std::string none = Put("p", "no_create", "none.so");
  const std::string text = (root_ / "p" / "notes.txt").string();
  std::ofstream(text) << "not a library";
  PluginHost host;
  EXPECT_FALSE(host.LoadOne(fails));
  EXPECT_FALSE(host.LoadOne(null));
  EXPECT_FALSE(host.LoadOne(none));
  EXPECT_FALSE(host.LoadOne(text));
  EXPECT_EQ(host.Count(), 0);
  // Of the libraries tried, create_fails is the one that leaves an object behind although its
  // creation fails.
  EXPECT_EQ(Log(), (std::vector<std::string>{"release fails.so"}));  // the stored object is released
  for (const std::string& path : {fails, null, none}) EXPECT_FALSE(Mapped(path)) << path;

  // The same files reached through the folder scan must be left out as well.
  host.LoadAll(Folder("p"));
  EXPECT_EQ(host.Count(), 0);
  EXPECT_TRUE(host.Icons().empty());
}

TEST_F(PluginHostTest, ANewFolderReleasesEveryPluginBeforeAnyLoads) {
  const std::string first = Put("one", "probe", "a.so");
  Put("one", "probe", "b.so");
  Put("two", "probe", "c.so");
  PluginHost host;
  host.LoadAll(Folder("one"));
  ASSERT_EQ(host.Count(), 2);
  // Drops the lines of the first load, so the log compared below starts with the releases.
  fs::remove(log_);
  host.LoadAll(Folder("two"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"release a.so", "release b.so", "create c.so", "icon c.so"}));
  EXPECT_EQ(host.Count(), 1);
  EXPECT_FALSE(Mapped(first));
  // A folder that does not exist still replaces the current one: c.so goes and nothing follows.
  host.LoadAll(Folder("missing"));
  EXPECT_EQ(host.Count(), 0);
  EXPECT_TRUE(host.Icons().empty());
}

TEST_F(PluginHostTest, WhatAnotherUserCouldHaveWrittenIsRefused) {
  struct Case {
    const char* folder;
    fs::perms folderPerms;
    fs::perms filePerms;
    bool otherOwner;
    // True when the report must name the folder instead of the library in it.
    bool refusesFolder;
  };
  const Case cases[] = {
      {"group-writable-file", fs::perms::owner_all, fs::perms::owner_all | fs::perms::group_write, false, false},
      {"other-writable-file", fs::perms::owner_all, fs::perms::owner_all | fs::perms::others_write, false, false},
      {"foreign-file", fs::perms::owner_all, fs::perms::owner_all, true, false},
      {"group-writable-folder", fs::perms::owner_all | fs::perms::group_write, fs::perms::owner_all, false, true},
  };
  for (const Case& c : cases) {
    const std::string library = Put(c.folder, "probe", "x.so");
    // A sound neighbour in the same folder: it must still load when just x.so is refused, and must
    // not when the folder itself is refused.
    Put(c.folder, "probe", "good.so");
    fs::permissions(library, c.filePerms);
    if (c.otherOwner && chown(library.c_str(), 65534, 65534) != 0) continue;  // needs root
    // Comes last because both Put calls reset the mode of the folder.
    fs::permissions(Folder(c.folder), c.folderPerms);
    PluginHost host;
    host.LoadAll(Folder(c.folder));
    const std::vector<std::string> refused = {c.refusesFolder ? Folder(c.folder) : library};
    EXPECT_EQ(host.refused(), refused) << c.folder;
    EXPECT_EQ(host.Count(), c.refusesFolder ? 0 : 1) << c.folder;
    if (!c.refusesFolder) {
      EXPECT_EQ(host.NameOf(0), "good.so");
    }
    // Having no plug-in object is not enough. Mapping a library already runs its initialisers, so
    // a refused one must not be opened at all.
    EXPECT_FALSE(Mapped(library)) << c.folder;
  }
}

// Tries a directory named like a library, a link to a valid library and a file whose name does not
// end in .so. They are passed over without being reported as refused.
TEST_F(PluginHostTest, OnlyRegularFilesOfTheFolderItself) {
  const std::string elsewhere = Put("elsewhere", "probe", "linked.so");
  fs::create_directories(root_ / "p" / "folder.so");
  fs::create_symlink(elsewhere, root_ / "p" / "link.so");
  Put("p", "probe", "sub.so.txt");
  PluginHost host;
  host.LoadAll(Folder("p"));
  EXPECT_EQ(host.Count(), 0);
  EXPECT_TRUE(host.refused().empty());
  EXPECT_FALSE(Mapped(elsewhere));
}

TEST_F(PluginHostTest, AFolderAboveThatOthersCouldChangeRefusesTheFolder) {
  struct Case {
    const char* name;
    fs::perms above;
    bool otherOwner;
    bool refused;
  };
  const Case cases[] = {
      {"writable by all", fs::perms::all, false, true},
      {"writable by the group", fs::perms::owner_all | fs::perms::group_all, false, true},
      {"sticky, writable by all", fs::perms::all | fs::perms::sticky_bit, false, false},
      {"another user's", fs::perms::owner_all, true, true},
      {"only ours", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read, false, false},
  };
  for (const Case& c : cases) {
    // Starts each case from a new tree, since the previous one may have changed the mode or owner
    // of "up".
    fs::remove_all(root_ / "up");
    const std::string library = Put("up/mid/p", "probe", "a.so");
    if (c.otherOwner && chown(Folder("up").c_str(), 65534, 65534) != 0) continue;  // needs root
    fs::permissions(root_ / "up", c.above);
    PluginHost host;
    host.LoadAll(Folder("up/mid/p"));
    EXPECT_EQ(host.Count(), c.refused ? 0 : 1) << c.name;
    // The report names the folder that caused the refusal, two levels above the plug-ins, not the
    // one passed to LoadAll.
    EXPECT_EQ(host.refused(), c.refused ? std::vector<std::string>{Folder("up")} : std::vector<std::string>{})
        << c.name;
    // Checked while the host is alive, so an accepted library is still mapped.
    EXPECT_EQ(Mapped(library), !c.refused) << c.name;
    fs::permissions(root_ / "up", fs::perms::owner_all);
  }
}

// Swaps another library in under the checked one's name just before it is loaded, as a writer of
// a folder above could have.
class SwapOnBegin final : public PluginLoadWatch {
 public:
  explicit SwapOnBegin(std::string with) : with_(std::move(with)) {}
  bool IsSkipped(const std::string&) const override { return false; }
  void Begin(const std::string& path) override {
    // The exchange empties with_, so the swap happens on the first Begin and later calls do
    // nothing. The rename replaces the target in one step, which works because both paths lie in
    // the same scratch folder.
    if (!with_.empty()) fs::rename(std::exchange(with_, ""), path);
  }
  void End() override {}

 private:
  std::string with_;
};

TEST_F(PluginHostTest, TheFileThatWasCheckedIsTheOneLoaded) {
  Put("p", "probe", "a.so");
  const std::string intruder = Put("other", "throwing", "intruder.so");
  SwapOnBegin swap(intruder);
  PluginHost host;
  host.LoadAll(Folder("p"), &swap);
  // Without this check the test would also pass if Begin had not been called and nothing had been
  // swapped.
  ASSERT_FALSE(fs::exists(intruder));  // it was moved in
  ASSERT_EQ(host.Count(), 1);
  EXPECT_NE(host.NameOf(0), "throwing");
  // Compares the first four characters only, leaving open what may follow the name once the file
  // has been replaced.
  EXPECT_EQ(host.NameOf(0).substr(0, 4), "a.so");
}

// Libraries loaded through their descriptors, one after another and again, each under a name of
// its own: the loader must never take one for another.
TEST_F(PluginHostTest, LoadingAgainGivesEachLibraryItsOwnObject) {
  Put("p", "probe", "a.so");
  Put("p", "throwing", "b.so");
  Put("p", "probe", "c.so");
  PluginHost host;
  // Each round releases the libraries of the one before, so descriptor numbers can be reused. The
  // middle library gives a different name from its neighbours, so a mix-up shows in the names.
  for (int round = 0; round < 3; ++round) {
    host.LoadAll(Folder("p"));
    ASSERT_EQ(host.Count(), 3);
    EXPECT_EQ(host.NameOf(0), "a.so");
    EXPECT_EQ(host.NameOf(1), "throwing");
    EXPECT_EQ(host.NameOf(2), "c.so");
  }
}

// A library that stays mapped after its close keeps the name it was loaded under: the next one
// opened must not be taken for it.
TEST_F(PluginHostTest, ALibraryThatStaysMappedIsNotTakenForTheNextOne) {
  Put("one", "nodelete", "a.so");
  Put("two", "probe", "b.so");
  PluginHost host;
  host.LoadAll(Folder("one"));
  ASSERT_EQ(host.Count(), 1);
  // The nodelete library calls itself "throwing", so if the host got it again in place of b.so,
  // the last check would show it.
  EXPECT_EQ(host.NameOf(0), "throwing");
  host.LoadAll(Folder("two"));
  ASSERT_EQ(host.Count(), 1);
  EXPECT_EQ(host.NameOf(0), "b.so");
}

// Adds the journal's state folder. Journals opened on the same path stand for successive starts of
// the program, or for two programs running at once.
class PluginJournalTest : public PluginHostTest {
 protected:
  std::string State() const { return (root_ / "state").string(); }
};

// A library that ends the program while it loads is left out from the next start on, the user is
// told once, and choosing its folder again lets it load.
TEST_F(PluginJournalTest, ALibraryThatEndedAStartIsLeftOutUntilItsFolderIsChosenAgain) {
  // Forked as it is: the child writes where this test looks.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const char* at : {"load", "create", "icon"}) {
    // Forgets what the previous round recorded; otherwise the library would be skipped before it
    // could crash.
    fs::remove_all(root_ / "state");
    const std::string crashing = Put("p", "crashing", "b.so");
    Put("p", "probe", "a.so");
    // Stays set in the parent as well, so the load further down would crash this program if the
    // journal failed to leave b.so out.
    setenv("QM_CRASH_AT", at, 1);
    // The statement runs in a forked child, so its host and journal objects are lost with it and
    // the parent sees just what reached the disk. If nothing crashes, _Exit(0) ends the child
    // normally and the check for SIGSEGV fails.
    EXPECT_EXIT(
        {
          PluginLoadJournal journal(State());
          PluginHost host;
          host.LoadAll(Folder("p"), &journal);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "")
        << at;
    {
      PluginLoadJournal journal(State());
      // Taken before LoadAll, as the unfinished entry was left by the child and not by a load of
      // this start.
      EXPECT_EQ(journal.TakeUnfinished(), std::vector<std::string>{crashing}) << at;
      PluginHost host;
      host.LoadAll(Folder("p"), &journal);
      EXPECT_EQ(host.skipped(), std::vector<std::string>{crashing}) << at;
      ASSERT_EQ(host.Count(), 1) << at;
      EXPECT_EQ(host.NameOf(0), "a.so");
    }
    PluginLoadJournal next(State());
    EXPECT_TRUE(next.TakeUnfinished().empty()) << at;  // told once
    EXPECT_TRUE(next.IsSkipped(crashing)) << at;      // and still left out
    // The added slash checks that the folder is recognised however its path is ended.
    next.AllowFolder(Folder("p") + "/");
    // Must come before the last load, which really opens the crashing library again.
    unsetenv("QM_CRASH_AT");
    PluginLoadJournal after(State());
    // The permission was given through another journal object, so it has to have been stored to be
    // seen here.
    EXPECT_FALSE(after.IsSkipped(crashing)) << at;
    PluginHost host;
    host.LoadAll(Folder("p"), &after);
    EXPECT_EQ(host.Count(), 2) << at;
    EXPECT_TRUE(host.skipped().empty()) << at;
  }
}

// A load in a program that still runs is not one that ended it.
TEST_F(PluginJournalTest, TheLoadOfARunningProgramIsNotTakenForOneThatEnded) {
  const std::string library = Put("p", "probe", "a.so");
  PluginLoadJournal running(State());
  // Begin without End is the state a crash leaves behind. What differs is that the process that
  // began the load is still alive.
  running.Begin(library);
  PluginLoadJournal other(State());
  EXPECT_TRUE(other.TakeUnfinished().empty());
  EXPECT_FALSE(other.IsSkipped(library));
  running.End();
  // The finished load leaves no entry behind. is_empty throws for a missing path, so the folder
  // itself has to remain.
  EXPECT_TRUE(fs::is_empty(State()));
}

TEST_F(PluginHostTest, NamesAreCutAtTheReturnedCountAndClamped) {
  Put("p", "probe", "a.so");
  PluginHost host;
  host.LoadAll(Folder("p"));
  struct Case {
    const char* written;
    const char* count;  // null: the number written
    size_t expected;
  };
  // The result is limited by the text written, the returned count and a maximum of 259: 300
  // written gives 259, 10 written with a count of 300 gives 10, a count of 4 gives 4, and -1 gives
  // an empty name.
  for (const Case& c : {Case{"259", nullptr, 259}, Case{"300", nullptr, 259}, Case{"10", "300", 10},
                        Case{"10", "4", 4}, Case{"10", "-1", 0}}) {
    // Set after the plug-in was loaded, so it takes effect when the name is asked for.
    setenv("QM_PROBE_NAME", c.written, 1);
    if (c.count) setenv("QM_PROBE_NAME_COUNT", c.count, 1); else unsetenv("QM_PROBE_NAME_COUNT");
    EXPECT_EQ(host.NameOf(0), std::string(c.expected, 'n')) << c.written << " " << (c.count ? c.count : "");
  }
}

TEST_F(PluginHostTest, HooksAreReadInTheOrderEightSixSevenFive) {
  Put("p", "probe", "a.so");
  PluginHost host;
  host.LoadAll(Folder("p"));
  fs::remove(log_);
  ASSERT_TRUE(host.HooksOf(0).has_value());
  // No plug-in has index 1, so the result is empty and the log gains no lines.
  EXPECT_FALSE(host.HooksOf(1).has_value());
  EXPECT_EQ(Log(), (std::vector<std::string>{"hook 8", "hook 6", "hook 7", "hook 5"}));
}

// The header's declaration order is the slot order of the table of virtual operations.
TEST_F(PluginHostTest, OperationsSitInTheirSlots) {
  Put("p", "probe", "a.so");
  PluginHost host;
  host.LoadAll(Folder("p"));
  PluginObject* object = host.ObjectAt(0);
  ASSERT_NE(object, nullptr);
  // Relies on the common C++ ABI in which an object with virtual functions starts with the pointer
  // to its table, and the object is passed as the first argument. Moving a declaration in the
  // header shifts the slots and breaks plug-ins already built.
  void** table = *reinterpret_cast<void***>(object);
  fs::remove(log_);
  reinterpret_cast<const uint32_t* (*)(PluginObject*)>(table[0])(object);
  reinterpret_cast<int32_t (*)(PluginObject*, int32_t)>(table[1])(object, 7000);
  reinterpret_cast<void (*)(PluginObject*, int32_t)>(table[2])(object, 7000);
  for (int slot : {5, 6, 7, 8}) reinterpret_cast<intptr_t (*)(PluginObject*)>(table[slot])(object);
  char name[260] = {};
  // The returned 4 is the length of "a.so" without the terminating zero.
  EXPECT_EQ(reinterpret_cast<int32_t (*)(PluginObject*, char*, int32_t)>(table[4])(object, name, 260), 4);
  EXPECT_STREQ(name, "a.so");
  EXPECT_EQ(Log(), (std::vector<std::string>{"icon a.so", "execute a.so 7000", "finished a.so 7000", "hook 5",
                                             "hook 6", "hook 7", "hook 8"}));
  fs::remove(log_);
  // Left for last and done through the host, because the object cannot be used once it is
  // released.
  host.UnloadAll();  // slot 3
  EXPECT_EQ(Log(), (std::vector<std::string>{"release a.so"}));
}

TEST_F(PluginHostTest, AThrowingOperationIsReportedAndThePluginStays) {
  Put("p", "throwing", "a.so");
  PluginHost host;
  std::vector<int> reports;
  host.SetErrorReport([&](int error) { reports.push_back(error); });
  host.LoadAll(Folder("p"));
  ASSERT_EQ(host.Count(), 1);
  // The exception becomes an empty result plus exactly one report with its error number, and the
  // later calls show that the plug-in is still usable.
  EXPECT_FALSE(host.Execute(0, 7000).has_value());
  EXPECT_EQ(reports, std::vector<int>{EACCES});
  EXPECT_EQ(host.Count(), 1);
  EXPECT_EQ(host.NameOf(0), "throwing");
  fs::remove(log_);
  host.UnloadAll();
  EXPECT_EQ(Log(), (std::vector<std::string>{"release a.so"}));
}

// The samples through the search worker, as the window runs them.
class SampleTest : public PluginHostTest {
 protected:
  // Runs one search to its end on the calling thread and returns each hit as "name:line". The job
  // holds pointers to the locals here, so they must outlive RunSearch.
  std::vector<std::string> Search(PluginHost& host, int32_t index, const std::string& text,
                                  const std::string& folder, const std::string& masks) {
    SearchCondition condition;
    condition.RegEx = 1;
    condition.MachCase = 1;
    EXPECT_TRUE(condition.SetSearchText(text));
    EXPECT_TRUE(condition.SetMasks(masks));
    condition.SetFolders(folder);
    SearchResultStore store;
    test::NullSink sink;
    SearchJob job;
    job.condition = &condition;
    job.store = &store;
    job.sink = &sink;
    // An index without a plug-in falls back to empty hooks, which makes it a plain search.
    job.hooks = host.HooksOf(index).value_or(SearchHooks{});
    SearchControl control;
    SearchRun(job, control).RunSearch();
    std::vector<std::string> hits;
    store.read([&](const std::vector<FileResult>& entries) {
      for (const FileResult& file : entries)
        for (const LineHitView hit : file.hits) hits.push_back(file.name + ":" + std::string(hit.text));
    });
    return hits;
  }
  void Write(const std::string& relative, const std::string& content) {
    fs::create_directories((root_ / "tree" / relative).parent_path());
    std::ofstream(root_ / "tree" / relative, std::ios::binary) << content;
  }
};

// Every line a plug-in's hook sees, with the thread it saw it on.
std::mutex g_seenMutex;
// Globals, because the hook is a plain function pointer and cannot carry a test object with it.
std::vector<std::string> g_seenLines;
std::vector<std::thread::id> g_seenThreads;

int32_t RecordLine(const char* line, QmSpanList*) {
  // The lock keeps the record intact even if lines came from several threads, so such a failure
  // would show as a wrong order or thread and not as a data race.
  std::lock_guard<std::mutex> guard(g_seenMutex);
  g_seenLines.emplace_back(line);
  g_seenThreads.push_back(std::this_thread::get_id());
  return 1;
}

// Plug-ins may keep state from line to line: their hooks run on one thread, in the walk's order.
TEST_F(SampleTest, HooksSeeOneLineAtATimeInWalkOrder) {
  std::vector<std::string> expected;
  for (int folder = 0; folder < 8; ++folder) {
    for (int file = 0; file < 25; ++file) {
      // Two digits make the order by name equal the order by number. With 8 folders of 25 files
      // and two hits each, 400 lines are expected; the "none" lines do not reach the hook.
      const std::string name = Format("d%d/f%02d.txt", folder, file);
      Write(name, "hit " + name + " 1\nnone\nhit " + name + " 2\n");
      expected.push_back("hit " + name + " 1\n");
      expected.push_back("hit " + name + " 2\n");
    }
  }
  SearchCondition condition;
  ASSERT_TRUE(condition.SetSearchText("hit"));
  ASSERT_TRUE(condition.SetMasks("*.txt"));
  condition.SetFolders((root_ / "tree").string());
  SearchResultStore store;
  test::NullSink sink;
  SearchJob job;
  job.condition = &condition;
  job.store = &store;
  job.sink = &sink;
  job.hooks.lineHook = &RecordLine;
  job.threads = 8;  // asked for, and not taken: a search with hooks reads on one thread
  g_seenLines.clear();
  g_seenThreads.clear();
  SearchThread worker(job);
  ASSERT_TRUE(worker.Start());
  // The lists are read below without the lock, which needs the worker to have finished.
  worker.Join();
  EXPECT_EQ(g_seenLines, expected);
  // Guards the access to the first element in the next check.
  ASSERT_FALSE(g_seenThreads.empty());
  EXPECT_EQ(std::count(g_seenThreads.begin(), g_seenThreads.end(), g_seenThreads[0]),
            static_cast<ptrdiff_t>(g_seenThreads.size()));
}

TEST_F(SampleTest, OutsideStringsKeepsOnlyMatchesOutsideLiterals) {
  Put("p", "outside_strings", "a.so");
  PluginHost host;
  host.LoadAll(Folder("p"));
  ASSERT_EQ(host.Execute(0, 7000), 1);
  Write("a.c",
        "puts(\"alpha\");\n"
        "alpha = 1;\n"
        "x = 'a'; alpha();\n"
        "s = \"say \\\"alpha\\\"\";\n"
        "s = \"x\"; t = alpha;\n");
  const std::string tree = (root_ / "tree").string();
  EXPECT_EQ(Search(host, 0, "alpha", tree, "*.c"),
            (std::vector<std::string>{"a.c:alpha = 1;", "a.c:x = 'a'; alpha();", "a.c:s = \"x\"; t = alpha;"}));
  // Shows that the text alone matches all five lines, so the smaller result above is due to the
  // hook.
  EXPECT_EQ(Search(host, 1, "alpha", tree, "*.c").size(), 5u);  // no plug-in, no hook
}

TEST_F(SampleTest, TodoMarkersRequestsItsSearchAndCountsWhatItFound) {
  Put("p", "todo_markers", "a.so");
  Write("a.c", "// TODO one\nint x; /* FIXME two */\n");
  Write("sub/b.h", "TODO three\nTODOS are no marker\n");
  Write("c.txt", "TODO not in a source\n");
  const fs::path before = fs::current_path();
  // The plug-in is expected to request a search of the current folder. That setting belongs to the
  // whole process, so it is put back right after Execute.
  fs::current_path(root_ / "tree");
  PluginHost host;
  host.LoadAll(Folder("p"));
  const auto executed = host.Execute(0, 7003);
  fs::current_path(before);
  EXPECT_EQ(executed, 0);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].message, static_cast<uint32_t>(QM_WM_PLUGIN_SEARCH));
  EXPECT_EQ(g_sent[0].wParam, 7003u);
  EXPECT_EQ(g_sent[0].folders, (root_ / "tree").string());
  EXPECT_EQ(g_sent[0].masks, "*.c;*.cpp;*.h");
  EXPECT_EQ(Search(host, 0, g_sent[0].searchText, g_sent[0].folders, g_sent[0].masks).size(), 3u);
  host.SearchFinished(0, 7003);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[1].message, static_cast<uint32_t>(QM_WM_SEARCH_PROGRESS));
  EXPECT_EQ(g_sent[1].wParam, static_cast<uintptr_t>(QM_PROGRESS_SPANS));
  EXPECT_EQ(g_sent[1].rowName, "TODO, FIXME");
  EXPECT_EQ(g_sent[1].pairs, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
}

}  // namespace
}  // namespace qm
