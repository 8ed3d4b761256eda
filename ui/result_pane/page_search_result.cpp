/*
 * Shows the hits in a table that can be filtered, sorted, copied, saved and opened from. The rows
 * live in model_; the header, the filter line, the keys and the menu drive it from here, and
 * signals tell which row is current or is to be opened. Menu, commands and keys end in the same
 * methods, with OnCommand mapping ids to them. Two flags keep changes made by code from being
 * taken for the user's: fitting_ while the last column is resized, keepingCurrent_ while a filter
 * rebuilds the rows.
 */
#include "ui/result_pane/page_search_result.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QVBoxLayout>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/codepage.h"
#include "platform/file_save.h"
#include "ui/commands/command_ids.h"
#include "ui/common/qt_text.h"
#include "ui/common/sort_arrow.h"
#include "ui/common/ui_text.h"
#include "ui/result_pane/result_cell_delegate.h"

namespace qm {

CPageSearchResult::CPageSearchResult(const SearchResultStore& store, ColumnWidthStore* widthStore, QWidget* parent)
    : QWidget(parent),
      widthStore_(widthStore),
      model_(new ResultRowModel(store, this)),
      filter_(new QLineEdit(this)),
      list_(new QTableView(this)),
      delegate_(new ResultCellDelegate(*model_, this)),
      lastColumnWidth_(ResultRowModel::DefaultColumnWidth(ResultRowModel::kLineText)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(filter_);
  layout->addWidget(list_);

  // Keeps the rows whose path or text holds what is typed, at each key: no new search.
  filter_->setObjectName(QStringLiteral("resultFilter"));
  filter_->setPlaceholderText(QmText::tr("絞り込み（パスまたは行内容）"));
  filter_->setClearButtonEnabled(true);
  connect(filter_, &QLineEdit::textChanged, this, &CPageSearchResult::ApplyFilter);

  list_->setObjectName(QStringLiteral("resultList"));
  list_->setModel(model_);
  list_->setItemDelegate(delegate_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  // Tab leaves the list for the next control instead of stepping from cell to cell.
  list_->setTabKeyNavigation(false);
  list_->setCornerButtonEnabled(false);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A million rows: fixed row heights keep the vertical header from measuring any row.
  QHeaderView* rows = list_->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = list_->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSortIndicatorShown(false);  // shown from the first sort on
  UseSortArrows(header);
  // Set before sectionResized is connected below, so the defaults cause no fitting yet.
  for (int column = 0; column < ResultRowModel::kColumnCount; ++column) {
    header->resizeSection(column, ResultRowModel::DefaultColumnWidth(column));
  }
  UpdateRowHeight();

  connect(header, &QHeaderView::sectionClicked, this, &CPageSearchResult::SortByColumn);
  connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    // FitLastColumn resizes a section too and lands here again; without this return the stretched
    // width would be stored as the one the user chose.
    if (fitting_) return;
    if (column == ResultRowModel::kLineText) lastColumnWidth_ = size;
    FitLastColumn();
  });
  // The viewport is watched for its size, and the list further down for its keys, both in
  // eventFilter.
  list_->viewport()->installEventFilter(this);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) OpenSelectedHit();
  });
  connect(list_, &QWidget::customContextMenuRequested, this, &CPageSearchResult::ShowContextMenu);
  list_->installEventFilter(this);
  // Reports the row's number in the list as it is filtered and sorted now, or -1 for none.
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (!keepingCurrent_) emit currentRowChanged(current.isValid() ? current.row() : -1);
  });
  // A reset (a filter, a sort while filtering, a new search) leaves no current row, unless a filter
  // keeps it (ApplyFilter).
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    if (!keepingCurrent_) emit currentRowChanged(-1);
  });

  if (widthStore_) {
    // Widths stored for another number of columns are refused, and the defaults set above stay.
    if (auto widths = widthStore_->LoadColumnWidths(kListId)) SetColumnWidths(*widths);
  }
}

// The current row stays current (and selected) while the filter still shows it, and the preview
// keeps showing it.
void CPageSearchResult::ApplyFilter(const QString& text) {
  const QModelIndex current = list_->currentIndex();
  // SetFilter resets the model, which clears the current index and would report -1. The flag holds
  // that back: a row that stays is made current again without a signal, and one that is filtered
  // out gives a single -1 at the end. With no current row the flag stays false and the reset
  // reports by itself.
  keepingCurrent_ = current.isValid();
  const int kept = model_->SetFilter(text, current.isValid() ? current.row() : -1);
  if (kept >= 0) {
    const QModelIndex index = model_->index(kept, current.column());
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
  }
  keepingCurrent_ = false;
  if (current.isValid() && kept < 0) emit currentRowChanged(-1);
}

