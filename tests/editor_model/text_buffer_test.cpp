/*
 * Drives a text buffer through loading, editing, marking, copying and saving, and compares its
 * lines, flags, notifications and the files on disk with what is expected. Text enters either from
 * a file in a scratch folder through LoadText or directly through Fill, which leaves an unmodified
 * buffer without undo records, so later checks of those states see only the edit under test. Edits
 * change the lines, record undo and tell the attached views, which use the adjuster they are
 * handed to move their caret. Views attached after the text is in place do not record its reset.
 */
#include "editor/model/text_buffer.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/editor_model/test_support.h"

namespace qm {
namespace {

using test::Lines;
using test::ReadFile;
using test::WriteFile;
using ::testing::ElementsAre;

// One file and what loading it must give. The bytes serve twice, as the input and as the expected
// output of saving, and style is the one detection must find, not one that is passed in.
struct LoadCase {
  const char* name;
  std::string bytes;
  int32_t style;
  std::vector<std::string> lines;
};

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

// Loading detects the style and splits exactly as the style's break matches; saving in the same
// style gives the file back byte for byte, zero bytes included.
TEST_P(LoadTest, LoadsLinesAndWritesThemBack) {
  const LoadCase& c = GetParam();
  test::ScratchFolder folder;
  const std::string path = folder.File("in.txt");
  WriteFile(path, c.bytes);
  test::TestBuffer buffer;
  ASSERT_TRUE(buffer.LoadText(path, kLineEndDetect));
  EXPECT_EQ(buffer.LineEndStyle(), c.style);
  EXPECT_EQ(Lines(buffer), c.lines);
  EXPECT_TRUE(buffer.IsInitialised());
  EXPECT_FALSE(buffer.IsModified());
  EXPECT_EQ(buffer.markCalls, 0);  // load clears the flag directly
  // The zero after the text lies outside the line's length, so a line may itself contain zero
  // bytes and its end is known only from LineLength.
  for (int32_t i = 0; i < buffer.LineCount(); ++i) {
    EXPECT_EQ(buffer.LineText(i)[buffer.LineLength(i)], '\0') << i;
    EXPECT_GT(buffer.LineCapacity(i), buffer.LineLength(i)) << i;
  }
  const std::string out = folder.File("out.txt");
  ASSERT_TRUE(buffer.WriteText(out, kLineEndOwnStyle, true));
  EXPECT_EQ(ReadFile(out), c.bytes);
}

// A byte that fails to match is not tried again as the start of a break. In "x\r\r\ny" the second
// CR is compared with LF and starts the match over, so the LF finds no CR before it and the text
// stays one line. With three CRs the third begins a new match that the LF completes, leaving
// "x\r\r". Without any LF the style is CR LF. In the last case 32767 letters and the LF fill the
// first 32768 bytes, so the CR falls outside them and the style is LF, not LF CR.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(LoadCase{"Empty", "", kLineEndCrLf, {""}},
                      LoadCase{"CrLf", "a\r\nb\r\n", kLineEndCrLf, {"a", "b", ""}},
                      LoadCase{"Lf", "a\nb", kLineEndLf, {"a", "b"}},
                      LoadCase{"LfCr", "a\n\rb", kLineEndLfCr, {"a", "b"}},
                      LoadCase{"LoneCr", "a\rb", kLineEndCrLf, {"a\rb"}},
                      LoadCase{"CrCrLfBreaksTheMatch", "x\r\r\ny", kLineEndCrLf, {"x\r\r\ny"}},
                      LoadCase{"ThirdCrMatchesAgain", "x\r\r\r\ny", kLineEndCrLf, {"x\r\r", "y"}},
                      LoadCase{"LfCrInLfFileStaysInLine", "a\nb\r\nc", kLineEndLf, {"a", "b\r", "c"}},
                      LoadCase{"ZeroBytesStayInLine", std::string("ab\0cd\r\nef\0", 10), kLineEndCrLf,
                               {std::string("ab\0cd", 5), std::string("ef\0", 3)}},
                      // UTF-16LE read as bytes: the LF's high byte starts the next line.
                      LoadCase{"Utf16AsBytes", std::string("a\0\r\0\n\0b\0", 8), kLineEndLf,
                               {std::string("a\0\r\0", 4), std::string("\0b\0", 3)}},
                      LoadCase{"LfAtEndOfFirstBlock", std::string(32767, 'x') + "\n\r", kLineEndLf,
                               {std::string(32767, 'x'), "\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file longer than a block keeps lines that straddle the block boundary whole.
TEST(TextBufferLoad, LinesAcrossBlocks) {
  test::ScratchFolder folder;
  std::string bytes;
  std::vector<std::string> expected;
  // The lengths run from 0 to 96 and repeat, which puts the breaks at uneven distances. With their
  // breaks the lines come to about 150000 bytes, enough for several blocks of 32 KB.
  for (int i = 0; i < 3000; ++i) {
    expected.push_back(std::string(static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26)));
    bytes += expected.back() + "\r\n";
  }
  // The file ends in a break, and a break at the end opens one more, empty line.
  expected.emplace_back();
  WriteFile(folder.File("big.txt"), bytes);
  CTextBuffer buffer;
  ASSERT_TRUE(buffer.LoadText(folder.File("big.txt"), kLineEndDetect));
  EXPECT_EQ(Lines(buffer), expected);
}

TEST(TextBufferLoad, GivenStyleIsUsed) {
  test::ScratchFolder folder;
  WriteFile(folder.File("a.txt"), "a\r\nb");
  CTextBuffer buffer;
  // With a style given nothing is detected: only the LF is a break, and the CR before it stays as
  // the last byte of its line.
  ASSERT_TRUE(buffer.LoadText(folder.File("a.txt"), kLineEndLf));
  EXPECT_EQ(buffer.LineEndStyle(), kLineEndLf);
  EXPECT_THAT(Lines(buffer), ElementsAre("a\r", "b"));
}

TEST(TextBufferLoad, MissingOrUnreadableFileFailsAndKeepsContent) {
  test::ScratchFolder folder;
  test::TestBuffer buffer;
  test::Fill(buffer, "keep");
  test::RecordingView view;
  // Attached after Fill, so its list is still empty and must stay so: a failed load tells the
  // views nothing.
  buffer.AttachView(&view);
  EXPECT_FALSE(buffer.LoadText(folder.File("missing.txt"), kLineEndDetect));
  EXPECT_FALSE(buffer.LoadText(folder.path(), kLineEndDetect));  // a folder cannot be read
  EXPECT_FALSE(buffer.LoadText("/dev/null", kLineEndDetect));    // nor a device
  EXPECT_THAT(Lines(buffer), ElementsAre("keep"));
  EXPECT_TRUE(view.notifications.empty());
}

TEST(TextBufferLoad, ResetsHistoryAndNotifiesReset) {
  test::ScratchFolder folder;
  WriteFile(folder.File("a.txt"), "x");
  CTextBuffer buffer;
  buffer.StartEmpty(kLineEndCrLf);
  int32_t endLine = 0, endX = 0;
  // Gives the buffer an undo record and the modified state first. Without them the checks after
  // the load would hold even if loading reset nothing.
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 0, "abc", endLine, endX, kActionPaste));
  test::RecordingView view;
  buffer.AttachView(&view);
  ASSERT_TRUE(buffer.LoadText(folder.File("a.txt"), kLineEndDetect));
  EXPECT_FALSE(buffer.History().HasUndo());
  EXPECT_FALSE(buffer.IsModified());
  EXPECT_THAT(view.notifications, ElementsAre(test::Notification{nullptr, HINT_RESET, -1, false}));
}

TEST(TextBufferWrite, StyleArgumentDoesNotChangeBufferStyle) {
  test::ScratchFolder folder;
  test::TestBuffer buffer;
  test::Fill(buffer, "a\r\nb\r\nc");
  // The style passed to a save decides only the bytes written between lines. The buffer's own
  // style is still CR LF after both saves.
  ASSERT_TRUE(buffer.WriteText(folder.File("lf.txt"), kLineEndLf, false));
  ASSERT_TRUE(buffer.WriteText(folder.File("lfcr.txt"), kLineEndLfCr, false));
  EXPECT_EQ(ReadFile(folder.File("lf.txt")), "a\nb\nc");
  EXPECT_EQ(ReadFile(folder.File("lfcr.txt")), "a\n\rb\n\rc");
  EXPECT_EQ(buffer.LineEndStyle(), kLineEndCrLf);
}

TEST(TextBufferWrite, KeepsPermissionBitsAndLeavesNoTemporaryFile) {
  test::ScratchFolder folder;
  const std::string path = folder.File("doc.txt");
  WriteFile(path, "old");
  // chmod is not subject to the umask, so the file has exactly these bits whatever the test runs
  // under.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  test::TestBuffer buffer;
  ASSERT_TRUE(buffer.LoadText(path, kLineEndDetect));
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 3, "+new", endLine, endX, kActionTyping));
  EXPECT_TRUE(buffer.IsModified());
  ASSERT_TRUE(buffer.WriteText(path, kLineEndOwnStyle, true));
  EXPECT_EQ(ReadFile(path), "old+new");
  EXPECT_FALSE(buffer.IsModified());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_THAT(folder.Names(), ElementsAre("doc.txt"));
}

