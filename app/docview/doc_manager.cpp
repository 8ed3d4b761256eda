/*
 * Owns the open documents and creates their windows, and answers the main window's questions and
 * commands about them. Opening goes from a path, an archive member or a search hit to a new entry
 * in documents_ and then to CreateWindow, which wires the view to titles, status panes and saving.
 * A document lives as long as it has a view: when a window is destroyed, a queued sweep drops the
 * documents left without one. SetFrame has to come before documents are opened, because the
 * windows live in the frame's area.
 */
#include "app/docview/doc_manager.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QTimer>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/documents/document_snapshot.h"
#include "app/docview/child_frame.h"
#include "app/docview/quillmarsh_doc.h"
#include "app/docview/quillmarsh_view.h"
#include "app/docview/recovery_writer.h"
#include "editor/model/edit_history.h"
#include "engine/archive_reader.h"
#include "engine/search_control.h"
#include "platform/text_util.h"
#include "platform/file_system.h"
#include "app/documents/buffer_replace.h"
#include "settings/app_settings.h"
#include "ui/commands/command_ids.h"
#include "ui/common/qt_text.h"
#include "ui/main_frame/main_frame.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The same file whichever way it was named.
QString Canonical(const QString& path) {
  const QFileInfo info(path);
  // canonicalFilePath is empty for a file that does not exist, so a vanished file is still
  // compared by its absolute path. Otherwise links are resolved, and a link and its target count
  // as one file.
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The small icon of a file, one lookup per extension.
QIcon FileIcon(const QString& path) {
  static QFileIconProvider provider;
  static QHash<QString, QIcon> byExtension;
  const QFileInfo info(path);
  auto it = byExtension.find(info.suffix());
  // The first file seen with a suffix decides the icon for later ones; files without a suffix
  // share the entry under the empty key.
  if (it == byExtension.end()) it = byExtension.insert(info.suffix(), provider.icon(info));
  return *it;
}

}  // namespace

CDocManager::CDocManager(Profile& profile, const AppSettings& settings, std::function<QFont()> viewFont)
    : profile_(profile), settings_(settings), viewFont_(std::move(viewFont)) {
  recent_.Load(profile_);
  ApplySettings();
}

CDocManager::~CDocManager() = default;

void CDocManager::SetFrame(CMainFrame* frame) {
  // CreateWindow uses frame_ without testing it. NewDocument, OpenDocument and OpenHit return
  // early while it is null.
  frame_ = frame;
  connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, &CDocManager::OnWindowActivated);
  // Back from another program, which may have written an open file.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) CheckDisk(activeWindow());
  });
}

void CDocManager::SetRecovery(CRecoveryWriter* recovery) {
  recovery_ = recovery;
  if (recovery_) {
    // Documents opened earlier are caught up here, while NewDocument and OpenDocument register
    // later ones, so recovery may be set before or after the first document.
    for (const auto& document : documents_) recovery_->Watch(*document);
  }
}

// Puts recovered text into a window as an ordinary edit. The file's own document is used if the
// file still exists and can be edited; otherwise the text goes into a new untitled document.
// Returns null only if no new document can be made either.
CQuillmarshView* CDocManager::RestoreDocument(const RecoveredDocument& recovered) {
  CQuillmarshView* view = nullptr;
  const QString path = QFile::decodeName(QByteArray::fromStdString(recovered.path));
  if (!path.isEmpty() && QFileInfo(path).isFile()) view = OpenDocument(path);
  // A read-only buffer cannot take the text. Its window stays open and the text goes into a new
  // document beside it.
  if (view && view->document().buffer().IsReadOnly()) view = nullptr;
  if (!view) view = NewDocument();
  if (!view) return nullptr;
  CDocBuffer& buffer = view->document().buffer();
  const int32_t last = buffer.LineCount() - 1;
  int32_t endLine = 0;
  int32_t endX = 0;
  // Removal and insertion form one group, so a single undo brings back what the document held
  // before, such as the text on disk.
  buffer.OpenUndoGroup(false);
  buffer.RemoveRange(nullptr, 0, 0, last, buffer.LineLength(last), kActionReplace);
  buffer.InsertWhole(nullptr, 0, 0, recovered.text, endLine, endX, kActionReplace);
  buffer.CloseUndoGroup(nullptr);
  return view;
}

