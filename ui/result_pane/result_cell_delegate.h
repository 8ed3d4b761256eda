// How the result list draws its cells: a folder that does not fit loses its middle (the start and
// the last folders stay readable), other texts lose their end, and the matches of a line are
// marked in the match colour. A cell that does not show whole, and a row that does not show its
// file's name, say it in a tool tip.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace qm {

class ResultRowModel;

class ResultCellDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  ResultCellDelegate(const ResultRowModel& model, QObject* parent);

  // The background of the marked matches; an invalid colour marks nothing.
  void SetMatchColor(const QColor& color) { matchColor_ = color; }
  const QColor& matchColor() const { return matchColor_; }

  // What the tool tip of a cell says, empty for none: the row's file when the row does not name
  // it, and the whole text of a cell that is cut.
  QString ToolTipText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  // The room the cell's text has, less the style's text margins.
  QRect TextRect(const QStyleOptionViewItem& option) const;

  const ResultRowModel& model_;
  QColor matchColor_;
};

}  // namespace qm
