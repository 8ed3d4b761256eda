/*
 * Carries out on the Qt widget what the view logic asks for: measuring, repainting, scrolling,
 * carets, timers, clipboard, drags and messages. It works directly on the view's private fields,
 * which the view's event handlers then read: PlaceCaret sets what paintEvent draws, and StartTimer
 * fills the map that timerEvent searches. Rectangles from the logic exclude their right and bottom
 * edges and are converted to Qt's inclusive corners.
 */
#include "ui/editor/text_view_host.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "ui/editor/text_view.h"

namespace qm {

namespace {

// The margin's cursor: an arrow that points to the right, at the line.
const QCursor& MarginCursor() {
  // Built at the first call and then kept, because a pixmap needs the running application and
  // could not be made during static initialisation.
  static const QCursor cursor = [] {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF arrow[] = {{17, 1}, {17, 18}, {13, 14}, {10, 21}, {7, 20}, {10, 13}, {5, 13}};
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow, 7);
    // Painting has to end before the pixmap is used for the cursor. The hot spot (17, 1) is the
    // arrow's tip, the first point of the polygon.
    p.end();
    return QCursor(pixmap, 17, 1);
  }();
  return cursor;
}

}  // namespace

// SetDragRunner assigns through this reference and RunDragLoop reads it, so both share one object.
DragRunner& CurrentDragRunner() {
  static DragRunner runner;
  return runner;
}

const QString& ViewBytesMime() {
  static const QString type = QStringLiteral("application/x-quillmarsh-bytes");
  return type;
}

FontMetrics TextViewHost::MeasureFont() {
  // The width of one X stands for the column width. Both measures are at least 1, so calculations
  // that divide by them do not meet a zero.
  const QFontMetrics metrics(view_.font_);
  return {std::max(1, metrics.height()), std::max(1, metrics.horizontalAdvance(QLatin1Char('X')))};
}

ViewPoint TextViewHost::ClientSize() { return {view_.viewport()->width(), view_.viewport()->height()}; }

void TextViewHost::Invalidate(const ViewRect& rect) {
  // A right edge of 10 means that pixel 9 is the last one inside, hence the minus one.
  view_.viewport()->update(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)));
}

void TextViewHost::InvalidateAll(bool) { view_.viewport()->update(); }

void TextViewHost::ScrollClient(int32_t dx, int32_t dy, const ViewRect& clip) {
  const QRect area(QPoint(clip.left, clip.top), QPoint(clip.right - 1, clip.bottom - 1));
  // The caret and the text being composed are drawn over the text: they do not travel with it.
  const QRect caret = view_.caretRect();
  // The old place is repainted because the caret's pixels are about to be moved. The strip updated
  // after the scroll is where they land: a caret at y 100 with dy -20 leaves its copy at 80. It
  // spans the full width, so dx does not matter and composed text beside the caret is covered too.
  view_.viewport()->update(caret);
  view_.viewport()->scroll(dx, dy, area);
  view_.viewport()->update(QRect(0, caret.top() + dy, view_.viewport()->width(), caret.height()));
}

void TextViewHost::SetScrollBar(ScrollBar bar, const ScrollBarState& state) {
  QScrollBar* scrollBar = bar == ScrollBar::Vertical ? view_.verticalScrollBar() : view_.horizontalScrollBar();
  // The bar's positions run to the last page; a position beyond it (the text ends above the
  // bottom) stays reachable.
  const int last = std::max({0, state.max - std::max(0, state.page) + 1, state.pos});
  // With max 99 and page 20 the range ends at 80; a position of 90 extends it to 90. The range is
  // set before the value, which Qt would otherwise clamp to the old range. Setting the value does
  // not emit actionTriggered, so OnScrollAction is not called back.
  scrollBar->setRange(0, last);
  scrollBar->setPageStep(std::max(1, state.page));
  scrollBar->setSingleStep(1);
  scrollBar->setValue(state.pos);
  scrollBar->setEnabled(state.enabled);
}

void TextViewHost::SetScrollPosition(ScrollBar bar, int32_t pos) {
  QScrollBar* scrollBar = bar == ScrollBar::Vertical ? view_.verticalScrollBar() : view_.horizontalScrollBar();
  if (pos > scrollBar->maximum()) scrollBar->setMaximum(pos);
  scrollBar->setValue(pos);
}


