/*
 * Fills a three-column table from tab-separated rows and passes the user's choice on to the owning
 * dialog. SetRows only stores its data until the first show event; from then on it refills the
 * table at once through Open. Selecting a row copies its hidden third column into the read-only
 * box below, and double-clicking sends the first column to the owner's InsertText. Without an
 * owner, both actions do nothing.
 */
#include "ui/build_wizard/page_regex.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <algorithm>

#include "ui/build_wizard/build_wizard_dlg.h"
#include "ui/build_wizard/column_compare.h"
#include "ui/common/sort_arrow.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

constexpr int kDetailHeight = 100;
// Title and width of each column; the explanation column is there but has no width.
constexpr const char* kColumns = QT_TRANSLATE_NOOP("QmText", "文字,52;説明,420;詳細,0");

}  // namespace

CPageRegEX::CPageRegEX(QWidget* parent)
    : QWidget(parent), list_(new QTableWidget(this)), detail_(new QPlainTextEdit(this)) {
  list_->setObjectName(QStringLiteral("list"));
  detail_->setObjectName(QStringLiteral("detail"));
  detail_->setReadOnly(true);
  detail_->setPlainText(QmText::tr("詳細"));

  list_->setShowGrid(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  QHeaderView* header = list_->horizontalHeader();
  // Lets the explanation column shrink to width 0; a larger minimum would leave a strip of it
  // visible.
  header->setMinimumSectionSize(0);
  header->setStretchLastSection(false);
  header->setSectionsClickable(true);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  UseSortArrows(header);

  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CPageRegEX::OnSelectionChanged);
  connect(list_, &QTableWidget::doubleClicked, this, &CPageRegEX::OnDoubleClicked);
  connect(header, &QHeaderView::sectionClicked, this, &CPageRegEX::OnHeaderClicked);
}

void CPageRegEX::SetRows(const QString& title, const QStringList& rows) {
  title_ = title;
  rows_ = rows;
  if (opened_) Open();
}

void CPageRegEX::showEvent(QShowEvent* event) {
  // Like a property page, the page fills its controls the first time it is shown.
  if (!opened_) Open();
  QWidget::showEvent(event);
}

void CPageRegEX::Open() {
  opened_ = true;
  list_->clear();
  list_->setRowCount(0);

  // Captions and pixel widths come from one translated string, so a translation must keep the
  // commas, semicolons and numbers: "文字,52" gives a column captioned 文字, 52 pixels wide.
  const QStringList columns = QmText::tr(kColumns).split(u';', Qt::SkipEmptyParts);
  list_->setColumnCount(static_cast<int>(columns.size()));
  for (int c = 0; c < columns.size(); ++c) {
    const QStringList parts = columns[c].split(u',');
    list_->setHorizontalHeaderItem(c, new QTableWidgetItem(parts.value(0)));
    list_->horizontalHeader()->resizeSection(c, parts.value(1).toInt());
  }

  list_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < rows_.size(); ++r) {
    // The list split at tabs: empty parts are skipped, so the later parts move left.
    const QStringList parts = rows_[r].split(u'\t', Qt::SkipEmptyParts);
    for (int c = 0; c < list_->columnCount(); ++c) {
      // value() yields an empty string for a missing part, so a row with two parts still gets an
      // item in the third column.
      auto* item = new ColumnSortItem(parts.value(c));
      if (c < 2) item->setToolTip(item->text());
      list_->setItem(r, c, item);
    }
  }
  detail_->setPlainText(QmText::tr("詳細"));

  if (owner_) {
    setFont(owner_->font());
    list_->setFont(owner_->font());
    detail_->setFont(owner_->font());
  }
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  Layout();
}

void CPageRegEX::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CPageRegEX::Layout() {
  // The detail box keeps its full height and the list takes the rest: a page 300 high gives the
  // list 200, one 80 high gives it 0.
  const int listHeight = std::max(0, height() - kDetailHeight);
  list_->setGeometry(0, 0, width(), listHeight);
  detail_->setGeometry(0, listHeight, width(), kDetailHeight);
}

// Takes the smallest row number because the selection model promises no order; -1 means nothing is
// selected.
int CPageRegEX::FirstSelectedRow() const {
  int first = -1;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    if (first < 0 || index.row() < first) first = index.row();
  return first;
}

void CPageRegEX::OnSelectionChanged() {
  const int row = FirstSelectedRow();
  // When the selection becomes empty, the last explanation stays on display.
  if (!owner_ || row < 0) return;
  const QTableWidgetItem* item = list_->item(row, 2);
  detail_->setPlainText(item ? item->text() : QString());
}

void CPageRegEX::OnDoubleClicked() {
  const int row = FirstSelectedRow();
  if (!owner_ || row < 0) return;
  const QTableWidgetItem* item = list_->item(row, 0);
  owner_->InsertText(item ? item->text() : QString());
}

void CPageRegEX::OnHeaderClicked(int column) {
  // A new column starts ascending; clicking the same one again flips the direction.
  ascending_ = column != sortColumn_ || !ascending_;
  // Stored only after the direction is worked out, which needs the previous column. From a fresh
  // page, clicks on columns 0, 0, 1 sort ascending, descending, ascending.
  sortColumn_ = column;
  const Qt::SortOrder order = ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder;
  QHeaderView* header = list_->horizontalHeader();
  header->setSortIndicatorShown(true);
  header->setSortIndicator(column, order);
  // Sorting moves whole rows and compares through ColumnSortItem, so each explanation stays with
  // its element.
  list_->sortItems(column, order);
}

}  // namespace qm
