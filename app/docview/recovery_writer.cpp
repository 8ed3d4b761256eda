#include "app/docview/recovery_writer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "app/docview/quillmarsh_doc.h"
#include "platform/file_system.h"
#include "ui/common/qt_text.h"

namespace qm {

// Told of every change of a document's buffer, as its views are.
struct CRecoveryWriter::Entry final : public TextBufferView {
  CQuillmarshDoc* document = nullptr;
  int id = 0;
  QTimer quiet;
  QElapsedTimer waiting;  // since the first change not yet in a copy
  std::function<void()> changed;
  bool hasCopy = false;

  void OnBufferChanged(TextBufferView*, const PositionAdjuster*, uint32_t, int32_t) override { changed(); }
  void AfterEditGroup(int32_t, std::string_view) override {}
};

CRecoveryWriter::CRecoveryWriter(const std::string& stateFolder, QObject* parent)
    : QObject(parent), session_(std::make_shared<RecoverySession>(stateFolder)) {
  pool_.setMaxThreadCount(1);
  pool_.setObjectName(QStringLiteral("qm-recovery"));
}

CRecoveryWriter::~CRecoveryWriter() { pool_.waitForDone(); }

CRecoveryWriter::Entry* CRecoveryWriter::Find(const CQuillmarshDoc& document) {
  for (const auto& entry : entries_) {
    if (entry->document == &document) return entry.get();
  }
  return nullptr;
}

void CRecoveryWriter::Watch(CQuillmarshDoc& document) {
  if (Find(document) != nullptr) return;
  auto entry = std::make_unique<Entry>();
  Entry& e = *entry;
  e.document = &document;
  e.id = nextId_++;
  e.quiet.setSingleShot(true);
  connect(&e.quiet, &QTimer::timeout, this, [this, &e] { WriteCopy(e); });
  e.changed = [this, &e] { Changed(e); };
  connect(&document, &CQuillmarshDoc::modifiedChanged, this, [this, &e](bool modified) {
    if (modified) {
      Changed(e);
    } else {
      // Saved, reloaded or undone to the saved text: the file on disk is the document.
      e.quiet.stop();
      e.waiting.invalidate();
      RemoveCopy(e.id);
      e.hasCopy = false;
    }
  });
  document.buffer().AttachView(&e);
  entries_.push_back(std::move(entry));
  // Already modified when it came (a recovered document): its copy is due as after typing.
  if (document.IsModified()) Changed(e);
}

void CRecoveryWriter::Forget(CQuillmarshDoc& document) {
  Entry* entry = Find(document);
  if (entry == nullptr) return;
  document.buffer().DetachView(entry);
  disconnect(&document, nullptr, this, nullptr);
  if (entry->hasCopy) RemoveCopy(entry->id);
  entries_.erase(std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == entry; }));
}

void CRecoveryWriter::Changed(Entry& entry) {
  if (!entry.document->IsModified()) return;
  if (!entry.waiting.isValid()) entry.waiting.start();
  // Typing that never stops is copied all the same, every so often.
  const qint64 left = kLongestWaitMs - entry.waiting.elapsed();
  entry.quiet.start(static_cast<int>(std::clamp<qint64>(left, 0, kQuietMs)));
}

void CRecoveryWriter::WriteCopy(Entry& entry) {
  entry.waiting.invalidate();
  CQuillmarshDoc& document = *entry.document;
  if (!document.IsModified() || !document.buffer().IsInitialised()) return;
  // The lines as they are now; the worker writes them while the user goes on typing.
  std::shared_ptr<const SharedLines> lines = document.buffer().ShareLines();
  std::shared_ptr<RecoverySession> session = session_;
  const int id = entry.id;
  const std::string path = document.pathBytes();
  const std::string title = ToCodePage(document.title());
  pool_.start([this, session, lines, id, path, title] {
    if (session->Write(id, path, title, *lines)) return;
    const QString reason = QString::fromStdString(SystemErrorText(errno));
    // This object outlives the pool's work: its destructor waits for it.
    QMetaObject::invokeMethod(this, [this, reason] {
      if (!std::exchange(toldFailure_, true)) emit copyFailed(FromCodePage(session_->base()), reason);
    }, Qt::QueuedConnection);
  });
  entry.hasCopy = true;
}

void CRecoveryWriter::RemoveCopy(int id) {
  std::shared_ptr<RecoverySession> session = session_;
  pool_.start([session, id] { session->Remove(id); });
}

void CRecoveryWriter::Flush() {
  for (const auto& entry : entries_) {
    if (entry->quiet.isActive()) {
      entry->quiet.stop();
      WriteCopy(*entry);
    }
  }
  pool_.waitForDone();
}

void CRecoveryWriter::Finish() {
  for (const auto& entry : entries_) {
    entry->quiet.stop();
    entry->document->buffer().DetachView(entry.get());
    disconnect(entry->document, nullptr, this, nullptr);
  }
  entries_.clear();
  pool_.waitForDone();
  session_->RemoveAll();
}

}  // namespace qm