// The child widgets still exist in the destructor's body, so the header can be asked for its
// sizes. widthStore_, when there is one, must outlive the page.
CPageSearchResult::~CPageSearchResult() {
  if (widthStore_) widthStore_->SaveColumnWidths(kListId, ColumnWidths());
}

void CPageSearchResult::Clear() { model_->Clear(); }

void CPageSearchResult::ApplyFont(const QFont& font) {
  // Goes first, as UpdateRowHeight measures the list's own font.
  list_->setFont(font);
  UpdateRowHeight();
  list_->viewport()->update();
}

void CPageSearchResult::UpdateRowHeight() {
  QHeaderView* rows = list_->verticalHeader();
  const int height = list_->fontMetrics().height() + 4;
  // The default size is held to the header's minimum, so the minimum is lowered first when a small
  // font needs it: a font 12 high gives rows of 16, and a minimum of 20 drops to 16. Taller rows
  // leave it alone.
  rows->setMinimumSectionSize(std::min(height, rows->minimumSectionSize()));
  rows->setDefaultSectionSize(height);
}

void CPageSearchResult::SetMatchColor(const QColor& color) {
  delegate_->SetMatchColor(color);
  list_->viewport()->update();
}

std::vector<int32_t> CPageSearchResult::ColumnWidths() const {
  std::vector<int32_t> widths;
  for (int column = 0; column < ResultRowModel::kLineText; ++column) {
    widths.push_back(list_->horizontalHeader()->sectionSize(column));
  }
  // The wanted width, not the one on screen, which may only have been stretched to fill the
  // viewport; saving that would make the width of one large window stick.
  widths.push_back(lastColumnWidth_);
  return widths;
}

bool CPageSearchResult::SetColumnWidths(const std::vector<int32_t>& widths) {
  if (widths.size() != static_cast<size_t>(ResultRowModel::kColumnCount)) return false;
  // Set ahead of the loop, because a resize in it runs the sectionResized handler, which already
  // fits the last column by this value. Negative widths count as 0.
  lastColumnWidth_ = std::max(0, widths.back());
  for (int column = 0; column < ResultRowModel::kColumnCount; ++column) {
    list_->horizontalHeader()->resizeSection(column, std::max(0, widths[static_cast<size_t>(column)]));
  }
  FitLastColumn();
  return true;
}

void CPageSearchResult::FitLastColumn() {
  QHeaderView* header = list_->horizontalHeader();
  int others = 0;
  for (int column = 0; column < ResultRowModel::kLineText; ++column) others += header->sectionSize(column);
  // With a viewport of 900 and 500 taken by the other columns, a wanted width of 300 is stretched
  // to 400, which leaves no gap at the right; a wanted 600 stays 600 and the list scrolls
  // sideways.
  const int width = std::max(lastColumnWidth_, list_->viewport()->width() - others);
  if (header->sectionSize(ResultRowModel::kLineText) == width) return;
  fitting_ = true;
  header->resizeSection(ResultRowModel::kLineText, width);
  fitting_ = false;
}

// Goes through the ranges of the selection, not its cells, since a selection of the whole list can
// be a single range. Ranges need not be in row order and may name a row twice: 7 to 8 and then 2
// to 3 comes out as 2, 3, 7, 8.
std::vector<int32_t> CPageSearchResult::SelectedRows() const {
  std::vector<int32_t> rows;
  const QItemSelection selection = list_->selectionModel()->selection();
  for (const QItemSelectionRange& range : selection) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void CPageSearchResult::PutOnClipboard(const std::string& text) {
  // All four copy switches off give no line at all: the clipboard is left as it is.
  if (text.empty()) return;
  QGuiApplication::clipboard()->setText(FromCodePage(text));
}

void CPageSearchResult::CopySelection() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::vector<int32_t> rows = SelectedRows();
  // The callback is asked at each copy, so a changed setting counts at once; without one the
  // defaults of CopyColumns apply.
  PutOnClipboard(model_->CopyText(rows, copyColumns_ ? copyColumns_() : CopyColumns{}));
  QApplication::restoreOverrideCursor();
}

void CPageSearchResult::CopyAll() {
  // Takes every row the model counts now, selected or not, in the order of the list.
  std::vector<int32_t> rows(static_cast<size_t>(model_->rowCount()));
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int32_t>(i);
  PutOnClipboard(model_->CopyText(rows, copyColumns_ ? copyColumns_() : CopyColumns{}));
}

