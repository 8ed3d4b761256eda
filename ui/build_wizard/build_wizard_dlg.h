// The build wizard: reference pages of regular-expression elements and samples above a one-line
// field in which the user puts a search pattern or a file-mask pattern together.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "ui/resizable/resize_dlg.h"

class QLineEdit;
class QPushButton;

namespace qm {

class CPageRegEX;
class CResizablePropertySheet;

class CBuildWizardDlg : public CResizeDlg {
  Q_OBJECT

 public:
  explicit CBuildWizardDlg(const QString& text, QWidget* parent = nullptr);

  // Runs the wizard modally on text; the field's text when the user ends it with OK.
  static std::optional<QString> Run(QWidget* parent, const QString& text);

  // Puts text into the field in place of its selection (at the caret when nothing is selected)
  // and leaves the caret right after it.
  void InsertText(const QString& text);

  QString text() const;
  QLineEdit* field() const { return field_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  CResizablePropertySheet* sheet() const { return sheet_; }
  const std::vector<CPageRegEX*>& pages() const { return pages_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceSheet();

  QPushButton* ok_;
  QPushButton* cancel_;
  QLineEdit* field_;
  CResizablePropertySheet* sheet_;
  std::vector<CPageRegEX*> pages_;
};

}  // namespace qm
