/*
 * Connects a Qt scroll area to the view logic. Key events become command ids, which
 * OnUpdateCommand checks before OnCommand runs them; mouse, wheel and scroll bar input goes to the
 * logic as points, lines or columns. Results come back through the host adapter, which places the
 * caret and sets bars and timers in fields of this view, and paintEvent draws from them. Init must
 * finish before the logic can use its host, and the destructor undoes that link. Text for the
 * clipboard and drags passes through one pair of conversion functions.
 */
#include "ui/editor/text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "ui/editor/editor_dialogs.h"
#include "ui/editor/editor_keys.h"
#include "ui/common/qt_text.h"
#include "platform/codepage.h"
#include "ui/commands/command_ids.h"

namespace qm {

namespace {

// Lone LF and lone CR become CR LF, the break the buffer splits lines at.
std::string WithLineBreaks(std::string_view text) {
  std::string out;
  // The extra sixteenth is an estimate for added CRs; text with shorter lines just makes the
  // string grow.
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // Takes the LF of an existing pair along, so "\r\n" stays one break while "\r\r\n" becomes
      // two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Drops a CR just where an LF follows: "a\r\nb\rc" becomes "a\nb\rc", with the lone CR kept.
std::string WithLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CTextView::CTextView(QWidget* parent) : CTextView(std::make_unique<CTextViewLogic>(), parent) {}

CTextView::CTextView(std::unique_ptr<CTextViewLogic> logic, QWidget* parent)
    : QAbstractScrollArea(parent), logic_(std::move(logic)) {
  Init();
}

// The dialog goes first, while the view and logic it was built on still exist. host_ is declared
// after logic_ and so is destroyed before it; clearing the host here keeps the logic from holding
// a dangling pointer while it is destroyed in turn.
CTextView::~CTextView() {
  delete findDlg_.data();
  logic_->DetachBuffer();
  logic_->SetHost(nullptr);
}

void CTextView::Init() {
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameShape(QFrame::NoFrame);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted; nothing erased
  viewport()->setMouseTracking(true);                  // the cursor follows margin and selection
  viewport()->setCursor(Qt::IBeamCursor);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollAction(ScrollBar::Vertical, action); });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollAction(ScrollBar::Horizontal, action); });
  const int flash = QApplication::cursorFlashTime();
  // The flash time covers one full on and off cycle, so a phase is half of it: 1000 ms gives 500.
  // With zero or less the interval stays 0, which PlaceCaret takes as a caret that does not blink.
  if (flash > 0) blink_.setInterval(flash / 2);
  connect(&blink_, &QTimer::timeout, this, &CTextView::BlinkCaret);
  // Slices of a few milliseconds, so typing and scrolling never wait behind them.
  parseFill_.setInterval(0);
  // The time is tested before each batch of 1024, so the last batch may run past the two
  // milliseconds. Once nothing is left the timer stops, and the next paintEvent starts it again;
  // without the stop, a zero interval would keep the event loop busy.
  connect(&parseFill_, &QTimer::timeout, this, [this] {
    QElapsedTimer slice;
    slice.start();
    bool more = true;
    while (more && slice.elapsed() < 2) more = logic_->Painter().FillParseStates(1024);
    if (!more) parseFill_.stop();
  });
  // The host's MeasureFont reads font_, so the font is set before the logic gets a host it can
  // ask.
  SetViewFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  logic_->SetHost(&host_);
}

void CTextView::AttachBuffer(CTextBuffer* buffer, MeasuredWidths measured) {
  logic_->AttachBuffer(buffer, std::move(measured));
  viewport()->update();
}

// Kerning is turned off so that a character's advance does not depend on its neighbours. The
// painter gets this changed copy, which is also what viewFont returns. The scroller is told just
// when the logic has a window, which lets Init call this early.
void CTextView::SetViewFont(const QFont& font) {
  font_ = font;
  font_.setKerning(false);
  painter_.SetFont(font_);
  if (logic_ && logic_->HasWindow()) {
    logic_->Scroller().SetViewFont();
  }
}

// ---------------------------------------------------------------------------------------------
// Scroll bars, caret and primary selection

