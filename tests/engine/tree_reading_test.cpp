// Files in other encodings, binary files and git's ignore rules, as the scanner and the walk
// meet them.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/file_scanner.h"
#include "engine/search_thread.h"
#include "platform/text_util.h"
#include "tests/engine/null_sink.h"
#include "tests/support/scratch_file.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Checks the file scanner and the folder walk on real files: text in several encodings, binary
// files and trees with git ignore rules. The helpers build file contents byte by byte, and a scan
// helper writes one to a scratch file, scans it and gives back the hits, which are compared as
// printed rows. The tree tests lay out a scratch folder, run a whole search on it and compare the
// paths the search reported. Those paths come from a sink that stands in the shared job for one
// run, so the condition must be set before the run and the store read after it.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: 日 (U+65E5) gives 0xE0|6, 0x80|0x17 and 0x80|0x25, that is
    // E6 97 A5.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Puts the byte order mark first and then each character as one or two 16-bit units. Nothing is
// checked, so a lone surrogate in the text would be written as it stands.
std::string Utf16(std::u32string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // The one place that decides the byte order: 0x65E5 goes out as 65 E5 in big endian and as E5 65
  // in little endian.
  auto unit = [&](uint16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  for (const char32_t c : text) {
    if (c >= 0x10000) {
      // A character above U+FFFF becomes a surrogate pair. For 😀 (U+1F600) the rest after taking
      // off 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D, and its lower ten, 0x200, give
      // DE00.
      unit(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      unit(static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      unit(static_cast<uint16_t>(c));
    }
  }
  return out;
}

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) out += Utf8(c);
  return out;
}

using TempFile = test::ScratchFile;

struct Scanned {
  FileScanner::ReadResult result;
  HitLines hits;
};

// Scans the content through a real file descriptor, so that reading and decoding are tested along
// with the matching. The pattern is checked with EXPECT, since ASSERT cannot stand in a function
// that returns a value.
Scanned Scan(const std::string& content, const std::string& pattern, EncodingRule rule, int32_t skipBinary = 0) {
  SearchCondition condition;
  condition.Encoding = rule;
  condition.SkipBinary = skipBinary;
  EXPECT_TRUE(condition.SetSearchText(pattern));
  FileScanner scanner(condition, SearchHooks{});
  TempFile file(content);
  Scanned scanned;
  scanned.result = scanner.ScanFile(file.fd(), scanned.hits, nullptr);
  return scanned;
}

// Turns hits into text that a failed comparison can print, such as "1:third @6+3" with the line,
// its text, then offset and length of each match. The text passes through c_str(), so a NUL ends
// what is shown of it, while the spans after it still appear.
std::vector<std::string> Rows(const HitLines& hits) {
  std::vector<std::string> rows;
  for (const LineHitView hit : hits) {
    std::string row = Format("%d:%s", hit.line, std::string(hit.text).c_str());
    for (const MatchSpan& span : hit.spans) row += Format(" @%d+%d", span.offset, span.length);
    rows.push_back(row);
  }
  return rows;
}

struct EncodingCase {
  const char* what;
  CodePage codePage;
  std::string content;
  const char* pattern;
  EncodingRule rule;
  // Line numbers count from zero, and offsets and lengths are bytes in the case's code page, not
  // characters.
  std::vector<std::string> rows;
};

TEST(FileEncoding, MarkedFilesAreSearchedAsTheirText) {
  // The line with the hit after 日本 shows how offsets depend on the page: "second " is 7 bytes and
  // 日本 is 6 in UTF-8, so with the space "hit" starts at 14. In Shift-JIS, 日本 takes only 4 bytes.
  // The last line has no line break and must be found all the same.
  const std::u32string text = U"first\r\nsecond 日本 hit\nthird hit";
  const std::u32string western = U"é hit ü 日 end\n";
  const std::vector<EncodingCase> cases = {
      {"UTF-16LE", CodePage::Utf8, Utf16(text, false), "hit", EncodingRule::Auto,
       {"1:second 日本 hit @14+3", "2:third hit @6+3"}},
      {"UTF-16BE", CodePage::Utf8, Utf16(text, true), "日本", EncodingRule::Auto, {"1:second 日本 hit @7+6"}},
      {"UTF-8 mark", CodePage::Utf8, "\xEF\xBB\xBFhit one\nhit\n", "hit", EncodingRule::Auto,
       {"0:hit one @0+3", "1:hit @0+3"}},
      {"UTF-8 mark in Shift-JIS", CodePage::ShiftJis, "\xEF\xBB\xBF" + Utf8(U"日本 hit\n"), "hit", EncodingRule::Auto,
       {"0:\x93\xfa\x96\x7b hit @5+3"}},
      // 日 has no place in 1252: it stands as SUB, which nothing typed matches.
      {"UTF-16LE in 1252", CodePage::Western, Utf16(western, false), "end", EncodingRule::Auto,
       {"0:\xE9 hit \xFC \x1A end @10+3"}},
      {"surrogate pair", CodePage::Utf8, Utf16(U"a😀b hit\n", false), "b hit", EncodingRule::Auto,
       {"0:a😀b hit @5+5"}},
      {"none reads bytes", CodePage::Utf8, Utf16(text, false), "hit", EncodingRule::None, {}},
      {"none keeps the mark", CodePage::Utf8, "\xEF\xBB\xBFhit\n", "^hit", EncodingRule::None, {}},
  };
  for (const EncodingCase& c : cases) {
    // In force for the scan of this case alone; the expected rows are written in the bytes of this
    // page, so it has to stand before Scan.
    ScopedCodePage page(c.codePage);
    const Scanned scanned = Scan(c.content, c.pattern, c.rule);
    EXPECT_EQ(scanned.result, FileScanner::ReadResult::Done) << c.what;
    EXPECT_EQ(Rows(scanned.hits), c.rows) << c.what;
  }
}

// A long UTF-16 file: lines, numbers and characters across the reading blocks.
TEST(FileEncoding, LongFileKeepsItsLineNumbers) {
  // 60000 lines make over 1.5 MB of UTF-16, and the changing line lengths move the line ends and
  // surrogate pairs about within the file.
  std::u32string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 60000; ++i) {
    std::u32string line = U"行 ";
    for (const char c : std::to_string(i)) line += static_cast<char32_t>(c);
    line += i % 7 == 0 ? U" 😀hit" : U" miss";
    if (i % 7 == 0) expected.push_back(Format("%d:%s @%zu+3", i, Utf8(line).c_str(), Utf8(line).size() - 3));
    text += line + (i % 2 ? U"\r\n" : U"\n");
  }
  // The expected rows are UTF-8 and no page is set here, so the test relies on UTF-8 being the
  // code page in force.
  for (const bool bigEndian : {false, true}) {
    const Scanned scanned = Scan(Utf16(text, bigEndian), "hit", EncodingRule::Auto);
    EXPECT_EQ(Rows(scanned.hits), expected) << bigEndian;
  }
}

