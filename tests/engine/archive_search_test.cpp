// Searching inside archives, compressed files and documents: each member a file of its own,
// named ARCHIVE{MEMBER}, in the archive's order, whatever the thread count; hostile input told and
// passed over.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/archive_reader.h"
#include "engine/search_control.h"
#include "engine/search_run.h"
#include "engine/search_summary.h"
#include "platform/text_util.h"
#include "tests/engine/archive_maker.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::ArchiveMember;
using test::MakeArchive;
using test::MakePdf;
using Lines = std::vector<std::string>;

// Keeps just the shortfalls a search reports and drops the other callbacks. The tests compare
// troubles as a list, so the order of the calls matters to them.
class TroubleSink : public SearchSink {
 public:
  void OnPatternText(std::string_view) override {}
  void OnProgressPath(std::string_view) override {}
  void OnFileResult(int32_t, size_t) override {}
  void OnSearchEnd(int32_t) override {}
  void OnShortfall(std::string_view path, const ScanShortfall& shortfall) override {
    // The lock covers both the counts and the list, so reports arriving from several search
    // threads cannot tear either one or leave them disagreeing.
    std::lock_guard<std::mutex> guard(mutex_);
    counts.Add(shortfall);
    // An entry is the place, a blank and the trouble's number, as in "ROOT/c-garbage.zip 3". The
    // path is copied into a string first because a string_view need not end in the zero byte that
    // %s relies on.
    troubles.push_back(Format("%s %d", std::string(path).c_str(), static_cast<int>(shortfall.trouble)));
  }
  std::mutex mutex_;
  Lines troubles;
  ShortfallCounts counts;
};

// Gives a test its own folder on disk and one condition, store and sink that live through the
// whole test. A test may search several times, and what it changes in condition_ directly stays in
// force for its later searches.
class ArchiveSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test runs on one machine apart. Tests within one process share the
    // name, which is why the folder is emptied before it is created.
    root_ = (fs::temp_directory_path() / ("qm-archives-" + std::to_string(getpid()))).string();
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Both rules are switched on here for the fixture; a test that wants archives or documents
    // read as plain bytes sets them back to 0 itself.
    condition_.Archives = 1;
    condition_.Documents = 1;
  }
  void TearDown() override { fs::remove_all(root_); }

  // Creates missing parent folders, the root included, so a test may delete root_ between its
  // cases and simply write again. Content goes out in binary mode, since archives hold arbitrary
  // bytes.
  void Write(const std::string& relative, const std::string& content) {
    const fs::path path = fs::path(root_) / relative;
    fs::create_directories(path.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before a search opens it.
    std::ofstream(path, std::ios::binary) << content;
  }
  // Runs one search over root_ and returns when it has finished. A failed ASSERT in here leaves
  // this helper but not the calling test, which then goes on with an empty store.
  void Search(const std::string& text, const std::string& masks = "", int threads = 1) {
    // Store and sink outlive a search, so they are emptied first; otherwise a second search in the
    // same test would be compared together with the hits and troubles of the first.
    store_.clear();
    sink_.troubles.clear();
    sink_.counts = {};
    ASSERT_TRUE(condition_.SetSearchText(text));
    // Masks are set on each call, even when empty, so those of an earlier search do not carry
    // over.
    ASSERT_TRUE(condition_.SetMasks(masks));
    condition_.SetFolders(root_);
    SearchJob job;
    job.condition = &condition_;
    job.store = &store_;
    job.sink = &sink_;
    // A new control per search, so no stop request can linger from an earlier one. It is declared
    // before the run and therefore outlives it.
    SearchControl control;
    SearchRun run(job, control, threads);
    run.RunSearch();
  }
  // "place|line:text" of every hit, in store order; places below the root.
  Lines Hits() {
    // Line numbers count from zero: "x\nneedle one\n" gives "|1:needle one". The order of the
    // store is kept and not sorted, because the order itself is under test.
    Lines out;
    store_.read([&](const std::vector<FileResult>& entries) {
      for (const FileResult& file : entries) {
        // Cutting the root off keeps the expected strings free of the temporary folder's name. It
        // relies on the folder starting with root_; a shorter one would make substr throw.
        const std::string folder = file.folder.substr(root_.size());
        for (const LineHitView hit : file.hits)
          out.push_back(JoinPath(folder, file.name) + Format("|%d:", hit.line) + std::string(hit.text));
      }
    });
    return out;
  }
  // Looks a result up by its name alone, without its folder, so the name should be unique in the
  // test. A name that is not found gives a default InnerPlace.
  InnerPlace InnerOf(const std::string& name) {
    InnerPlace place;
    store_.read([&](const std::vector<FileResult>& entries) {
      for (const FileResult& file : entries)
        if (file.name == name) place = file.inner;
    });
    return place;
  }

  std::string root_;
  SearchCondition condition_;
  SearchResultStore store_;
  TroubleSink sink_;
};

