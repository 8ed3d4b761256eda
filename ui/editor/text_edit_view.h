// The editable text view as a window: typed and committed text, the input method's text being
// composed, the edit keys of the key table, the replace dialog, and dropping text in.
#pragma once

#include <QPointer>
#include <QString>

#include "editor/view_model/text_edit_view_logic.h"
#include "ui/editor/text_view.h"

namespace qm {

class CTextEditView : public CTextView {
  Q_OBJECT

 public:
  explicit CTextEditView(QWidget* parent = nullptr);
  ~CTextEditView() override;

  CTextEditViewLogic& editLogic() { return static_cast<CTextEditViewLogic&>(logic()); }

  int CommandOfKey(const QKeyEvent& event) const override;
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  const QString& preedit() const { return preedit_; }
  CReplaceDlg* replaceDialog() const { return replaceDlg_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void TypeText(const std::string& bytes) override;
  void timerEvent(QTimerEvent* event) override;
  bool PaintOverlay(QPainter& painter) override;

 private:
  void OpenReplaceDialog();
  // True (and editRefused told) when the buffer is read-only.
  bool RefusedAsReadOnly();
  QPoint TakeDragPosition(const QDropEvent& event);
  bool AnswerDragOver(QDragMoveEvent& event, QPoint at);

  QString preedit_;
  int preeditCursor_ = 0;
  QPointer<CReplaceDlg> replaceDlg_;
  // While a drag is over the view, it scrolls near the edges even when the pointer rests.
  QBasicTimer dragScroll_;
  QPoint dragAt_;
  bool dragCopy_ = false;
};

}  // namespace qm
