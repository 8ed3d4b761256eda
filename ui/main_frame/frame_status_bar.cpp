/*
 * Builds the labels of the window's status bar and writes their texts, setting a label's text only
 * when it changes. Callers fill the panes by index or through the calls for the search and the
 * editor. Prompts need no call: the object filters the window's status-tip events and puts the
 * tips into pane 0.
 */
#include "ui/main_frame/frame_status_bar.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "ui/common/ui_text.h"

namespace qm {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

FrameStatusBar::FrameStatusBar(QMainWindow& window) : window_(window) {
  static constexpr int kWidths[kPaneCount] = {100, 300, 220, 102};
  QStatusBar* bar = window.statusBar();
  for (int pane = 0; pane < kPaneCount; ++pane) {
    auto* label = new QLabel(&window);
    label->setObjectName(U("pane%1").arg(pane));
    if (pane < 3) {
      // Stretching panes; a long path must not widen the window.
      label->setMinimumWidth(kWidths[pane]);
      label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    } else {
      label->setFixedWidth(kWidths[pane]);
    }
    // A path or search text with tags in it must show as it is, not as rich text.
    label->setTextFormat(Qt::PlainText);
    // The summary in pane 1 is the longest text: it gets the most of the room to spare.
    static constexpr int kStretch[kPaneCount] = {1, 3, 2, 0};
    // Of 1200 pixels for the three stretching panes, about 200, 600 and 400 fall to them.
    bar->addWidget(label, kStretch[pane]);
    panes_[pane] = label;
  }
  SetPane(0, QmText::tr("ﾚﾃﾞｨ"));
  static constexpr const char* kEditorPaneNames[] = {"caretPane", "modePane", "readOnlyPane"};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(&window);
    label->setObjectName(U(kEditorPaneNames[i]));
    label->setTextFormat(Qt::PlainText);
    bar->addPermanentWidget(label);
    editorPanes_[i] = label;
  }
  window.installEventFilter(this);
}

// An index out of range is ignored. An unchanged text returns before the tool tip is touched, so
// details set by ShowSummary stay.
void FrameStatusBar::SetPane(int pane, const QString& text) {
  if (pane < 0 || pane >= kPaneCount) return;
  if (panes_[pane]->text() == text) return;
  panes_[pane]->setText(text);
  // A long path, summary or search text is cut by the pane: its tool tip gives it whole.
  if (pane == 1 || pane == 2) panes_[pane]->setToolTip(text);
}

QString FrameStatusBar::paneText(int pane) const {
  return pane >= 0 && pane < kPaneCount ? panes_[pane]->text() : QString();
}

void FrameStatusBar::ShowSummary(const QString& summary, const QString& details) {
  SetPane(1, summary);
  // This has to follow SetPane, which puts the summary itself into the tool tip.
  panes_[1]->setToolTip(details);
}

void FrameStatusBar::ShowSearchPath(const QString& path, bool paused) {
  if (paused) {
    const QString text = QmText::tr("一時停止中（F5 で再開）");
    // Both values are filled in at once, so a %1 within the path is left alone.
    SetPane(1, path.isEmpty() ? text : QmText::tr("%1：%2").arg(text, path));
  } else {
    SetPane(1, path);
  }
}

void FrameStatusBar::SetEditorPanes(const QString& caret, const QString& mode, const QString& readOnly) {
  const QString texts[] = {caret, mode, readOnly};
  for (int i = 0; i < 3; ++i) {
    if (editorPanes_[i]->text() != texts[i]) editorPanes_[i]->setText(texts[i]);
    // An empty pane is hidden, so it takes no room while no editor is active.
    editorPanes_[i]->setVisible(!texts[i].isEmpty());
  }
}

QString FrameStatusBar::editorPaneText(int index) const {
  return index >= 0 && index < 3 ? editorPanes_[index]->text() : QString();
}

bool FrameStatusBar::eventFilter(QObject* watched, QEvent* event) {
  // While a menu is open the event goes on to the window, which shows the tip as a message over
  // the panes.
  if (watched == &window_ && event->type() == QEvent::StatusTip && !QApplication::activePopupWidget()) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    // A message left from a menu would go on covering pane 0.
    window_.statusBar()->clearMessage();
    SetPane(0, tip.isEmpty() ? QmText::tr("ﾚﾃﾞｨ") : tip);
    // Ends the event here, or the window would show the tip as a message too.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qm
