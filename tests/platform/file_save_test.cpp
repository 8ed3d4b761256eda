#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/write_journal.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

constexpr auto Read = test::ReadFile;
constexpr auto Write = test::WriteFile;

ContentWriter Writes(std::string text) {
  return [text](int fd) { return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()); };
}

// Writes a part, then fails as a full disk does.
ContentWriter FailsAfter(std::string part) {
  return [part](int fd) {
    if (::write(fd, part.data(), part.size()) != static_cast<ssize_t>(part.size())) return false;
    errno = ENOSPC;
    return false;
  };
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs body in a child process and answers its exit code (-1 if it did not exit).
template <class Body>
int InChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lists of folders saved into are this program's own, apart from the user's.
    static const test::ScratchFolder state("quillmarsh_state");  // removed at exit
    ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    file = folder + "/text.txt";
    Write(file, "old content\n");
  }
  // Names in the folder other than the ones the test made.
  std::vector<std::string> Others(std::initializer_list<std::string> made) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (std::find(made.begin(), made.end(), name) == made.end()) names.push_back(name);
    }
    return names;
  }

  test::ScratchFolder scratch_{"quillmarsh_save"};
  std::string folder = scratch_.path().string();
  std::string file;
};

TEST_F(FileSave, ReplacesAFileKeepingItsModeExtendedAttributesAndAcl) {
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  // An access ACL that lets user 65534 read: version 2, then (tag, permissions, id) entries.
  const struct { uint16_t tag, perm; uint32_t id; } entries[] = {
      {0x01, 6, UINT32_MAX}, {0x02, 4, 65534}, {0x04, 4, UINT32_MAX}, {0x10, 4, UINT32_MAX}, {0x20, 0, UINT32_MAX}};
  std::string acl(4, '\0');
  acl[0] = 2;
  for (const auto& e : entries) acl.append(reinterpret_cast<const char*>(&e), sizeof e);
  if (::setxattr(file.c_str(), "user.quillmarsh", "kept", 4, 0) != 0 ||
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
  }
  const ino_t before = Inode(file);
  SaveFailure failure;
  ASSERT_TRUE(ReplaceFileContent(file, Writes("new"), &failure)) << failure.Message();
  EXPECT_EQ(Read(file), "new");
  EXPECT_NE(Inode(file), before);  // a new file took the old one's place
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  char value[16] = {};
  EXPECT_EQ(::getxattr(file.c_str(), "user.quillmarsh", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
  std::string got(acl.size(), '\0');
  ASSERT_EQ(::getxattr(file.c_str(), "system.posix_acl_access", got.data(), got.size()),
            static_cast<ssize_t>(acl.size()));
  EXPECT_EQ(got, acl);
  EXPECT_TRUE(Others({"text.txt"}).empty());
}

TEST_F(FileSave, WritesAHardLinkedFileInPlaceSoEveryNameSeesTheNewContent) {
  const std::string other = folder + "/other.txt";
  ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
  const ino_t before = Inode(file);
  ASSERT_TRUE(ReplaceFileContent(file, Writes("new"), nullptr));
  EXPECT_EQ(Read(file), "new");  // shorter than before: the rest is cut off
  EXPECT_EQ(Read(other), "new");
  EXPECT_EQ(Inode(file), before);
  EXPECT_TRUE(Others({"text.txt", "other.txt"}).empty());  // the copy of the old content is gone
}

TEST_F(FileSave, WhenTheUserSaysSoAHardLinkedFileGetsAFileOfItsOwn) {
  const std::string other = folder + "/other.txt";
  ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
  const ino_t before = Inode(file);
  SetHardLinkRule(HardLinkRule::BreakLink);
  const bool saved = ReplaceFileContent(file, Writes("new"), nullptr);
  SetHardLinkRule(HardLinkRule::WriteInPlace);
  ASSERT_TRUE(saved);
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(Read(other), "old content\n");
  EXPECT_NE(Inode(file), before);
  EXPECT_TRUE(Others({"text.txt", "other.txt"}).empty());
}

TEST_F(FileSave, AFailedWriteLeavesTheOldContentAndSaysWhy) {
  for (const bool linked : {false, true}) {
    const std::string other = folder + "/other.txt";
    if (linked) {
      ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    }
    SaveFailure failure;
    EXPECT_FALSE(ReplaceFileContent(file, FailsAfter("new content that is longer\n"), &failure));
    EXPECT_EQ(Read(file), "old content\n") << linked;
    EXPECT_EQ(failure.path, file);
    EXPECT_EQ(failure.reason, SystemErrorText(ENOSPC));
    EXPECT_EQ(failure.keptCopy, "");
    EXPECT_EQ(failure.Message(), "保存できません：\n" + file + "\n" + SystemErrorText(ENOSPC));
    EXPECT_TRUE(Others({"text.txt", "other.txt"}).empty()) << linked;
  }
}

// A kill at any moment of a write in place: the next recovery leaves the file wholly old or wholly
// new, and nothing of the save behind.
TEST_F(FileSave, AKillWhileWritingInPlaceIsPutRightByTheNextRecovery) {
  const std::string other = folder + "/other.txt";
  const std::string oldContent(6 << 20, 'o');
  const std::string newContent = std::string(5 << 20, 'n') + "end";
  int sawOld = 0, sawNew = 0;
  long micros = 0;
  for (int round = 0; round < 24; ++round) {
    Write(file, oldContent);
    fs::remove(other);
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) ::_exit(ReplaceFileContent(file, Writes(newContent), nullptr) ? 0 : 1);
    if (round > 0) {
      ::usleep(static_cast<useconds_t>(micros * round / 24));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (round == 0) {
      micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    }
    for (const RecoveredWrite& recovered : RecoverInterruptedWrites()) {
      EXPECT_EQ(recovered.outcome, RecoveredWrite::Outcome::PutBack);
      EXPECT_EQ(recovered.path, file);
    }
    const std::string now = Read(file);
    ASSERT_TRUE(now == oldContent || now == newContent) << "round " << round << ": torn, " << now.size() << " bytes";
    (now == oldContent ? sawOld : sawNew)++;
    EXPECT_EQ(Read(other), now);
    EXPECT_TRUE(Others({"text.txt", "other.txt"}).empty()) << "round " << round;
  }
  EXPECT_GT(sawNew, 0);
  EXPECT_GT(sawOld, 0);
}

// What a killed write in place left, as the next recovery finds it: the journal of a process that
// is gone, with the file as the kill or a later change left it.
TEST_F(FileSave, ARecoveryPutsBackAHalfWrittenFileAndNeverOverwritesALaterChange) {
  const std::string oldContent = "old content\n", newContent = "NEW CONTENT, LONGER\n";
  struct Case {
    const char* what;
    std::string fileNow;
    std::string expected;
    int recovered;  // -1 none, else the outcome
  };
  const std::vector<Case> cases = {
      {"never begun", oldContent, oldContent, -1},
      {"finished", newContent, newContent, -1},
      {"torn", "NEW Content\n", oldContent, static_cast<int>(RecoveredWrite::Outcome::PutBack)},
      {"torn, longer than the old", "NEW CONTENT, L", oldContent, static_cast<int>(RecoveredWrite::Outcome::PutBack)},
      {"changed since", "typed after the kill\n", "typed after the kill\n", static_cast<int>(RecoveredWrite::Outcome::KeptCopy)},
  };
  for (const Case& c : cases) {
    Write(file, c.fileNow);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    ASSERT_EQ(InChild([&] {
      std::string journal;
      const int fd = CreateLeftoverFile(folder, "text.txt", LeftoverKind::Journal, journal);
      if (fd < 0) return 1;
      const JournalHeader header{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                                 oldContent.size(), newContent.size(), file};
      const std::string bytes = EncodeJournalHeader(header) + oldContent + newContent;
      return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 2;
    }), 0);
    const std::vector<RecoveredWrite> recovered = RecoverInterruptedWrites();
    EXPECT_EQ(Read(file), c.expected) << c.what;
    if (c.recovered < 0) {
      EXPECT_TRUE(recovered.empty()) << c.what;
      EXPECT_TRUE(Others({"text.txt"}).empty()) << c.what;
      continue;
    }
    ASSERT_EQ(recovered.size(), 1u) << c.what;
    EXPECT_EQ(static_cast<int>(recovered[0].outcome), c.recovered) << c.what;
    EXPECT_NE(recovered[0].Message().find(file), std::string::npos);
    if (recovered[0].outcome == RecoveredWrite::Outcome::KeptCopy) {
      EXPECT_EQ(recovered[0].copy, file + ".quillmarsh-old");
      EXPECT_EQ(Read(recovered[0].copy), oldContent);
      EXPECT_NE(recovered[0].Message().find(recovered[0].copy), std::string::npos);
      fs::remove(recovered[0].copy);
    }
    EXPECT_TRUE(Others({"text.txt"}).empty()) << c.what;
  }
}

// A journal is acted on only for the file it lies beside and is named for, and only when it is the
// user's own: whoever may write a folder cannot have another file "put back" by a crafted one.
TEST_F(FileSave, ARecoveryNeverActsOnAJournalOfAnotherFileOrUser) {
  const std::string victim = folder + "/victim.txt";
  const std::string oldContent = "planted!\n", newContent = "PLANTED CONTENT\n";
  for (const bool otherUser : {false, true}) {
    Write(victim, "PLANTED!\n");  // looks half written between the two contents below
    Write(file, "PLANTED!\n");
    struct stat info {};
    ASSERT_EQ(::stat(otherUser ? file.c_str() : victim.c_str(), &info), 0);
    ASSERT_EQ(InChild([&] {
      std::string journal;
      const int fd = CreateLeftoverFile(folder, "text.txt", LeftoverKind::Journal, journal);
      if (fd < 0) return 1;
      const JournalHeader header{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                                 oldContent.size(), newContent.size(), otherUser ? file : victim};
      const std::string bytes = EncodeJournalHeader(header) + oldContent + newContent;
      if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return 2;
      return otherUser && ::fchown(fd, 65534, 65534) != 0 ? 3 : 0;
    }), 0);
    EXPECT_TRUE(RecoverInterruptedWrites().empty()) << otherUser;
    EXPECT_EQ(Read(victim), "PLANTED!\n") << otherUser;
    EXPECT_EQ(Read(file), "PLANTED!\n") << otherUser;
    for (const std::string& name : Others({"text.txt", "victim.txt"})) fs::remove(folder + "/" + name);
  }
}

// Temporaries of a process that is gone are removed; those of a living one, and files that only
// look alike, stay.
TEST_F(FileSave, ARecoveryRemovesOnlyTheTemporariesOfProcessesThatAreGone) {
  Write(folder + "/.text.txt.quillmarsh-backup", "the user's");
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "/.text.txt.quillmarsh-backup").c_str(), old, 0), 0);
  // The file is older than any list of the save below: the lists count whole seconds, and its
  // status changed in an earlier one.
  struct stat written {};
  ASSERT_EQ(::stat((folder + "/.text.txt.quillmarsh-backup").c_str(), &written), 0);
  test::WaitForSecondPast(written.st_ctim.tv_sec);
  ASSERT_EQ(InChild([&] {
    std::string path;
    return CreateLeftoverFile(folder, "text.txt", LeftoverKind::Temporary, path) >= 0 ? 0 : 1;
  }), 0);
  std::string mine;
  const int fd = CreateLeftoverFile(folder, "text.txt", LeftoverKind::Temporary, mine);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Others({"text.txt", ".text.txt.quillmarsh-backup"}).size(), 2u);
  EXPECT_TRUE(RecoverInterruptedWrites().empty());
  std::vector<std::string> left = Others({"text.txt", ".text.txt.quillmarsh-backup"});
  EXPECT_EQ(left, std::vector<std::string>{fs::path(mine).filename().string()});
  EXPECT_EQ(Read(folder + "/.text.txt.quillmarsh-backup"), "the user's");
  ::close(fd);
}