// Damaged and random marked files, read in blocks, give the hits of their text converted whole:
// a character cut between two blocks, an odd last byte, lone surrogates, stray bytes.
TEST(FileEncoding, RandomMarkedFilesReadAsTheirWholeText) {
  // A fixed seed gives the same files on each run, so a failure can be repeated. Adding or moving
  // a call of random() changes all the files that follow.
  std::mt19937 random(16);
  for (const CodePage page : {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western}) {
    ScopedCodePage scoped(page);
    for (const TextEncoding encoding : {TextEncoding::Utf16Le, TextEncoding::Utf16Be, TextEncoding::Utf8Bom}) {
      std::string body;
      const size_t size = 300 * 1024 + random() % 5000;
      while (body.size() < size) {
        // One pick in eight is a line break and one is "ab" in the file's encoding, so that lines
        // and hits do occur; the others are single random bytes. In UTF-16 a single byte shifts
        // what follows by half a unit, so a later break or "ab" may be read as other characters.
        // The UTF-16 pieces give their length because a plain literal would end at its NUL.
        switch (random() % 8) {
          case 0: body += encoding == TextEncoding::Utf8Bom ? "\n" : (encoding == TextEncoding::Utf16Le ? std::string("\n\0", 2) : std::string("\0\n", 2)); break;
          case 1: body += encoding == TextEncoding::Utf8Bom ? "ab" : (encoding == TextEncoding::Utf16Le ? std::string("a\0b\0", 4) : std::string("\0a\0b", 4)); break;
          default: body += static_cast<char>(random() % 256); break;
        }
      }
      const std::string file = std::string(ByteOrderMark(encoding)) + body;
      SearchCondition condition;
      condition.Encoding = EncodingRule::Auto;
      condition.SkipBinary = 0;  // the random bytes hold NULs
      condition.RegEx = 1;
      ASSERT_TRUE(condition.SetSearchText("a.?b"));
      // What the converted text gives line by line; UTF-8 in a UTF-8 search is its bytes after
      // the mark, stray bytes kept as every UTF-8 file keeps them.
      const bool asIs = encoding == TextEncoding::Utf8Bom && page == CodePage::Utf8;
      const std::string text = asIs ? body : DecodeText(body, encoding, page);
      FileScanner reference(condition, SearchHooks{});
      HitLines expected;
      int32_t index = 0;
      for (size_t pos = 0; pos < text.size(); ++index) {
        const size_t lf = text.find('\n', pos);
        const size_t end = lf == std::string::npos ? text.size() : lf + 1;
        reference.TestLine(std::string_view(text).substr(pos, end - pos), index, expected);
        pos = end;
      }
      FileScanner scanner(condition, SearchHooks{});
      TempFile temp(file);
      HitLines hits;
      ASSERT_EQ(scanner.ScanFile(temp.fd(), hits, nullptr), FileScanner::ReadResult::Done);
      EXPECT_EQ(Rows(hits), Rows(expected)) << static_cast<int>(page) << " " << static_cast<int>(encoding);
      // Two empty lists would be equal too; this makes sure that the comparison had something to
      // compare.
      EXPECT_GT(expected.size(), 100u);
    }
  }
}

