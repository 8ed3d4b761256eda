// What the main window asks of the open documents and their editor windows, which the
// application layer above it keeps.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

#include "engine/search_job.h"
#include "replace/file_replace.h"

namespace qm {

// A replace in files hands it the targets that are open as documents (DocumentReplacer).
class DocumentHost : public DocumentReplacer {
 public:
  virtual ~DocumentHost() = default;
  // The active view's selection, "" without one (what Ctrl+D proposes).
  virtual QString SelectedText() = 0;
  // A search starts: the active view drops its old highlights, and every window's active view
  // links itself to the new results when it next shows a hit.
  virtual void SearchStarting() = 0;
  // The open-document scopes: the documents' lines as they are now, for the job's scope.
  virtual void FillSearchDocuments(SearchJob& job) = 0;
  // The new text font reaches every editor window.
  virtual void ApplyFont(const QFont& font) = 0;
  // A hit of the result list: its file opened or activated, at the 1-based line, linked to the
  // row's entry in the store (kNoResultId: the newest entry of its path).
  virtual void OpenHit(const QByteArray& folder, const QByteArray& name, int line, ResultId id) = 0;
  // A file dropped onto the window, or named elsewhere.
  virtual bool OpenFile(const QString& path) = 0;
  // The recent-file list, newest first, for the File menu.
  virtual QStringList RecentFiles() const = 0;
};

}  // namespace qm
