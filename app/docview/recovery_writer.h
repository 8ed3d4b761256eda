// Writes a recovery copy of each modified document in the background, a few seconds after its
// typing stops (and at least every so often while it goes on), and removes the copy once the
// document is saved, unmodified again, or closed. The clean end removes every copy.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/docview/recovery_store.h"

namespace qm {

class CQuillmarshDoc;

class CRecoveryWriter final : public QObject {
  Q_OBJECT

 public:
  // How long after the last change a copy is written, and the longest a change waits.
  static constexpr int kQuietMs = 2000;
  static constexpr int kLongestWaitMs = 10000;

  explicit CRecoveryWriter(const std::string& stateFolder, QObject* parent = nullptr);
  // Waits for the copies being written; they stay, as after a crash (Finish is the clean end).
  ~CRecoveryWriter() override;

  void Watch(CQuillmarshDoc& document);
  // The document goes (closed, saved or not): its copy goes with it.
  void Forget(CQuillmarshDoc& document);
  // The clean end: no document is watched any more and every copy is removed.
  void Finish();
  // Writes now what is waiting, and waits until it is on disk.
  void Flush();

  const RecoverySession& session() const { return *session_; }

 signals:
  // A copy could not be written (the state folder cannot be made or is full): told once per run,
  // with the folder and the system's reason.
  void copyFailed(const QString& folder, const QString& reason);

 private:
  struct Entry;
  Entry* Find(const CQuillmarshDoc& document);
  void Changed(Entry& entry);
  void WriteCopy(Entry& entry);
  void RemoveCopy(int id);

  std::shared_ptr<RecoverySession> session_;
  QThreadPool pool_;  // one thread: the copies of a document are written in the order taken
  std::vector<std::unique_ptr<Entry>> entries_;
  int nextId_ = 1;
  bool toldFailure_ = false;
};

}  // namespace qm