void CDocManager::ApplySettings() {
  // Views hold a pointer to colours_, given in CreateWindow, so changing it in place and
  // repainting is enough to recolour the open windows.
  for (const EditorColorKey& key : EditorColorKeys()) colours_.SetColour(key.index, settings_.*key.field);
  for (CChildFrame* window : windows()) window->view()->viewport()->update();
}

void CDocManager::SaveRecentFiles() { recent_.Save(profile_); }

QStringList CDocManager::RecentFiles() const {
  QStringList files;
  for (const std::string& path : recent_.entries()) files << QFile::decodeName(QByteArray::fromStdString(path));
  return files;
}

std::vector<CChildFrame*> CDocManager::windows() const {
  std::vector<CChildFrame*> list;
  if (!frame_) return list;
  // Creation order keeps the ':n' numbers of UpdateTitles steady; stacking order would change them
  // with each activation.
  for (QMdiSubWindow* window : frame_->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
    if (auto* child = qobject_cast<CChildFrame*>(window)) list.push_back(child);
  }
  return list;
}

CChildFrame* CDocManager::activeWindow() const {
  if (!frame_) return nullptr;
  QMdiArea* area = frame_->mdiArea();
  // Qt reports no active subwindow while the focus is outside the area, for example in a dialog.
  // The current one is then used, so commands still find their window.
  return qobject_cast<CChildFrame*>(area->activeSubWindow() ? area->activeSubWindow() : area->currentSubWindow());
}

CQuillmarshView* CDocManager::activeView() const {
  CChildFrame* window = activeWindow();
  return window ? window->view() : nullptr;
}

// The view that was searched is looked for first, then the path. False means that no open document
// matches; a document that was found but skipped still gives true, with the reason in the report.
bool CDocManager::ReplaceInDocument(const ReplaceTarget& target, LineReplacer& replacer, FileReplaceReport& report) {
  CQuillmarshDoc* document = nullptr;
  for (const auto& open : documents_) {
    for (const CQuillmarshView* view : open->views()) {
      if (target.owner != nullptr && view->key() == target.owner) document = open.get();
    }
  }
  if (document == nullptr && !target.fsPath.empty()) document = FindByPath(FromCodePage(target.fsPath));
  if (document == nullptr) return false;
  ReplaceInBuffer(document->buffer(), target, replacer, report);
  return true;
}

// Archives up to this size are read for a member's window at once, under the wait cursor.
constexpr off_t kReadInsideAtOnce = off_t{64} << 20;

