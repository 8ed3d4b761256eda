/*
 * Feeds window events to the editing logic: keys, composed text, pastes and drops end up as calls
 * on CTextEditViewLogic. A key is first looked up as a command, and only an unmatched one is taken
 * as typed text. Changes coming from keys, the input method and the middle button pass
 * RefusedAsReadOnly first, which emits editRefused when the buffer is read-only. Text being
 * composed lives in preedit_, apart from the buffer, until it is committed. A drag keeps its last
 * position and Ctrl state in dragAt_ and dragCopy_, which the scroll timer reads between moves.
 */
#include "ui/editor/text_edit_view.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextCharFormat>

#include "editor/model/edit_texts.h"
#include "ui/editor/editor_dialogs.h"
#include "ui/editor/editor_keys.h"
#include "ui/common/qt_text.h"
#include "platform/codepage.h"
#include "ui/commands/command_ids.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

constexpr int kDragScrollMs = 100;

bool CtrlHeld(const QDropEvent& event) { return (event.modifiers() & Qt::ControlModifier) != 0; }

Qt::DropAction ActionOf(DropEffect effect) {
  switch (effect) {
    case DropEffect::Copy: return Qt::CopyAction;
    case DropEffect::Move: return Qt::MoveAction;
    default: return Qt::IgnoreAction;
  }
}

// Display columns of a composed text, as its bytes will take them.
int32_t ColumnsOf(const QString& text) {
  const std::string bytes = ToCodePage(text);
  int32_t columns = 0;
  for (size_t pos = 0; pos < bytes.size(); pos += CharLength(bytes, pos)) columns += CharColumns(bytes, pos);
  return columns;
}

}  // namespace

// editLogic() casts without a check, so the logic handed to the base must be a CTextEditViewLogic.
CTextEditView::CTextEditView(QWidget* parent) : CTextView(std::make_unique<CTextEditViewLogic>(), parent) {
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setAcceptDrops(true);
  setAcceptDrops(true);
}

// The dialog holds a reference to this view, so it has to go first. replaceDlg_ is a QPointer and
// turns null if the dialog was deleted elsewhere, which makes the delete harmless.
CTextEditView::~CTextEditView() { delete replaceDlg_.data(); }

int CTextEditView::CommandOfKey(const QKeyEvent& event) const {
  const int command = CommandOfKeyIn(EditKeys(), event);
  return command != 0 ? command : CTextView::CommandOfKey(event);
}

bool CTextEditView::OnUpdateCommand(int id, CommandState& state) {
  CTextEditViewLogic& view = editLogic();
  switch (id) {
    case ID_EDIT_DELETE_FORWARD:
    case ID_EDIT_DELETE_BACK:
    case ID_EDIT_TAB:
    case ID_EDIT_UNTAB:
    case ID_EDIT_SWITCH_OVRMODE:
      state = {true, true, view.IsOvertype()};
      return true;
    case ID_EDIT_REPLACE:
      state.enabled = true;
      return true;
    case ID_EDIT_CUT:
      state.enabled = !view.Sel().IsSelectionEmpty();
      return true;
    case ID_EDIT_PASTE:
      state.enabled = view.CanPaste();
      return true;
    case ID_EDIT_UNDO:
      state.enabled = view.CanUndo();
      if (const CTextBuffer* buffer = view.Buffer()) state.text = UndoMenuText(*buffer, InstalledUiLanguage());
      return true;
    case ID_EDIT_REDO:
      state.enabled = view.CanRedo();
      if (const CTextBuffer* buffer = view.Buffer()) state.text = RedoMenuText(*buffer, InstalledUiLanguage());
      return true;
    default:
      return CTextView::OnUpdateCommand(id, state);
  }
}

bool CTextEditView::RefusedAsReadOnly() {
  const CTextBuffer* buffer = logic().Buffer();
  if (buffer == nullptr || !buffer->IsReadOnly()) return false;
  emit editRefused();
  return true;
}