void CPageSearchResult::SelectAll() { list_->selectAll(); }

bool CPageSearchResult::SaveResultsTo(const QString& path, OutputFormat format, QString* error) {
  // The whole output is built in memory before ReplaceFileContent is called. The error text is set
  // only on failure, and the pointer may be null.
  std::string text;
  ResultFormatter formatter(format, model_->HasContextRows());
  model_->WriteRows(formatter, text);
  SaveFailure failure;
  const bool saved = ReplaceFileContent(ToCodePage(path), [&text](int fd) {
    // A write may take less than it is given: if 4096 of 10000 bytes go, the next round offers the
    // other 5904. An interruption by a signal is tried again; any other error, or 0 bytes, ends
    // the loop as a failure, so it cannot spin.
    for (size_t done = 0; done < text.size();) {
      const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return false;
      done += static_cast<size_t>(wrote);
    }
    return true;
  }, &failure);
  if (!saved && error != nullptr) *error = QString::fromStdString(failure.Message());
  return saved;
}

void CPageSearchResult::SaveResults() {
  struct Choice {
    const char* filter;
    OutputFormat format;
    const char* suffix;
  };
  // The filters of the dialog are built from this table in the same order, so an index into them
  // is also an index here.
  static const Choice kChoices[] = {
      {QT_TRANSLATE_NOOP("QmText", "grep 形式 (*.txt)"), OutputFormat::Grep, "txt"},
      {QT_TRANSLATE_NOOP("QmText", "タブ区切り (*.tsv)"), OutputFormat::Rows, "tsv"},
      {QT_TRANSLATE_NOOP("QmText", "JSON 行 (*.jsonl)"), OutputFormat::Json, "jsonl"},
  };
  QFileDialog dialog(this, QmText::tr("結果を保存"));
  dialog.setObjectName(QStringLiteral("saveResults"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QStringList filters;
  for (const Choice& choice : kChoices) filters << QmText::tr(choice.filter);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QString::fromLatin1(kChoices[0].suffix));
  // Keeps the suffix in step with the filter: a name typed as hits becomes hits.tsv under the
  // second one.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const qsizetype index = filters.indexOf(filter);
    if (index >= 0) dialog.setDefaultSuffix(QString::fromLatin1(kChoices[index].suffix));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The filter decides the format, not the suffix: hits.txt saved under the JSON filter holds JSON
  // lines. A filter that is not found gives -1, which max turns into the first entry, the grep
  // form.
  const qsizetype index = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool saved = SaveResultsTo(dialog.selectedFiles().front(), kChoices[index].format, &error);
  // Put back before the warning, which would otherwise stand under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!saved) QMessageBox::warning(this, QmText::tr("結果を保存"), error);
}

void CPageSearchResult::OpenSelectedExternally() {
  const QModelIndex current = list_->currentIndex();
  const std::vector<int32_t> rows = SelectedRows();
  // The current row wins over the selection, unlike in OpenSelectedHit. With rows 3 to 7 selected
  // by a Shift+click on 7, this opens 7 and OpenSelectedHit opens 3. With neither a current nor a
  // selected row, nothing is opened.
  const int row = current.isValid() ? current.row() : rows.empty() ? -1 : rows.front();
  if (row < 0) return;
  const RowTarget target = model_->Target(row);
  emit openExternalRequested(QByteArray::fromStdString(target.folder), QByteArray::fromStdString(target.name),
                             target.line, model_->MatchColumn(row), target.id);
}

void CPageSearchResult::SortByColumn(int column) {
  if (column < 0 || column >= ResultRowModel::kColumnCount) return;
  // Worked out before sortColumn_ changes, as it compares with the column sorted last: a click on
  // another column sorts ascending, a second click there descending, a third ascending again.
  ascending_ = column != sortColumn_ || !ascending_;
  sortColumn_ = column;
  QHeaderView* header = list_->horizontalHeader();
  header->setSortIndicatorShown(true);
  // Moves the arrow only; the rows change with the model's Sort below.
  header->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  model_->Sort(column, ascending_);
  QApplication::restoreOverrideCursor();
}

void CPageSearchResult::OpenSelectedHit() {
  const std::vector<int32_t> rows = SelectedRows();
  if (rows.empty()) return;
  // The row's own file: the same as the nearest row above with a name while the list keeps its
  // order, and still the right file after a sort has moved the continuation rows.
  const RowTarget target = model_->Target(rows.front());
  emit openHitRequested(QByteArray::fromStdString(target.folder), QByteArray::fromStdString(target.name),
                        target.line, target.id);
}

void CPageSearchResult::ShowContextMenu(const QPoint& viewportPos) {
  const bool hasRows = model_->rowCount() > 0;
  const bool hasSelection = list_->selectionModel()->hasSelection();
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("resultMenu"));
  // QT_TRANSLATE_NOOP only marks the texts, and the translation happens here. What follows the tab
  // is shown as a shortcut but binds no key: Ctrl+C, Ctrl+A and Ctrl+E are caught in eventFilter.
  const auto add = [&](const char* text, int id, bool enabled) {
    QAction* action = menu.addAction(QmText::tr(text));
    action->setData(id);
    action->setEnabled(enabled);
    action->setStatusTip(TranslatedStatusTip(CommandPrompt(id)));
  };
  add(QT_TRANSLATE_NOOP("QmText", "コピー\tCtrl+C"), ID_EDIT_COPY, hasSelection);
  add(QT_TRANSLATE_NOOP("QmText", "全てコピー"), ID_RESULT_COPY_ALL, hasRows);
  menu.addSeparator();
  add(QT_TRANSLATE_NOOP("QmText", "すべて選択\tCtrl+A"), ID_EDIT_SELECT_ALL, hasRows);
  menu.addSeparator();
  add(QT_TRANSLATE_NOOP("QmText", "フォント(&F)"), ID_VIEW_FONT, true);
  menu.addSeparator();
  add(QT_TRANSLATE_NOOP("QmText", "外部エディタで開く\tCtrl+E"), ID_RESULT_OPEN_EXTERNAL, hasSelection);
  add(QT_TRANSLATE_NOOP("QmText", "結果を保存..."), ID_RESULT_SAVE, hasRows);
  // The position comes in viewport coordinates; mapped from the list itself, the menu would be off
  // by the height of the header. A menu closed without a choice gives null.
  QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(viewportPos));
  if (!chosen) return;
  const int id = chosen->data().toInt();
  // Handled apart, because OnCommand turns this id down.
  if (id == ID_VIEW_FONT) {
    emit fontChangeRequested();
  } else {
    OnCommand(id);
  }
}