// Shows an archive member in a read-only window. The document is entered neither in recent_ nor
// with recovery_. Returns null after a failed read, which is told to the user, or after a cancel,
// which is not.
CQuillmarshView* CDocManager::OpenInside(const ResultKey& key, const InnerPlace& inner) {
  const std::string place = JoinPath(key.folder, key.name);
  for (CChildFrame* window : windows()) {
    // A member that is already open is brought to the front instead of being read again.
    if (window->document().insidePlace() == place) {
      frame_->mdiArea()->setActiveSubWindow(window);
      return window->view();
    }
  }
  std::string path = ResolveFolder(key.folder, HomeFolder());
  if (!path.empty() && path.back() != '/') path += '/';
  path += OuterName(key.name, inner);
  std::string text;
  InnerTrouble trouble = InnerTrouble::None;
  struct stat info {};
  // The limit is 64 << 20 = 67108864 bytes. A file of exactly that size, or one that stat cannot
  // reach, takes the threaded branch.
  if (::stat(path.c_str(), &info) == 0 && info.st_size < kReadInsideAtOnce) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    trouble = ReadInnerText(path, inner, SearchCondition(), text);
    QApplication::restoreOverrideCursor();
  } else {
    // A member far into a large archive can take seconds to reach: read on a thread of its own
    // behind a modal progress dialog whose cancel stops it.
    SearchControl control;
    // The reader thread writes text and trouble, and this thread looks at them only after join.
    // Until then done and control are the only things both sides touch.
    std::atomic<bool> done{false};
    std::thread reader([&] {
      trouble = ReadInnerText(path, inner, SearchCondition(), text, {}, &control);
      done.store(true);
    });
    QProgressDialog progress(QmText::tr("%1 を読んでいます").arg(FromCodePage(place)), QmText::tr("キャンセル"), 0, 0,
                             frame_);
    progress.setObjectName(U("insideProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();
    while (!done.load()) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      // Cancelling only asks the reader to stop. The loop goes on until the reader sets done,
      // because the thread refers to local variables here and must end before they do.
      if (progress.wasCanceled()) control.RequestStop();
      if (!done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    // Comes after join, since destroying a joinable std::thread ends the program. A cancel
    // discards the text even if the read had just finished.
    if (control.stopRequested()) return nullptr;
  }
  if (trouble != InnerTrouble::None) {
    // The strings are only marked for translation here; the tr call below looks up the chosen one.
    const char* reason = trouble == InnerTrouble::TooLarge    ? QT_TRANSLATE_NOOP("QmText", "展開すると大きすぎます")
                         : trouble == InnerTrouble::Encrypted ? QT_TRANSLATE_NOOP("QmText", "暗号化されています")
                                                              : QT_TRANSLATE_NOOP("QmText", "見つからないか、壊れています");
    ShowError(QmText::tr("%1 を開けません").arg(FromCodePage(place)), QmText::tr(reason));
    return nullptr;
  }
  auto document = std::make_unique<CQuillmarshDoc>();
  // Set before the text is loaded, so that the rule is in place when the buffer takes it in.
  if (encodingRule_) document->buffer().SetEncodingRule(encodingRule_());
  QString reason;
  // A document's text has no name of its own but the file's.
  const std::string& member = inner.members.empty() ? key.name : inner.members.back();
  if (!document->OpenInside(QmText::tr("%1 (読み取り専用)").arg(FromCodePage(place)), place, member, text, reason)) {
    ShowError(QmText::tr("%1 を開けません").arg(FromCodePage(place)), reason);
    return nullptr;
  }
  // Taken before the move, which leaves the pointer empty. The document itself stays where it is
  // when documents_ grows, so the reference held by the titleChanged handler remains good for the
  // document's life.
  CQuillmarshDoc& doc = *document;
  documents_.push_back(std::move(document));
  connect(&doc, &CQuillmarshDoc::titleChanged, this, [this, &doc] { UpdateTitles(doc); });
  return CreateWindow(doc, &key)->view();
}

CQuillmarshDoc* CDocManager::FindByPath(const QString& path) const {
  const QString wanted = Canonical(path);
  for (const auto& document : documents_) {
    // Documents without a path are passed over, so an untitled one never matches.
    if (!document->path().isEmpty() && Canonical(document->path()) == wanted) return document.get();
  }
  return nullptr;
}

// Builds view and window for a document that is already in documents_, and shows it maximised. It
// serves first and further windows alike; hitKey, which may be null, is passed to the view's first
// update.
CChildFrame* CDocManager::CreateWindow(CQuillmarshDoc& document, const ResultKey* hitKey) {
  auto* view = new CQuillmarshView(document, frame_->store());
  view->logic().SetColours(&colours_);
  view->SetProfile(&profile_);
  // The window asks for saving through this callback when it closes; a false result from Save
  // keeps it open.
  auto* window = new CChildFrame(view, frame_->bars().fileListPage(), [this](CQuillmarshDoc& doc) { return Save(doc, false); });
  // Queued, so that OnWindowDestroyed frees documents only after the window's destruction has run
  // to its end, not in the midst of it.
  connect(window, &QObject::destroyed, this, &CDocManager::OnWindowDestroyed, Qt::QueuedConnection);
  connect(window, &QMdiSubWindow::windowStateChanged, this, &CDocManager::UpdateFrameTitle);
  connect(view, &CTextView::caretMoved, this, [this, view] {
    // Views in the background can move their carets too, but the panes show the active one.
    if (activeView() == view) UpdateEditorPanes();
  });
  connect(view, &CTextView::editRefused, this, [this] {
    if (!frame_) return;
    frame_->statusPanes().SetPane(0, QmText::tr("読み取り専用のファイルです。変更できません"));
    QApplication::beep();
  });
  // Connected once per window, so a document with two windows triggers it twice; titlePending_
  // folds the calls into one update.
  connect(&document, &CQuillmarshDoc::modifiedChanged, this, &CDocManager::UpdateFrameTitle);
  view->InitialUpdate(viewFont_ ? viewFont_() : QFont(), hitKey);
  if (!document.path().isEmpty()) window->setWindowIcon(FileIcon(document.path()));
  frame_->mdiArea()->addSubWindow(window);
  // Has to follow addSubWindow, because UpdateTitles finds windows through the area. With a second
  // window, it also renames the first from 'name' to 'name:1'.
  UpdateTitles(document);
  window->showMaximized();
  window->setFocus();
  frame_->UpdateCommands();
  return window;
}

CQuillmarshView* CDocManager::NewDocument() {
  if (!frame_) return nullptr;
  auto document = std::make_unique<CQuillmarshDoc>();
  // The counter rises even if the document cannot be made, so a number is not handed out twice.
  if (!document->NewDocument(U("Quillm%1").arg(++untitled_))) return nullptr;
  CQuillmarshDoc& doc = *document;
  documents_.push_back(std::move(document));
  connect(&doc, &CQuillmarshDoc::titleChanged, this, [this, &doc] { UpdateTitles(doc); });
  if (recovery_) recovery_->Watch(doc);
  return CreateWindow(doc, nullptr)->view();
}

CQuillmarshView* CDocManager::OpenDocument(const QString& path, const ResultKey* hitKey) {
  if (!frame_) return nullptr;
  // A file already open is shown in its oldest window, and hitKey is not used. If its last window
  // has gone but the queued sweep has not run yet, the loop finds no window and the file is loaded
  // afresh.
  if (CQuillmarshDoc* open = FindByPath(path)) {
    for (CChildFrame* window : windows()) {
      if (&window->document() == open) {
        frame_->mdiArea()->setActiveSubWindow(window);
        return window->view();
      }
    }
  }
  auto document = std::make_unique<CQuillmarshDoc>();
  if (encodingRule_) document->buffer().SetEncodingRule(encodingRule_());
  QString reason;
  if (!document->OpenDocument(path, reason)) {
    ShowError(QmText::tr("%1 を開けません").arg(path), reason);
    return nullptr;
  }
  CQuillmarshDoc& doc = *document;
  documents_.push_back(std::move(document));
  connect(&doc, &CQuillmarshDoc::titleChanged, this, [this, &doc] { UpdateTitles(doc); });
  if (recovery_) recovery_->Watch(doc);
  // Entered only after a successful load, so a path that fails to open does not reach the top of
  // the list.
  recent_.Add(doc.pathBytes());
  CQuillmarshView* view = CreateWindow(doc, hitKey)->view();
  if (doc.buffer().IsInexact()) {
    // Saving what is shown would change the file.
    QMessageBox box(QMessageBox::Information, U("Quillmarsh"),
                    QmText::tr("%1\nこのファイルにはコード ページで表せない文字があるため、読み取り専用で開きました。")
                        .arg(doc.path()),
                    QMessageBox::Ok, frame_);
    box.setObjectName(U("inexactNotice"));
    box.exec();
  }
  return view;
}

// Saves under the present path, or asks for one if asNew is set or there is none. False covers a
// cancelled dialog, a refused overwrite and a failed write alike, and CChildFrame then keeps its
// window open.
bool CDocManager::Save(CQuillmarshDoc& document, bool asNew) {
  QString path = document.path();
  if (asNew || path.isEmpty()) {
    QFileDialog dialog(frame_, QmText::tr("名前を付けて保存"), path.isEmpty() ? QString() : QFileInfo(path).absolutePath());
    dialog.setObjectName(U("saveAsDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(path.isEmpty() ? document.title() : QFileInfo(path).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().front();
  }
  // A file without any write bit is meant to stay as it is; a user the system lets write it anyway
  // (root) is asked first, as replace in files leaves it alone.
  if (struct stat info {}; ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
                           (info.st_mode & 0222) == 0) {
    // Mode 0444 & 0222 is 0 and leads to the question; 0644 & 0222 is 0200 and does not. A name
    // that does not exist yet fails stat and goes straight to saving.
    QMessageBox box(QMessageBox::Question, U("Quillmarsh"),
                    QmText::tr("%1\nこのファイルは読み取り専用です。上書きしますか?").arg(path),
                    QMessageBox::Yes | QMessageBox::No, frame_);
    box.setObjectName(U("readOnlyQuestion"));
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) return false;
  }
  SaveFailure failure;
  if (!document.SaveDocument(path, failure)) {
    ShowError(QString::fromUtf8(failure.Message()));
    return false;
  }
  recent_.Add(document.pathBytes());
  return true;
}

CChildFrame* CDocManager::NewWindow() {
  // Fetched before CreateWindow, which makes the new window the active one.
  CChildFrame* active = activeWindow();
  if (!active) return nullptr;
  CQuillmarshDoc& document = active->document();
  CChildFrame* window = CreateWindow(document, nullptr);
  // The new window starts where the old one is.
  window->view()->logic().Sel().SetCaret(active->view()->logic().Sel().Caret());
  // Caret and scroll position belong to each view, while the text is shared. From here on the two
  // windows move independently.
  window->view()->logic().Scroller().EnsureVisible(active->view()->logic().Sel().Caret());
  return window;
}

// A document with one window is titled by its name; with more, each window adds ":n".
void CDocManager::UpdateTitles(CQuillmarshDoc& document) {
  // Numbers follow creation order and close up: after the first of three windows goes, 'name:2'
  // becomes 'name:1'. The last one left loses its number.
  std::vector<CChildFrame*> own;
  for (CChildFrame* window : windows()) {
    if (&window->document() == &document) own.push_back(window);
  }
  for (size_t i = 0; i < own.size(); ++i) {
    own[i]->setWindowTitle(own.size() == 1 ? document.title() : U("%1:%2").arg(document.title()).arg(i + 1));
  }
  UpdateFrameTitle();
}

// "Quillmarsh - [name]", with " *" while the document has changes and a mark while it is
// read-only. The area adds " - [name]" to the frame's title while its window is maximised, unless
// the title holds it already; set after the area's own handling.
void CDocManager::UpdateFrameTitle() {
  // Calls made before the timer fires are folded into one. The flag is cleared first in the
  // handler, so a change that comes later schedules a new update.
  if (!frame_ || titlePending_) return;
  titlePending_ = true;
  QTimer::singleShot(0, this, [this] {
    titlePending_ = false;
    if (!frame_) return;
    CChildFrame* child = activeWindow();
    if (!child) {
      frame_->setWindowTitle(U("Quillmarsh"));
      return;
    }
    QString title = U("Quillmarsh - [%1]").arg(child->windowTitle());
    if (child->document().IsModified()) title += U(" *");
    if (child->document().buffer().IsReadOnly()) title += QmText::tr(" [読み取り専用]");
    // Setting an equal title is avoided, as this runs after many events that leave it unchanged.
    if (frame_->windowTitle() != title) frame_->setWindowTitle(title);
  });
}

// The caret's line and column (1-based, tabs expanded), the typing mode and the read-only mark.
void CDocManager::UpdateEditorPanes() {
  if (!frame_) return;
  CQuillmarshView* view = activeView();
  if (!view) {
    frame_->statusPanes().SetEditorPanes(QString(), QString(), QString());
    return;
  }
  // Caret positions count from 0, hence the + 1. With tab stops of 8, for instance, a caret just
  // behind a leading tab has x = 1, display column 8, and is shown as column 9.
  const TextPos caret = view->logic().Sel().Caret();
  const int32_t column = view->logic().Layout().DisplayColumn(caret.y, caret.x) + 1;
  frame_->statusPanes().SetEditorPanes(QmText::tr("%1 行, %2 列").arg(caret.y + 1).arg(column),
                                       view->editLogic().IsOvertype() ? QmText::tr("上書き") : QmText::tr("挿入"),
                                       view->document().buffer().IsReadOnly() ? QmText::tr("読み取り専用") : QString());
}

void CDocManager::OnWindowActivated(QMdiSubWindow* window) {
  auto* child = qobject_cast<CChildFrame*>(window);
  if (!child) {
    // The area also reports a null window when the focus merely leaves it. Title and panes are
    // cleared only if no window remains, and otherwise keep showing the current one.
    if (frame_ && frame_->mdiArea()->subWindowList().isEmpty()) {
      UpdateFrameTitle();
      UpdateEditorPanes();
    }
    return;
  }
  child->OnActivated();
  UpdateFrameTitle();
  UpdateEditorPanes();
  frame_->UpdateCommands();  // the keys of the document's commands work at once
  // After the activation has settled: a question must not open in the middle of it.
  QTimer::singleShot(0, child, [this, child] {
    // Another window may have become active before the timer ran. The child is the timer's context
    // object, so the call is dropped if the window is destroyed first.
    if (activeWindow() == child) CheckDisk(child);
  });
}

// Looks through all documents, as the dying window can no longer say which one was its own. Those
// without views are freed; the others get their window numbers renewed.
void CDocManager::OnWindowDestroyed() {
  UpdateEditorPanes();
  for (auto it = documents_.begin(); it != documents_.end();) {
    if ((*it)->views().empty()) {
      // Forget needs the live document, so it comes before erase, which destroys it.
      if (recovery_) recovery_->Forget(**it);
      it = documents_.erase(it);
    } else {
      UpdateTitles(**it);
      ++it;
    }
  }
}

// A file another program changed is offered for reloading; a vanished one is told. Either is
// told once per change; the document stays as it is unless the user reloads.
void CDocManager::CheckDisk(CChildFrame* window) {
  // Not in the middle of a dialog: its closing activates the window again, and the check then.
  if (!window || checkingDisk_ || QApplication::activeModalWidget()) return;
  // The boxes below run their own event loop, and closing one activates the window again, which
  // leads back here. The guard stops that nested call and is lifted on each way out.
  const QScopedValueRollback<bool> guard(checkingDisk_, true);
  CQuillmarshDoc& document = window->document();
  switch (document.TakeDiskChange()) {
    case DiskChange::None:
      return;
    case DiskChange::Vanished:
      ShowError(QmText::tr("%1\nこのファイルは削除されたか移動されました。\n編集中の内容はそのまま残ります。").arg(document.path()));
      return;
    case DiskChange::Changed: {
      QString text = QmText::tr("%1\nこのファイルは他のプログラムによって変更されました。\n再読み込みしますか?").arg(document.path());
      if (document.IsModified()) text += QmText::tr("\n(編集中の変更は失われます)");
      QMessageBox box(QMessageBox::Question, U("Quillmarsh"), text, QMessageBox::Yes | QMessageBox::No, frame_);
      box.setObjectName(U("reloadQuestion"));
      if (box.exec() != QMessageBox::Yes) return;
      QString reason;
      if (!document.Reload(reason)) ShowError(QmText::tr("%1 を開けません").arg(document.path()), reason);
      return;
    }
  }
}

void CDocManager::OpenWithDialog() {
  QFileDialog dialog(frame_, QmText::tr("開く"));
  dialog.setObjectName(U("openDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // The dialog starts in the folder of the active document, if that has a path. Several files may
  // be chosen, and each goes through OpenDocument on its own, so one failure does not stop the
  // rest.
  if (CQuillmarshView* view = activeView(); view && !view->document().path().isEmpty()) {
    dialog.setDirectory(QFileInfo(view->document().path()).absolutePath());
  }
  if (dialog.exec() != QDialog::Accepted) return;
  for (const QString& path : dialog.selectedFiles()) OpenDocument(path);
}

void CDocManager::ShowError(const QString& text, const QString& reason) {
  QMessageBox box(QMessageBox::Warning, U("Quillmarsh"), text, QMessageBox::Ok, frame_);
  if (!reason.isEmpty()) box.setInformativeText(reason);
  box.setObjectName(U("documentError"));
  box.exec();
}

// ---- what the main window asks ----

QString CDocManager::SelectedText() {
  CQuillmarshView* view = activeView();
  return view ? view->SelectedText() : QString();
}

void CDocManager::SearchStarting() {
  // repaint draws at once, where update would wait for the event loop.
  if (CQuillmarshView* view = activeView()) view->viewport()->repaint();
  for (CChildFrame* window : windows()) window->view()->SetReattachMark();
}

// Hands the search its open documents as snapshots. A document shown in two windows is added once
// per window, each with its own view key and title. Other scopes add nothing.
void CDocManager::FillSearchDocuments(SearchJob& job) {
  auto snapshot = [](CChildFrame* window) {
    CQuillmarshView* view = window->view();
    return MakeSnapshot(view->document().buffer(), view->key(), view->document().pathBytes(),
                        ToCodePage(window->windowTitle()));
  };
  switch (job.condition->Sphere) {
    case kScopeOpenDocuments:
      for (CChildFrame* window : windows()) job.openDocuments.push_back(snapshot(window));
      break;
    case kScopeActiveDocument:
      if (CChildFrame* window = activeWindow()) job.activeDocument = snapshot(window);
      break;
    default:
      break;
  }
}

void CDocManager::ApplyFont(const QFont& font) {
  for (CChildFrame* window : windows()) window->view()->SetViewFont(font);
}

void CDocManager::OpenHit(const QByteArray& folder, const QByteArray& name, int line, ResultId id) {
  if (!frame_) return;
  // Folder and name stay as raw bytes, the form in which the store's entries are compared below.
  const ResultKey key{folder.toStdString(), name.toStdString(), id};
  CQuillmarshView* view = nullptr;
  InnerPlace inner;
  frame_->store().read([&](const std::vector<FileResult>& entries) {
    // Runs from the newest entry back, so the latest result for a name wins. With 3 entries i
    // takes 2, 1, 0; testing before the decrement keeps the unsigned index from wrapping.
    for (size_t i = entries.size(); i-- > 0;) {
      if (entries[i].name == key.name && entries[i].folder == key.folder) {
        // Copied, so that nothing in the store is referred to once read has returned.
        inner = entries[i].inner;
        return;
      }
    }
  });
  if (inner.inside()) {
    view = OpenInside(key, inner);
  } else if (!folder.isEmpty()) {
    std::string path = ResolveFolder(key.folder, HomeFolder());
    if (!path.empty() && path.back() != '/') path += '/';
    path += key.name;
    view = OpenDocument(QFile::decodeName(QByteArray::fromStdString(path)), &key);
  } else {
    // An unsaved document, known by its window's title.
    for (CChildFrame* window : windows()) {
      // Compared in the code page, because FillSearchDocuments gave the search the title in that
      // form.
      if (window->document().path().isEmpty() && ToCodePage(window->windowTitle()) == key.name) {
        view = window->view();
        break;
      }
    }
  }
  if (!view) return;
  CChildFrame* window = nullptr;
  for (CChildFrame* candidate : windows()) {
    if (candidate->view() == view) window = candidate;
  }
  // Needed above all for an unsaved document, whose branch finds the view without activating its
  // window.
  if (window) frame_->mdiArea()->setActiveSubWindow(window);
  // False means that the line is no longer there. The window still opens and takes the focus, and
  // the status pane tells why the caret is not on the hit.
  if (!view->ShowHitLine(line, &key)) {
    frame_->statusPanes().SetPane(0, QmText::tr("%1 は検索の後で変更されました: %2 行目がありません")
                                 .arg(FromCodePage(key.name))
                                 .arg(line));
  }
  view->setFocus();
}

// ---- commands ----

bool CDocManager::OnCommand(int id) {
  if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16) {
    const size_t index = static_cast<size_t>(id - ID_FILE_MRU_FILE1);
    // ID_FILE_MRU_FILE1 stands for entry 0 and ID_FILE_MRU_FILE16 for entry 15. An id past the end
    // of the list counts as handled but does nothing.
    if (index >= recent_.entries().size()) return true;
    const std::string path = recent_.entries()[index];
    if (!OpenDocument(QFile::decodeName(QByteArray::fromStdString(path)))) recent_.Remove(index);
    return true;
  }
  switch (id) {
    case ID_FILE_NEW:
      NewDocument();
      return true;
    case ID_FILE_OPEN:
      OpenWithDialog();
      return true;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
      // Without a window nothing is saved, yet the result is true: it says that the id belongs
      // here, not that something was done.
      if (CChildFrame* window = activeWindow()) Save(window->document(), id == ID_FILE_SAVE_AS);
      return true;
    case ID_WINDOW_NEW:
      NewWindow();
      return true;
    case ID_FILE_CLOSE:
    case ID_FILE_COPY_NAME:
    case ID_FILE_COPY_FULL_PATH:
      // The active window's, also while the focus is outside it.
      if (CChildFrame* window = activeWindow()) window->OnCommand(id);
      return true;
    case ID_FILE_PRINT_SETUP: {
      // Made on first use and kept, so the next page setup dialog starts from the settings chosen
      // last.
      if (!printer_) printer_ = std::make_unique<QPrinter>();
      QPageSetupDialog dialog(printer_.get(), frame_);
      dialog.exec();
      return true;
    }
    default:
      return false;
  }
}

bool CDocManager::OnUpdateCommand(int id, CommandState& state) {
  if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16) {
    // The same bound as in OnCommand, so an id without an entry is shown disabled.
    state.enabled = static_cast<size_t>(id - ID_FILE_MRU_FILE1) < recent_.entries().size();
    return true;
  }
  switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_PRINT_SETUP:
      state.enabled = true;
      return true;
    case ID_FILE_SAVE:
      // Something to save: changes, or a document never saved.
      state.enabled = activeWindow() != nullptr &&
                      (activeWindow()->document().IsModified() || activeWindow()->document().path().isEmpty());
      return true;
    case ID_FILE_SAVE_AS:
    case ID_WINDOW_NEW:
    case ID_FILE_CLOSE:
    case ID_FILE_COPY_NAME:
    case ID_FILE_COPY_FULL_PATH:
      state.enabled = activeWindow() != nullptr;
      return true;
    default:
      // State is left untouched for an id that is not handled here.
      return false;
  }
}

}  // namespace qm