TEST(TextBufferWrite, SavingThroughALinkKeepsTheLink) {
  test::ScratchFolder folder;
  WriteFile(folder.File("real.txt"), "old");
  // The link's target is a relative name, which the system resolves from the folder the link is
  // in, here the scratch folder.
  ASSERT_EQ(::symlink("real.txt", folder.File("link.txt").c_str()), 0);
  test::TestBuffer buffer;
  test::Fill(buffer, "new");
  ASSERT_TRUE(buffer.WriteText(folder.File("link.txt"), kLineEndOwnStyle, true));
  struct stat st {};
  // lstat describes the link itself. stat would follow it and could not tell a kept link from a
  // file that replaced it.
  ASSERT_EQ(::lstat(folder.File("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(folder.File("real.txt")), "new");
}

// Saves that fail (also for root): the target stays as it was, no temporary file is left, and the
// buffer stays modified.
TEST(TextBufferWrite, FailedSaveLeavesTargetUntouched) {
  test::ScratchFolder folder;
  test::TestBuffer buffer;
  // The text must be well above the 4096-byte limit set below, or the last of the three saves
  // would succeed.
  test::Fill(buffer, std::string(100000, 'n'));
  buffer.MarkModified(true);

  // The folder part is a file: no temporary file can be made.
  WriteFile(folder.File("plain"), "x");
  EXPECT_FALSE(buffer.WriteText(folder.File("plain") + "/doc.txt", kLineEndOwnStyle, true));

  // The target is a folder: the rename fails after the temporary file was written.
  ASSERT_EQ(::mkdir(folder.File("dir.txt").c_str(), 0755), 0);
  WriteFile(folder.File("dir.txt") + "/inside", "kept");
  EXPECT_FALSE(buffer.WriteText(folder.File("dir.txt"), kLineEndOwnStyle, true));
  EXPECT_EQ(ReadFile(folder.File("dir.txt") + "/inside"), "kept");

  // Writing fails half-way: the file-size limit stops it (root is bound by it too).
  WriteFile(folder.File("doc.txt"), "original");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit returns an
  // error instead, which is the failure wanted here.
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = buffer.WriteText(folder.File("doc.txt"), kLineEndOwnStyle, true);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  // The result is checked only now that the limit and the signal handler are back, since both
  // apply to the whole process and not just to this save.
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(folder.File("doc.txt")), "original");

  EXPECT_THAT(folder.Names(), ElementsAre("dir.txt", "doc.txt", "plain"));
  EXPECT_TRUE(buffer.IsModified());
}

TEST(TextBufferWrite, NewFileGetsUmaskBits) {
  test::ScratchFolder folder;
  test::TestBuffer buffer;
  test::Fill(buffer, "x");
  // A new file starts from 0666, and 0666 without the bits of 027 is 0640. The umask belongs to
  // the process, so it is put back before the first assertion that could leave the test.
  const mode_t old = ::umask(027);
  const bool ok = buffer.WriteText(folder.File("new.txt"), kLineEndOwnStyle, true);
  ::umask(old);
  ASSERT_TRUE(ok);
  struct stat st {};
  ASSERT_EQ(::stat(folder.File("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(TextBufferEdit, InsertSplitsAtCrAndCrLf) {
  test::TestBuffer buffer;
  test::Fill(buffer, "AB");
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 1, "p\r\nq\rr", endLine, endX, kActionPaste));
  EXPECT_THAT(Lines(buffer), ElementsAre("Ap", "q", "rB"));
  EXPECT_EQ(endLine, 2);
  EXPECT_EQ(endX, 1);

  test::Fill(buffer, "AB");
  // A lone LF is no break here and stays inside the line. The end is then x 1 plus the three
  // inserted bytes, which is 4.
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 1, "p\nq", endLine, endX, kActionPaste));
  EXPECT_THAT(Lines(buffer), ElementsAre("Ap\nqB"));
  EXPECT_EQ(endX, 4);

  test::Fill(buffer, "AB");
  // InsertAt takes the text only up to its first zero byte, so the "z" is dropped.
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 2, std::string_view("xy\0z", 4), endLine, endX, kActionPaste));
  EXPECT_THAT(Lines(buffer), ElementsAre("ABxy"));

  // A buffer's own lines put back (a recovery copy) keep their zero bytes, and undo takes them whole.
  test::Fill(buffer, "AB");
  // Unlike InsertAt, InsertWhole uses all six bytes. It still splits at the CR LF, which leaves
  // the last zero byte as a line of its own.
  ASSERT_TRUE(buffer.InsertWhole(nullptr, 0, 2, std::string_view("x\0y\r\n\0", 6), endLine, endX, kActionReplace));
  EXPECT_THAT(Lines(buffer), ElementsAre(std::string("ABx\0y", 5), std::string("\0", 1)));
  TextPos caret;
  ASSERT_TRUE(buffer.UndoGroup(caret));
  EXPECT_THAT(Lines(buffer), ElementsAre("AB"));
}

