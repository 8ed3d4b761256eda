// One reference page of the build wizard: a sortable list of elements with a short description
// and, below it, the long explanation of the selected row.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QTableWidget;

namespace qm {

class CBuildWizardDlg;

class CPageRegEX : public QWidget {
  Q_OBJECT

 public:
  explicit CPageRegEX(QWidget* parent = nullptr);

  // Each row holds up to three parts separated by tabs: element, description, explanation.
  void SetRows(const QString& title, const QStringList& rows);
  void SetOwner(CBuildWizardDlg* owner) { owner_ = owner; }

  const QString& title() const { return title_; }
  QTableWidget* list() const { return list_; }
  QPlainTextEdit* detail() const { return detail_; }

  // Column of the last sort (-1 none) and its direction.
  int sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return ascending_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Open();
  void Layout();
  int FirstSelectedRow() const;
  void OnSelectionChanged();
  void OnDoubleClicked();
  void OnHeaderClicked(int column);

  QString title_;
  QStringList rows_;
  CBuildWizardDlg* owner_ = nullptr;
  QTableWidget* list_;
  QPlainTextEdit* detail_;
  bool opened_ = false;
  int sortColumn_ = -1;
  bool ascending_ = true;
};

}  // namespace qm
