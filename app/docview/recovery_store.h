// Recovery copies of modified documents, kept in the state folder so that a crash (a plug-in's,
// or ours) loses no typed text. Each running program has a folder of its own under
// <state>/recovery, locked for as long as it runs: the lock goes with the process however it
// ends, so a folder nobody holds is one to offer at the next start. A clean end removes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/model/text_buffer.h"

namespace qm {

struct RecoveredDocument {
  std::string path;   // the document's file; "" for one never saved
  std::string title;  // as its window showed it
  std::string text;   // its lines joined by CR LF
};

// This program's copies. Write and Remove may be called from a worker thread, one at a time.
class RecoverySession {
 public:
  explicit RecoverySession(std::string stateFolder);
  ~RecoverySession();  // unlocks and keeps the copies, as a crash would
  RecoverySession(const RecoverySession&) = delete;
  RecoverySession& operator=(const RecoverySession&) = delete;

  // The copy of document id, replaced in one step; false with errno when it cannot be written.
  bool Write(int id, const std::string& path, const std::string& title, const SharedLines& lines);
  void Remove(int id);
  // The clean end: every copy and the folder go.
  void RemoveAll();
  // The folder, "" until the first copy is written; the folder it lies in.
  const std::string& folder() const { return folder_; }
  const std::string& base() const { return base_; }

 private:
  bool Open();
  std::string CopyPath(int id) const;

  std::string base_;  // <state>/recovery
  std::string folder_;
  int lockFd_ = -1;
};

// The copies left by programs that have ended, their folders locked by us while this is held.
class AbandonedRecovery {
 public:
  static std::unique_ptr<AbandonedRecovery> Find(const std::string& stateFolder);
  ~AbandonedRecovery();  // unlocks: what was not discarded is offered again next time
  AbandonedRecovery(const AbandonedRecovery&) = delete;
  AbandonedRecovery& operator=(const AbandonedRecovery&) = delete;

  const std::vector<RecoveredDocument>& documents() const { return documents_; }
  // Removes the copies and their folders.
  void Discard();

 private:
  AbandonedRecovery() = default;
  struct Held {
    std::string folder;
    int lockFd;
  };
  std::vector<Held> held_;
  std::vector<RecoveredDocument> documents_;
};

// The form of one copy, for its reader and the tests: a first line naming it, the lengths of
// path and title, the two, then the text.
std::string RecoveryHeader(const std::string& path, const std::string& title);
bool ParseRecoveryCopy(const std::string& bytes, RecoveredDocument& out);

}  // namespace qm