TEST(TextBufferEdit, RemoveWithinAndAcrossLines) {
  test::TestBuffer buffer;
  test::Fill(buffer, "AB\r\nCD");
  ASSERT_TRUE(buffer.RemoveRange(nullptr, 0, 1, 1, 0, kActionDelete));
  EXPECT_THAT(Lines(buffer), ElementsAre("ACD"));

  test::Fill(buffer, "AB\r\nCD");
  ASSERT_TRUE(buffer.RemoveRange(nullptr, 1, 0, 1, 2, kActionDelete));
  EXPECT_THAT(Lines(buffer), ElementsAre("AB", ""));

  test::Fill(buffer, "one\r\ntwo\r\nthree\r\nfour");
  // What is left of the first and last lines is joined: "on" from "one" and "ee" from "three",
  // with the whole line between them gone.
  ASSERT_TRUE(buffer.RemoveRange(nullptr, 0, 2, 2, 3, kActionDelete));
  EXPECT_THAT(Lines(buffer), ElementsAre("onee", "four"));
}

// A line that grows past its room moves to a larger block; the byte after the text stays free
// and zero. Loaded lines (kept in the load block) and new lines both follow it.
TEST(TextBufferEdit, CapacityKeepsRoomAfterText) {
  test::ScratchFolder folder;
  WriteFile(folder.File("a.txt"), "abc\r\ndef");
  test::TestBuffer buffer;
  ASSERT_TRUE(buffer.LoadText(folder.File("a.txt"), kLineEndDetect));
  int32_t endLine = 0, endX = 0;
  // Forty single insertions take the line from 3 to 43 bytes, past the 16 and 32 byte marks, and
  // the spare zero byte is checked after each of them.
  for (int n = 0; n < 40; ++n) {
    ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 1, "x", endLine, endX, kActionTyping));
    const int32_t length = buffer.LineLength(0);
    ASSERT_GT(buffer.LineCapacity(0), length);
    ASSERT_EQ(buffer.LineText(0)[length], '\0');
  }
  // Room comes in steps of 16 and is always more than the length: 43 / 16 + 1 is 3, so 48. A
  // length of exactly 32 would also give 48, not 32.
  EXPECT_EQ(buffer.LineCapacity(0), (buffer.LineLength(0) / 16 + 1) * 16);
  EXPECT_EQ(buffer.LineView(0), "a" + std::string(40, 'x') + "bc");
  // Both lines were loaded into one block, so this shows that the growth of the first did not run
  // into its neighbour.
  EXPECT_EQ(buffer.LineView(1), "def");
  ASSERT_TRUE(buffer.InsertAt(nullptr, 1, 3, "\r", endLine, endX, kActionTyping));
  EXPECT_EQ(buffer.LineCapacity(2), 16);  // an empty new line
}

