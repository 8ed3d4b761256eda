// Reading files on several threads must hand over exactly what one thread does, in the same order.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>

#include "engine/file_filter.h"
#include "engine/search_thread.h"
#include "platform/file_time.h"
#include "platform/text_util.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Every call the sink receives, with the store entry and new hits of each file result.
class TranscriptSink : public SearchSink {
 public:
  explicit TranscriptSink(SearchResultStore& store) : store_(store) {}
  void OnPatternText(std::string_view text) override { Add("pattern " + std::string(text)); }
  void OnProgressPath(std::string_view path) override { Add("path " + std::string(path)); }
  // The entry is read back from the store inside the call, so the transcript holds what was there
  // at the moment of the hand-over. If an entry already holds 3 hits, firstNewHit is 3 and the
  // text starts at the hit with index 3. Index, first new hit, line numbers, line texts and spans
  // go into the text, so a difference in one of them makes two transcripts unequal.
  void OnFileResult(int32_t index, size_t firstNewHit) override {
    const FileResult entry = store_.entry(index);
    std::string text = Format("file %d %zu %s|%s", index, firstNewHit, entry.folder.c_str(), entry.name.c_str());
    for (size_t i = firstNewHit; i < entry.hits.size(); ++i) {
      const LineHitView hit = entry.hits[i];
      text += Format("\n  %d:%s", hit.line, std::string(hit.text).c_str());
      for (const MatchSpan& span : hit.spans) text += Format(" [%d,%d]", span.offset, span.length);
    }
    Add(text);
    // The counter moves only when a limit is set, since the first test short-circuits the rest.
    // The comparison is for equality, so with a limit of 5 the stop is requested during the fifth
    // file result and not again for a later one.
    if (stopAfterFiles > 0 && ++files_ == stopAfterFiles && worker != nullptr) worker->RequestStop();
  }
  void OnFolderSkipped(const SkippedFolder& folder) override {
    Add(Format("skipped %s %d", folder.folder.c_str(), static_cast<int>(folder.reason)));
  }
  // The three numbers stand in the order long lines, lines given up, error code. The first test
  // searches for this text literally, so a change of the format must be made there too.
  void OnShortfall(std::string_view path, const ScanShortfall& shortfall) override {
    Add(Format("shortfall %s %d %d %d", std::string(path).c_str(), shortfall.longLines, shortfall.gaveUpLines,
               shortfall.errorCode));
  }
  void OnSearchEnd(int32_t flags) override { Add(Format("end %d", flags)); }
  std::vector<std::string> events;
  int stopAfterFiles = 0;
  // Not owned. It is set after construction, because the worker is built from a job that already
  // points to this sink.
  SearchThread* worker = nullptr;

 private:
  // The lock keeps the list whole whichever thread the call comes from. The events themselves are
  // read without it, so a reader must have joined the worker first.
  void Add(std::string event) {
    std::lock_guard<std::mutex> guard(mutex_);
    events.push_back(std::move(event));
  }
  SearchResultStore& store_;
  std::mutex mutex_;
  int files_ = 0;
};

// What two runs are compared by. The events show the order of the hand-over, the store shows what
// is left at the end; both must agree with the run on one thread.
struct Transcript {
  std::vector<std::string> events;
  std::vector<std::string> store;  // every entry after the search, with its hit count
};

