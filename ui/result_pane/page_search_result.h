// The page of the result bar: the hits of the last search as a four-column list, one row per hit
// line, grouped by file. Rows are sorted by header clicks, copied in the chosen columns, and a
// double-click asks for the hit's file to be opened at its line.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/result_store.h"
#include "settings/profile_formats.h"
#include "ui/commands/command_target.h"
#include "ui/result_pane/result_row_model.h"

class QLineEdit;
class QMenu;
class QTableView;

namespace qm {

class ResultCellDelegate;

// Where the list keeps its column widths; the frame implements it over section "ListCtrls".
class ColumnWidthStore {
 public:
  virtual ~ColumnWidthStore() = default;
  virtual std::optional<std::vector<int32_t>> LoadColumnWidths(int32_t listId) = 0;
  virtual void SaveColumnWidths(int32_t listId, const std::vector<int32_t>& widths) = 0;
};

class CPageSearchResult final : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  // The control id of the list; the key of its column widths in "ListCtrls".
  static constexpr int32_t kListId = kResultListControlId;

  // widthStore, when given, must outlive the page: the widths are read here and written when the
  // page is destroyed.
  explicit CPageSearchResult(const SearchResultStore& store, ColumnWidthStore* widthStore = nullptr,
                             QWidget* parent = nullptr);
  ~CPageSearchResult() override;

  // The rows of a plug-in's listing (progress code 4): folder and name, then one row per pair.
  void AppendPairListing(std::string folder, std::string name,
                         std::span<const std::pair<int32_t, int32_t>> pairs) {
    model_->AppendPairListing(std::move(folder), std::move(name), pairs);
  }
  void Clear();
  void ApplyFont(const QFont& font);
  // The background of the matches in the line texts (the editor's match colour).
  void SetMatchColor(const QColor& color);
  // The copy switches: fixed, or asked at every copy (the options sheet changes them in place).
  void SetCopyColumns(const CopyColumns& columns) {
    copyColumns_ = [columns] { return columns; };
  }
  void SetCopyColumnsSource(std::function<CopyColumns()> source) { copyColumns_ = std::move(source); }

  // Widths of the four columns; SetColumnWidths ignores a list of another length. The last
  // column is shown at least as wide as the room the others leave; its own width is the one kept.
  std::vector<int32_t> ColumnWidths() const;
  bool SetColumnWidths(const std::vector<int32_t>& widths);

  void CopySelection();
  void CopyAll();
  // "結果を保存...": asks for a file and a format, then writes the rows shown.
  void SaveResults();
  // Writes the rows shown in the format, through a temporary file renamed over path (a failed
  // save leaves the file as it was); false with the message in error.
  bool SaveResultsTo(const QString& path, OutputFormat format, QString* error);
  // The current row's hit in the editor of the settings (openExternalRequested).
  void OpenSelectedExternally();
  QLineEdit* filterField() const { return filter_; }
  void SelectAll();
  // What a click on the column's header does: a new column sorts ascending, the same column again
  // reverses the direction.
  void SortByColumn(int column);
  int sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return ascending_; }

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

  QTableView* list() const { return list_; }
  ResultRowModel* model() const { return model_; }
  ResultCellDelegate* delegate() const { return delegate_; }

 signals:
  // Folder and name are bytes of the system code page; folder is empty for an unsaved document,
  // whose window title is then the name. Line is 1-based, 0 for a file-only row. id: the row's
  // entry in the store (it may be gone since).
  void openHitRequested(const QByteArray& folder, const QByteArray& name, int line, qm::ResultId id);
  // The context menu's font entry: the frame's font change.
  void fontChangeRequested();
  // As openHitRequested, with the 1-based column of the row's first match, for another editor.
  void openExternalRequested(const QByteArray& folder, const QByteArray& name, int line, int column, qm::ResultId id);
  // The current row changed (the keyboard or the mouse): -1 for none. The preview follows it.
  void currentRowChanged(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyFilter(const QString& text);
  void OpenSelectedHit();
  void ShowContextMenu(const QPoint& viewportPos);
  std::vector<int32_t> SelectedRows() const;
  void PutOnClipboard(const std::string& text);
  void UpdateRowHeight();
  // Widens the last column to the list's right edge, or back to its own width.
  void FitLastColumn();

  ColumnWidthStore* widthStore_;
  ResultRowModel* model_;
  QLineEdit* filter_;
  QTableView* list_;
  ResultCellDelegate* delegate_;
  int lastColumnWidth_;
  bool fitting_ = false;
  bool keepingCurrent_ = false;  // a filter change that keeps the current row: the preview stays
  std::function<CopyColumns()> copyColumns_ = [] { return CopyColumns{}; };
  int sortColumn_ = -1;
  bool ascending_ = true;
};

}  // namespace qm