TEST(TextBufferEdit, InvalidPositionsAreRefused) {
  test::TestBuffer buffer;
  test::Fill(buffer, "ab");
  int32_t endLine = 0, endX = 0;
  // The four refusals are a line that does not exist, an x beyond the end of the line (x 2 would
  // still be valid), an end before its start, and an end on a missing line.
  EXPECT_FALSE(buffer.InsertAt(nullptr, 1, 0, "x", endLine, endX, kActionTyping));
  EXPECT_FALSE(buffer.InsertAt(nullptr, 0, 3, "x", endLine, endX, kActionTyping));
  EXPECT_FALSE(buffer.RemoveRange(nullptr, 0, 2, 0, 1, kActionDelete));
  EXPECT_FALSE(buffer.RemoveRange(nullptr, 0, 0, 1, 0, kActionDelete));
  EXPECT_THAT(Lines(buffer), ElementsAre("ab"));
  EXPECT_FALSE(buffer.History().HasUndo());
}

TEST(TextBufferEdit, ReadOnlyRefusesAndRecordsNothing) {
  test::TestBuffer buffer;
  test::Fill(buffer, "ab");
  test::RecordingView view;
  buffer.AttachView(&view);
  buffer.SetReadOnly(true);
  int32_t endLine = 0, endX = 0;
  EXPECT_FALSE(buffer.InsertAt(&view, 0, 0, "x", endLine, endX, kActionTyping));
  EXPECT_FALSE(buffer.RemoveRange(&view, 0, 0, 0, 1, kActionDelete));
  // The raw calls refuse too, so read-only is not a check made only by the calls that record undo.
  EXPECT_FALSE(buffer.RawInsert(0, 0, "x", endLine, endX));
  EXPECT_FALSE(buffer.RawRemove(0, 0, 0, 1));
  EXPECT_THAT(Lines(buffer), ElementsAre("ab"));
  EXPECT_FALSE(buffer.History().HasUndo());
  EXPECT_FALSE(buffer.IsModified());
  EXPECT_TRUE(view.notifications.empty());
}