TEST(BinaryFiles, ANulInTheFirst8KbLeavesTheFileOut) {
  struct Case {
    std::string content;
    int32_t skip;
    EncodingRule rule;
    FileScanner::ReadResult result;
  };
  // The NUL is at offset 8191, the last byte of the first 8192; in the next string it is at 8192,
  // the first byte beyond them. The line break after it puts "hit" on a line of its own.
  const std::string nulLast = std::string(8191, 'a') + '\0' + "\nhit\n";
  const std::string nulAfter = std::string(8192, 'a') + '\0' + "\nhit\n";
  const std::string wide = Utf16(U"hit\n", false);
  const Case cases[] = {
      {nulLast, 1, EncodingRule::None, FileScanner::ReadResult::Binary},
      {nulLast, 0, EncodingRule::None, FileScanner::ReadResult::Done},
      {nulAfter, 1, EncodingRule::None, FileScanner::ReadResult::Done},
      {std::string("\0hit\n", 5), 1, EncodingRule::None, FileScanner::ReadResult::Binary},
      {wide, 1, EncodingRule::Auto, FileScanner::ReadResult::Done},  // its NULs are its text
      {wide, 1, EncodingRule::None, FileScanner::ReadResult::Binary},
      {"", 1, EncodingRule::None, FileScanner::ReadResult::Done},
  };
  for (const Case& c : cases) {
    const Scanned scanned = Scan(c.content, "hit", c.rule, c.skip);
    EXPECT_EQ(scanned.result, c.result) << c.content.size() << " " << c.skip;
    // A file that was read has exactly one hit line here, unless it is empty; a binary one must
    // not hand over any.
    const bool searched = c.result != FileScanner::ReadResult::Binary && !c.content.empty();
    EXPECT_EQ(scanned.hits.size(), searched ? 1u : 0u) << c.content.size();
  }
}

// Keeps the paths of the progress reports: every file examined, and each folder at its end.
class PathSink : public qm::test::NullSink {
 public:
  // Copies the path, since the list is read after the search, when the view may no longer hold.
  void OnProgressPath(std::string_view path) override { paths.emplace_back(path); }
  std::vector<std::string> paths;
};

class TreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ + "/home");
    // Our own global excludes file, and no user's configuration.
    setenv("HOME", (root_ + "/home").c_str(), 1);
    // Git looks for its default excludes file under XDG_CONFIG_HOME before it falls back to HOME,
    // so a value from the caller's environment would win if only HOME were set.
    setenv("XDG_CONFIG_HOME", (root_ + "/home/.config").c_str(), 1);
    Write("home/.config/git/ignore", "global.txt\n");
    // The job holds plain pointers to the fixture's members, so a test changes the condition in
    // place and the next run sees it.
    job_.condition = &condition_;
    job_.store = &store_;
    job_.sink = &sink_;
  }
  // Makes the folders on the way. The stream is a temporary that closes at the end of its
  // statement, so the file is complete on disk when this returns.
  void Write(const std::string& relative, const std::string& content) {
    const fs::path path = fs::path(root_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // A repository as git lays it out, without git.
  void MakeRepository(const std::string& relative) {
    Write(relative + "/.git/HEAD", "ref: refs/heads/main\n");
    Write(relative + "/.git/config", "[core]\n\trepositoryformatversion = 0\n\tbare = false\n");
    fs::create_directories(root_ + "/" + relative + "/.git/objects");
    fs::create_directories(root_ + "/" + relative + "/.git/refs/heads");
  }
  // Searches the folder of the tree; the paths of its progress reports.
  std::vector<std::string> SearchTree(const std::string& folder) {
    // Tests search more than once with the same store; without this the counts of the earlier run
    // would be added to.
    store_.clear();
    EXPECT_TRUE(condition_.SetSearchText("hit"));
    condition_.SetFolders(root_ + "/" + folder);
    PathSink paths;
    job_.sink = &paths;
    SearchControl control;
    SearchRun run(job_, control, threads_);
    run.RunSearch();
    // The sink was a local of this function, so the job must not keep pointing to it after the
    // return.
    job_.sink = &sink_;
    return paths.paths;
  }
  // The files searched, relative to the tree.
  std::vector<std::string> Searched(const std::string& folder) {
    std::vector<std::string> out;
    const std::string prefix = root_ + "/" + folder + "/";
    for (const std::string& path : SearchTree(folder)) {
      if (fs::is_directory(path)) continue;  // a folder's end
      out.push_back(path.substr(prefix.size()));
    }
    // Ties the two accounts together: a file reported twice, or examined without a report, makes
    // the numbers differ.
    EXPECT_EQ(out.size(), static_cast<size_t>(store_.examined()));
    return out;
  }

  // Must stay above root_, which is initialised from it; members are built in the order they are
  // declared.
  test::ScratchFolder scratch_{"qm-tree"};
  std::string root_ = scratch_.path().string();
  SearchCondition condition_;
  SearchResultStore store_;
  test::NullSink sink_;
  SearchJob job_;
  int threads_ = 1;
};

// The same on the reader threads of a parallel search.
class TreeOnThreads : public TreeFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    TreeFixture::SetUp();
    threads_ = GetParam();
  }
};

TEST_P(TreeOnThreads, GitIgnoreLeavesOutWhatGitWould) {
  // Each source of rules has a file to leave out: .gitignore takes a.o and build/, info/exclude
  // takes secret.txt, the global file takes global.txt, and the one in sub takes local.txt.
  MakeRepository("repo");
  Write("repo/.gitignore", "*.o\nbuild/\n");
  Write("repo/.git/info/exclude", "secret.txt\n");
  Write("repo/a.c", "hit\n");
  Write("repo/a.o", "hit\n");
  Write("repo/secret.txt", "hit\n");
  Write("repo/global.txt", "hit\n");
  Write("repo/build/out.c", "hit\n");
  Write("repo/sub/.gitignore", "local.txt\n");
  Write("repo/sub/local.txt", "hit\n");
  Write("repo/sub/z.c", "hit\n");
  const std::vector<std::string> every = Searched("repo");
  // Three files under .git (HEAD, config, info/exclude), five directly in repo, one in build and
  // three in sub.
  EXPECT_EQ(every.size(), 12u);  // the .git folder's files are searched too
  condition_.GitIgnore = 1;
  // The order is compared as well, so four threads have to report the files in the same order as
  // one.
  EXPECT_EQ(Searched("repo"), (std::vector<std::string>{".gitignore", "a.c", "sub/.gitignore", "sub/z.c"}));
  // A sub-folder of the work tree is searched under the same rules.
  EXPECT_EQ(Searched("repo/sub"), (std::vector<std::string>{".gitignore", "z.c"}));
}