bool CTextEditView::OnCommand(int id) {
  CTextEditViewLogic& view = editLogic();
  switch (id) {
    case ID_EDIT_DELETE_FORWARD:
    case ID_EDIT_DELETE_BACK:
    case ID_EDIT_TAB:
    case ID_EDIT_UNTAB:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
      // A refused command still returns true: it counts as handled and must not go on to the base
      // class. Overtype and replace are not in the list, as the first only switches a mode and
      // OpenReplaceDialog makes its own check.
      if (RefusedAsReadOnly()) return true;
      break;
    default:
      break;
  }
  switch (id) {
    case ID_EDIT_DELETE_FORWARD: view.DeleteForward(); return true;
    case ID_EDIT_DELETE_BACK: view.DeleteBack(); return true;
    case ID_EDIT_TAB: view.IndentOrTab(); return true;
    case ID_EDIT_UNTAB: view.UnindentOrBackTab(); return true;
    case ID_EDIT_SWITCH_OVRMODE:
      view.ToggleOvertype();
      emit caretMoved();  // the mode shows beside the caret's place
      return true;
    case ID_EDIT_CUT: view.Cut(); return true;
    case ID_EDIT_PASTE: view.Paste(); return true;
    case ID_EDIT_UNDO: view.Undo(); return true;
    case ID_EDIT_REDO: view.Redo(); return true;
    case ID_EDIT_REPLACE: OpenReplaceDialog(); return true;
    default: return CTextView::OnCommand(id);
  }
}

void CTextEditView::keyPressEvent(QKeyEvent* event) {
  // Commands come first, since keys such as Tab and Backspace can carry control characters in
  // text() that must not be typed.
  if (CommandOfKey(*event) != 0) {
    CTextView::keyPressEvent(event);
    return;
  }
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool command = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !command) {
    if (!RefusedAsReadOnly()) editLogic().TypeChar('\r');
    event->accept();
    return;
  }
  const QString text = event->text();
  // Looks at the first character only: control codes below 0x20 and delete, 0x7F, go to the base
  // class. Shift does not count towards command, so capitals pass.
  if (!command && !text.isEmpty() && text[0] >= QChar(0x20) && text[0] != QChar(0x7F)) {
    if (!RefusedAsReadOnly()) TypeText(ToCodePage(text));
    event->accept();
    return;
  }
  CTextView::keyPressEvent(event);
}

// The middle button pastes the X primary selection where it is clicked, as editors on X do.
void CTextEditView::mousePressEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection()) {
    CTextView::mousePressEvent(event);
    return;
  }
  event->accept();
  const QMimeData* mime = clipboard->mimeData(QClipboard::Selection);
  std::string bytes;
  // The read-only check stands last, so that editRefused is emitted only when there was text to
  // paste.
  if (mime == nullptr || !TextFromMime(*mime, bytes) || bytes.empty() || RefusedAsReadOnly()) return;
  const QPoint at = event->position().toPoint();
  editLogic().PasteAt(bytes, {at.x(), at.y()});
}

// Typed text arrives as the bytes of the code page, one by one, as character messages do.
void CTextEditView::TypeText(const std::string& bytes) {
  // The cast keeps bytes from 0x80 up positive where char is signed: 0x82 goes in as 130, not
  // -126.
  for (char c : bytes) editLogic().TypeChar(static_cast<unsigned char>(c));
}