TEST(WriteLeftoverName, TellsOurTemporariesAndJournalsFromOtherNames) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {".a.c.quillmarsh-Ab12Z9", true},          {".a.c.quillmarsh-journal-000000", true},
      {".quillmarsh-abcdef", false},             {"a.c.quillmarsh-Ab12Z9", false},
      {".a.c.quillmarsh-Ab12Z", false},          {".a.c.quillmarsh-Ab12Z9x", false},
      {".a.c.quillmarsh-Ab1.Z9", false},         {".a.c.quillmarsh-journal-", false},
      {"CREab12cd", false},
  };
  for (const auto& [name, ours] : cases) EXPECT_EQ(IsWriteLeftoverName(name), ours) << name;
}

// The folder is open to everyone, the file is not: saving over it would need only the folder's
// rights, but it is refused as a write into the file is.
TEST_F(FileSave, AFileTheUserMayNotWriteIsRefused) {
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  const int code = InChild([&] {
    // Root may write anything: the save runs as a user without rights.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 9;
    SaveFailure failure;
    if (ReplaceFileContent(file, Writes("new"), &failure)) return 1;
    return failure.reason == SystemErrorText(EACCES) && failure.path == file ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Read(file), "old content\n");
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_TRUE(Others({"text.txt"}).empty());
}

// The file may be written, its folder may not take the temporary file: the message names the
// folder, not the file, as what refuses.
TEST_F(FileSave, ASaveRefusedByTheFolderNamesTheFolder) {
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  std::string message;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const int code = InChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 9;
    SaveFailure failure;
    if (ReplaceFileContent(file, Writes("new"), &failure)) return 1;
    const std::string text = failure.Message();
    return ::write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 2;
  });
  ::close(pipeFds[1]);
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  EXPECT_EQ(code, 0);
  EXPECT_NE(message.find("フォルダに書き込めません：" + folder + "\n"), std::string::npos) << message;
  EXPECT_EQ(Read(file), "old content\n");
}

