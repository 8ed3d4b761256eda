#include "ui/result_pane/result_cell_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include "platform/text_util.h"
#include "ui/common/qt_text.h"
#include "ui/result_pane/result_row_model.h"

namespace qm {

namespace {

const QStyle* StyleOf(const QStyleOptionViewItem& option) {
  return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

ResultCellDelegate::ResultCellDelegate(const ResultRowModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

void ResultCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // Every row of a deep tree starts alike: the end of a folder tells the rows apart.
  option->textElideMode = index.column() == ResultRowModel::kFolder ? Qt::ElideMiddle : Qt::ElideRight;
}

QRect ResultCellDelegate::TextRect(const QStyleOptionViewItem& option) const {
  const QStyle* style = StyleOf(option);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
  return style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).adjusted(margin, 0, -margin, 0);
}

void ResultCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.column() != ResultRowModel::kLineText || !matchColor_.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const ResultRowModel::MarkedText marked = model_.MarkedLineText(index.row());
  if (marked.marks.empty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QRect room = TextRect(cell);
  // The style draws the background, the selection and the focus; the text follows with its marks.
  cell.text.clear();
  StyleOf(cell)->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

  const QString shown = cell.fontMetrics.elidedText(marked.text, Qt::ElideRight, room.width());
  // Cut at its end, the text keeps its start: the marks stand where they stood, up to the ellipsis.
  const qsizetype visible = shown.size() == marked.text.size() ? shown.size() : std::max<qsizetype>(0, shown.size() - 1);
  const bool selected = cell.state.testFlag(QStyle::State_Selected);
  const QPalette::ColorGroup group = !cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
                                     : cell.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                 : QPalette::Inactive;
  QList<QTextLayout::FormatRange> formats;
  for (const auto& [start, length] : marked.marks) {
    if (start >= visible) break;
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(start);
    range.length = static_cast<int>(std::min(length, visible - start));
    range.format.setBackground(matchColor_);
    // The selection's light text would vanish on a light mark.
    if (selected) range.format.setForeground(cell.palette.color(group, QPalette::Text));
    formats.append(range);
  }
  QTextLayout layout(shown, cell.font, painter->device());
  QTextOption textOption;
  textOption.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(textOption);
  layout.setFormats(formats);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(room.width());
  layout.endLayout();

  painter->save();
  painter->setClipRect(room);
  painter->setPen(cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  layout.draw(painter, QPointF(room.left(), room.top() + (room.height() - line.height()) / 2));
  painter->restore();
}

QString ResultCellDelegate::ToolTipText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStringList lines;
  // A continuation row, and any row that a sort took away from its file, names its file here.
  const QModelIndex nameCell = index.siblingAtColumn(ResultRowModel::kFileName);
  if (nameCell.data().toString().isEmpty()) {
    const RowTarget target = model_.Target(index.row());
    if (!target.name.empty()) lines << FromCodePage(target.folder.empty() ? target.name : JoinPath(target.folder, target.name));
  }
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  if (!cell.text.isEmpty() && cell.fontMetrics.horizontalAdvance(cell.text) > TextRect(cell).width()) {
    lines << cell.text;
  }
  return lines.join(QLatin1Char('\n'));
}

bool ResultCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !index.isValid()) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  const QString text = ToolTipText(option, index);
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // Rich text, so that a long line wraps; a short one (a path) stays on one line. The cell's own
  // text is shown as it stands, never as markup.
  constexpr qsizetype kOneLine = 100;
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString escaped = line.toHtmlEscaped();
    lines << (line.size() <= kOneLine ? QStringLiteral("<p style='white-space:pre'>%1</p>") : QStringLiteral("<p>%1</p>"))
                 .arg(escaped);
  }
  QToolTip::showText(event->globalPos(), QStringLiteral("<qt>%1</qt>").arg(lines.join(QString())), view->viewport(),
                     view->visualRect(index));
  return true;
}

}  // namespace qm