// The tree is built once for the suite and shared by its tests, so a test must leave it as it
// found it. What a run changes, the store and the sink, is made anew for that run.
class ParallelSearch : public ::testing::Test {
 protected:
  // Builds the tree in two parts: a random bulk for volume and fixed files for the special cases.
  // The seed is constant, so one build of the test draws the same tree each time and a failure can
  // be repeated. An added or removed draw shifts those after it and so changes the rest of the
  // random part.
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<test::ScratchFolder>("qm-parallel");
    root_ = scratch_->path().string();
    std::mt19937 random(17);
    const char* words[] = {"alpha", "Beta", "gamma_12x", "delta", "ALPHA", "eps", "zeta_7x", "theta", "iota", "k"};
    // Gives 0 to n - 1. The cast to unsigned keeps the remainder from being negative.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto line = [&] {
      std::string text;
      // The count starts at pick(8), 0 to 7, and runs down through 0, so a line has one to eight
      // words, each followed by a comma or a space.
      for (int w = pick(8); w >= 0; --w) text += std::string(words[pick(10)]) + (pick(4) == 0 ? "," : " ");
      return text;
    };
    const char* extensions[] = {".c", ".h", ".txt", ".cpp", ""};
    for (int folder = 0; folder < 40; ++folder) {
      std::string dir = root_;
      // One to four levels named d0 to d4. With so few names the 40 draws often meet in the same
      // folders, which create_directories accepts.
      for (int depth = pick(4); depth >= 0; --depth) dir += Format("/d%d", pick(5));
      fs::create_directories(dir);
      for (int file = pick(12); file >= 0; --file) {
        // Names run from F0 to F29 with five endings, one of them empty. A name drawn twice in one
        // folder opens the same file again and truncates it, so the later content stays.
        std::ofstream out(dir + Format("/F%d%s", pick(30), extensions[pick(5)]), std::ios::binary);
        const int kind = pick(10);
        // Kind 0 gives an empty file and kind 1 one of 500 lines; the other eight kinds give 0 to
        // 39 lines.
        const int lines = kind == 0 ? 0 : kind == 1 ? 500 : pick(40);
        // About one line in nine is empty, which the query "^$" looks for, and about one in five
        // ends in a carriage return and a line feed.
        for (int i = 0; i < lines; ++i) out << (pick(9) == 0 ? std::string() : line()) << (pick(5) == 0 ? "\r\n" : "\n");
        if (pick(3) == 0) out << line();  // no final line feed
      }
    }
    // A file that cannot be read (a read at its start fails): it is told in its place.
    fs::create_directories(root_ + "/d3");
    fs::create_symlink("/proc/self/mem", root_ + "/d3/mem");
    // A link back up: the walk, and whoever lists folders ahead of it, must not follow it round.
    fs::create_directories(root_ + "/d2");
    fs::create_directory_symlink(root_, root_ + "/d2/up");
    // What the reading rules, the comment exclusion and the exclusions act on.
    auto put = [&](const std::string& relative, const std::string& content) {
      // The parents are made here, so the calls below may name folders the random part did not
      // happen to create.
      fs::create_directories(fs::path(root_ + "/" + relative).parent_path());
      std::ofstream(root_ + "/" + relative, std::ios::binary) << content;
    };
    // The length is passed because the text holds zero bytes and would otherwise end at the first
    // one: 2 bytes of byte order mark, 10 for "alpha" and 6 for the line feed, "k" and the last
    // line feed make 18. The literal is split after the mark because "a" is a hex digit and would
    // be taken into the escape.
    put("d4/wide.txt", std::string("\xFF\xFE" "a\0l\0p\0h\0a\0\n\0k\0\n\0", 18));
    put("d4/marked.txt", "\xEF\xBB\xBF" "alpha k\n");
    // A zero byte in the first line makes this the binary file of the tree. The length counts it:
    // 8 bytes up to the first line feed and 6 after it make 14.
    put("d4/bin.dat", std::string("alpha\0k\nalpha\n", 14));
    // Three cases for the comment exclusion: "alpha" inside the comment, before the comment, and
    // on a line that is nothing but a comment.
    put("d4/code.c", "x = 1; // alpha k\nalpha // k\n// alpha\n");
    // HEAD, config, objects and refs give d5 the shape of a git repository. Its ignore file names
    // a.o and the build folder, while k.c stays outside its rules.
    put("d5/.git/HEAD", "ref: refs/heads/main\n");
    put("d5/.git/config", "[core]\n\trepositoryformatversion = 0\n\tbare = false\n");
    fs::create_directories(root_ + "/d5/.git/objects");
    fs::create_directories(root_ + "/d5/.git/refs/heads");
    put("d5/.gitignore", "*.o\nbuild/\n");
    put("d5/a.o", "alpha k\n");
    put("d5/build/b.c", "alpha k\n");
    put("d5/k.c", "alpha k\n");
    put("d7/node_modules/m/x.txt", "alpha k\n");
    // The same folder name in another case, to put beside the exclusion "node_modules" of the
    // switches test.
    put("d7/Node_Modules/y.txt", "alpha k\n");
    // Links: into the tree, twice to a folder outside it, to nothing, to a file; a hard link.
    outside_ = root_ + "-outside";
    // A folder left from an earlier run would bring its old files into the tree through the links
    // below.
    fs::remove_all(outside_);
    fs::create_directories(outside_ + "/o");
    std::ofstream(outside_ + "/o/far.txt") << "alpha k\n";
    fs::create_directories(root_ + "/d6");
    fs::create_directory_symlink(root_ + "/d4", root_ + "/d6/into");
    fs::create_directory_symlink(outside_, root_ + "/d6/out1");
    // This link enters one level deeper than out1 and out2, so far.txt can be reached as
    // d6/out0/far.txt and as d6/out1/o/far.txt. Which path gets it depends on the order of the
    // walk, and that must not change with the number of threads.
    fs::create_directory_symlink(outside_ + "/o", root_ + "/d6/out0");
    fs::create_directory_symlink(outside_, root_ + "/d6/out2");
    fs::create_symlink(root_ + "/nothing", root_ + "/d6/dangling.txt");
    fs::create_symlink(root_ + "/d4/code.c", root_ + "/d6/linked.c");
    // Not a link the walk can see as such: both names are ordinary entries of the same file.
    fs::create_hard_link(root_ + "/d5/k.c", root_ + "/d6/hard.c");
    // Larger than one read block, with hits everywhere, and a long line across blocks.
    fs::create_directories(root_ + "/d1");
    std::ofstream big(root_ + "/d1/big.txt", std::ios::binary);
    // The lines come to 788,890 bytes, and the long line after them adds 600,007 more, with its
    // hit at the very end.
    for (int i = 0; i < 40000; ++i) big << "alpha " << i << " zeta_7x\n";
    big << std::string(600000, 'q') << " alpha\n";
    big.close();
    // Folders of 200-byte names, 24 deep, a file in each: the deeper paths are longer than a
    // path may be, and are read all the same.
    int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Each step works from the descriptor of the current folder, because a full path would become
    // too long: from 21 folders of 200 bytes and their slashes it has at least 4,221 bytes,
    // against a limit of 4,096. The file is written before going down, so the first lies in the
    // root and the innermost folder stays empty.
    for (int depth = 0; depth < 24; ++depth) {
      const int file = openat(fd, "deep.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      const std::string text = Format("alpha %d\n", depth);
      EXPECT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      close(file);
      const std::string name = Format("z%d", depth) + std::string(198, 'n');
      EXPECT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
      const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // The parent is closed once the child is open, so one folder descriptor is held however deep
      // the chain goes.
      close(fd);
      fd = sub;
    }
    close(fd);
  }
  static void TearDownTestSuite() {
    fs::remove_all(outside_);  // beside the scratch folder, not in it
    scratch_.reset();
  }

  // Runs one search from start to end with a store and sink of its own. The sink needs the store,
  // the job needs the sink and the worker needs the job, hence the order. sink.worker is set
  // before Start, or an early file result would find no worker to stop. Events and store are read
  // after Join, when no more calls can come.
  static Transcript Run(const SearchCondition& condition, int threads, int stopAfterFiles = 0) {
    SearchResultStore store;
    TranscriptSink sink(store);
    sink.stopAfterFiles = stopAfterFiles;
    SearchJob job;
    job.condition = &condition;
    job.store = &store;
    job.sink = &sink;
    job.threads = threads;
    SearchThread worker(job);
    sink.worker = &worker;
    EXPECT_TRUE(worker.Start());
    worker.Join();
    Transcript transcript{sink.events, {}};
    for (int32_t i = 0; i < store.count(); ++i) {
      const FileResult entry = store.entry(i);
      // The count is the total of the entry, over all passes that added to it.
      // FilesBeyondThePathLimitAreReadOnEveryThread looks for this "folder|name count" form.
      transcript.store.push_back(Format("%s|%s %zu", entry.folder.c_str(), entry.name.c_str(), entry.hits.size()));
    }
    return transcript;
  }

  static inline std::unique_ptr<test::ScratchFolder> scratch_;
  static std::string root_, outside_;
};

