// The text view as a window: it measures its font, draws the rows the view logic describes,
// shows the caret and the selection, keeps the scroll bars, and hands keys, mouse, wheel, focus,
// timers, the clipboard and dragging on to the logic. Every rule of the editor is in the logic.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/view_model/text_view_logic.h"
#include "ui/editor/editor_dialogs.h"
#include "ui/commands/command_target.h"
#include "ui/editor/editor_keys.h"
#include "ui/editor/text_view_host.h"
#include "ui/editor/text_view_painter.h"

class QMimeData;
class QPrinter;

namespace qm {

class Profile;

class CTextView : public QAbstractScrollArea, public CommandTarget {
  Q_OBJECT

 public:
  explicit CTextView(QWidget* parent = nullptr);
  ~CTextView() override;

  CTextViewLogic& logic() { return *logic_; }
  const CTextViewLogic& logic() const { return *logic_; }

  // Shows the buffer (not owned), or none.
  void AttachBuffer(CTextBuffer* buffer, MeasuredWidths measured = {});
  // The view's font; the system's fixed-pitch font until one is set.
  void SetViewFont(const QFont& font);
  const QFont& viewFont() const { return font_; }
  // The settings file that keeps the dialogs' choices and the page margins; none keeps nothing.
  void SetProfile(Profile* profile) { profile_ = profile; }
  Profile* profile() const { return profile_; }

  // The command of a key press in this view's key table, 0 when the key is not in it.
  virtual int CommandOfKey(const QKeyEvent& event) const;

  // CommandTarget: the view's commands and their enable rules.
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

  // Prints the text on an already set up printer: pages of the print rectangle, the footer.
  // False when the printer cannot be drawn on.
  bool PrintTo(QPrinter& printer);
  // The name the printed pages carry in their header; none without a document.
  virtual QString PrintTitle() const { return QString(); }

  static void SetDragRunner(DragRunner runner);
  // The bytes a drag or the clipboard offers, with lone LF and CR made line breaks; false when
  // no text is offered.
  static bool TextFromMime(const QMimeData& mime, std::string& bytes);
  // Plain text with LF line ends for other programs, and the exact bytes for our own views.
  static QMimeData* MimeFromText(std::string_view bytes);

  // The caret as drawn: place, shown (focus, not scrolled away) and the blink phase.
  bool caretShown() const { return caretVisible_; }
  QRect caretRect() const;
  CFindDlg* findDialog() const { return findDlg_; }

  // What the view offers as the X primary selection: its selection, read when another program
  // asks (none while nothing is selected).
  const QMimeData* primaryOffer() const;

 protected:
  // For derived views with a logic of their own (made without a host; the view becomes it).
  CTextView(std::unique_ptr<CTextViewLogic> logic, QWidget* parent);

  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void scrollContentsBy(int, int) override {}  // the logic scrolls
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key of the editor

  // Text typed or committed, in code-page bytes; a plain view ignores it.
  virtual void TypeText(const std::string&) {}
  // Draws over one painted row of text, clipped to its text part (right of the margin), once
  // each time the row is painted.
  virtual void DrawLineOverlay(QPainter&, const QRect& /*textRect*/, int32_t /*line*/) {}
  // Draws over the text (the text being composed); true when it shows the caret itself.
  virtual bool PaintOverlay(QPainter&) { return false; }
  void changeEvent(QEvent* event) override;
  void OpenFindDialog();
  void OpenGoToLineDialog();
  // Offers a selection that has just appeared as the primary selection.
  void OfferPrimarySelection();
  void PrintWithDialog();
  void PrintPreview();
  void PageSetup();

 signals:
  // The caret was placed (moved, or the view's state shown at it changed).
  void caretMoved();
  // An edit was refused: the buffer is read-only.
  void editRefused();

 private:
  void Init();
  void OnScrollAction(ScrollBar bar, int action);
  void UpdateCaretArea();
  void BlinkCaret();

  // The logic's window: the adapter draws, scrolls and places the caret on this view.
  friend class TextViewHost;
  // Draws the rows and the view's overlay of each.
  friend class TextViewPainter;
  std::unique_ptr<CTextViewLogic> logic_;
  TextViewHost host_{*this};
  TextViewPainter painter_{*this};
  Profile* profile_ = nullptr;

  QFont font_;
  bool caretVisible_ = false;
  QPoint caretAt_;
  int caretHeight_ = 1;
  bool caretOn_ = true;  // the blink phase
  QTimer blink_;
  QTimer parseFill_;  // fills the parse states ahead while the window is idle
  bool dropCaretVisible_ = false;
  QPoint dropCaretAt_;

  std::map<int32_t, QBasicTimer> timers_;
  QPoint pointer_;  // the last mouse position, for the selection timer
  int wheelRemainder_ = 0;
  int wheelRemainderX_ = 0;

  QPointer<CFindDlg> findDlg_;
  QPointer<QMimeData> primary_;  // what this view put in the primary selection
};

}  // namespace qm