TEST_F(FileSave, ABatchChangesNothingUntilItCommitsAndThenEveryFile) {
  const std::string second = folder + "/second.txt", linked = folder + "/linked.txt", alias = folder + "/alias.txt";
  Write(second, "second\n");
  Write(linked, "linked\n");
  ASSERT_EQ(::link(linked.c_str(), alias.c_str()), 0);
  ASSERT_EQ(::chmod(second.c_str(), 0600), 0);
  {
    FileSaveBatch batch;
    EXPECT_EQ(batch.Add(file, Writes("dropped"), nullptr), FileSaveBatch::AddResult::Staged);
    EXPECT_EQ(Read(file), "old content\n");
  }  // never committed: the temporary file goes, the file stays
  EXPECT_TRUE(Others({"text.txt", "second.txt", "linked.txt", "alias.txt"}).empty());

  FileSaveBatch batch;
  SaveFailure failure;
  EXPECT_EQ(batch.Add(file, Writes("one"), nullptr), FileSaveBatch::AddResult::Staged);
  EXPECT_EQ(batch.Add(second, FailsAfter("x"), &failure), FileSaveBatch::AddResult::Failed);
  EXPECT_EQ(failure.path, second);
  EXPECT_EQ(batch.Add(second, Writes("two"), nullptr), FileSaveBatch::AddResult::Staged);
  // A file with two names takes its content at once, in place, as a single save does.
  EXPECT_EQ(batch.Add(linked, Writes("three"), nullptr), FileSaveBatch::AddResult::Written);
  EXPECT_EQ(Read(alias), "three");
  EXPECT_EQ(Read(file), "old content\n");
  std::vector<size_t> committed;
  batch.Commit([&](size_t index, const SaveFailure* failed) {
    EXPECT_EQ(failed, nullptr);
    committed.push_back(index);
  });
  EXPECT_EQ(committed, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(Read(file), "one");
  EXPECT_EQ(Read(second), "two");
  struct stat st {};
  ASSERT_EQ(::stat(second.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(Others({"text.txt", "second.txt", "linked.txt", "alias.txt"}).empty());
}

}  // namespace
}  // namespace qm