const std::vector<ArchiveMember> kTwoMembers = {{"dir/one.txt", "x\nneedle one\n"}, {"two.log", "needle two\nno\n"}};

TEST_F(ArchiveSearch, EveryArchiveFormSearchesItsMembersInTheirOrder) {
  struct Case {
    const char* file;
    const char* format;
    const char* filter;
  };
  // The file name and the format are given separately: a.jar is a zip under another extension, and
  // a.TAR.GZ checks that the case of the extension does not matter.
  const Case cases[] = {
      {"a.zip", "zip", ""},          {"a.jar", "zip", ""},          {"a.tar", "tar", ""},
      {"a.tar.gz", "tar", "gzip"},   {"a.tgz", "tar", "gzip"},      {"a.tar.bz2", "tar", "bzip2"},
      {"a.tar.xz", "tar", "xz"},     {"a.tar.zst", "tar", "zstd"},  {"a.7z", "7z", ""},
      {"a.cpio", "cpio", ""},        {"a.TAR.GZ", "tar", "gzip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Removes the archive of the previous case, so the counts below are those of a single archive.
    fs::remove_all(root_);
    Write(c.file, MakeArchive(c.format, c.filter, kTwoMembers));
    Search("needle");
    const std::string file = std::string("/") + c.file;
    EXPECT_EQ(Hits(), (Lines{file + "{dir/one.txt}|1:needle one", file + "{two.log}|0:needle two"}));
    // The place lists the names from the outer file inwards; the flag is false because the
    // member's bytes are searched as they are, where a document's would be true.
    EXPECT_EQ(InnerOf(std::string(c.file) + "{dir/one.txt}"), (InnerPlace{{"dir/one.txt"}, false}));
    EXPECT_EQ(store_.archives(), 1);
    EXPECT_EQ(store_.members(), 2);
    EXPECT_EQ(store_.examined(), 2);  // the members, not the archive
    EXPECT_TRUE(sink_.troubles.empty());
  }
}

TEST_F(ArchiveSearch, ASingleCompressedFileIsItsFileWithoutTheExtension) {
  for (const char* filter : {"gzip", "bzip2", "xz", "zstd", "lz4"}) {
    SCOPED_TRACE(filter);
    fs::remove_all(root_);
    // Turns the filter's name into the usual extension: gzip to gz, bzip2 to bz2, zstd to zst,
    // while xz and lz4 serve as they stand. The member name "data" must not turn up in the result,
    // which takes its inner name from the file.
    Write(std::string("app.log.") + (std::string(filter) == "gzip" ? "gz" : std::string(filter) == "bzip2" ? "bz2"
                                     : std::string(filter) == "zstd" ? "zst" : filter),
          MakeArchive("raw", filter, {{"data", "a\nb needle\n"}}));
    Search("needle");
    ASSERT_EQ(Hits().size(), 1u);
    // The outer name differs from filter to filter, so just the common end is looked for; with
    // gzip the whole hit is "/app.log.gz{app.log}|1:b needle".
    EXPECT_NE(Hits()[0].find("{app.log}|1:b needle"), std::string::npos) << Hits()[0];
  }
}

TEST_F(ArchiveSearch, NestedArchivesAreNamedLevelByLevelUpToTheDepthLimit) {
  const std::string inner = MakeArchive("zip", "", {{"deep.txt", "needle deep\n"}});
  // The nested zip comes before mid.txt, so the expected hits also show that an inner archive is
  // searched at its own position in the order and not put off to the end.
  const std::string middle = MakeArchive("tar", "gzip", {{"sub/inner.zip", inner}, {"mid.txt", "needle mid\n"}});
  Write("outer.zip", MakeArchive("zip", "", {{"middle.tar.gz", middle}}));
  // Five levels: the fifth is past the limit and searched as bytes (stored, so its text shows).
  std::string level = MakeArchive("zip", "", {{"x.txt", "needle five\n"}}, "zip:compression=store");
  // Wraps from the inside out: i = 4 stores the innermost zip as l5.zip, and i = 1 stores the
  // result as l2.zip, inside what is then written as l1.zip. The wrappers need no store option,
  // since they are opened and not searched as bytes.
  for (int i = 4; i >= 1; --i) level = MakeArchive("zip", "", {{Format("l%d.zip", i + 1), level}});
  Write("l1.zip", level);
  condition_.SkipBinary = 0;  // a zip's bytes hold zero bytes
  Search("needle");
  const Lines hits = Hits();
  ASSERT_EQ(hits.size(), 3u);
  // The fifth level's bytes: its stored member's line, wherever the zip's headers put it.
  EXPECT_EQ(hits[0].substr(0, hits[0].find('|')), "/l1.zip{l2.zip{l3.zip{l4.zip{l5.zip}}}}");
  EXPECT_NE(hits[0].find("needle five"), std::string::npos);
  EXPECT_EQ(Lines(hits.begin() + 1, hits.end()), (Lines{"/outer.zip{middle.tar.gz{sub/inner.zip{deep.txt}}}|0:needle deep",
                                                        "/outer.zip{middle.tar.gz{mid.txt}}|0:needle mid"}));
  EXPECT_EQ(InnerOf("outer.zip{middle.tar.gz{sub/inner.zip{deep.txt}}}"),
            (InnerPlace{{"middle.tar.gz", "sub/inner.zip", "deep.txt"}, false}));
  // OuterName is the way back: given the shown name and its place, it strips the three levels and
  // leaves the name of the file on disk.
  EXPECT_EQ(OuterName("outer.zip{middle.tar.gz{sub/inner.zip{deep.txt}}}",
                      InnerPlace{{"middle.tar.gz", "sub/inner.zip", "deep.txt"}, false}),
            "outer.zip");
}

TEST_F(ArchiveSearch, MasksChooseMembersUnlessTheyNameTheArchive) {
  Write("a.zip", MakeArchive("zip", "", {{"x/a.txt", "needle a\n"}, {"x/b.log", "needle b\n"}}));
  Write("c.txt", "needle c\n");
  struct Case {
    const char* masks;
    Lines hits;
  };
  // The third case is the special one: no member ends in .zip, yet both are searched, because the
  // mask matched the archive itself. In the second, one mask applies to members and plain files
  // alike.
  const Case cases[] = {
      {"*.log", {"/a.zip{x/b.log}|0:needle b"}},
      {"*.txt", {"/a.zip{x/a.txt}|0:needle a", "/c.txt|0:needle c"}},
      {"*.zip", {"/a.zip{x/a.txt}|0:needle a", "/a.zip{x/b.log}|0:needle b"}},
      {"", {"/a.zip{x/a.txt}|0:needle a", "/a.zip{x/b.log}|0:needle b", "/c.txt|0:needle c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.masks);
    Search("needle", c.masks);
    EXPECT_EQ(Hits(), c.hits);
  }
  // A file list opens nothing: the masks choose among the files themselves.
  condition_.FileList = 1;
  // The same mask found x/b.log in the first case above; with the file list on, neither a.zip nor
  // c.txt matches it and the member is not looked at.
  Search("needle", "*.log");
  EXPECT_EQ(store_.count(), 0);
}

TEST_F(ArchiveSearch, WithTheRulesOffArchivesAndDocumentsAreBytesAsBefore) {
  condition_.Archives = 0;
  condition_.Documents = 0;
  condition_.SkipBinary = 0;  // a zip's bytes hold zero bytes
  // Stored without compression, so that the word stands readable in the zip's own bytes and a
  // plain byte search can find it.
  Write("a.zip", MakeArchive("zip", "", {{"a.txt", "needle\n"}}, "zip:compression=store"));
  Search("needle");
  ASSERT_EQ(Hits().size(), 1u);
  // Just the first seven characters are compared, because the line number and text after the bar
  // depend on the bytes of the zip's headers.
  EXPECT_EQ(Hits()[0].substr(0, 7), "/a.zip|");
  EXPECT_FALSE(InnerOf("a.zip").inside());
  EXPECT_EQ(store_.archives(), 0);
  Search("needle", "*.txt");  // and the masks pass no archive
  EXPECT_TRUE(Hits().empty());
}

TEST_F(ArchiveSearch, ResultsAreTheSameOnOneThreadAndOnMany) {
  for (int i = 0; i < 40; ++i) {
    std::vector<ArchiveMember> members;
    for (int m = 0; m < 20; ++m) members.push_back({Format("m%02d.txt", m), Format("no\nneedle %d %d\n", i, m)});
    // Odd numbers become zips and even ones tar.gz, spread over three folders: i = 7 gives
    // d1/a07.zip and i = 6 gives d0/a06.tar.gz. Archives and plain files thus lie mixed in each
    // folder.
    Write(Format("d%d/a%02d.%s", i % 3, i, i % 2 ? "zip" : "tar.gz"), MakeArchive(i % 2 ? "zip" : "tar", i % 2 ? "" : "gzip", members));
    Write(Format("d%d/p%02d.txt", i % 3, i), "needle plain\n");
  }
  Search("needle", "", 1);
  const Lines one = Hits();
  // 40 archives of 20 members and 40 plain files make 40 * 21 = 840 hits. Checking this first
  // keeps the comparison below from passing on two equally short lists.
  ASSERT_EQ(one.size(), 40u * 21u);
  for (const int threads : {2, 8}) {
    Search("needle", "", threads);
    EXPECT_EQ(Hits(), one) << threads;
    // 40 * 20 members; the 40 plain files do not count as members.
    EXPECT_EQ(store_.members(), 800);
  }
}

TEST_F(ArchiveSearch, HostileArchivesAreToldAndTheRestIsSearched) {
  // A member that passes the size cap, one that needs a password, a broken archive, names that
  // climb out of the folder: each told, none stops the search.
  Write("a-crypt.zip", MakeArchive("zip", "", {{"secret.txt", "needle secret\n"}}, "zip:encryption=zipcrypt", "pw"));
  std::string truncated = MakeArchive("tar", "gzip", {{"first.txt", "needle first\n"}, {"big.txt", std::string(300000, 'x')}});
  // Half of the compressed bytes still unpack to the small first member, and the cut falls inside
  // the 300000 bytes of the second. So first.txt gives its hit and big.txt is told as damaged.
  truncated.resize(truncated.size() / 2);
  Write("b-cut.tar.gz", truncated);
  Write("c-garbage.zip", "this is no zip at all\n");
  // Odd names serve as labels: the climbing path is shown as it stands, while the line break in
  // the second name comes out as "?", so that a result stays on one line.
  Write("d-names.tar", MakeArchive("tar", "", {{"../../up.txt", "needle up\n"}, {"/abs/x\ny.txt", "needle abs\n"}}));
  Write("e-broken.pdf", "%PDF-1.4 and nothing more");
  Write("f-plain.txt", "needle plain\n");
  Search("needle");
  EXPECT_EQ(Hits(), (Lines{"/b-cut.tar.gz{first.txt}|0:needle first", "/d-names.tar{../../up.txt}|0:needle up",
                           "/d-names.tar{/abs/x?y.txt}|0:needle abs", "/f-plain.txt|0:needle plain"}));
  const std::string root = root_;
  // The number 2 stands for encrypted and 3 for damaged, which the counts below bear out with one
  // and three. An archive that cannot be read at all is told under its own name, a bad member
  // under ARCHIVE{MEMBER}.
  EXPECT_EQ(sink_.troubles, (Lines{root + "/a-crypt.zip{secret.txt} 2", root + "/b-cut.tar.gz{big.txt} 3",
                                   root + "/c-garbage.zip 3", root + "/e-broken.pdf 3"}));
  EXPECT_EQ(sink_.counts.encrypted, 1);
  EXPECT_EQ(sink_.counts.damaged, 3);
  EXPECT_FALSE(fs::exists(fs::path(root_).parent_path() / "up.txt"));
  EXPECT_NE(ShortfallSummaryText(sink_.counts).find("3"), std::string::npos);
}

// Records what ReadInside hands over.
class Recorder final : public InnerVisitor {
 public:
  // Accepts whatever is offered, so the events show what the reader does by itself, with no mask
  // in play.
  bool Wants(const InnerPlace&, InnerKind) override { return true; }
  // Reads the member to its end in blocks and notes its size, as in "f{after} 2". A negative
  // result from Read means the text broke off, noted as "cut"; the reason follows in a separate
  // Trouble call.
  void Member(const InnerPlace& place, ByteSource& text) override {
    uint64_t bytes = 0;
    char block[65536];
    ssize_t got;
    while ((got = text.Read(block, sizeof block)) > 0) bytes += static_cast<uint64_t>(got);
    events.push_back(PlaceName("f", place) + (got < 0 ? std::string(" cut") : Format(" %llu", static_cast<unsigned long long>(bytes))));
  }
  void Trouble(const InnerPlace& place, InnerTrouble trouble) override {
    events.push_back(PlaceName("f", place) + Format(" trouble %d", static_cast<int>(trouble)));
  }
  Lines events;
};

// Puts the bytes in a temporary file, since ReadInside works on a descriptor, and returns the
// events in the order they came. The name serves twice: as the end of the path and, through its
// extension, to choose the kind of reading.
Lines ReadWith(const std::string& bytes, const std::string& name, const InnerLimits& limits, SearchControl* control = nullptr) {
  const std::string path = (fs::temp_directory_path() / ("qm-inside-" + std::to_string(getpid()) + name)).string();
  std::ofstream(path, std::ios::binary) << bytes;
  SearchCondition condition;
  condition.Archives = 1;
  condition.Documents = 1;
  Recorder recorder;
  const int fd = open(path.c_str(), O_RDONLY);
  ReadInside(fd, name, InnerKindOf(name, condition), condition, recorder, control, limits);
  // The descriptor is opened and closed here, and the recorder holds its own strings, so the file
  // can go before the events are used.
  close(fd);
  fs::remove(path);
  return recorder.events;
}

TEST(ReadInside, ABombIsCutAtItsCapsWithoutHoldingIt) {
  // 64 MiB of zeros, which deflate shrinks roughly a thousandfold, far beyond the ratio of 100 set
  // below.
  const std::string zeros(64 << 20, '\0');
  InnerLimits limits;
  limits.ratioFrom = 1 << 20;
  limits.ratio = 100;
  // In a zip the next member is reached by seeking; in a stream it would take unpacking the bomb.
  EXPECT_EQ(ReadWith(MakeArchive("zip", "", {{"bomb", zeros}, {"after", "ok"}}), ".zip", limits),
            (Lines{"f{bomb} cut", "f{bomb} trouble 1", "f{after} 2"}));
  EXPECT_EQ(ReadWith(MakeArchive("tar", "gzip", {{"bomb", zeros}, {"after", "ok"}}), ".tgz", limits),
            (Lines{"f{bomb} cut", "f{bomb} trouble 1"}));
  InnerLimits small;
  // Here the cap is on the member's size and not on the ratio: 5000 bytes against 1000. The tar is
  // not even compressed, yet the reading ends at the capped member and "after" is not reached.
  small.memberBytes = 1000;
  EXPECT_EQ(ReadWith(MakeArchive("tar", "", {{"big", std::string(5000, 'x')}, {"after", "ok"}}), ".tar", small),
            (Lines{"f{big} cut", "f{big} trouble 1"}));
  // A nested bomb counts against the outer file's total as well.
  InnerLimits total;
  // The inner tar holds 4000 bytes of data besides its header, more than the 3000 allowed. The
  // trouble is told for a.tar, and its member x is never handed over.
  total.totalBytes = 3000;
  EXPECT_EQ(ReadWith(MakeArchive("zip", "", {{"a.tar", MakeArchive("tar", "", {{"x", std::string(4000, 'y')}})}}),
                     ".zip", total),
            (Lines{"f{a.tar} trouble 1"}));
}

TEST(ReadInside, AStopEndsTheReadingWithoutATroubleTold) {
  SearchControl control;
  // The stop is there before the reading starts, so not a single member is handed over.
  control.RequestStop();
  EXPECT_TRUE(ReadWith(MakeArchive("zip", "", kTwoMembers), ".zip", {}, &control).empty());
  // A stop while a member of a stream is read: no further member, nothing told as damaged.
  SearchControl during;
  // Asks for the stop from within the first member, after 100 of its 1000 bytes. It must hold the
  // same control that ReadInside is given, or the request would go unnoticed.
  class StopInFirst final : public InnerVisitor {
   public:
    explicit StopInFirst(SearchControl& control) : control_(control) {}
    bool Wants(const InnerPlace&, InnerKind) override { return true; }
    void Member(const InnerPlace& place, ByteSource& text) override {
      char block[100];
      text.Read(block, sizeof block);
      control_.RequestStop();
      // Reads on until Read gives zero or less, so the test does not depend on how the stop ends
      // the text, only on the call returning.
      while (text.Read(block, sizeof block) > 0) {
      }
      events.push_back(PlaceName("f", place));
    }
    void Trouble(const InnerPlace& place, InnerTrouble) override { events.push_back(PlaceName("f", place) + " trouble"); }
    Lines events;

   private:
    SearchControl& control_;
  } visitor(during);
  std::vector<ArchiveMember> members;
  for (int i = 0; i < 5; ++i) members.push_back({Format("m%d", i), std::string(1000, 'a' + i)});
  const std::string path = (fs::temp_directory_path() / ("qm-stop-" + std::to_string(getpid()) + ".tar.xz")).string();
  std::ofstream(path, std::ios::binary) << MakeArchive("tar", "xz", members);
  SearchCondition condition;
  condition.Archives = 1;
  const int fd = open(path.c_str(), O_RDONLY);
  // The kind is passed directly: a tar.xz goes in as Compressed, and the reader finds the tar
  // beneath the compression by itself.
  ReadInside(fd, "a.tar.xz", InnerKind::Compressed, condition, visitor, &during);
  close(fd);
  fs::remove(path);
  // m0 was already being read when the stop came, so it is noted; m1 to m4 must not follow, and
  // the broken-off text must not be told as a trouble.
  EXPECT_EQ(visitor.events, (Lines{"f{m0}"}));
}

// ---- documents ----

std::string Docx(const std::string& body) {
  // The smallest docx the tests need: the body goes unescaped into word/document.xml, so callers
  // pass well-formed markup with its entities, such as &amp;.
  return MakeArchive("zip", "", {{"[Content_Types].xml", "<Types/>"},
                                 {"word/document.xml", "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\"><w:body>" + body +
                                                           "</w:body></w:document>"}});
}

TEST(DocumentText, EachFormGivesALinePerParagraphOrRow) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // Shared strings are looked up by index: 0 is "alpha" and 1 is "beta", joined from two runs
  // without the phonetic text. Sheet2 comes first in the zip but last in the text, and the empty
  // second row of sheet1 still gives a line.
  const std::string sheet =
      MakeArchive("zip", "", {{"xl/sharedStrings.xml", "<sst><si><t>alpha</t></si><si><r><t>be</t></r><r><t>ta</t></r>"
                                                       "<rPh><t>ignored</t></rPh></si></sst>"},
                              {"xl/worksheets/sheet2.xml", "<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>1</v></c></row>"
                                                           "</sheetData></worksheet>"},
                              {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>0</v></c>"
                                                           "<c><v>3.5</v></c><c t=\"inlineStr\"><is><t>in&amp;line</t></is>"
                                                           "</c></row><row r=\"2\"/></sheetData></worksheet>"}});
  // Slide 10 is stored first and would also sort first as a string; the expected text has slide 2
  // before it, so slides go by number. The break inside a paragraph starts a new line.
  const std::string slides =
      MakeArchive("zip", "", {{"ppt/slides/slide10.xml", "<p:sld><a:p><a:r><a:t>ten</a:t></a:r></a:p></p:sld>"},
                              {"ppt/slides/slide2.xml", "<p:sld><a:p><a:r><a:t>two</a:t></a:r><a:br/><a:r><a:t>lines</a:t>"
                                                        "</a:r></a:p></p:sld>"}});
  // Covers white space: text:s with a count of 3 gives three blanks, an empty paragraph an empty
  // line, and the line break within the last paragraph a single blank. The indentation between
  // elements gives nothing.
  const std::string odt = MakeArchive(
      "zip", "", {{"mimetype", "application/vnd.oasis.opendocument.text"},
                  {"content.xml", "<office:document-content><office:body><office:text><text:h>Title</text:h>\n  "
                                  "<text:p>one<text:s text:c=\"3\"/>two<text:tab/>three</text:p><text:p/>"
                                  "<text:p>a<text:span>b</text:span>\n c</text:p></office:text></office:body>"
                                  "</office:document-content>"}});
  // Repeat counts of empty cells and rows are not carried out: 1000 cells leave one empty column
  // and 1048000 rows one empty line. Otherwise a tiny file could swell into a huge text. Two
  // paragraphs in a cell are joined by a blank.
  const std::string ods = MakeArchive(
      "zip", "", {{"content.xml", "<office:spreadsheet><table:table><table:table-row><table:table-cell><text:p>x</text:p>"
                                  "</table:table-cell><table:table-cell table:number-columns-repeated=\"1000\"/>"
                                  "<table:table-cell><text:p>y</text:p><text:p>z</text:p></table:table-cell>"
                                  "</table:table-row><table:table-row table:number-rows-repeated=\"1048000\">"
                                  "<table:table-cell/></table:table-row></table:table></office:spreadsheet>"}});
  // The spine reads the chapters in another order than the zip holds them.
  const std::string epub = MakeArchive(
      "zip", "", {{"mimetype", "application/epub+zip"},
                  {"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"OEBPS/book.opf\"/></rootfiles></container>"},
                  {"OEBPS/book.opf", "<package><manifest><item id=\"a\" href=\"ch%201.xhtml\"/><item id=\"b\" href=\"text/ch2.xhtml\"/>"
                                     "</manifest><spine><itemref idref=\"b\"/><itemref idref=\"a\"/></spine></package>"},
                  {"OEBPS/ch 1.xhtml", "<html><head><title>no</title><style>p{}</style></head><body><p>first\n chapter</p>"
                                       "<div><p>nested</p></div></body></html>"},
                  {"OEBPS/text/ch2.xhtml", "<html><body><h1>Two</h1><p>x<br/>y &#x263A; &lt;&gt;</p><script>no()</script>"
                                           "<table><tr><td>c1</td><td>c2</td></tr></table></body></html>"}});
  // In the docx a w:tab among the paragraph's properties merely defines a stop, while one in a run
  // is a tab character; field instructions are dropped. In the epub "ch%201.xhtml" must be decoded
  // and taken relative to the folder of book.opf, and title, style and script leave no text.
  const Case cases[] = {
      {"a.docx", Docx("<w:p><w:pPr><w:tabs><w:tab w:pos=\"1\"/></w:tabs></w:pPr><w:r><w:t>Hello</w:t></w:r><w:r><w:tab/>"
                      "<w:t xml:space=\"preserve\"> wor</w:t></w:r><w:r><w:t>ld &amp; co</w:t></w:r></w:p><w:p/>"
                      "<w:p><w:r><w:t>x</w:t><w:br/><w:t>y</w:t><w:instrText>PAGE</w:instrText></w:r></w:p>"),
       "Hello\t world & co\n\nx\ny\n"},
      {"b.xlsx", sheet, "alpha\t3.5\tin&line\n\nbeta\n"},
      {"c.pptx", slides, "two\nlines\nten\n"},
      {"d.odt", odt, "Title\none   two\tthree\n\nab c\n"},
      {"e.ods", ods, "x\t\ty z\n\n"},
      {"f.epub", epub, "Two\nx\ny \xE2\x98\xBA <>\nc1\tc2\nfirst chapter\nnested\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    EXPECT_EQ(DocumentText(*DocumentKindOf(c.name), c.bytes, text, {}, nullptr), InnerTrouble::None);
    EXPECT_EQ(text, c.text);
  }
}

TEST(DocumentText, APdfGivesItsTextLinesPageByPageAsPdftotextDoes) {
  const std::string pdf = MakePdf({{"first line", "second needle"}, {"page two"}});
  std::string text;
  ASSERT_EQ(DocumentText(DocumentKind::Pdf, pdf, text, {}, nullptr), InnerTrouble::None);
  // pdftotext (from poppler-utils) as the oracle: the same lines, without its page feeds.
  const std::string path = (fs::temp_directory_path() / ("qm-pdf-" + std::to_string(getpid()) + ".pdf")).string();
  std::ofstream(path, std::ios::binary) << pdf;
  std::string expected;
  // If the tool cannot be started or is not installed, expected stays empty; its error output is
  // discarded and the assertion further down names the cause.
  if (FILE* pipe = popen(("pdftotext '" + path + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) expected.append(buffer, got);
    pclose(pipe);
  }
  fs::remove(path);
  std::string lines = expected;
  // pdftotext ends a page with a form feed, which our text does not have; the line breaks around
  // it stay and must match.
  std::erase(lines, '\f');
  ASSERT_FALSE(lines.empty()) << "pdftotext is missing";
  EXPECT_EQ(text, lines);
  EXPECT_NE(text.find("second needle\n"), std::string::npos);
  EXPECT_EQ(DocumentText(DocumentKind::Pdf, "%PDF-1.4 broken", text, {}, nullptr), InnerTrouble::Damaged);
}

TEST_F(ArchiveSearch, DocumentsAreSearchedByTheirTextAlsoInsideArchives) {
  Write("a.docx", Docx("<w:p><w:r><w:t>some needle here</w:t></w:r></w:p>"));
  Write("b.pdf", MakePdf({{"no"}, {"pdf needle"}}));
  Write("c.zip", MakeArchive("zip", "", {{"in/d.docx", Docx("<w:p/><w:p><w:r><w:t>inner needle</w:t></w:r></w:p>")}}));
  Search("needle");
  EXPECT_EQ(Hits(), (Lines{"/a.docx|0:some needle here", "/b.pdf|2:pdf needle", "/c.zip{in/d.docx}|1:inner needle"}));
  // A document on disk has no names in its place, just the flag that its text was extracted;
  // inside a zip it has both.
  EXPECT_EQ(InnerOf("a.docx"), (InnerPlace{{}, true}));
  EXPECT_EQ(InnerOf("c.zip{in/d.docx}"), (InnerPlace{{"in/d.docx"}, true}));
  EXPECT_EQ(store_.archives(), 1);  // the zip; documents are files
}

TEST_F(ArchiveSearch, TheTextShownForAHitIsTheTextSearched) {
  Write("a.docx", Docx("<w:p><w:r><w:t>zero</w:t></w:r></w:p><w:p><w:r><w:t>one needle</w:t></w:r></w:p>"));
  // The line ends are CR LF on purpose: the text shown must be the member's bytes unchanged, not a
  // version with its line ends converted.
  const std::string member = "l0\r\nl1 needle\r\n";
  Write("b.tar.gz", MakeArchive("tar", "gzip", {{"x/m.txt", member}}));
  Write("c.zip", MakeArchive("zip", "", {{"n.tgz", MakeArchive("tar", "gzip", {{"m.txt", "needle\n"}})}}));
  Search("needle");
  struct Case {
    const char* file;
    InnerPlace place;
    std::string text;
  };
  const Case cases[] = {{"a.docx", {{}, true}, "zero\none needle\n"},
                        {"b.tar.gz", {{"x/m.txt"}, false}, member},
                        {"c.zip", {{"n.tgz", "m.txt"}, false}, "needle\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text;
    // A default condition is passed, not the fixture's with its rules switched on: the place alone
    // has to lead to the text, through two archives in the last case.
    EXPECT_EQ(ReadInnerText(root_ + "/" + c.file, c.place, SearchCondition(), text), InnerTrouble::None);
    EXPECT_EQ(text, c.text);
  }
  std::string text;
  // A place that the archive does not hold, as when the file has changed since the search, is told
  // as damaged and not taken for an empty text.
  EXPECT_EQ(ReadInnerText(root_ + "/b.tar.gz", {{"x/none.txt"}, false}, SearchCondition(), text), InnerTrouble::Damaged);
}

}  // namespace
}  // namespace qm
