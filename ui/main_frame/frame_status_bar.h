// The main window's status bar: four panes (prompts, the search's path or summary, the search
// text, the elapsed time) and, at its right, the active editor's panes. The prompts of menus and
// tool-bar buttons come to it as the window's status tips.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QMainWindow;

namespace qm {

class FrameStatusBar final : public QObject {
 public:
  static constexpr int kPaneCount = 4;

  // Fills the window's status bar; the panes are parented to the window until the bar takes them.
  explicit FrameStatusBar(QMainWindow& window);

  void SetPane(int pane, const QString& text);
  QString paneText(int pane) const;
  // Pane 1 at the end of a search or a replace; its tool tip gives details (empty: none).
  void ShowSummary(const QString& summary, const QString& details);
  // Pane 1 while a search reads: the path, and whether the search is paused.
  void ShowSearchPath(const QString& path, bool paused);

  // The active editor's panes: the caret's line and column, the typing mode, the read-only mark;
  // empty texts while no editor is active.
  void SetEditorPanes(const QString& caret, const QString& mode, const QString& readOnly);
  QString editorPaneText(int index) const;  // 0 caret, 1 mode, 2 read-only

 protected:
  // Prompts of tool-bar buttons go to pane 0; those of an open menu cover the whole bar.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow& window_;
  QLabel* panes_[kPaneCount] = {};
  QLabel* editorPanes_[3] = {};
};

}  // namespace qm
