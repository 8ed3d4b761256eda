/*
 * Ties one view's window to its document and to the file-list tabs. Closing runs through
 * closeEvent, which asks about unsaved changes first and tells the tabs once the close is
 * accepted; the window then deletes itself. The two command methods answer for close and copy, and
 * return false for other ids so that the caller can offer them elsewhere.
 */
#include "app/docview/child_frame.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include "app/docview/quillmarsh_doc.h"
#include "app/docview/quillmarsh_view.h"
#include "ui/commands/command_ids.h"
#include "ui/file_list/page_filelist.h"
#include "ui/common/ui_text.h"

namespace qm {

CChildFrame::CChildFrame(CQuillmarshView* view, CPageFilelist* fileList, std::function<bool(CQuillmarshDoc&)> save)
    : view_(view), fileList_(fileList), save_(std::move(save)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(view);
  setFocusProxy(view);
  // The modified mark of the tab and the frame's title follow the document.
  setWindowModified(view->document().IsModified());
  connect(&view->document(), &CQuillmarshDoc::modifiedChanged, this, &QWidget::setWindowModified);
}

CChildFrame::~CChildFrame() {
  // Also reached when the frame is deleted without a close event; after a normal close the list is
  // told a second time.
  if (fileList_) fileList_->OnWindowActivated(this, false);
}

CQuillmarshDoc& CChildFrame::document() const { return view_->document(); }

void CChildFrame::OnActivated() {
  if (fileList_) fileList_->OnWindowActivated(this, true);
}

bool CChildFrame::AskToSave() {
  CQuillmarshDoc& doc = document();
  // While another view still shows the document, closing this one loses no changes, so nothing is
  // asked.
  if (!doc.IsModified() || doc.views().size() > 1) return true;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillmarsh"),
                  QmText::tr("%1 への変更を保存しますか?").arg(doc.path().isEmpty() ? doc.title() : doc.path()),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("saveQuestion"));
  box.setDefaultButton(QMessageBox::Yes);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return save_ && save_(doc);  // a failed or cancelled save keeps the window
    case QMessageBox::No:
      return true;
    default:
      return false;
  }
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  if (!AskToSave()) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
  // Tested after the base class has run, since that too can refuse the close.
  if (event->isAccepted() && fileList_) fileList_->OnWindowActivated(this, false);
}

bool CChildFrame::OnCommand(int id) {
  CQuillmarshDoc& doc = document();
  switch (id) {
    case ID_FILE_CLOSE:
      close();
      return true;
    case ID_FILE_COPY_NAME:
    case ID_FILE_COPY_FULL_PATH: {
      // Without a path, both commands copy the window's title.
      QString text = doc.path().isEmpty() ? windowTitle()
                     : id == ID_FILE_COPY_NAME ? QFileInfo(doc.path()).fileName()
                                               : doc.path();
      QGuiApplication::clipboard()->setText(text);
      return true;
    }
    default:
      return false;
  }
}

bool CChildFrame::OnUpdateCommand(int id, CommandState& state) {
  switch (id) {
    case ID_FILE_CLOSE:
    case ID_FILE_COPY_NAME:
    case ID_FILE_COPY_FULL_PATH:
      state.enabled = true;
      return true;
    default:
      return false;
  }
}

}  // namespace qm