bool CPageSearchResult::OnCommand(int id) {
  switch (id) {
    case ID_EDIT_COPY: CopySelection(); return true;
    case ID_RESULT_COPY_ALL: CopyAll(); return true;
    case ID_EDIT_SELECT_ALL: SelectAll(); return true;
    case ID_RESULT_SAVE: SaveResults(); return true;
    case ID_RESULT_OPEN_EXTERNAL: OpenSelectedExternally(); return true;
    default: return false;  // the font change is the frame's
  }
}

bool CPageSearchResult::OnUpdateCommand(int id, CommandState& state) {
  switch (id) {
    case ID_EDIT_COPY:
    case ID_RESULT_COPY_ALL:
    case ID_EDIT_SELECT_ALL:
    case ID_RESULT_SAVE:
    case ID_RESULT_OPEN_EXTERNAL:
      // A fresh state, so that nothing set before lingers. Only the presence of rows counts here,
      // while the context menu also wants a selection for copying and opening.
      state = CommandState{};
      state.enabled = model_->rowCount() > 0;
      return true;
    default:
      return false;
  }
}

bool CPageSearchResult::eventFilter(QObject* watched, QEvent* event) {
  // The viewport has its new width by the time this event arrives. The event is not consumed, so
  // the list still does its own work on it.
  if (watched == list_->viewport() && event->type() == QEvent::Resize) FitLastColumn();
  if (watched == list_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool copy = key->matches(QKeySequence::Copy);
    const bool selectAll = key->matches(QKeySequence::SelectAll);
    // Ctrl must be the only modifier, so Ctrl+Shift+E goes on to the list.
    if (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier) {
      event->accept();
      // One keystroke can arrive twice, as ShortcutOverride and then as KeyPress. Accepting the
      // first keeps a window shortcut from taking the key; the action waits for the second, or it
      // would run twice.
      if (event->type() == QEvent::KeyPress) OpenSelectedExternally();
      return true;
    }
    if (copy || selectAll) {
      // Claim the keys before any window shortcut, and keep the list's own copy of one cell.
      event->accept();
      if (event->type() == QEvent::KeyPress) {
        if (copy) {
          CopySelection();
        } else {
          SelectAll();
        }
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qm