// What git itself lists (tracked files, and the others its rules do not ignore) is what the
// search reads: a file added with "git add -f" is read whatever the rules say, and so is the
// ignored folder that holds one.
TEST_P(TreeOnThreads, GitIgnoreReadsWhatGitListsTrackedFilesIncluded) {
  if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no git";
  const std::string repo = root_ + "/real";
  Write("real/.gitignore", "*.o\nbuild/\nlogs\n");
  for (const char* name : {"a.c", "a.o", "b.o", "build/keep.c", "build/out.c", "logs/x.txt", "sub/y.o", "sub/z.c",
                           "global.txt", "deep/build/inner.c"})
    Write(std::string("real/") + name, "hit\n");
  const std::string git = "cd '" + repo + "' && git -c init.defaultBranch=main ";
  // a.o, build/keep.c and sub/y.o match the ignore rules, so only "-f" gets them into the index.
  // b.o and build/out.c stay untracked and ignored beside them.
  ASSERT_EQ(std::system((git + "init -q && git add .gitignore a.c && git add -f a.o build/keep.c sub/y.o").c_str()), 0);
  std::vector<std::string> listed;
  {
    // Git runs with the HOME set by the fixture, so "--exclude-standard" applies the same global
    // excludes file as our search.
    FILE* pipe = popen((git + "ls-files --cached --others --exclude-standard").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      std::string path(line);
      if (!path.empty() && path.back() == '\n') path.pop_back();
      listed.push_back(path);
    }
    ASSERT_EQ(pclose(pipe), 0);
  }
  // Guards the test itself: without the forced files in git's list, the comparison below would say
  // nothing about tracked files that the rules ignore.
  ASSERT_NE(std::find(listed.begin(), listed.end(), "a.o"), listed.end());
  ASSERT_NE(std::find(listed.begin(), listed.end(), "build/keep.c"), listed.end());
  condition_.GitIgnore = 1;
  std::vector<std::string> searched = Searched("real");
  // Git and the walk order their lists differently; only the set of files matters here.
  std::sort(searched.begin(), searched.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(searched, listed);
}

TEST_F(TreeFixture, GitIgnoreChangesNothingOutsideARepository) {
  Write("plain/.gitignore", "*.o\n");
  Write("plain/a.o", "hit\n");
  Write("plain/global.txt", "hit\n");
  const std::vector<std::string> every = Searched("plain");
  condition_.GitIgnore = 1;
  EXPECT_EQ(Searched("plain"), every);
  // The .gitignore, a.o and global.txt: outside a repository neither the folder's own rules nor
  // the global ones apply.
  EXPECT_EQ(every.size(), 3u);
}

TEST_P(TreeOnThreads, SkippedBinaryFilesAreCounted) {
  Write("t/a.txt", "hit\n");
  Write("t/b.bin", std::string("hit\0", 4));
  Write("t/c.bin", std::string("\0", 1));
  condition_.SkipBinary = 1;
  EXPECT_EQ(Searched("t").size(), 3u);  // examined all the same
  EXPECT_EQ(store_.skippedBinary(), 2);
  // b.bin holds "hit" too, but was skipped as binary, so only the hit of a.txt counts.
  EXPECT_EQ(store_.pruneAndCount(), (HitCounts{1, 1}));
  store_.clear();
  EXPECT_EQ(store_.skippedBinary(), 0);
}

// Below folders whose path passes the 4096 bytes a path may have, a marked file is still read as
// its text and a binary one still left out.
TEST_P(TreeOnThreads, MarkedAndBinaryFilesBeyondThePathLimit) {
  fs::create_directories(root_ + "/deep");
  int fd = open((root_ + "/deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string name(200, 'd');
  // 24 names of 200 bytes, each with its slash, add 4824 bytes to the path. Folders are made and
  // opened relative to the one above, as a full path of that length would be refused, and the
  // descriptor of the parent is closed at each step.
  for (int depth = 0; depth < 24; ++depth) {
    ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
    const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = sub;
    ASSERT_GE(fd, 0);
  }
  // Takes fd by value, so it has to be defined after the loop, when fd is the deepest folder, and
  // used before that is closed.
  auto put = [fd](const char* file, const std::string& content) {
    const int out = openat(fd, file, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(write(out, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(out);
  };
  put("w.txt", std::string("\xFF\xFEx\0\n\0h\0i\0t\0\n\0", 14));
  put("z.bin", std::string("hit\0\n", 5));
  close(fd);
  condition_.Encoding = EncodingRule::Auto;
  condition_.SkipBinary = 1;
  // Not Searched(): that asks std::filesystem about each path, which fails on paths this long.
  SearchTree("deep");
  EXPECT_EQ(store_.examined(), 2);
  EXPECT_EQ(store_.skippedBinary(), 1);
  EXPECT_EQ(store_.pruneAndCount(), (HitCounts{1, 1}));
  store_.read([](const std::vector<FileResult>& entries) {
    // A failed ASSERT leaves only this lambda, which is enough to keep entries[0] from being read
    // in an empty list.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "w.txt");
  });
  // rm takes paths of any length, std::filesystem not.
  EXPECT_EQ(std::system(("rm -rf '" + root_ + "/deep'").c_str()), 0);
}

// Runs each TEST_P above twice, with one thread and with four; the values reach threads_ through
// GetParam().
INSTANTIATE_TEST_SUITE_P(Threads, TreeOnThreads, ::testing::Values(1, 4));

}  // namespace
}  // namespace qm