void CTextView::OnScrollAction(ScrollBar bar, int action) {
  QScrollBar* scrollBar = bar == ScrollBar::Vertical ? verticalScrollBar() : horizontalScrollBar();
  // Both bars share the request names, so on the horizontal bar LineUp means one step left and Top
  // the left end.
  ScrollRequest request;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: request = ScrollRequest::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: request = ScrollRequest::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: request = ScrollRequest::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: request = ScrollRequest::PageDown; break;
    case QAbstractSlider::SliderToMinimum: request = ScrollRequest::Top; break;
    case QAbstractSlider::SliderToMaximum: request = ScrollRequest::Bottom; break;
    case QAbstractSlider::SliderMove: request = ScrollRequest::ThumbTrack; break;
    default: return;
  }
  // Qt emits actionTriggered after moving the slider position but before changing the bar's value.
  // Writing the logic's position back below therefore decides what value the bar takes, and the
  // thumb cannot drift from the text.
  const int tracked = scrollBar->sliderPosition();
  if (bar == ScrollBar::Vertical) {
    logic_->Scroller().OnVerticalScroll(request, tracked);
    scrollBar->setSliderPosition(logic_->Scroller().TopLine());
  } else {
    logic_->Scroller().OnHorizontalScroll(request, tracked);
    scrollBar->setSliderPosition(logic_->Scroller().HorizontalOffset());
  }
}

QRect CTextView::caretRect() const { return QRect(caretAt_, QSize(2, caretHeight_)); }

// Repaints one pixel more on either side: a caret at x 10 covers 10 and 11, and 9 to 12 is
// updated.
void CTextView::UpdateCaretArea() { viewport()->update(caretRect().adjusted(-1, 0, 1, 0)); }

namespace {

// The selection of a view, taken from it when a program pastes it: a large selection costs
// nothing while nobody asks.
class PrimarySelectionData final : public QMimeData {
 public:
  explicit PrimarySelectionData(CTextView* view) : view_(view) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& type) const override { return type == QStringLiteral("text/plain"); }

 protected:
  // Runs when the data is asked for, so it gives the selection of that moment and not of the
  // offer. An empty selection gives an empty string; a view that is gone gives an invalid value.
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != QStringLiteral("text/plain") || !view_) return {};
    TextPos start, end;
    view_->logic().Sel().Selection(start, end);
    std::string bytes;
    if (start != end) view_->logic().CopyRange(start, end, bytes);
    QString text = FromCodePage(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
  }

 private:
  // The clipboard may hold this object longer than the view lives, so the pointer has to clear
  // itself.
  QPointer<CTextView> view_;
};

}  // namespace

const QMimeData* CTextView::primaryOffer() const { return primary_; }

// PlaceCaret calls this at each caret placement, so the common cases return early. An offer is
// left standing when the selection becomes empty.
void CTextView::OfferPrimarySelection() {
  if (logic_->Sel().IsSelectionEmpty()) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Already offered, and still held: the data follows the selection by itself.
  if (primary_ && (!clipboard->supportsSelection() || clipboard->mimeData(QClipboard::Selection) == primary_)) return;
  // primary_ becomes null by itself when the clipboard deletes the data, for instance after
  // another program took the selection, and the next placement with selected text then offers
  // again.
  auto* data = new PrimarySelectionData(this);
  primary_ = data;
  if (clipboard->supportsSelection()) {
    clipboard->setMimeData(data, QClipboard::Selection);  // the clipboard owns it now
  } else {
    // Without a primary selection no clipboard takes ownership, so the view becomes the parent and
    // deletes it.
    data->setParent(this);
  }
}

void CTextView::BlinkCaret() {
  caretOn_ = !caretOn_;
  UpdateCaretArea();
}

bool CTextView::TextFromMime(const QMimeData& mime, std::string& bytes) {
  // Our own format is tried first because its bytes need no conversion to the code page, which
  // could lose characters. It counts as text even when empty.
  if (mime.hasFormat(ViewBytesMime())) {
    const QByteArray exact = mime.data(ViewBytesMime());
    bytes = WithLineBreaks(std::string_view(exact.constData(), static_cast<size_t>(exact.size())));
    return true;
  }
  // On failure the caller's bytes are left as they were.
  if (!mime.hasText()) return false;
  bytes = WithLineBreaks(ToCodePage(mime.text()));
  return true;
}

