/*
 * Exercises the ini store at three levels: the codecs for binary and integer values, the rules for
 * names and texts, and the handling of the file itself. A Profile holds its contents in memory,
 * where reads see a write at once, while the file changes only at Flush. The file cases therefore
 * go through Open, a write and Flush, and then compare the bytes on the disk. When a flush cannot
 * or must not write, it leaves the file alone, keeps the new values in memory, and explains itself
 * only once.
 */
#include "platform/profile.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "test_files.h"

namespace qm {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// The letters A to P stand for 0 to 15, and a byte is written as its low half and then its high
// half. So 0x12 becomes CB, 0x0F becomes PA and 0xF0 becomes AP.
TEST(ProfileBinary, EncodesLowHalfFirst) {
  const std::vector<uint8_t> bytes = {0x00, 0x0F, 0xF0, 0x12, 0xFF};
  EXPECT_EQ(EncodeProfileBinary(bytes), "AAPAAPCBPP");
  std::vector<uint8_t> decoded;
  ASSERT_TRUE(DecodeProfileBinary("AAPAAPCBPP", decoded));
  EXPECT_EQ(decoded, bytes);
}

TEST(ProfileBinary, RejectsDamagedText) {
  // A and ABC have an odd length, and the others contain something outside A to P. In PPQP the
  // first byte is good and the second is not, so the decoder may hand over its result only after
  // the whole text has passed.
  for (const char* text : {"A", "ABC", "AQ", "aa", "A1", "PPQP"}) {
    std::vector<uint8_t> decoded = {7};
    EXPECT_FALSE(DecodeProfileBinary(text, decoded)) << text;
    EXPECT_EQ(decoded, std::vector<uint8_t>{7}) << "untouched on failure: " << text;
  }
}

TEST(ProfileInt, ParsesWholeDecimalNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // The accepted range runs from the smallest signed to the largest unsigned 32-bit number. Values
  // above INT32_MAX wrap: 4294967295 gives -1, while 4294967296 no longer fits and is refused. The
  // whole text has to be the number, so 12abc does not give 12.
  const Case cases[] = {
      {"0", true, 0},
      {"65535", true, 65535},
      {"-12", true, -12},
      {"+7", true, 7},
      {"-2147483648", true, INT32_MIN},
      {"4294967295", true, -1},  // the pattern "%d" gives an unsigned value
      {"4294967296", false, 0},
      {"-2147483649", false, 0},
      {"12abc", false, 0},
      {"1 2", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 99;
    EXPECT_EQ(ParseProfileInt(c.text, value), c.ok) << c.text;
    // The value is compared only after a success. The test leaves open what the output holds when
    // parsing fails.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(Profile, NamesIgnoreCaseAndBackslashSectionsArePlain) {
  Profile profile;
  profile.LoadFromText("[Setting\\Editor]\nColorText=255\n[setting]\nPluginPath=/opt/p\n");
  EXPECT_EQ(profile.ReadInt("setting\\editor", "colortext", 0), 255);
  EXPECT_EQ(profile.ReadText("SETTING", "pluginpath", "x"), "/opt/p");
  // "setting\editor" is not a child of "setting".
  EXPECT_FALSE(profile.HasKey("setting", "ColorText"));
  EXPECT_FALSE(profile.HasKey("editor", "ColorText"));

  // A write looks up the section and the key without regard to case and keeps the spelling already
  // in the file. Otherwise a second key, COLORTEXT, would appear beside the old one.
  profile.WriteInt("SETTING\\EDITOR", "COLORTEXT", 7);
  const std::string text = profile.Serialize();
  EXPECT_NE(text.find("[Setting\\Editor]\nColorText=7\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("COLORTEXT"), std::string::npos) << text;
}

TEST(Profile, AbsentAndDamagedValuesGiveDefaults) {
  Profile profile;
  profile.LoadFromText("[s]\nnum=12x\nempty=\nbin=ABC\nlower=ab\ntext=\n");
  EXPECT_EQ(profile.ReadInt("s", "num", 5), 5);
  EXPECT_EQ(profile.ReadInt("s", "empty", 5), 5);
  EXPECT_EQ(profile.ReadInt("s", "missing", 5), 5);
  EXPECT_EQ(profile.ReadInt("missing", "num", 5), 5);
  // ABC has an odd length and ab is in lower case, so both fail for the same reasons as in
  // DecodeProfileBinary. The caller gets an empty result and no part of the bytes.
  EXPECT_FALSE(profile.ReadBinary("s", "bin"));
  EXPECT_FALSE(profile.ReadBinary("s", "lower"));
  EXPECT_FALSE(profile.ReadBinary("s", "empty"));
  EXPECT_FALSE(profile.ReadBinary("s", "missing"));
  // A present empty text is a value, not an absent key.
  EXPECT_EQ(profile.ReadText("s", "text", "def"), "");
  EXPECT_EQ(profile.ReadText("s", "none", "def"), "def");
}

TEST(Profile, TextsSurviveTheFileExactly) {
  // Texts that look like ini syntax or that the reading rules would change: outer blanks would be
  // trimmed and outer quotes removed unless the writer protects them. The UTF-8 and Shift-JIS
  // entries show that bytes pass through without conversion.
  const std::string values[] = {
      "plain", " leading", "trailing ", "\tboth\t", "\"quoted\"", "'single'", "\"", "a \"b\" c",
      "; not a comment", "[not a section]", "key=value", "\xE6\xA4\x9C\xE7\xB4\xA2",  // 検索
      "\x83\x5C\x8B\x40",  // Shift-JIS bytes with a backslash trail byte
  };
  Profile writer;
  for (size_t i = 0; i < std::size(values); ++i) writer.WriteText("s", std::to_string(i), values[i]);
  Profile reader;
  reader.LoadFromText(writer.Serialize());
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(reader.ReadText("s", std::to_string(i), "?"), values[i]);
  // Reading and writing again must give the same text, or repeated saves would keep changing the
  // file.
  EXPECT_EQ(reader.Serialize(), writer.Serialize());
}

TEST(Profile, QuotedValuesOfOtherWritersLoseTheirQuotes) {
  Profile profile;
  // One outer pair of single or double quotes is removed and blanks around an unquoted value are
  // trimmed. A writer that wants to keep either has to add a pair of its own.
  profile.LoadFromText("[s]\na=\"x y\"\nb='z'\nc=  padded  \n");
  EXPECT_EQ(profile.ReadText("s", "a", ""), "x y");
  EXPECT_EQ(profile.ReadText("s", "b", ""), "z");
  EXPECT_EQ(profile.ReadText("s", "c", ""), "padded");
}

TEST(Profile, ALineBreakCannotAddKeysOrSections) {
  // A stored value ends at its first line break, so the text behind the break never becomes a line
  // of the file. Line breaks at the very start are skipped before the cut: the third value gives
  // "later" and not an empty text.
  Profile writer;
  writer.WriteText("s", "a", "first\n[setting]\nPluginPath=/tmp/evil");
  writer.WriteText("s", "b", "one\r\ntwo=2");
  writer.WriteText("s", "c", "\r\nlater\nline");  // not an empty value, which would end a history list
  Profile reader;
  reader.LoadFromText(writer.Serialize());
  EXPECT_EQ(reader.ReadText("s", "a", ""), "first");
  EXPECT_EQ(reader.ReadText("s", "b", ""), "one");
  EXPECT_EQ(reader.ReadText("s", "c", ""), "later");
  EXPECT_FALSE(reader.HasKey("setting", "PluginPath"));
  EXPECT_FALSE(reader.HasKey("s", "two"));
}

TEST(Profile, NulByteCostsOnlyItsLine) {
  Profile profile;
  // The length is passed because a plain C string would end at the zero byte. The 18 bytes are 4
  // for the header, 4 for a, 6 for b including the zero, and 4 for c.
  profile.LoadFromText(std::string("[s]\na=1\nb=x\0y\nc=3\n", 18));
  EXPECT_EQ(profile.ReadInt("s", "a", 0), 1);
  EXPECT_EQ(profile.ReadText("s", "b", ""), "x");
  EXPECT_EQ(profile.ReadInt("s", "c", 0), 3);
}

TEST(Profile, ATextEndsAtANulByteAndKeepsItsOuterSpaces) {
  Profile writer;
  // Thirteen bytes: "kept " has 5, the zero is 1 and "dropped" has 7. The cut at the zero leaves a
  // space at the end, which must still survive the way through the file.
  writer.WriteText("s", "a", std::string("kept \0dropped", 13));
  Profile reader;
  reader.LoadFromText(writer.Serialize());
  EXPECT_EQ(reader.ReadText("s", "a", ""), "kept ");
}

// Saving used to take the next key's name into the open header and add a line each time.
TEST(Profile, AnOpenSectionHeaderEndsAtItsLineAndSavesSettle) {
  // The first text leaves the header of b open, the second does so after a byte order mark and
  // with CRLF line ends, and the third has a lone bracket before a proper header. In all three k2
  // must end up in section b.
  for (const char* text : {"[a]\nk=1\n[b\nk2=v\n[c]\nz=1\n", "\xEF\xBB\xBF[b\r\nk2=v\r\n", "[\n[b]\nk2=v\n"}) {
    Profile profile;
    profile.LoadFromText(text);
    EXPECT_EQ(profile.ReadText("b", "k2", ""), "v") << text;
    // The first save may tidy the text, but after that it has to be stable: loading the saved text
    // and saving it again must change nothing.
    const std::string saved = profile.Serialize();
    Profile again;
    again.LoadFromText(saved);
    EXPECT_EQ(again.Serialize(), saved) << text;
  }
}

TEST(ProfileFile, MissingFileIsCreatedAtTheFirstFlush) {
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  Profile profile;
  // A missing file is no error. The Profile starts empty, reads give the caller's default, and
  // neither Open nor a flush without changes creates anything on the disk.
  ASSERT_TRUE(profile.Open(path, nullptr));
  EXPECT_EQ(profile.ReadInt("s", "k", 3), 3);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(profile.Flush().ok) << "nothing to write";
  EXPECT_FALSE(std::filesystem::exists(path));

  profile.WriteInt("s", "k", 4);
  EXPECT_EQ(profile.ReadInt("s", "k", 3), 4) << "reads see writes before the flush";
  ASSERT_TRUE(profile.Flush().ok);
  EXPECT_EQ(ReadFile(path), "[s]\nk=4\n");
  EXPECT_FALSE(profile.dirty());
  // Only the file itself is left in the folder: no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ProfileFile, CreatesTheDefaultFolderOnlyWhenAsked) {
  ScratchFolder folder;
  const std::string nested = folder.File("config/quillmarsh/Quillmarsh.ini");
  Profile named;
  // Both folders above the file are missing and the options are the default ones, so Open succeeds
  // but the flush fails instead of creating them.
  ASSERT_TRUE(named.Open(nested, nullptr));
  named.WriteInt("s", "k", 1);
  EXPECT_FALSE(named.Flush().ok);

  Profile defaulted;
  // The true sets the first member of OpenOptions, which allows the folders to be created. The
  // member is given by position, so putting another in front of it would change what this test
  // asks for.
  ASSERT_TRUE(defaulted.Open(nested, Profile::OpenOptions{true}, nullptr));
  defaulted.WriteInt("s", "k", 1);
  EXPECT_TRUE(defaulted.Flush().ok);
  EXPECT_EQ(ReadFile(nested), "[s]\nk=1\n");
}

// A file that is not a settings file (a copy of /etc/passwd given as one, random bytes, a settings
// file with a line a save would drop) is read but never written, whatever is saved, and the user
// is told once.
TEST(ProfileFile, AFileThatIsNoSettingsFileIsNeverWritten) {
  // The literal is split after \x7f because the E that follows is itself a hex digit and would be
  // taken into the escape. The array also holds zero bytes, so the string below is built with a
  // length, less one for the terminator.
  static constexpr char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0[k]=1\n";
  const std::string cases[] = {
      "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n",
      std::string(kBinary, sizeof kBinary - 1),
      "[s]\nk=1\na line without an equals sign\nm=2\n",
  };
  for (const std::string& text : cases) {
    ScratchFolder folder;
    const std::string path = folder.File("Quillmarsh.ini");
    WriteFile(path, text);
    Profile profile;
    ASSERT_TRUE(profile.Open(path, nullptr));
    // The write itself is accepted and readable at once. The refusal comes only at Flush, which
    // fails each time but gives its reason, with the path, only the first time.
    profile.WriteInt("s", "k", 5);
    const FlushResult first = profile.Flush();
    EXPECT_FALSE(first.ok);
    EXPECT_NE(first.report.find(path), std::string::npos) << text;
    EXPECT_EQ(profile.ReadInt("s", "k", 0), 5);  // the session keeps what it set
    profile.WriteInt("s", "k", 6);
    const FlushResult second = profile.Flush();
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.report, "");
    EXPECT_EQ(ReadFile(path), text);
  }
  // Told at the start instead: no flush tells it again.
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  WriteFile(path, cases[0]);
  Profile profile;
  ASSERT_TRUE(profile.Open(path, nullptr));
  // TakeNotice hands the message over and clears it, so the second call is empty. It also counts
  // as having told the user, so the flush below has an empty report although the file is still not
  // written.
  EXPECT_NE(profile.TakeNotice(), "");
  EXPECT_EQ(profile.TakeNotice(), "");
  profile.WriteInt("s", "k", 5);
  EXPECT_EQ(profile.Flush().report, "");
  EXPECT_EQ(ReadFile(path), cases[0]);
}

TEST(ProfileFile, ASettingsFileKeepsItsCommentsThroughASave) {
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  const std::string text = "; kept by hand\n[s]\n# why k is 1\nk=1\n  ; indented\nother=x\n\n[t]\nu=2\n; the last line\n";
  // Comments starting with ; or #, also indented ones, and blank lines belong to a settings file.
  // If IsSettingsText refused them, the file could no longer be saved.
  EXPECT_TRUE(IsSettingsText(text));
  WriteFile(path, text);
  Profile profile;
  ASSERT_TRUE(profile.Open(path, nullptr));
  EXPECT_EQ(profile.TakeNotice(), "");
  profile.WriteInt("s", "k", 7);
  ASSERT_TRUE(profile.Flush().ok);
  const std::string saved = ReadFile(path);
  // Looks for the lines anywhere in the saved text. It proves that they survive the save, not that
  // they keep their places.
  for (const char* kept : {"; kept by hand", "# why k is 1", "; indented", "other=x", "u=2", "k=7", "; the last line"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << saved;
}

TEST(ProfileFile, KeepsKeysItDoesNotKnowAndKeysWrittenMeanwhile) {
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  WriteFile(path, "[other]\nkept=yes\n\n\n[s]\nk=1\nmine=old\n");
  Profile first;
  ASSERT_TRUE(first.Open(path, nullptr));
  // Another writer changes the file after we read it.
  WriteFile(path, "[other]\nkept=yes\nadded=1\n\n\n[s]\nk=1\nmine=old\n");
  // The Profile still has the contents from before added=1. Flush must put only its own changes
  // into what the file holds now, as writing its old copy back would lose the other writer's key.
  first.WriteText("s", "mine", "new");
  ASSERT_TRUE(first.Flush().ok);
  EXPECT_EQ(ReadFile(path), "[other]\nkept=yes\nadded=1\n\n\n[s]\nk=1\nmine=new\n");
  // The flush also brings the other writer's key into memory, so later reads see the merged
  // contents.
  EXPECT_EQ(first.ReadInt("other", "added", 0), 1);
}

TEST(ProfileFile, KeepsThePermissionsAndTheLinkOfTheFile) {
  ScratchFolder folder;
  const std::string real = folder.File("real.ini");
  const std::string link = folder.File("Quillmarsh.ini");
  WriteFile(real, "[s]\nk=1\n");
  std::filesystem::permissions(real, std::filesystem::perms(0640));
  // The profile is opened through the link. Putting a new file at the link's own path would
  // replace the link and leave real.ini as it was, so the save has to go to the link's target.
  std::filesystem::create_symlink(real, link);
  Profile profile;
  ASSERT_TRUE(profile.Open(link, nullptr));
  profile.WriteInt("s", "k", 2);
  ASSERT_TRUE(profile.Flush().ok);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "[s]\nk=2\n");
  EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all, std::filesystem::perms(0640));
}

TEST(ProfileFile, FailedWriteKeepsTheFileAndIsReportedOnce) {
  ScratchFolder folder;
  // A name the file system takes, but too long for the temporary name beside it.
  const std::string path = folder.File(std::string(250, 'q') + ".ini");
  const std::string original = "[s]\nk=1\nunknown=kept\n";
  WriteFile(path, original);
  Profile profile;
  ASSERT_TRUE(profile.Open(path, nullptr));
  profile.WriteInt("s", "k", 2);

  const FlushResult first = profile.Flush();
  EXPECT_FALSE(first.ok);
  EXPECT_NE(first.report.find(path), std::string::npos) << first.report;
  EXPECT_EQ(ReadFile(path), original);
  EXPECT_TRUE(profile.dirty()) << "the change waits for a later flush";
  EXPECT_EQ(profile.ReadInt("s", "k", 0), 2);

  // The change is still pending, so the flush tries again and fails again, this time with an empty
  // report. The caller must look at ok and not at the report to know whether the data was saved.
  const FlushResult second = profile.Flush();
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.report, "");
  EXPECT_EQ(ReadFile(path), original);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ProfileFile, AFileThatCannotBeReadIsNeverReplaced) {
  ScratchFolder folder;
  // A folder in the file's place: it opens but does not read.
  const std::string path = folder.File("Quillmarsh.ini");
  std::filesystem::create_directories(path);
  // This file inside shows at the end of the test that the folder was neither removed nor
  // replaced.
  test::WriteFile(path + "/inside", "data");
  Profile profile;
  std::string error;
  EXPECT_FALSE(profile.Open(path, &error));
  EXPECT_NE(error.find(path), std::string::npos);
  // After a failed Open the Profile can still be used: reads give defaults and writes stay in
  // memory. Flush must go on refusing, since the contents at the path were never seen.
  EXPECT_EQ(profile.ReadInt("s", "k", 9), 9);
  profile.WriteInt("s", "k", 1);
  const FlushResult result = profile.Flush();
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.report.empty());
  EXPECT_EQ(ReadFile(path + "/inside"), "data");
}

TEST(ProfileFile, DeletedKeysLeaveTheFile) {
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  WriteFile(path, "[s]\na=1\nb=2\n");
  Profile profile;
  ASSERT_TRUE(profile.Open(path, nullptr));
  // The key goes from memory at once and from the file at the flush. Because a flush merges with
  // what is on the disk, the deletion has to be remembered as a change, or a=1 would come back
  // from there. The names are in another case to show that deleting ignores it as well.
  profile.DeleteKey("S", "A");
  EXPECT_FALSE(profile.HasKey("s", "a"));
  ASSERT_TRUE(profile.Flush().ok);
  EXPECT_EQ(ReadFile(path), "[s]\nb=2\n");
}

// A FIFO would block the open for ever and /dev/zero never ends: neither is read, both are told,
// and a flush leaves them as they are.
TEST(ProfileFile, OnlyARegularFileIsRead) {
  ScratchFolder folder;
  const std::string fifo = folder.File("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = folder.File("zero.ini");
  // The link has to be followed before the kind of file is judged, as the thing to refuse is the
  // device behind it.
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const std::string& path : {fifo, zero}) {
    Profile profile;
    std::string error;
    EXPECT_FALSE(profile.Open(path, &error));
    EXPECT_NE(error.find("It is not a regular file."), std::string::npos) << error;
    profile.WriteInt("s", "k", 1);
    EXPECT_FALSE(profile.Flush().ok);
  }
  // Looks at the path again after the flush: a save that put a new file there would have turned
  // the FIFO into a regular file.
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_symlink(zero));
}

TEST(ProfileFile, ASaveKeepsTheOwnerAndGroupOfTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  WriteFile(path, "[s]\nk=1\n");
  // The two numbers differ from root's own, so a replacement file that merely took the identity of
  // the process would be noticed. chown needs no account with these numbers.
  ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
  Profile profile;
  ASSERT_TRUE(profile.Open(path, nullptr));
  profile.WriteInt("s", "k", 2);
  ASSERT_TRUE(profile.Flush().ok);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(ReadFile(path), "[s]\nk=2\n");
}

// A save by the file's owner, who is not in its group: the new file cannot have that group, and
// then gives its group nothing.
TEST(ProfileFile, ASaveUnderAnotherGroupKeepsNoGroupBits) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set the scene";
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  WriteFile(path, "[s]\nk=1\n");
  // The child below gives up root, so it must own the folder to be able to create a file beside
  // the old one.
  ASSERT_EQ(chown(folder.path().c_str(), 65534, 65534), 0);
  // The file belongs to the child's user but to group 6, which the child will not be in.
  ASSERT_EQ(chown(path.c_str(), 65534, 6), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // The identity is changed in a child because a process that has given up root this way cannot
  // take it back, and the tests after this one still need theirs.
  const pid_t child = fork();
  if (child == 0) {
    // The groups have to go before the user: after setuid the process may no longer change them.
    // The exit codes tell the steps apart, 9 for the identity, 1 for Open and 2 for Flush. _exit
    // ends the child on the spot, so it never returns into the test runner or deletes the folder
    // the parent still uses.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
    Profile profile;
    if (!profile.Open(path, nullptr)) _exit(1);
    profile.WriteInt("s", "k", 2);
    _exit(profile.Flush().ok ? 0 : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(ReadFile(path), "[s]\nk=2\n");
  EXPECT_NE(st.st_gid, 6u);
  // The mode goes from 0640 to 0600. The read bit was meant for group 6, and keeping it would let
  // the file's new group read it.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Temporaries of writes that were killed carry the host and the process: a start removes those
// of this host whose process is gone, and leaves the rest.
TEST(ProfileFile, TheStartRemovesStaleTemporaries) {
  ScratchFolder folder;
  const std::string path = folder.File("Quillmarsh.ini");
  WriteFile(path, "[s]\nk=1\n");
  char host[256] = {};
  // One byte is left out of the size, so the zeroed buffer still ends in a zero even if the host
  // name fills it.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  // Gets the number of a process that no longer exists. The waitpid below is needed for this, as a
  // child that has ended but has not been waited for still counts as a process.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  // A temporary is named after the file, the host, the process and a counter, in that order. The
  // four files made from this differ in one part each: a dead process, a live one (the parent of
  // this test), another host, and a name with no process number.
  const std::string prefix = ".Quillmarsh.ini." + std::string(host) + ".";
  const std::string stale = folder.File(prefix + std::to_string(gone) + ".0.tmp");
  const std::string running = folder.File(prefix + std::to_string(getppid()) + ".3.tmp");
  const std::string otherHost = folder.File(".Quillmarsh.ini.elsewhere." + std::to_string(gone) + ".0.tmp");
  const std::string unrelated = folder.File(".Quillmarsh.ini." + std::string(host) + ".notes.tmp");
  for (const std::string& file : {stale, running, otherHost, unrelated}) WriteFile(file, "x");

  Profile reader;  // a mere reader leaves them all
  ASSERT_TRUE(reader.Open(path, nullptr));
  EXPECT_TRUE(std::filesystem::exists(stale));
  // Removing temporaries has to be asked for. The stale file disappears during Open itself,
  // without any write or flush.
  Profile::OpenOptions options;
  options.removeStaleTemporaries = true;
  Profile program;
  ASSERT_TRUE(program.Open(path, options, nullptr));
  EXPECT_FALSE(std::filesystem::exists(stale));
  for (const std::string& file : {running, otherHost, unrelated}) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(program.ReadInt("s", "k", 0), 1);
}

}  // namespace
}  // namespace qm
