// The open documents and their editor windows: new, open (an open path is activated instead),
// save, a second window of a document, the recent-file list, and what the main window asks of
// them (the active selection, the documents a search reads, a hit to show, the font).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "editor/model/syntax.h"
#include "settings/profile_formats.h"
#include "ui/commands/command_target.h"
#include "ui/main_frame/document_host.h"

class QMdiSubWindow;
class QPrinter;

namespace qm {

class CChildFrame;
class CMainFrame;
class CQuillmarshDoc;
class CQuillmarshView;
class CRecoveryWriter;
class Profile;
struct RecoveredDocument;
struct AppSettings;
struct ResultKey;
struct InnerPlace;

class CDocManager final : public QObject, public DocumentHost, public CommandTarget {
  Q_OBJECT

 public:
  CDocManager(Profile& profile, const AppSettings& settings, std::function<QFont()> viewFont);
  ~CDocManager() override;

  // The frame the windows live in; set once it exists.
  void SetFrame(CMainFrame* frame);
  // How a file with a byte-order mark opens (the search condition's Encoding, as it is when the
  // file is opened); none: as bytes.
  void SetEncodingRule(std::function<EncodingRule()> rule) { encodingRule_ = std::move(rule); }
  // Keeps recovery copies of the modified documents from now on.
  void SetRecovery(CRecoveryWriter* recovery);
  // A document as a recovery copy had it: its file opened and its text replaced by the copy's
  // (one step of undo back to the file), or a new document holding it when the file is gone or
  // cannot be written. Modified either way.
  CQuillmarshView* RestoreDocument(const RecoveredDocument& recovered);

  // A new empty document in a window of its own: Quillm1, Quillm2, ...
  CQuillmarshView* NewDocument();
  // Opens the file in a new window, or activates the window of the document already open for it.
  // None, after a message, when it cannot be read.
  CQuillmarshView* OpenDocument(const QString& path, const ResultKey* hitKey = nullptr);
  // Saves under its path, or asks for one (always with asNew); false when not saved (the failure
  // told, or the user cancelled).
  bool Save(CQuillmarshDoc& document, bool asNew);
  // A second window of the active document.
  CChildFrame* NewWindow();

  CChildFrame* activeWindow() const;
  CQuillmarshView* activeView() const;
  // The editor windows in the order they were made.
  std::vector<CChildFrame*> windows() const;
  size_t documentCount() const { return documents_.size(); }

  // The colours of the options sheet reach every view.
  void ApplySettings();
  RecentFileList& recentFiles() { return recent_; }
  void SaveRecentFiles();

  // DocumentHost
  QString SelectedText() override;
  void SearchStarting() override;
  void FillSearchDocuments(SearchJob& job) override;
  void ApplyFont(const QFont& font) override;
  void OpenHit(const QByteArray& folder, const QByteArray& name, int line, ResultId id) override;
  bool OpenFile(const QString& path) override { return OpenDocument(path) != nullptr; }
  QStringList RecentFiles() const override;
  // DocumentReplacer: a target open as a document is replaced in its buffer, not in its file.
  bool ReplaceInDocument(const ReplaceTarget& target, LineReplacer& replacer, FileReplaceReport& report) override;

  // CommandTarget: new, open, the recent files, save, save as, new window, print setup.
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

 private:
  CChildFrame* CreateWindow(CQuillmarshDoc& document, const ResultKey* hitKey);
  CQuillmarshDoc* FindByPath(const QString& path) const;
  // The read-only window of a member of an archive or a document's text, opened or activated.
  CQuillmarshView* OpenInside(const ResultKey& key, const InnerPlace& inner);
  void UpdateTitles(CQuillmarshDoc& document);
  void UpdateFrameTitle();
  void UpdateEditorPanes();
  void OnWindowActivated(QMdiSubWindow* window);
  void OnWindowDestroyed();
  void CheckDisk(CChildFrame* window);
  void OpenWithDialog();
  void ShowError(const QString& text, const QString& reason = QString());

  Profile& profile_;
  const AppSettings& settings_;
  std::function<QFont()> viewFont_;
  std::function<EncodingRule()> encodingRule_;
  CRecoveryWriter* recovery_ = nullptr;
  QPointer<CMainFrame> frame_;
  std::vector<std::unique_ptr<CQuillmarshDoc>> documents_;
  int untitled_ = 0;
  EditorColours colours_;
  RecentFileList recent_;
  std::unique_ptr<QPrinter> printer_;
  bool checkingDisk_ = false;
  bool titlePending_ = false;
};

}  // namespace qm