// The result has no parent: the caller must hand it to a clipboard or a drag, which then owns it.
// For "a\r\nb" the plain text is "a\nb", while the private format holds all four bytes.
QMimeData* CTextView::MimeFromText(std::string_view bytes) {
  auto* mime = new QMimeData;
  mime->setText(FromCodePage(WithLf(bytes)));
  mime->setData(ViewBytesMime(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return mime;
}

// The runner is shared by all views, not kept per view. An empty function brings back Qt's own
// drag loop in RunDragLoop.
void CTextView::SetDragRunner(DragRunner runner) { CurrentDragRunner() = std::move(runner); }

// ---------------------------------------------------------------------------------------------
// Events

void CTextView::paintEvent(QPaintEvent* event) {
  // Later steps draw over earlier ones: rows, overlay, caret, drop caret. The rows must cover the
  // whole exposed rectangle, since the viewport is opaque and Qt erases nothing beneath them.
  QPainter painter(viewport());
  painter_.PaintRows(painter, event->rect());
  const bool ownCaret = PaintOverlay(painter);
  // An overlay that returns true shows the caret itself; drawing this one too would give two.
  if (caretVisible_ && caretOn_ && !ownCaret) painter.fillRect(caretRect(), BgrColour(logic_->ColorOf(COLORINDEX_NORMALTEXT)));
  if (dropCaretVisible_) painter.fillRect(QRect(dropCaretAt_, QSize(2, logic_->Scroller().LineHeight())), Qt::gray);
  // A change may have left states to parse again; the idle slices stop when none are left.
  if (!parseFill_.isActive()) parseFill_.start();
}

bool CTextView::event(QEvent* event) {
  // The editor's key table comes before the shortcuts of the window around the view.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting a ShortcutOverride makes Qt deliver the key as a normal key press instead of
    // firing a shortcut, so the command itself runs later, in keyPressEvent.
    if (CommandOfKey(*key) != 0) {
      event->accept();
      return true;
    }
    const QString text = key->text();
    const bool command = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Plain typing is claimed too, or a single-letter shortcut of the window would swallow the
    // letter. The bound 0x20 leaves out control characters such as Tab, 0x09.
    if (!command && !text.isEmpty() && text[0] >= QChar(0x20)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void CTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) viewport()->update();  // the system's colours
}

bool CTextView::viewportEvent(QEvent* event) {
  // From here until the next mouse event, timerEvent reports the point (-1, -1) to the logic.
  if (event->type() == QEvent::Leave) pointer_ = QPoint(-1, -1);
  return QAbstractScrollArea::viewportEvent(event);
}

void CTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The scroller takes in the new size first, so the caret is placed from the new scroll state.
  logic_->Scroller().ClientResized();
  logic_->Sel().UpdateCaret();
}

int CTextView::CommandOfKey(const QKeyEvent& event) const { return CommandOfKeyIn(ViewKeys(), event); }

void CTextView::keyPressEvent(QKeyEvent* event) {
  const int command = CommandOfKey(*event);
  if (command != 0) {
    CommandState state;
    // OnCommand does not test the enable rules, so they are asked here. A key whose command is
    // disabled is still accepted: Copy with nothing selected does nothing and does not travel on
    // to the parent.
    if (OnUpdateCommand(command, state) && state.enabled) OnCommand(command);
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CTextView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  pointer_ = at;
  if (event->button() == Qt::LeftButton) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    logic_->Mouse().OnLeftButtonDown({at.x(), at.y()},
                             {(modifiers & Qt::ShiftModifier) != 0, (modifiers & Qt::ControlModifier) != 0});
  } else if (event->button() == Qt::RightButton) {
    logic_->Mouse().OnRightButtonDown({at.x(), at.y()});
  }
  event->accept();
}

void CTextView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  pointer_ = at;
  // The shape stays fixed during a selection or while a button is held. It is read just when
  // CursorAt returns true, since it has no value before that.
  if (!logic_->Mouse().IsMouseSelecting() && event->buttons() == Qt::NoButton) {
    CursorShape shape;
    if (logic_->Mouse().CursorAt({at.x(), at.y()}, shape)) host_.SetCursorShape(shape);
  }
  logic_->Mouse().OnMouseMove({at.x(), at.y()});
  event->accept();
}

void CTextView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  pointer_ = at;
  if (event->button() == Qt::LeftButton) logic_->Mouse().OnLeftButtonUp({at.x(), at.y()});
  event->accept();
}

void CTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  pointer_ = at;
  // Qt sends this in place of the second press, so mousePressEvent does not see that click; the
  // release after it still arrives.
  if (event->button() == Qt::LeftButton) logic_->Mouse().OnLeftButtonDoubleClick({at.x(), at.y()});
  event->accept();
}

