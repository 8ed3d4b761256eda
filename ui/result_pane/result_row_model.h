// The rows of the result list over the search result store.
//
// A row is small: its file slot, its hit index in the store entry and its line. The line text is
// read from the store under its lock when it is shown, sorted or copied, so a million hit lines
// cost 12 bytes each here. Each file slot keeps its own copy of its name, and of its folder
// unless the slot before it has the same (so one per folder as the walk goes), so file-list rows
// survive the end of the search, when the store drops every entry without hits. A slot finds its
// entry by the entry's id, through the index it had last (pruning moves the entries; the id stays),
// and a row checks its hit's line before it reads a text: a row whose entry is gone shows an empty
// text, never another file's line; so does a hit that the store dropped since.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/required_literal.h"
#include "engine/result_format.h"
#include "engine/result_store.h"

namespace qm {

// Which columns the copy commands put on the clipboard: the switches CopyFolder, CopyFilename,
// CopyLineNum and CopyLineText of section setting\SearchResult.
struct CopyColumns {
  bool folder = true;
  bool fileName = true;
  bool lineNumber = true;
  bool lineText = true;
};

// Where a row leads: folder and name as code-page bytes, the 1-based line (0 for a file-only row),
// and its file's entry in the store (none for a plug-in's listing).
struct RowTarget {
  std::string folder;
  std::string name;
  int32_t line = 0;
  ResultId id = kNoResultId;
  bool operator==(const RowTarget&) const = default;
};

class ResultRowModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kFolder = 0, kFileName = 1, kLineNumber = 2, kLineText = 3, kColumnCount = 4 };

  explicit ResultRowModel(const SearchResultStore& store, QObject* parent = nullptr);

  // The rows of the entry's hits from firstNewHit on, at the end of the list. An entry without
  // hits gives one file-only row. A row shows folder, name and icon unless the row above it is of
  // the same file: so the later hits of a file form continuation rows under its first, and every
  // row is attributable to its file, also when a file searched again adds rows under another
  // file's, and after any sort. An id that names no entry adds nothing.
  void AppendFileResult(ResultId id, size_t firstNewHit);
  // A listing that a plug-in sends: one row with folder and name, then one row per pair with
  // "first, second" in the line-number column. It keeps its own texts, outside the store.
  void AppendPairListing(std::string folder, std::string name,
                         std::span<const std::pair<int32_t, int32_t>> pairs);
  void Clear();

  // Stable sort on one column: digits by value (an empty text counts as 0), dd/mm/yyyy dates by
  // date, other texts by the locale's case-sensitive collation; such texts sort in that order of
  // kinds. Folder and name sort every row by its own file's, so a file's rows stay together.
  void Sort(int column, bool ascending);

  RowTarget Target(int row) const;
  // A row of a line around a hit, shown in a quieter colour; no hit itself.
  bool IsContextRow(int row) const;
  // Whether any row shown is a line of context (the grep text then parts its groups by "--").
  bool HasContextRows() const;
  // The store entry of a row's file (kNoResultId for a plug-in's listing); it may be gone.
  ResultId IdOf(int row) const;
  // The first match of a hit row: its 1-based column in characters (1 when it has none).
  int MatchColumn(int row) const;

  // Keeps only the rows whose path (folder and name) or line text holds the text, letters of
  // ASCII in either case; an empty text shows every row again. Rows that come later are kept by
  // the same test. Returns where the row kept (its index before, -1 none) is now, -1 when the
  // filter leaves it out.
  int SetFilter(const QString& text, int kept = -1);
  const QString& filter() const { return filter_; }
  // Every row, shown or not.
  size_t allRowCount() const { return filterOn() ? all_.size() : rows_.size(); }

  // The rows shown, in their order, written by the formatter (as quillmarsh-find writes them).
  void WriteRows(ResultFormatter& formatter, std::string& out) const;

  // The shown text of a row's line with the places of its matches, in the text's own positions:
  // (start, length) pairs in order, each mark starting and ending on a character.
  struct MarkedText {
    QString text;
    std::vector<std::pair<qsizetype, qsizetype>> marks;
  };
  MarkedText MarkedLineText(int row) const;
  // The copy text of the given rows (ascending row numbers) in the code page: the chosen columns,
  // each followed by a tab, the last tab of a line replaced by LF; empty lines are dropped. A
  // line leaves folder and name empty only when the line copied before it is of the same file.
  std::string CopyText(std::span<const int32_t> rows, const CopyColumns& columns) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Column titles and default widths.
  static QString ColumnTitle(int column);
  static int DefaultColumnWidth(int column);

 private:
  // A file's folder and name lie in texts_; the files of one folder share its folder text.
  struct FileSlot {
    uint32_t folderStart = 0;
    uint32_t folderLength = 0;
    uint32_t nameStart = 0;
    uint32_t nameLength = 0;
    ResultId id = kNoResultId;  // the entry; none for a plug-in's listing
    // Where the entry was last found; only ever a guess, which the id confirms.
    mutable int32_t storeIndex = -1;
    int32_t icon = -1;        // index in icons_, -1 none
    uint32_t shownHits = 0;   // hits of the entry that have rows
    uint32_t shownContext = 0;  // lines of context of the entry that have rows
  };
  // 12 bytes a row: a million of them are held while the search fills the list.
  struct Row {
    int32_t slot = 0;
    int32_t hit = kFileRow;  // index in the entry's hits, or one of the kinds below
    int32_t line = 0;        // 0-based line of the hit; for a note, its index in notes_
  };
  static constexpr int32_t kFileRow = -1;  // a file-only row
  static constexpr int32_t kNoteRow = -2;  // a pair of a listing: its text in notes_
  // A line of context: kFirstContextRow - its index in the entry's context lines.
  static constexpr int32_t kFirstContextRow = -3;
  static bool IsContext(const Row& row) { return row.hit <= kFirstContextRow; }
  static bool HasLine(const Row& row) { return row.hit >= 0 || IsContext(row); }
  bool filterOn() const { return !filterBytes_.empty(); }
  // Whether the filter keeps the row; slotPasses caches the slots' paths, -1 not yet known.
  bool Passes(const std::vector<FileResult>& entries, const Row& row, std::vector<int8_t>& slotPasses) const;
  void ApplyFilter();
  // The order of rows sorted on the column (indices into rows).
  std::vector<int32_t> SortOrder(const std::vector<Row>& rows, int column, bool ascending) const;

  // The row shows folder, name and icon: the row above it is of another file.
  bool IsHead(size_t row) const { return row == 0 || rows_[row - 1].slot != rows_[row].slot; }

  // The entry of a slot, or null when it is gone. Call under the store lock.
  const FileResult* EntryOf(const std::vector<FileResult>& entries, const FileSlot& slot) const;
  // The slot of an entry that has rows, -1 none.
  int32_t SlotOfId(ResultId id) const;
  // The hit of a row, or none when its entry or hit is gone. Call under the store lock.
  std::optional<LineHitView> HitOf(const std::vector<FileResult>& entries, const Row& row) const;
  std::string_view HitText(const std::vector<FileResult>& entries, const Row& row) const;
  // The line of a context row, or none when its entry is gone.
  std::optional<LineHitView> ContextOf(const std::vector<FileResult>& entries, const Row& row) const;
  // The text of a hit or context row as the file has it.
  std::string_view LineText(const std::vector<FileResult>& entries, const Row& row) const;
  void AppendCell(const std::vector<FileResult>& entries, const Row& row, bool head, int column,
                  std::string& out) const;
  int32_t IconFor(std::string_view folder, std::string_view name);
  // A slot for the file, its folder text shared with the slot before it when they are equal.
  FileSlot MakeSlot(std::string_view folder, std::string_view name);
  std::string_view FolderOf(const FileSlot& slot) const {
    return std::string_view(texts_).substr(slot.folderStart, slot.folderLength);
  }
  std::string_view NameOf(const FileSlot& slot) const {
    return std::string_view(texts_).substr(slot.nameStart, slot.nameLength);
  }

  const SearchResultStore& store_;
  std::vector<FileSlot> slots_;
  std::string texts_;  // the slots' folders and names
  std::vector<Row> rows_;  // the rows shown
  std::vector<Row> all_;   // every row while a filter is on
  QString filter_;
  std::string filterBytes_;
  std::unique_ptr<LiteralFinder> finder_;
  std::vector<std::string> notes_;
  // The slots of the entries, by id, for continuation appends.
  struct IdSlot {
    ResultId id;
    int32_t slot;
  };
  std::vector<IdSlot> slotOfId_;
  std::vector<QIcon> icons_;
  std::unordered_map<std::string, int32_t> iconOfExtension_;
};

}  // namespace qm
