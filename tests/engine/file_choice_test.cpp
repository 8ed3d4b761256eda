// Which files a search reads: masks and exclusions against find(1), and each file once however
// links and the folder list lead to it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "engine/search_thread.h"
#include "platform/text_util.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// The paths of the files a search lists or finds hits in, and what it could not read.
class PathSink : public SearchSink {
 public:
  explicit PathSink(SearchResultStore& store) : store_(store) {}
  void OnPatternText(std::string_view) override {}
  void OnProgressPath(std::string_view) override {}
  void OnFileResult(int32_t index, size_t) override {
    const FileResult entry = store_.entry(index);
    Add(files, JoinPath(entry.folder, entry.name));
  }
  void OnShortfall(std::string_view path, const ScanShortfall& shortfall) override {
    Add(shortfalls, Format("%s %d", std::string(path).c_str(), shortfall.errorCode));
  }
  void OnSearchEnd(int32_t) override {}
  std::vector<std::string> files, shortfalls;

 private:
  void Add(std::vector<std::string>& list, std::string text) {
    std::lock_guard<std::mutex> guard(mutex_);
    list.push_back(std::move(text));
  }
  SearchResultStore& store_;
  std::mutex mutex_;
};

struct Found {
  std::vector<std::string> files, shortfalls;
  HitCounts counts;
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& found, std::ostream* out) {
  for (const std::string& file : found.files) *out << "\n  " << file;
  for (const std::string& shortfall : found.shortfalls) *out << "\n  shortfall " << shortfall;
  *out << "\n  " << found.counts.files << "/" << found.counts.lines;
}

Found Search(const SearchCondition& condition, int threads) {
  SearchResultStore store;
  PathSink sink(store);
  SearchJob job;
  job.condition = &condition;
  job.store = &store;
  job.sink = &sink;
  job.threads = threads;
  SearchThread worker(job);
  EXPECT_TRUE(worker.Start());
  worker.Join();
  return {sink.files, sink.shortfalls, store.pruneAndCount()};
}

// The sorted lines that a command prints.
std::vector<std::string> Lines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  if (pipe == nullptr) return lines;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

class FileChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = (fs::temp_directory_path() / ("qm-choice-" + std::to_string(getpid()))).string();
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& relative, const std::string& content = "hit\n") {
    const fs::path path = fs::path(root_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  std::string root_;
};

// A tree of the names a source tree holds, the kernel's among them; a mask list, with and without
// exclusions, lists what find(1) lists with the same globs (case ignored, as our masks ignore it).
TEST_F(FileChoice, MasksAndExclusionsListWhatFindLists) {
  const char* names[] = {"a.c",       "B.C",      "x.h",        "y.H",          "Kconfig.cpu", ".clang-format",
                         "README.hp300", "z.cpp", "q.config",   "a.c.bak",      ".c",          "c",
                         "Makefile",  "m.hh",     "n.ch",       "o.o",          "p.c.o",       "w x.c",
                         "\xE6\x97\xA5\xE6\x9C\xAC.c", "caf\xC3\xA9.h", "r.cc",  "s.",          "t..h"};
  const char* folders[] = {"", "drivers", "drivers/net", ".git", ".git/objects", "node_modules", "node_modules/x",
                           "Node_Modules", "build", "src.c", "include/linux"};
  std::mt19937 random(23);
  for (const char* folder : folders)
    for (const char* name : names)
      if (random() % 3 != 0) Write(std::string(folder) + (*folder ? "/" : "") + name);
  const std::string quoted = "'" + root_ + "'";
  struct Case {
    const char* masks;
    const char* excludeFolders;
    const char* excludeFiles;
    std::string find;  // the arguments of find after the root
  } cases[] = {
      {"*.c;*.h", "", "", "-type f \\( -iname '*.c' -o -iname '*.h' \\)"},
      {"*.c", "", "", "-type f -iname '*.c'"},
      {"?.c;*.?", "", "", "-type f \\( -iname '?.c' -o -iname '*.?' \\)"},
      {"", ".git;node_modules", "", "\\( -type d \\( -iname .git -o -iname node_modules \\) -prune \\) -o -type f -print"},
      {"*.c;*.h", "node_modules; build", "*.bak;p.*",
       "\\( -type d \\( -iname node_modules -o -iname build \\) -prune \\) -o -type f \\( -iname '*.c' -o -iname '*.h' \\) "
       "! -iname '*.bak' ! -iname 'p.*' -print"},
      {"*", "*", "", "-maxdepth 1 -type f"},
  };
  for (const Case& c : cases) {
    SearchCondition condition;
    condition.FileList = 1;
    ASSERT_TRUE(condition.SetMasks(c.masks));
    condition.SetExcludeFolders(c.excludeFolders);
    condition.SetExcludeFiles(c.excludeFiles);
    condition.SetFolders(root_);
    const std::vector<std::string> expected = Lines("LC_ALL=C.UTF-8 find " + quoted + " " + c.find);
    ASSERT_FALSE(expected.empty()) << c.find;
    for (int threads : {1, 4}) {
      const Found found = Search(condition, threads);
      EXPECT_EQ(Sorted(found.files), expected) << c.masks << " | " << c.excludeFolders << " on " << threads;
    }
  }
}

// Links that reach a folder twice, a link into the tree, a loop, a dangling link, a linked file
// and a hard link: every file once, under the first path of the walk (a folder's files before
// its sub-folders, each in name order), except that a link into the tree is passed over for the
// real path; the dangling link is told as not there.
TEST_F(FileChoice, LinksLeadToEachFileOnce) {
  const std::string outside = root_ + "/outside";
  const std::string tree = root_ + "/tree";
  Write("outside/o.txt");
  Write("outside/deep/p.txt");
  Write("tree/b/real.txt");
  Write("tree/c/c.txt");
  Write("tree/z.txt");
  fs::create_directory_symlink(outside, tree + "/a1");       // first way to outside
  fs::create_directory_symlink(outside + "/deep", tree + "/a0");  // a part of it, met before it
  fs::create_directory_symlink(outside, tree + "/a2");       // second way to outside
  fs::create_directory_symlink(tree + "/b", tree + "/a3");   // into the tree: b is walked anyway
  fs::create_directory_symlink(tree, tree + "/c/up");        // a loop
  fs::create_symlink(tree + "/nothing", tree + "/dangling.txt");
  fs::create_symlink(tree + "/z.txt", tree + "/c/linked.txt");
  fs::create_hard_link(tree + "/z.txt", tree + "/c/hard.txt");
  SearchCondition condition;
  ASSERT_TRUE(condition.SetSearchText("hit"));
  condition.SetFolders(tree);
  const Found one = Search(condition, 1);
  EXPECT_EQ(one.files, (std::vector<std::string>{tree + "/z.txt", tree + "/a0/p.txt", tree + "/a1/o.txt",
                                                 tree + "/b/real.txt", tree + "/c/c.txt"}));
  EXPECT_EQ(one.shortfalls, (std::vector<std::string>{Format("%s/dangling.txt %d", tree.c_str(), ENOENT)}));
  EXPECT_EQ(one.counts, (HitCounts{5, 5}));
  EXPECT_EQ(Search(condition, 4), one);
  // The folder list names the tree again and a part of it: nothing changes, but that a linked
  // folder of the list is not entered before its turn comes.
  condition.SetFolders(tree + ";" + tree + "/;" + tree + "/./b;" + tree + "/a1");
  Found listed = one;
  listed.files = {tree + "/z.txt", tree + "/b/real.txt", tree + "/c/c.txt", tree + "/a1/o.txt", tree + "/a1/deep/p.txt"};
  EXPECT_EQ(Search(condition, 1), listed);
  EXPECT_EQ(Search(condition, 4), listed);
  // Without sub-folders no link leads anywhere; the folder's own files are once each too.
  condition.SubDir = 0;
  condition.SetFolders(tree + ";" + tree + "/c;" + tree + "/c/");
  const Found flat = Search(condition, 1);
  EXPECT_EQ(flat.files, (std::vector<std::string>{tree + "/z.txt", tree + "/c/c.txt"}));
  EXPECT_EQ(Search(condition, 4), flat);
}

}  // namespace
}  // namespace qm