void CTextView::wheelEvent(QWheelEvent* event) {
  // Three lines a notch; a touchpad's small steps add up.
  const bool sideways = (event->modifiers() & Qt::ShiftModifier) != 0;
  const QPoint delta = event->angleDelta();
  int vertical = sideways ? 0 : delta.y();
  // Shift turns the wheel sideways. Some platforms already swap the axes then, so a non-zero x is
  // preferred and y is the fallback.
  int horizontal = sideways ? (delta.x() != 0 ? delta.x() : delta.y()) : delta.x();
  wheelRemainder_ += vertical;
  wheelRemainderX_ += horizontal;
  // Touchpad steps of 15 add up to 15, 30, 45: the third gives one line and leaves 5. Division
  // rounds towards zero, so the remainder keeps its sign: -50 gives -1 line and leaves -10.
  const int lines = wheelRemainder_ / 40;  // 120 a notch
  const int columns = wheelRemainderX_ / 40;
  wheelRemainder_ -= lines * 40;
  wheelRemainderX_ -= columns * 40;
  if (lines != 0) {
    const int32_t top = std::clamp(logic_->Scroller().TopLine() - lines, 0, logic_->LineCount() - 1);
    // At either end nothing changes, so neither this view nor its siblings are scrolled. The
    // argument of SyncSiblingScroll is true for vertical and false for horizontal.
    if (top != logic_->Scroller().TopLine()) {
      logic_->Scroller().ScrollToLine(top, true);
      logic_->SyncSiblingScroll(true);
    }
  }
  if (columns != 0) {
    // The inner max keeps the upper bound from falling below 0 when the widest line is 0, because
    // std::clamp needs its bounds in order.
    const int32_t offset =
        std::clamp(logic_->Scroller().HorizontalOffset() - columns, 0, std::max(0, logic_->Layout().WidestLine() - 1));
    if (offset != logic_->Scroller().HorizontalOffset()) {
      logic_->Scroller().ScrollToColumn(offset, true);
      logic_->SyncSiblingScroll(false);
    }
  }
  event->accept();
}

void CTextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  logic_->Sel().OnSetFocus();
}

void CTextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // A menu that opens over the view, by the mouse or by its keys, keeps the view's caret and
  // selection as they are.
  const bool menu = event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason;
  // During a mouse selection even a menu counts as losing the focus, so OnKillFocus runs.
  if (menu && !logic_->Mouse().IsMouseSelecting()) return;
  logic_->Sel().OnKillFocus();
}