std::string ParallelSearch::root_, ParallelSearch::outside_;

struct Query {
  const char* text;
  int32_t regex, matchCase, wholeWord, fileList;
  const char* masks;
};

// The run on one thread is the reference, and the runs on 2, 5 and 16 threads must repeat its
// events and its store exactly. The queries cover plain text, case, whole words, patterns, masks,
// a file list and a text named to match nothing.
TEST_F(ParallelSearch, EveryThreadCountHandsOverWhatOneThreadDoes) {
  const Query fixed[] = {
      {"alpha", 0, 0, 0, 0, ""},          {"ALPHA", 0, 1, 0, 0, ""},         {"alpha", 0, 0, 1, 0, ""},
      {"\\w+_[0-9]+x", 1, 0, 0, 0, ""},   {"[a-z]{5}", 1, 1, 0, 0, ""},      {"^$", 1, 0, 0, 0, ""},
      {"al*ta", 0, 0, 0, 0, "*.c;*.h"},   {"k", 0, 0, 1, 0, "*.txt"},        {"x", 0, 0, 0, 1, "*.cpp"},
      {"nowhere", 0, 0, 0, 0, ""},
  };
  std::vector<Query> queries(std::begin(fixed), std::end(fixed));
  // And a sample of plain texts: whatever the text, the order must hold.
  std::mt19937 random(2024);
  static std::vector<std::string> sampled;
  const char* pieces[] = {"a", "e", "ta", "_", "x", "lp", "ETA", "1", " "};
  for (int i = 0; i < 8; ++i) {
    std::string text;
    // One to three pieces, so a text has between 1 and 9 characters.
    for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) text += pieces[random() % 9];
    sampled.push_back(text);
  }
  // The queries keep pointers into the strings of sampled, so they are taken after the last
  // push_back. A pointer taken earlier could dangle when the vector grows and moves its strings.
  for (const std::string& text : sampled) queries.push_back({text.c_str(), 0, static_cast<int32_t>(random() % 2), 0, 0, ""});

  for (const Query& q : queries) {
    SearchCondition condition;
    condition.RegEx = q.regex;
    condition.MachCase = q.matchCase;
    condition.WholeWord = q.wholeWord;
    condition.FileList = q.fileList;
    ASSERT_TRUE(condition.SetSearchText(q.text));
    ASSERT_TRUE(condition.SetMasks(q.masks));
    // The tree twice: the second walk adds to the entries of the first; a missing folder between.
    condition.SetFolders(root_ + ";" + root_ + "/missing;" + root_ + "/d1");
    const Transcript one = Run(condition, 1);
    // Two empty transcripts would be equal too; this makes sure the reference has something to
    // compare.
    ASSERT_GT(one.events.size(), 2u);
    // The unreadable file can be reported only when contents are read and no mask is set, as its
    // name "mem" has no ending for a mask to match.
    if (!q.fileList && q.masks[0] == '\0') {
      EXPECT_NE(std::find(one.events.begin(), one.events.end(), Format("shortfall %s/d3/mem 0 0 %d", root_.c_str(), EIO)),
                one.events.end())
          << q.text;
    }
    for (int threads : {2, 5, 16}) {
      const Transcript many = Run(condition, threads);
      EXPECT_EQ(many.events, one.events) << q.text << " on " << threads << " threads";
      EXPECT_EQ(many.store, one.store) << q.text << " on " << threads << " threads";
    }
  }
}

