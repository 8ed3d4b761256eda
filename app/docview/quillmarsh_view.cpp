#include "app/docview/quillmarsh_view.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "app/docview/quillmarsh_doc.h"
#include "editor/model/syntax.h"
#include "ui/editor/match_marks.h"
#include "ui/commands/command_ids.h"
#include "ui/common/qt_text.h"
#include "ui/main_frame/main_frame.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

constexpr int kWheelLines = 3;

struct ContextItem {
  int id;  // 0: a separator
  const char* text;
};

// Edit and font items of the document menu.
const ContextItem kContextMenu[] = {
    {ID_EDIT_UNDO, QT_TRANSLATE_NOOP("QmText", "元に戻す(&U)\tCtrl+Z")},
    {ID_EDIT_REDO, QT_TRANSLATE_NOOP("QmText", "やり直し\tCtrl+Y")},
    {0, nullptr},
    {ID_EDIT_CUT, QT_TRANSLATE_NOOP("QmText", "切り取り(&T)\tCtrl+X")},
    {ID_EDIT_COPY, QT_TRANSLATE_NOOP("QmText", "ｺﾋﾟｰ(&C)\tCtrl+C")},
    {ID_EDIT_PASTE, QT_TRANSLATE_NOOP("QmText", "貼り付け(&P)\tCtrl+V")},
    {0, nullptr},
    {ID_EDIT_FIND, QT_TRANSLATE_NOOP("QmText", "検索\tCtrl+F")},
    {0, nullptr},
    {ID_VIEW_FONT, QT_TRANSLATE_NOOP("QmText", "フォント(&F)")},
};

}  // namespace

ResultKey ResultKeyOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return {std::string(), path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

CQuillmarshView::CQuillmarshView(CQuillmarshDoc& document, SearchResultStore& store, QWidget* parent)
    : CTextEditView(parent), document_(document), store_(store) {
  document_.AddView(this);
}

CQuillmarshView::~CQuillmarshView() {
  document_.buffer().DetachView(&matchMarks_);
  AttachBuffer(nullptr);
  document_.RemoveView(this);
}

void CQuillmarshView::InitialUpdate(const QFont& font, const ResultKey* hitKey) {
  SetViewFont(font);
  AttachBuffer(&document_.buffer());
  document_.buffer().DetachView(&matchMarks_);
  document_.buffer().AttachView(&matchMarks_);
  logic().ChooseSyntax(document_.syntaxName());
  logic().Sel().DisableDragDrop(true);
  key_ = hitKey ? *hitKey : ResultKeyOfPath(document_.pathBytes());
  AttachResults();
  reattach_ = false;
}

QString CQuillmarshView::PrintTitle() const {
  return document_.path().isEmpty() ? document_.title() : document_.path();
}

// Copies the hits of the view's file into marks of its own; from then on the marks follow the
// edits and the store is not asked again.
void CQuillmarshView::AttachResults() {
  // A hit names its own entry; a file opened otherwise (or a hit whose entry is gone) takes the
  // newest entry of its path, or the one a search of the open documents made for this view.
  const int32_t byId = store_.attachViewById(key_.id, key());
  if (byId < 0) store_.attachView(key_.folder, key_.name, key());
  std::vector<TextMark> marks;
  attached_ = store_.read([&](const std::vector<FileResult>& entries) {
    int32_t index = FindResult(entries, key_.id, byId);
    for (size_t i = entries.size(); index < 0 && i-- > 0;)
      if (entries[i].owner == key()) index = static_cast<int32_t>(i);
    if (index < 0) return kNoResultId;
    const FileResult& entry = entries[static_cast<size_t>(index)];
    marks = MarksOfHits(entry.hits, document_.buffer());
    return entry.id;
  });
  matchMarks_.Assign(std::move(marks));
}

QString CQuillmarshView::SelectedText() const {
  TextPos start, end;
  logic().Sel().Selection(start, end);
  if (start == end) return QString();
  std::string text;
  logic().CopyRange(start, end, text);
  return FromCodePage(text);
}

bool CQuillmarshView::ShowHitLine(int line, const ResultKey* hitKey) {
  // Another entry of this file (a later search's, or one the view was opened without) brings its
  // own hits; the same entry keeps the marks as the edits since have moved them.
  if (reattach_ || (hitKey && hitKey->id != kNoResultId && hitKey->id != attached_)) {
    reattach_ = false;
    if (hitKey) key_ = *hitKey;
    AttachResults();
    viewport()->repaint();
  }
  if (line < 1 || line > logic().LineCount()) return false;
  logic().Bookmarks().GoToLine(line);
  return true;
}

void CQuillmarshView::InsertCopyData(std::string_view text) {
  CTextBuffer* buffer = logic().Buffer();
  if (buffer == nullptr || buffer->IsReadOnly()) return;
  const TextPos caret = logic().Sel().Caret();
  int32_t endLine = 0, endX = 0;
  buffer->InsertAt(&editLogic(), caret.y, caret.x, text, endLine, endX, kActionPaste);
}

void CQuillmarshView::DrawLineOverlay(QPainter& painter, const QRect& textRect, int32_t line) {
  // Since a search started the store holds another search's results, or is being emptied: they
  // show once a hit has linked the view to them.
  if (reattach_) return;
  DrawMatchMarks(painter, logic(), textRect, line, matchMarks_.OnLine(line));
}

// Three lines a wheel message, whatever its size; a touchpad's pixel steps take the text view's
// own way, which adds them up.
void CQuillmarshView::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  if (!event->pixelDelta().isNull() || (delta.y() == 0 && delta.x() != 0) ||
      (event->modifiers() & Qt::ShiftModifier) != 0) {
    CTextEditView::wheelEvent(event);
    return;
  }
  for (int i = 0; i < kWheelLines; ++i) {
    if (delta.y() > 0) {
      logic().Moves().ScrollLineUp();
    } else {
      logic().Moves().ScrollLineDown();
    }
  }
  event->accept();
}

void CQuillmarshView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    ShowContextMenu(event);
    return;
  }
  CTextEditView::mousePressEvent(event);
}

void CQuillmarshView::ShowContextMenu(QMouseEvent* event) {
  auto* frame = qobject_cast<CMainFrame*>(window());
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("viewMenu"));
  for (const ContextItem& item : kContextMenu) {
    if (item.id == 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QmText::tr(item.text));
    action->setData(item.id);
    // Enabled as the menu bar's item is; an item nobody rules over stays enabled.
    CommandState state;
    if (frame) {
      state = frame->UpdateCommand(item.id);
    } else if (!OnUpdateCommand(item.id, state)) {
      state.enabled = true;
    }
    action->setEnabled(state.enabled);
    if (!state.text.empty()) action->setText(QString::fromStdString(state.text));  // undo and redo name the action
  }
  contextMenu_ = &menu;
  QAction* chosen = menu.exec(event->globalPosition().toPoint());
  contextMenu_ = nullptr;
  // The click moves the caret first; the command runs after it, from the event queue, so paste
  // inserts at the clicked place.
  CTextEditView::mousePressEvent(event);
  if (!chosen) return;
  const int id = chosen->data().toInt();
  QTimer::singleShot(0, this, [this, id, frame = QPointer<CMainFrame>(frame)] {
    if (frame) {
      frame->RunCommand(id);
    } else {
      OnCommand(id);
    }
  });
}

}  // namespace qm