// Hints, lines and the source view as every attached view receives them, in attachment order.
TEST(TextBufferNotify, HintsAndSource) {
  test::TestBuffer buffer;
  test::RecordingView first, second;
  buffer.AttachView(&first);
  buffer.AttachView(&second);
  // Both views are attached before this, so the reset is the first thing each of them records.
  buffer.StartEmpty(kLineEndCrLf);
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(&first, 0, 0, "ab", endLine, endX, kActionTyping));
  ASSERT_TRUE(buffer.InsertAt(&first, 0, 1, "\r\n", endLine, endX, kActionTyping));
  ASSERT_TRUE(buffer.RemoveRange(&second, 0, 1, 1, 0, kActionDelete));
  buffer.ChangeLineFlag(0, kFlagBookmark, true, false);
  using N = test::Notification;
  // A change inside one line is told as 0x101, while adding or removing a break is told as 0x003.
  // Each names the first line touched and the view that made the change. A flag change moves no
  // text, so it carries no adjuster, and it has no source.
  const std::vector<N> expected = {N{nullptr, HINT_RESET, -1, false}, N{&first, 0x101, 0, true},
                                   N{&first, 0x003, 0, true}, N{&second, 0x003, 0, true},
                                   N{nullptr, 0x300, 0, false}};
  EXPECT_EQ(first.notifications, expected);
  EXPECT_EQ(second.notifications, expected);
  buffer.DetachView(&first);
  buffer.DetachView(&first);  // not attached: ignored
  buffer.ChangeLineFlag(0, kFlagBookmark, false, false);
  // The first view stays at five entries because it was detached before the last flag change,
  // which only the second view receives.
  EXPECT_EQ(first.notifications.size(), 5u);
  EXPECT_EQ(second.notifications.size(), 6u);
}