void CTextEditView::inputMethodEvent(QInputMethodEvent* event) {
  // One event can carry both a commit and a new preedit. The commit goes in first, so that the
  // preedit is then placed at the caret as the commit leaves it.
  if (!event->commitString().isEmpty() && !RefusedAsReadOnly()) {
    editLogic().InsertComposedText(ToCodePage(event->commitString()));
  }
  const QString preedit = event->preeditString();
  int cursor = preedit.size();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    // Without a Cursor attribute the cursor stays at the end of the preedit; the clamp keeps it
    // within the text.
    if (attribute.type == QInputMethodEvent::Cursor) cursor = std::clamp(attribute.start, 0, static_cast<int>(preedit.size()));
  }
  const int height = logic().Scroller().LineHeight();
  const QRect row(0, caretRect().top(), viewport()->width(), height);
  viewport()->update(row);
  preedit_ = preedit;
  preeditCursor_ = cursor;
  viewport()->update(row);
  event->accept();
}

QVariant CTextEditView::inputMethodQuery(Qt::InputMethodQuery query) const {
  auto& self = const_cast<CTextEditView&>(*this);  // the logic measures its font when first asked
  CTextEditViewLogic& view = self.editLogic();
  const TextPos caret = view.Sel().Caret();
  switch (query) {
    case Qt::ImEnabled:
      return view.IsEditable();
    case Qt::ImCursorRectangle: {
      QRect rect = caretRect();
      // Moves the rectangle to the cursor inside the composed text, so that the input method can
      // follow it: 3 columns of 8 pixels shift it by 24. caretRect() is in viewport coordinates,
      // hence the mapping below.
      rect.translate(view.Scroller().CharWidth() * ColumnsOf(preedit_.left(preeditCursor_)), 0);
      return QRect(viewport()->mapTo(this, rect.topLeft()), rect.size());
    }
    case Qt::ImFont:
      return viewFont();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImCurrentSelection: {
      // The caret's line; a very long one is left out rather than converted on every query.
      const std::string_view line = view.LineText(caret.y);
      // The four answers agree with each other here: empty strings for the texts, 0 for the
      // positions.
      if (line.size() > 65536) return query == Qt::ImSurroundingText || query == Qt::ImCurrentSelection ? QVariant(QString()) : QVariant(0);
      if (query == Qt::ImSurroundingText) return FromCodePage(line);
      // caret.x counts bytes but Qt wants UTF-16 units, so the text before the caret is converted
      // and measured. After two characters of two bytes and one unit each, caret.x is 4 and cursor
      // is 2.
      const int cursor = static_cast<int>(FromCodePage(line.substr(0, static_cast<size_t>(caret.x))).size());
      TextPos s, e;
      view.Sel().Selection(s, e);
      // Only the caret's line is given as surrounding text, so a selection that spans lines is
      // answered as none, with the anchor at the cursor.
      const bool oneLine = s != e && s.y == caret.y && e.y == caret.y;
      if (query == Qt::ImCursorPosition) return cursor;
      if (query == Qt::ImCurrentSelection) {
        return oneLine ? FromCodePage(line.substr(static_cast<size_t>(s.x), static_cast<size_t>(e.x - s.x))) : QString();
      }
      if (!oneLine) return cursor;
      const TextPos anchor = caret == s ? e : s;
      return static_cast<int>(FromCodePage(line.substr(0, static_cast<size_t>(anchor.x))).size());
    }
    default:
      return CTextView::inputMethodQuery(query);
  }
}

