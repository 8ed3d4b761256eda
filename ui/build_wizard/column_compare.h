// The order in which a column-sorting list arranges two rows on one column.
#pragma once

#include <QString>
#include <QTableWidgetItem>

namespace qm {

// Decided by a's form alone: a text of digits only (or empty) compares as a number with the
// number that b starts with; a date dd/mm/yyyy compares year, month and day; anything else by the
// locale's case-sensitive collation. Result <0, 0, >0.
int CompareColumnTexts(const QString& a, const QString& b);

// A cell that sorts by CompareColumnTexts.
class ColumnSortItem : public QTableWidgetItem {
 public:
  explicit ColumnSortItem(const QString& text) : QTableWidgetItem(text) {}
  bool operator<(const QTableWidgetItem& other) const override {
    return CompareColumnTexts(text(), other.text()) < 0;
  }
};

}  // namespace qm