TEST(TextBufferNotify, CaretFollowsChanges) {
  test::TestBuffer buffer;
  test::Fill(buffer, "abcd\r\nefgh");
  test::RecordingView view;
  buffer.AttachView(&view);
  int32_t endLine = 0, endX = 0;
  view.caret = TextPos(1, 0);
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 1, "XY", endLine, endX, kActionPaste));
  EXPECT_EQ(view.caret, TextPos(1, 0));  // exactly at the insertion point: stays before it
  view.caret = TextPos(2, 1);
  ASSERT_TRUE(buffer.RemoveRange(nullptr, 0, 3, 1, 3, kActionDelete));
  EXPECT_EQ(view.caret, TextPos(3, 0));  // inside the removed range: its start
}

// The positions are x, then line. For an insertion, end is where the new text ends; for a removal,
// it is the end of the range in the old text.
struct AdjustCase {
  bool insert;
  TextPos start, end, point, expected;
};

class AdjusterTest : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(AdjusterTest, MovesPoint) {
  const AdjustCase& c = GetParam();
  TextPos point = c.point;
  if (c.insert) InsertAdjuster(c.start, c.end).AdjustPoint(point);
  else RemoveAdjuster(c.start, c.end).AdjustPoint(point);
  EXPECT_EQ(point, c.expected) << "(" << point.x << "," << point.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Points, AdjusterTest,
    ::testing::Values(
        // insertion from (2,1) to (3,3)
        AdjustCase{true, {2, 1}, {3, 3}, {5, 0}, {5, 0}},   // line above
        AdjustCase{true, {2, 1}, {3, 3}, {2, 1}, {2, 1}},   // at the start
        AdjustCase{true, {2, 1}, {3, 3}, {1, 1}, {1, 1}},   // before on the line
        AdjustCase{true, {2, 1}, {3, 3}, {6, 1}, {7, 3}},   // after on the line
        AdjustCase{true, {2, 1}, {3, 3}, {4, 2}, {4, 4}},   // line below
        // removal of (2,1) ... (3,3)
        AdjustCase{false, {2, 1}, {3, 3}, {9, 0}, {9, 0}},  // line above
        AdjustCase{false, {2, 1}, {3, 3}, {1, 1}, {1, 1}},  // before on the first line
        AdjustCase{false, {2, 1}, {3, 3}, {5, 1}, {2, 1}},  // inside on the first line
        AdjustCase{false, {2, 1}, {3, 3}, {0, 2}, {2, 1}},  // inside
        AdjustCase{false, {2, 1}, {3, 3}, {1, 3}, {2, 1}},  // inside on the last line
        AdjustCase{false, {2, 1}, {3, 3}, {3, 3}, {2, 1}},  // at the end
        AdjustCase{false, {2, 1}, {3, 3}, {7, 3}, {6, 1}},  // after on the last line
        AdjustCase{false, {2, 1}, {3, 3}, {4, 5}, {4, 3}},  // line below
        AdjustCase{false, {2, 1}, {5, 1}, {8, 1}, {5, 1}}));  // within one line

TEST(TextBufferFlags, NumberedBookmarkIsExclusive) {
  test::TestBuffer buffer;
  test::Fill(buffer, "a\r\nb\r\nc");
  const uint32_t three = NumberedBookmarkFlag(3);
  buffer.ChangeLineFlag(0, three, true, true);
  buffer.ChangeLineFlag(2, three, true, true);
  EXPECT_EQ(buffer.LineFlags(0), 0u);
  EXPECT_EQ(buffer.LineFlags(2), three);
  EXPECT_EQ(LineWithSingleFlag(buffer, three), 2);
  EXPECT_EQ(LineWithSingleFlag(buffer, three | 1u), -1);
  buffer.ChangeLineFlag(1, three | 1u, true, false);  // two bits: ignored
  EXPECT_EQ(buffer.LineFlags(1), 0u);
  buffer.ChangeLineFlag(-1, three, false, false);  // the line that carries it
  EXPECT_EQ(FirstLineWithFlag(buffer, kFlagNumberedBookmarks), -1);
  // Flags are not part of the text, so changing them neither marks the buffer modified nor leaves
  // an undo record.
  EXPECT_FALSE(buffer.IsModified());
  EXPECT_FALSE(buffer.History().HasUndo());
}