void CTextView::timerEvent(QTimerEvent* event) {
  // The event carries Qt's timer id, while the logic knows its own, so the map is searched by
  // value. The two QTimer members handle their own events and do not pass through here.
  for (auto& [id, timer] : timers_) {
    if (timer.timerId() == event->timerId()) {
      logic_->Mouse().OnTimer(id, {pointer_.x(), pointer_.y()});
      return;
    }
  }
  QAbstractScrollArea::timerEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CTextView::OnUpdateCommand(int id, CommandState& state) {
  // The return value says whether the view knows the command; state.enabled says whether it may
  // run now. The range tests here and in OnCommand need the ids to stay consecutive.
  if (id >= ID_EDIT_CHAR_LEFT && id <= ID_EDIT_EXT_TEXT_END) {
    state.enabled = true;
    return true;
  }
  if (id >= ID_EDIT_TOGGLE_BOOKMARK0 && id <= ID_EDIT_GO_BOOKMARK9) {
    state.enabled = true;
    return true;
  }
  switch (id) {
    case ID_EDIT_COPY:
      state.enabled = !logic_->Sel().IsSelectionEmpty();
      return true;
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_FIND:
    case ID_EDIT_TOGGLE_BOOKMARK:
    case ID_EDIT_GO_TO_LINE:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_FILE_PRINT_SETUP:
      state.enabled = true;
      return true;
    case ID_EDIT_REPEAT:
    case ID_EDIT_FIND_PREVIOUS:
      state.enabled = logic_->Find().GetLastSearch().valid;
      return true;
    case ID_EDIT_GOTO_NEXT_BOOKMARK:
    case ID_EDIT_GOTO_PREV_BOOKMARK:
    case ID_EDIT_CLEAR_ALL_BOOKMARKS:
      state.enabled = logic_->Bookmarks().BookmarksExist();
      return true;
    default:
      return false;
  }
}

bool CTextView::OnCommand(int id) {
  CTextViewLogic& view = *logic_;
  if (id >= ID_EDIT_TOGGLE_BOOKMARK0 && id <= ID_EDIT_TOGGLE_BOOKMARK9) {
    view.Bookmarks().ToggleNumberedBookmark(id - ID_EDIT_TOGGLE_BOOKMARK0);
    return true;
  }
  if (id >= ID_EDIT_GO_BOOKMARK0 && id <= ID_EDIT_GO_BOOKMARK9) {
    view.Bookmarks().GoToNumberedBookmark(id - ID_EDIT_GO_BOOKMARK0);
    return true;
  }
  if (id >= ID_EDIT_CHAR_LEFT && id <= ID_EDIT_EXT_TEXT_END && id != ID_EDIT_SCROLL_UP && id != ID_EDIT_SCROLL_DOWN) {
    using Move = void (CaretMoves::*)(bool);
    // One entry for each pair of ids, in id order: the even offset passes false, the odd one true.
    // Offset 3 gives index 1 and calls MoveRight(true). The null entry belongs to the two scroll
    // ids, which the condition above keeps out; reordering the ids means reordering this table.
    static const Move moves[] = {&CaretMoves::MoveLeft,     &CaretMoves::MoveRight,
                                 &CaretMoves::MoveWordLeft, &CaretMoves::MoveWordRight,
                                 &CaretMoves::MoveUp,       &CaretMoves::MoveDown,
                                 nullptr,                   &CaretMoves::MovePageUp,
                                 &CaretMoves::MovePageDown, &CaretMoves::MoveLineEnd,
                                 &CaretMoves::MoveLineHome, &CaretMoves::MoveTextStart,
                                 &CaretMoves::MoveTextEnd};
    const int index = (id - ID_EDIT_CHAR_LEFT) / 2;
    (view.Moves().*moves[index])((id - ID_EDIT_CHAR_LEFT) % 2 == 1);
    return true;
  }
  switch (id) {
    case ID_EDIT_SCROLL_UP: view.Moves().ScrollLineUp(); return true;
    case ID_EDIT_SCROLL_DOWN: view.Moves().ScrollLineDown(); return true;
    case ID_EDIT_COPY: view.Copy(); return true;
    case ID_EDIT_SELECT_ALL: view.Sel().SelectAll(); return true;
    case ID_EDIT_FIND: OpenFindDialog(); return true;
    case ID_EDIT_REPEAT: view.Find().RepeatFind(); return true;
    case ID_EDIT_FIND_PREVIOUS: view.Find().RepeatFindOpposite(); return true;
    case ID_EDIT_TOGGLE_BOOKMARK: view.Bookmarks().ToggleBookmark(); return true;
    case ID_EDIT_GOTO_NEXT_BOOKMARK: view.Bookmarks().GoToNextBookmark(); return true;
    case ID_EDIT_GOTO_PREV_BOOKMARK: view.Bookmarks().GoToPreviousBookmark(); return true;
    case ID_EDIT_CLEAR_ALL_BOOKMARKS: view.Bookmarks().ClearAllBookmarks(); return true;
    case ID_EDIT_GO_TO_LINE: OpenGoToLineDialog(); return true;
    case ID_FILE_PRINT: PrintWithDialog(); return true;
    case ID_FILE_PRINT_PREVIEW: PrintPreview(); return true;
    case ID_FILE_PRINT_SETUP: PageSetup(); return true;
    default: return false;
  }
}

void CTextView::OpenFindDialog() {
  if (findDlg_ && findDlg_->isVisible()) {
    findDlg_->raise();
    findDlg_->activateWindow();
    return;
  }
  // A hidden dialog is replaced by a fresh one, so at most one belongs to the view. The pointer is
  // null if the dialog has already been deleted, and deleting null does nothing.
  delete findDlg_.data();
  findDlg_ = new CFindDlg(*this);
  findDlg_->show();
}

void CTextView::OpenGoToLineDialog() {
  CGoToLineDlg dialog(*this);
  // The dialog is modal; cancelling it leaves caret and selection untouched.
  if (dialog.exec() != QDialog::Accepted) return;
  logic_->Bookmarks().GoToLine(dialog.lineNumber());
  // The caret stands alone on the line it went to.
  const TextPos caret = logic_->Sel().Caret();
  logic_->Sel().SetAnchor(caret);
  logic_->Sel().SetSelection(caret, caret);
}

}  // namespace qm