// Every switch of the condition, one by one and some together, on a text and a pattern.
TEST_F(ParallelSearch, EverySwitchHandsOverOnEveryThreadCountWhatOneThreadDoes) {
  // The lambdas capture nothing, so they convert to a plain function pointer and the table needs
  // no allocation of its own.
  struct Switches {
    const char* name;
    void (*set)(SearchCondition&);
  } switches[] = {
      {"no sub-folders", [](SearchCondition& c) { c.SubDir = 0; }},
      {"file list", [](SearchCondition& c) { c.FileList = 1; }},
      {"file list without sub-folders", [](SearchCondition& c) { c.FileList = 1; c.SubDir = 0; }},
      {"masks", [](SearchCondition& c) { (void)c.SetMasks("*.c;*.TXT;?1*"); }},
      {"regex masks", [](SearchCondition& c) { c.RegExFile = 1; (void)c.SetMasks("^f[0-9]+\\.(c|h)$;code"); }},
      {"size", [](SearchCondition& c) { c.Size = 1; c.SizeMin = 0; c.SizeMax = 1; }},
      {"dates", [](SearchCondition& c) { c.UpdateTime = 1; c.UpdateFrom = 0; c.UpdateTo = LocalNow(); }},
      {"line comments", [](SearchCondition& c) { c.NoLineCmt = 1; }},
      {"bytes, binary files too", [](SearchCondition& c) { c.Encoding = EncodingRule::None; c.SkipBinary = 0; }},
      {"git's rules", [](SearchCondition& c) { c.GitIgnore = 1; }},
      {"folders left out", [](SearchCondition& c) { c.SetExcludeFolders("node_modules;d6;z1*"); }},
      {"files left out", [](SearchCondition& c) { c.SetExcludeFiles("*.txt;big*"); }},
      {"all at once",
       [](SearchCondition& c) {
         c.SubDir = 1;
         c.NoLineCmt = 1;
         c.GitIgnore = 1;
         c.Encoding = EncodingRule::Auto;
         (void)c.SetMasks("*.c;*.txt;*.dat");
         c.SetExcludeFolders("d1;.git");
         c.SetExcludeFiles("F1*");
       }},
  };
  // A plain text, a pattern with two branches and a whole word. The masks in these rows are not
  // applied in this test, so the masks a switch sets are the ones in force.
  const Query texts[] = {{"alpha", 0, 0, 0, 0, ""}, {"k|\\w+_[0-9]+x", 1, 1, 0, 0, ""}, {"k", 0, 0, 1, 0, ""}};
  for (const Switches& on : switches) {
    for (const Query& q : texts) {
      SearchCondition condition;
      condition.RegEx = q.regex;
      condition.MachCase = q.matchCase;
      condition.WholeWord = q.wholeWord;
      on.set(condition);
      ASSERT_TRUE(condition.SetSearchText(q.text));
      condition.SetFolders(root_ + ";" + root_ + "/d4;" + root_ + "/d6");
      const Transcript one = Run(condition, 1);
      // A switch that left nothing to find would make the comparisons below pass without testing
      // anything.
      ASSERT_GT(one.store.size(), 0u) << on.name << " " << q.text;
      for (int threads : {2, 5, 16}) {
        const Transcript many = Run(condition, threads);
        EXPECT_EQ(many.events, one.events) << on.name << " " << q.text << " on " << threads << " threads";
        EXPECT_EQ(many.store, one.store) << on.name << " " << q.text << " on " << threads << " threads";
      }
    }
  }
}