TEST(TextBufferFlags, MarkedLinesWrapAround) {
  test::TestBuffer buffer;
  test::Fill(buffer, "0\r\n1\r\n2\r\n3\r\n4");
  EXPECT_EQ(NextMarkedLine(buffer, 0), -1);
  buffer.ChangeLineFlag(1, kFlagBookmark, true, false);
  buffer.ChangeLineFlag(3, kFlagBookmark, true, false);
  EXPECT_EQ(NextMarkedLine(buffer, 0), 1);
  // The search starts after the given line, so a marked line does not find itself while another
  // one is marked.
  EXPECT_EQ(NextMarkedLine(buffer, 1), 3);
  EXPECT_EQ(NextMarkedLine(buffer, 3), 1);
  EXPECT_EQ(NextMarkedLine(buffer, 4), 1);
  EXPECT_EQ(PreviousMarkedLine(buffer, 4), 3);
  EXPECT_EQ(PreviousMarkedLine(buffer, 3), 1);
  EXPECT_EQ(PreviousMarkedLine(buffer, 1), 3);
  EXPECT_EQ(PreviousMarkedLine(buffer, 0), 3);
  buffer.ChangeLineFlag(3, kFlagBookmark, false, false);
  EXPECT_EQ(NextMarkedLine(buffer, 1), 1);  // the only one: found again after wrapping
}

TEST(TextBufferCopy, Ranges) {
  test::TestBuffer buffer;
  test::Fill(buffer, "abc\r\ndef\r\nghi");
  std::string out;
  buffer.CopyRange(0, 1, 0, 3, out);
  EXPECT_EQ(out, "bc");
  // The output is replaced, not added to: the "bc" of the first copy is gone. Lines are joined
  // with CR LF unless another break is passed, as in the next call.
  buffer.CopyRange(0, 2, 2, 1, out);
  EXPECT_EQ(out, "c\r\ndef\r\ng");
  buffer.CopyRange(0, 2, 2, 1, out, "\n");
  EXPECT_EQ(out, "c\ndef\ng");
}

TEST(TextBufferContent, StartEmptyAndClear) {
  test::TestBuffer buffer;
  test::RecordingView view;
  buffer.AttachView(&view);
  // A new buffer has no lines at all and is not initialised. StartEmpty gives it one empty line,
  // which is the least an edit needs to have a valid position.
  EXPECT_FALSE(buffer.IsInitialised());
  ASSERT_TRUE(buffer.StartEmpty(kLineEndLf));
  EXPECT_THAT(Lines(buffer), ElementsAre(""));
  EXPECT_EQ(buffer.LineText(0)[0], '\0');
  EXPECT_EQ(buffer.LineEndStyle(), kLineEndLf);
  EXPECT_TRUE(buffer.IsInitialised());
  // As in loading, the modified flag is cleared without a call to MarkModified, so the count below
  // starts from the first edit.
  EXPECT_EQ(buffer.markCalls, 0);
  int32_t endLine = 0, endX = 0;
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 0, "x", endLine, endX, kActionTyping));
  EXPECT_EQ(buffer.markCalls, 1);
  ASSERT_TRUE(buffer.InsertAt(nullptr, 0, 0, "y", endLine, endX, kActionTyping));
  EXPECT_EQ(buffer.markCalls, 1);  // already modified: not marked again
  buffer.Clear();
  // Clear goes back to no lines, unlike StartEmpty, which leaves one.
  EXPECT_EQ(buffer.LineCount(), 0);
  EXPECT_FALSE(buffer.IsInitialised());
  EXPECT_FALSE(buffer.History().HasUndo());
  EXPECT_EQ(view.notifications.front(), (test::Notification{nullptr, HINT_RESET, -1, false}));
}

}  // namespace
}  // namespace qm