void TextViewHost::PlaceCaret(bool visible, ViewPoint at) {
  // This first update must come before the fields change, as it needs the old place and height to
  // remove the old caret.
  view_.UpdateCaretArea();
  view_.caretHeight_ = view_.logic_->Scroller().LineHeight();
  view_.caretVisible_ = visible;
  view_.caretAt_ = QPoint(at.x, at.y);
  // A moved caret starts in its visible phase, and starting the timer again gives that phase its
  // full length. When the timer is stopped, the caret stays on.
  view_.caretOn_ = true;
  view_.UpdateCaretArea();
  if (visible && view_.blink_.interval() > 0) {
    view_.blink_.start();
  } else {
    view_.blink_.stop();
  }
  // The input method follows the caret.
  if (view_.hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  // A selection may have appeared with this placement. The signal comes last, so its receivers see
  // the new caret state.
  view_.OfferPrimarySelection();
  emit view_.caretMoved();
}


void TextViewHost::PlaceDropCaret(bool visible, ViewPoint at) {
  const int height = view_.logic_->Scroller().LineHeight();
  // Old and new places are both repainted; when hiding, the first of them removes the mark.
  view_.viewport()->update(QRect(view_.dropCaretAt_, QSize(2, height)));
  view_.dropCaretVisible_ = visible;
  view_.dropCaretAt_ = QPoint(at.x, at.y);
  view_.viewport()->update(QRect(view_.dropCaretAt_, QSize(2, height)));
}

void TextViewHost::SetCursorShape(CursorShape shape) {
  switch (shape) {
    case CursorShape::Margin: view_.viewport()->setCursor(MarginCursor()); break;
    case CursorShape::Arrow: view_.viewport()->setCursor(Qt::ArrowCursor); break;
    case CursorShape::IBeam: view_.viewport()->setCursor(Qt::IBeamCursor); break;
  }
}

// The first use of an id creates its timer; starting a running one restarts it with the new
// interval.
void TextViewHost::StartTimer(int32_t id, int32_t milliseconds) { view_.timers_[id].start(milliseconds, &view_); }

void TextViewHost::StopTimer(int32_t id) {
  auto it = view_.timers_.find(id);
  // The stopped timer stays in the map for reuse, and an unknown id is ignored.
  if (it != view_.timers_.end()) it->second.stop();
}

bool TextViewHost::IsMouseButtonDown() {
  return (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) != 0;
}

bool TextViewHost::ClipboardHasText() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return mime != nullptr && (mime->hasText() || mime->hasFormat(ViewBytesMime()));
}

bool TextViewHost::GetClipboardText(std::string& text) {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return mime != nullptr && CTextView::TextFromMime(*mime, text);
}

bool TextViewHost::SetClipboardText(std::string_view text) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The clipboard takes ownership of the data object.
  QGuiApplication::clipboard()->setMimeData(CTextView::MimeFromText(text));
  QApplication::restoreOverrideCursor();
  return true;
}


DropEffect TextViewHost::RunDragLoop(std::string_view text, DropEffects allowed) {
  Qt::DropActions actions;
  if ((allowed & kDropCopy) != 0) actions |= Qt::CopyAction;
  if ((allowed & kDropMove) != 0) actions |= Qt::MoveAction;
  // The drag runs its own event loop, in which the view may be destroyed. The drag is a child of
  // the view and goes with it, so after that neither may be touched.
  QPointer<CTextView> self = &view_;
  auto* drag = new QDrag(&view_);
  drag->setMimeData(CTextView::MimeFromText(text));
  const Qt::DropAction action = CurrentDragRunner() ? CurrentDragRunner()(*drag, actions)
                                                    : drag->exec(actions, Qt::MoveAction);
  if (!self) return DropEffect::None;
  drag->deleteLater();
  switch (action) {
    case Qt::CopyAction: return DropEffect::Copy;
    case Qt::MoveAction: return DropEffect::Move;
    // An ignored drop and any action other than copy or move count as no effect.
    default: return DropEffect::None;
  }
}

void TextViewHost::ShowMessage(std::string_view text) {
  // The message is read as UTF-8, not in the editor's code page, and by length, since a
  // string_view need not end in a zero.
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillmarsh"), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, &view_);
  box.exec();
}

}  // namespace qm