// The text being composed stands at the caret, over the text, underlined.
bool CTextEditView::PaintOverlay(QPainter& painter) {
  if (preedit_.isEmpty()) return false;
  CTextEditViewLogic& view = editLogic();
  const int cw = view.Scroller().CharWidth();
  const int height = view.Scroller().LineHeight();
  const QRect caret = caretRect();
  const QRect area(caret.left(), caret.top(), cw * ColumnsOf(preedit_), height);
  painter.save();
  painter.fillRect(area, QColor(0xFF, 0xFF, 0xE0));
  QFont font = viewFont();
  font.setUnderline(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  int x = area.left();
  for (int i = 0; i < preedit_.size();) {
    // A surrogate pair is drawn as one character, as its halves mean nothing alone.
    const int n = preedit_[i].isHighSurrogate() && i + 1 < preedit_.size() ? 2 : 1;
    const QString ch = preedit_.mid(i, n);
    const int cells = std::max(1, ColumnsOf(ch));
    painter.drawText(QRect(x, area.top(), cw * cells, height), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, ch);
    x += cw * cells;
    i += n;
  }
  const int cursorX = area.left() + cw * ColumnsOf(preedit_.left(preeditCursor_));
  painter.fillRect(QRect(cursorX, area.top(), 2, height), Qt::black);
  painter.restore();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Dropping text in

void CTextEditView::dragEnterEvent(QDragEnterEvent* event) {
  std::string bytes;
  if (!TextFromMime(*event->mimeData(), bytes)) {
    event->ignore();
    return;
  }
  const QPoint at = TakeDragPosition(*event);
  editLogic().OnDragEnter({at.x(), at.y()}, dragCopy_);
  // The timer starts only if a drop here would be taken; dragLeaveEvent and dropEvent stop it.
  if (AnswerDragOver(*event, at)) dragScroll_.start(kDragScrollMs, this);
}

void CTextEditView::dragMoveEvent(QDragMoveEvent* event) {
  const QPoint at = TakeDragPosition(*event);
  // Scrolls before asking, so that the answer is for the text now under the pointer.
  editLogic().OnDragScroll({at.x(), at.y()}, dragCopy_);
  AnswerDragOver(*event, at);
}

QPoint CTextEditView::TakeDragPosition(const QDropEvent& event) {
  dragAt_ = event.position().toPoint();  // the viewport's, as it passes them on
  dragCopy_ = CtrlHeld(event);
  return dragAt_;
}

// Asks the logic what a drop here would do, and tells the event.
bool CTextEditView::AnswerDragOver(QDragMoveEvent& event, QPoint at) {
  const DropEffect effect = editLogic().OnDragOver({at.x(), at.y()}, dragCopy_);
  if (effect == DropEffect::None) {
    event.ignore();
    return false;
  }
  event.setDropAction(ActionOf(effect));
  event.accept();
  return true;
}

void CTextEditView::timerEvent(QTimerEvent* event) {
  // Works from the position and Ctrl state last stored by TakeDragPosition. Other timers belong to
  // the base class and must reach it.
  if (event->timerId() == dragScroll_.timerId()) {
    editLogic().OnDragScroll({dragAt_.x(), dragAt_.y()}, dragCopy_);
    return;
  }
  CTextView::timerEvent(event);
}

void CTextEditView::dragLeaveEvent(QDragLeaveEvent* event) {
  dragScroll_.stop();
  editLogic().OnDragLeave();
  event->accept();
}

void CTextEditView::dropEvent(QDropEvent* event) {
  dragScroll_.stop();
  std::string bytes;
  const QPoint at = event->position().toPoint();  // the viewport's, as it passes them on
  // OnDrop is called only when text was found. If either step fails, OnDragLeave ends the drag
  // that dragEnterEvent began in the logic.
  if (!TextFromMime(*event->mimeData(), bytes) || !editLogic().OnDrop(bytes, {at.x(), at.y()})) {
    editLogic().OnDragLeave();
    event->ignore();
    return;
  }
  // The drag's source is told this action: a move lets it remove its own text, a copy with Ctrl
  // leaves it.
  event->setDropAction(CtrlHeld(*event) ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
  setFocus(Qt::OtherFocusReason);
}

void CTextEditView::OpenReplaceDialog() {
  if (!editLogic().IsEditable()) return;
  // An open dialog is brought forward with its fields as they are; a hidden one is deleted and
  // built anew, so that a view has one at most.
  if (replaceDlg_ && replaceDlg_->isVisible()) {
    replaceDlg_->raise();
    replaceDlg_->activateWindow();
    return;
  }
  delete replaceDlg_.data();
  replaceDlg_ = new CReplaceDlg(*this);
  replaceDlg_->show();
}

}  // namespace qm
