// The bar under the result list after a replace-in-files search: the chosen row as it is and as it
// will be, "置換" which asks and then replaces in every listed file, and "元に戻す" which puts back
// the files of the last replace. The files are written on a thread of their own; what the bar
// tells the window comes as signals.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/result_store.h"
#include "engine/search_condition.h"
#include "replace/file_replace.h"
#include "replace/replace_undo.h"
#include "replace/replacement.h"

class QLabel;
class QPushButton;

namespace qm {

class CPageSearchResult;

// A file a replace or an undo left as it was, and why.
struct SkippedFile {
  QString path;
  QString reason;
};

class CReplaceBar final : public QWidget {
  Q_OBJECT

 public:
  CReplaceBar(const SearchResultStore& store, CPageSearchResult* page, QWidget* parent = nullptr);
  ~CReplaceBar() override;

  // A search for a replace begins: its condition (copied), the replacement, the moment it began
  // and the folder relative folder texts are taken against.
  void Arm(const SearchCondition& condition, const Replacement& replacement, const std::string& replacementText,
           timespec searchStart, std::string baseFolder);
  // Any search begins: the results the bar knew go; what undo needs stays.
  void SearchStarting();
  // The search is over; a completed replace search offers its replace.
  void SearchEnded(bool completed);

  // Open documents are replaced in their buffers through this one (may be null).
  void SetDocumentReplacer(DocumentReplacer* documents) { documents_ = documents; }
  // Whether replaced files are backed up, asked at each replace (the options sheet changes it).
  void SetBackupSource(std::function<bool()> source) { backupSource_ = std::move(source); }
  // The lines of the preview in the text font of the result list.
  void ApplyFont(const QFont& font);
  bool IsRunning() const { return worker_.joinable(); }
  bool CanReplace() const;
  bool CanUndo() const { return !IsRunning() && !undo_.empty(); }

  // What the buttons do (the replace asks first).
  void Replace();
  void Undo();

  QPushButton* replaceButton() const { return replace_; }
  QPushButton* undoButton() const { return undoButton_; }
  QString previewBefore() const;
  QString previewAfter() const;

 signals:
  // The path being written (only the newest is delivered).
  void progress(const QString& path);
  // A replace or an undo is over: its summary for the summary pane, and every file left as it
  // was with its reason.
  void finished(const QString& summary, const QList<qm::SkippedFile>& skipped);
  void runningChanged();

 private:
  void ShowPreview();
  void UpdateButtons();
  void RunInBackground(std::function<ReplaceReport()> work, ReplaceReport early, bool undo);
  void Finish();

  const SearchResultStore& store_;
  CPageSearchResult* page_;
  DocumentReplacer* documents_ = nullptr;
  std::function<bool()> backupSource_;
  QLabel* what_;
  QLabel* before_;
  QLabel* after_;
  QPushButton* replace_;
  QPushButton* undoButton_;

  // The replace the current results were searched for.
  std::optional<SearchCondition> condition_;
  std::optional<Replacement> replacement_;
  timespec searchStart_{};
  std::string baseFolder_;
  bool armed_ = false;     // the search was a replace search
  bool offered_ = false;   // it completed and nothing was replaced yet

  ReplaceUndo undo_;
  std::thread worker_;
  std::mutex mutex_;  // guards what the worker hands over
  ReplaceReport result_;
  bool resultIsUndo_ = false;
  std::string newestPath_;
  bool progressPosted_ = false;
};

}  // namespace qm