// More items than the readers may run ahead of the hand-over: the ring of pending items goes
// round several times, and readers far ahead take runs of files at once.
TEST_F(ParallelSearch, ATreeOfMoreFilesThanTheRingHoldsIsHandedOverInOrder) {
  // This tree lies beside the shared one, so the other tests do not walk its 40,000 files. It is
  // removed here before and after, since the suite's clean-up does not know of it.
  const std::string many = root_ + "-many";
  fs::remove_all(many);
  for (int folder = 0; folder < 40; ++folder) {
    fs::create_directories(many + Format("/m%02d", folder));
    for (int file = 0; file < 1000; ++file) {
      std::ofstream(many + Format("/m%02d/f%04d.txt", folder, file), std::ios::binary)
          << (file % 7 == 0 ? "alpha " : "beta ") << folder << ' ' << file << '\n';
    }
  }
  SearchCondition condition;
  ASSERT_TRUE(condition.SetSearchText("alpha"));
  condition.SetFolders(many);
  const Transcript one = Run(condition, 1);
  // Of the numbers 0 to 999, the multiples of 7 run from 0 to 994, which makes 143 files with
  // "alpha" in each of the 40 folders, 5,720 in all.
  EXPECT_EQ(one.store.size(), 40u * 143u);
  for (int threads : {3, 16}) {
    const Transcript parallel = Run(condition, threads);
    EXPECT_EQ(parallel.events, one.events) << threads << " threads";
    EXPECT_EQ(parallel.store, one.store) << threads << " threads";
  }
  fs::remove_all(many);
}

// The mask leaves the 24 files of the deep chain, one in each folder from the root down. A count
// above 24 would mean a link was followed to the same files again, a lower one that the deep end
// was lost. rfind with position 0 asks whether the event begins with "shortfall".
TEST_F(ParallelSearch, FilesBeyondThePathLimitAreReadOnEveryThread) {
  SearchCondition condition;
  ASSERT_TRUE(condition.SetSearchText("alpha"));
  ASSERT_TRUE(condition.SetMasks("deep.txt"));
  condition.SetFolders(root_);
  for (int threads : {1, 4}) {
    const Transcript found = Run(condition, threads);
    EXPECT_EQ(found.store.size(), 24u) << threads << " threads";
    for (const std::string& entry : found.store) EXPECT_NE(entry.find("|deep.txt 1"), std::string::npos) << entry;
    for (const std::string& event : found.events) EXPECT_EQ(event.rfind("shortfall", 0), std::string::npos) << event;
  }
}

// Compares 8 threads with one under a size limit, first reading contents and then as a file list,
// where the limit still has to be checked for each file.
TEST_F(ParallelSearch, FiltersAndSizeLimitsReadAlike) {
  SearchCondition condition;
  ASSERT_TRUE(condition.SetSearchText("eps"));
  condition.Size = 1;
  condition.SizeMin = 0;
  condition.SizeMax = 1;
  condition.SetFolders(root_);
  EXPECT_EQ(Run(condition, 8).events, Run(condition, 1).events);
  // A file list with a filter reads the files' attributes on the readers too.
  condition.FileList = 1;
  const Transcript listed = Run(condition, 1);
  EXPECT_GT(listed.store.size(), 1u);
  EXPECT_EQ(Run(condition, 8).events, listed.events);
}

// The sink asks for the stop during the fifth file result, while other readers may have later
// files ready. Those must not be handed over: exactly five file events come, followed by the end.
TEST_F(ParallelSearch, AStopHandsOverNothingMoreAndWhatCameIsTheStartOfTheWhole) {
  SearchCondition condition;
  ASSERT_TRUE(condition.SetSearchText("e"));
  condition.SetFolders(root_);
  const Transcript whole = Run(condition, 1);
  const Transcript stopped = Run(condition, 8, 5);
  ASSERT_FALSE(stopped.events.empty());
  EXPECT_EQ(stopped.events.back(), "end 4");
  // Everything before the end is what the whole search delivered first, up to the fifth file.
  const std::vector<std::string> before(stopped.events.begin(), stopped.events.end() - 1);
  // Checked first because the next line takes that many events from the whole transcript and would
  // run past its end.
  ASSERT_LE(before.size(), whole.events.size());
  EXPECT_EQ(before, std::vector<std::string>(whole.events.begin(), whole.events.begin() + static_cast<ptrdiff_t>(before.size())));
  EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const std::string& e) { return e.rfind("file", 0) == 0; }), 5);
  // The store is compared as well, so a result that was stored but never announced would show up
  // here.
  EXPECT_EQ(stopped.store, std::vector<std::string>(whole.store.begin(), whole.store.begin() + static_cast<ptrdiff_t>(stopped.store.size())));
}

// Builds the job by hand because Run starts the worker at once, and here Pause must come before
// Start. After 50 milliseconds the worker is active but the store is still empty; after Resume the
// events must equal those of an undisturbed run.
TEST_F(ParallelSearch, PausedBeforeTheStartNothingIsHandedOverThenResumeGivesTheWhole) {
  SearchCondition condition;
  ASSERT_TRUE(condition.SetSearchText("alpha"));
  condition.SetFolders(root_);
  const Transcript whole = Run(condition, 1);
  SearchResultStore store;
  TranscriptSink sink(store);
  SearchJob job;
  job.condition = &condition;
  job.store = &store;
  job.sink = &sink;
  job.threads = 6;
  SearchThread worker(job);
  worker.Pause();
  ASSERT_TRUE(worker.Start());
  usleep(50 * 1000);
  EXPECT_EQ(store.count(), 0);
  EXPECT_TRUE(worker.active());
  worker.Resume();
  EXPECT_EQ(worker.Join(), 0);
  EXPECT_EQ(sink.events, whole.events);
}

}  // namespace
}  // namespace qm
