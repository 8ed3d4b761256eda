/*
 * Turns stored search results into the rows of a four-column Qt table, and sorts, filters, copies
 * and exports them. A row holds the slot of its file, a hit number and a line; its text stays in
 * the store and is looked up under store_.read whenever it is needed, so a row can outlive its
 * hit. AppendFileResult and AppendPairListing add rows and announce them to the views. While a
 * filter is on, all_ keeps the whole list in its order and rows_ those that pass; otherwise rows_
 * is the whole list. Row numbers passed in are positions in rows_.
 */
#include "ui/result_pane/result_row_model.h"

#include <QApplication>
#include <QCollator>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStyle>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>

#include "engine/required_literal.h"
#include "platform/text_util.h"
#include "platform/codepage.h"
#include "ui/common/qt_text.h"
#include "ui/common/ui_text.h"

namespace qm {
namespace {

// Longer line texts are shown cut here; copying takes them whole.
constexpr size_t kDisplayBytes = 2048;

// The spaces and tabs a line starts with: not shown, so that indented lines start at the left.
size_t LeadingBlanks(std::string_view text) {
  // A text of blanks alone gives its full length, so its cell is shown empty.
  size_t n = 0;
  while (n < text.size() && (text[n] == ' ' || text[n] == '\t')) ++n;
  return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for an empty text too: KeyBuilder::Add then takes an empty cell as the number 0, which puts
// it among the first rows of an ascending sort.
bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

// dd/mm/yyyy
bool IsDate(std::string_view text) {
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return false;
  // Only the shape is tested, not the calendar: 99/99/0000 passes too.
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

// Expects digits only, and at most 19 of them, or the value would wrap around; Add checks both
// before it calls.
uint64_t DigitValue(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

// The sort key of one cell. Kinds sort in this order; within a kind by value, where big numbers
// and texts carry their rank among their kind.
enum class KeyKind : uint32_t { Number = 0, BigNumber = 1, Date = 2, Text = 3 };

struct SortKey {
  KeyKind kind = KeyKind::Number;
  uint64_t value = 0;
  // Values count only within one kind: a text of rank 0 still comes after the number 500.
  bool operator<(const SortKey& other) const {
    return kind != other.kind ? kind < other.kind : value < other.value;
  }
};

// Collects the keys of one column; the texts and the numbers beyond 64 bits get ranks at the end.
class KeyBuilder {
 public:
  // Every index given to Add must be below count; an index that is never added keeps the key of
  // the number 0.
  explicit KeyBuilder(size_t count) : keys_(count) {}

  void Add(size_t index, std::string_view text) {
    SortKey& key = keys_[index];
    if (AllDigits(text)) {
      // Leading zeros are dropped, so 007 equals 7 and the length of the rest tells its size. With
      // zeros alone, or no text, npos is cut down to text.size(): digits is then empty and its
      // value 0.
      const size_t first = std::min(text.find_first_not_of('0'), text.size());
      const std::string_view digits = text.substr(first);
      if (digits.size() <= 19) {  // below 10^19 < 2^64
        key = {KeyKind::Number, DigitValue(digits)};
      } else {
        key.kind = KeyKind::BigNumber;
        // The digits are copied because the caller reuses its cell buffer for the next row.
        bigNumbers_.push_back({index, std::string(digits)});
      }
    } else if (IsDate(text)) {
      // Year, month, day, so that the numbers order as the dates do: 05/03/2024 becomes 2024 *
      // 10000 + 3 * 100 + 5 = 20240305.
      key = {KeyKind::Date, DigitValue(text.substr(6, 4)) * 10000 + DigitValue(text.substr(3, 2)) * 100 +
                                DigitValue(text.substr(0, 2))};
    } else {
      key.kind = KeyKind::Text;
      const qsizetype begin = arena_.size();
      // All texts share one string and are remembered by start and length; views taken now would
      // dangle when arena_ grows.
      arena_ += FromCodePage(text);
      texts_.push_back({index, begin, arena_.size() - begin});
    }
  }

  // Ranks the waiting numbers and texts, then moves the keys out, so a builder can be finished
  // only once.
  std::vector<SortKey> Finish() {
    std::stable_sort(bigNumbers_.begin(), bigNumbers_.end(), [](const BigNumber& a, const BigNumber& b) {
      // Without leading zeros the longer number is the larger one; at equal length the order of
      // the characters is that of the values.
      return a.digits.size() != b.digits.size() ? a.digits.size() < b.digits.size() : a.digits < b.digits;
    });
    uint64_t rank = 0;
    for (size_t i = 0; i < bigNumbers_.size(); ++i) {
      // Equal numbers share a rank, so that the row sort leaves them in the order they had: two
      // equal numbers and a larger one get 0, 0, 1.
      if (i > 0 && bigNumbers_[i].digits != bigNumbers_[i - 1].digits) ++rank;
      keys_[bigNumbers_[i].index].value = rank;
    }

    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const auto view = [this](const PendingText& text) { return QStringView(arena_).mid(text.begin, text.length); };
    // The costly locale comparison is done here, once per key set; the row sort then compares
    // integers only.
    std::stable_sort(texts_.begin(), texts_.end(), [&](const PendingText& a, const PendingText& b) {
      return collator.compare(view(a), view(b)) < 0;
    });
    rank = 0;
    for (size_t i = 0; i < texts_.size(); ++i) {
      // The collator decides what is equal, not the bytes: texts it holds equal share a rank.
      if (i > 0 && collator.compare(view(texts_[i - 1]), view(texts_[i])) != 0) ++rank;
      keys_[texts_[i].index].value = rank;
    }
    return std::move(keys_);
  }

 private:
  struct BigNumber {
    size_t index;
    std::string digits;
  };
  struct PendingText {
    size_t index;
    qsizetype begin;
    qsizetype length;
  };
  std::vector<SortKey> keys_;
  std::vector<BigNumber> bigNumbers_;
  std::vector<PendingText> texts_;
  QString arena_;
};

}  // namespace

ResultRowModel::ResultRowModel(const SearchResultStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {}

QString ResultRowModel::ColumnTitle(int column) {
  switch (column) {
    case kFolder: return QmText::tr("フォルダ");
    case kFileName: return QmText::tr("ファイル名");
    case kLineNumber: return QmText::tr("行番号");
    case kLineText: return QmText::tr("行内容");
    default: return {};
  }
}

int ResultRowModel::DefaultColumnWidth(int column) {
  static constexpr int kWidths[kColumnCount] = {200, 180, 80, 300};
  return column >= 0 && column < kColumnCount ? kWidths[column] : 0;
}

// With firstNewHit 0 the file gets a new slot; a larger number continues the slot known for id, or
// opens one if there is none. The read only collects hit numbers and lines. The model changes
// after it, so a file that is gone from the store leaves slots and rows as they were.
void ResultRowModel::AppendFileResult(ResultId id, size_t firstNewHit) {
  std::string folder;
  std::string name;
  int32_t storeIndex = -1;
  bool hasHits = false;
  size_t shownHits = 0;
  size_t shownContext = 0;
  // A file searched again adds continuation rows to the file it already has.
  int32_t slotIndex = firstNewHit > 0 ? SlotOfId(id) : -1;
  size_t from = firstNewHit;
  size_t contextFrom = 0;
  std::vector<Row> added;  // slot filled in below
  const bool found = store_.read([&](const std::vector<FileResult>& entries) {
    storeIndex = FindResult(entries, id, slotIndex >= 0 ? slots_[static_cast<size_t>(slotIndex)].storeIndex : -1);
    if (storeIndex < 0) return false;
    const FileResult& entry = entries[static_cast<size_t>(storeIndex)];
    if (slotIndex >= 0) {
      // The worker may have added the hits of this hand-over already before an earlier one
      // reached the list, which then showed them: none is shown twice.
      from = std::max<size_t>(from, slots_[static_cast<size_t>(slotIndex)].shownHits);
      contextFrom = slots_[static_cast<size_t>(slotIndex)].shownContext;
    } else {
      folder = entry.folder;
      name = entry.name;
    }
    hasHits = !entry.hits.empty();
    shownHits = entry.hits.size();
    const HitLines* context = entry.hits.context();
    shownContext = context != nullptr ? context->size() : 0;
    // The new hits with the new lines of context among them, in line order.
    size_t c = contextFrom;
    // Each hit first lets out the context lines before it, and what is left follows the last hit:
    // hits at 5 and 9 with context at 4, 6 and 10 give the rows 4, 5, 6, 9, 10. A context row
    // stores kFirstContextRow - c in place of a hit number, which ContextOf turns back into c.
    for (size_t k = from; k < entry.hits.size(); ++k) {
      const int32_t line = entry.hits[k].line;
      for (; c < shownContext && (*context)[c].line < line; ++c)
        added.push_back({0, kFirstContextRow - static_cast<int32_t>(c), (*context)[c].line});
      added.push_back({0, static_cast<int32_t>(k), line});
    }
    if (!added.empty()) {
      for (; c < shownContext; ++c) added.push_back({0, kFirstContextRow - static_cast<int32_t>(c), (*context)[c].line});
    }
    return true;
  });
  // The file has hits but none is new. Returning before the slot is updated leaves shownContext
  // alone, so context that came without a new hit is taken up by the next call that brings one.
  if (!found || (hasHits && added.empty())) return;

  if (slotIndex >= 0) {
    FileSlot& existing = slots_[static_cast<size_t>(slotIndex)];
    existing.storeIndex = storeIndex;
    // Both counts are what the store held at the read above; the next call for this file goes on
    // from there.
    existing.shownHits = static_cast<uint32_t>(shownHits);
    existing.shownContext = static_cast<uint32_t>(shownContext);
  } else {
    FileSlot slot = MakeSlot(folder, name);
    slot.id = id;
    slot.storeIndex = storeIndex;
    slot.shownHits = static_cast<uint32_t>(shownHits);
    slot.shownContext = static_cast<uint32_t>(shownContext);
    if (!folder.empty()) slot.icon = IconFor(folder, name);
    slotIndex = static_cast<int32_t>(slots_.size());
    slots_.push_back(slot);
    // Ids come in growing order as the walk goes; a plug-in's file may come later.
    const auto at = std::lower_bound(slotOfId_.begin(), slotOfId_.end(), id,
                                     [](const IdSlot& known, ResultId wanted) { return known.id < wanted; });
    if (at != slotOfId_.end() && at->id == id) {
      // The id was listed before: later continuations go to the new slot, while the older rows
      // keep the old one through their own slot index.
      at->slot = slotIndex;
    } else {
      // Inserted at its place, because the binary searches here and in SlotOfId need slotOfId_
      // sorted by id.
      slotOfId_.insert(at, {id, slotIndex});
    }
  }
  // A file without hits still gets one row, which carries just its name.
  if (added.empty()) added.push_back({0, kFileRow, 0});
  for (Row& row : added) row.slot = slotIndex;

  if (filterOn()) {
    // all_ takes the hidden rows as well, or they would be lost when the filter is emptied.
    all_.insert(all_.end(), added.begin(), added.end());
    std::vector<int8_t> slotPasses(slots_.size(), -1);
    store_.read([&](const std::vector<FileResult>& entries) {
      added.erase(std::remove_if(added.begin(), added.end(),
                                 [&](const Row& row) { return !Passes(entries, row, slotPasses); }),
                  added.end());
    });
    // beginInsertRows takes no empty range, so nothing may be announced when the filter hides
    // every new row.
    if (added.empty()) return;
  }
  const int first = static_cast<int>(rows_.size());
  // The last row is inclusive: 3 rows added to 10 are announced as 10 to 12. This must come before
  // rows_ grows.
  beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
  rows_.insert(rows_.end(), added.begin(), added.end());
  endInsertRows();
}

int32_t ResultRowModel::SlotOfId(ResultId id) const {
  const auto at = std::lower_bound(slotOfId_.begin(), slotOfId_.end(), id,
                                   [](const IdSlot& known, ResultId wanted) { return known.id < wanted; });
  return at != slotOfId_.end() && at->id == id ? at->slot : -1;
}

// The pointer leads into entries, so it must not be used after the read that supplied them. Null
// when the file is gone from the store.
const FileResult* ResultRowModel::EntryOf(const std::vector<FileResult>& entries, const FileSlot& slot) const {
  const int32_t index = FindResult(entries, slot.id, slot.storeIndex);
  if (index < 0) return nullptr;
  slot.storeIndex = index;  // pruning moved it: found at once from now on
  return &entries[static_cast<size_t>(index)];
}

void ResultRowModel::AppendPairListing(std::string folder, std::string name,
                                       std::span<const std::pair<int32_t, int32_t>> pairs) {
  const auto slotIndex = static_cast<int32_t>(slots_.size());
  slots_.push_back(MakeSlot(folder, name));
  const int first = static_cast<int>(rows_.size());
  // The range counts the file row too: with first at 10 and 3 pairs it is 10 to 13. An empty
  // listing still adds its file row.
  beginInsertRows({}, first, first + static_cast<int>(pairs.size()));
  rows_.push_back({slotIndex, kFileRow, 0});
  for (const auto& [a, b] : pairs) {
    // In a note row the line field is an index into notes_, taken before the note is pushed; it
    // must not be read as a line number.
    rows_.push_back({slotIndex, kNoteRow, static_cast<int32_t>(notes_.size())});
    notes_.push_back(std::to_string(a) + ", " + std::to_string(b));
  }
  // A listing is shown whole, filter or not.
  if (filterOn()) all_.insert(all_.end(), rows_.begin() + first, rows_.end());
  endInsertRows();
}

// Swapping with an empty container gives back the memory that clear() would keep. The filter and
// the icon cache stay: a filter that is on also applies to the next results.
void ResultRowModel::Clear() {
  beginResetModel();
  rows_.clear();
  rows_.shrink_to_fit();
  std::vector<Row>().swap(all_);
  notes_.clear();
  slots_.clear();
  slots_.shrink_to_fit();
  std::string().swap(texts_);
  std::vector<IdSlot>().swap(slotOfId_);
  endResetModel();
}

// Looks for the row's line backwards from its old hit number, cut to the hits that are left: hit 5
// with 4 hits left tries 3, 2, 1, 0. Empty when the line is gone or the row is no hit. Use the
// view only inside the read that supplied entries.
std::optional<LineHitView> ResultRowModel::HitOf(const std::vector<FileResult>& entries, const Row& row) const {
  if (row.hit < 0) return std::nullopt;
  const FileResult* entry = EntryOf(entries, slots_[static_cast<size_t>(row.slot)]);
  if (entry == nullptr || entry->hits.empty()) return std::nullopt;
  // The store's spansForLine drops a hit whose line changed since the search: the later hits
  // move down.
  for (size_t j = std::min(static_cast<size_t>(row.hit), entry->hits.size() - 1) + 1; j-- > 0;) {
    if (entry->hits[j].line == row.line) return entry->hits[j];
  }
  return std::nullopt;
}

std::string_view ResultRowModel::HitText(const std::vector<FileResult>& entries, const Row& row) const {
  const std::optional<LineHitView> hit = HitOf(entries, row);
  return hit ? hit->text : std::string_view();
}

// Unlike HitOf this tries one place only. If another line stands there now, it gives nothing
// rather than the text of a wrong line.
std::optional<LineHitView> ResultRowModel::ContextOf(const std::vector<FileResult>& entries, const Row& row) const {
  if (!IsContext(row)) return std::nullopt;
  const FileResult* entry = EntryOf(entries, slots_[static_cast<size_t>(row.slot)]);
  if (entry == nullptr) return std::nullopt;
  const HitLines* context = entry->hits.context();
  const auto index = static_cast<size_t>(kFirstContextRow - row.hit);
  if (context == nullptr || index >= context->size()) return std::nullopt;
  const LineHitView line = (*context)[index];
  if (line.line != row.line) return std::nullopt;
  return line;
}

std::string_view ResultRowModel::LineText(const std::vector<FileResult>& entries, const Row& row) const {
  if (IsContext(row)) {
    const std::optional<LineHitView> line = ContextOf(entries, row);
    return line ? line->text : std::string_view();
  }
  return HitText(entries, row);
}

// Gives the text as shown, with the matches as positions in the QString. The store's spans count
// bytes of the code page text, so they are shifted past the blanks first and converted together
// with the text. A row out of range or without its line gives an empty result.
ResultRowModel::MarkedText ResultRowModel::MarkedLineText(int row) const {
  MarkedText out;
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return out;
  store_.read([&](const std::vector<FileResult>& entries) {
    const Row& r = rows_[static_cast<size_t>(row)];
    const std::optional<LineHitView> hit = IsContext(r) ? ContextOf(entries, r) : HitOf(entries, r);
    if (!hit) return;
    std::string_view text = hit->text;
    // Indented code starts where its text starts; the marks move with it.
    const size_t blanks = LeadingBlanks(text);
    text.remove_prefix(blanks);
    if (text.size() > kDisplayBytes) text = text.substr(0, SnapToCharStart(text, kDisplayBytes));
    SpanList spans(hit->spans.begin(), hit->spans.end());
    for (MatchSpan& span : spans) {
      // The end is kept while the start is cut to the shown text: with 4 blanks, a span at 2 of
      // length 5 ends at 7 and becomes offset 0, length 3. A span within the blanks ends up with
      // length 0 and is skipped below.
      const int32_t end = span.offset + span.length;
      span.offset = std::max<int32_t>(0, span.offset - static_cast<int32_t>(blanks));
      span.length = std::max<int32_t>(0, end - static_cast<int32_t>(blanks) - span.offset);
    }
    // The conversion below only moves forward, so the spans must come in order of offset.
    std::sort(spans.begin(), spans.end(), [](const MatchSpan& a, const MatchSpan& b) { return a.offset < b.offset; });
    // Converted piece by piece between character starts, so each mark lands on whole characters.
    size_t done = 0;
    const auto convertUpTo = [&](size_t target) {
      // Steps by whole characters, so a target inside a two-byte character ends behind it. A
      // target already passed converts nothing.
      size_t end = done;
      while (end < target) end = CharNext(text, end);
      if (end > done) out.text += FromCodePage(text.substr(done, end - done));
      done = end;
    };
    for (const MatchSpan& span : spans) {
      if (span.offset < 0 || span.length <= 0) continue;
      const size_t begin = std::min(static_cast<size_t>(span.offset), text.size());
      const size_t end = std::min(begin + static_cast<size_t>(span.length), text.size());
      if (end <= done) continue;  // within a mark already made
      convertUpTo(begin);
      // For a span that starts inside the mark before it, only the new part is marked: in
      // single-byte text, bytes 0 to 4 and 2 to 6 give marks of four and two characters that do
      // not overlap.
      const qsizetype start = out.text.size();
      convertUpTo(end);
      if (out.text.size() > start) out.marks.emplace_back(start, out.text.size() - start);
    }
    convertUpTo(text.size());
  });
  return out;
}

// The cell in code page bytes, for copying and sorting. Unlike data(), it takes the line text
// whole and with its leading blanks. Folder and name are added only when head is set.
void ResultRowModel::AppendCell(const std::vector<FileResult>& entries, const Row& row, bool head, int column,
                                std::string& out) const {
  const FileSlot& slot = slots_[static_cast<size_t>(row.slot)];
  switch (column) {
    case kFolder:
      if (head) out += FolderOf(slot);
      break;
    case kFileName:
      if (head) out += NameOf(slot);
      break;
    case kLineNumber:
      if (row.hit == kNoteRow) {
        out += notes_[static_cast<size_t>(row.line)];
      } else if (HasLine(row)) {
        char digits[16];
        // Lines are stored from 0 and shown from 1. The 64-bit sum cannot overflow at the largest
        // int32_t, and 16 characters hold any result.
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(row.line) + 1).ptr;
        out.append(digits, end);
      }
      break;
    case kLineText:
      out += LineText(entries, row);
      break;
    default:
      break;
  }
}

// Stores the names in texts_ as offsets, since views would dangle when it grows. A folder equal to
// the last slot's is stored once: after folder D:\a with x.c, a slot for y.c reuses folder start 0
// and has its name at 7.
ResultRowModel::FileSlot ResultRowModel::MakeSlot(std::string_view folder, std::string_view name) {
  FileSlot slot;
  if (!slots_.empty() && FolderOf(slots_.back()) == folder) {
    slot.folderStart = slots_.back().folderStart;
  } else {
    slot.folderStart = static_cast<uint32_t>(texts_.size());
    texts_ += folder;
  }
  slot.folderLength = static_cast<uint32_t>(folder.size());
  slot.nameStart = static_cast<uint32_t>(texts_.size());
  slot.nameLength = static_cast<uint32_t>(name.size());
  texts_ += name;
  return slot;
}

// The icon is asked for once per extension, and later files with that extension share it. Slots
// keep the index, so entries of icons_ must not be moved or removed.
int32_t ResultRowModel::IconFor(std::string_view folder, std::string_view name) {
  const std::string extension = Extension(name);
  auto it = iconOfExtension_.find(extension);
  if (it != iconOfExtension_.end()) return it->second;
  const QFileInfo info(FromCodePage(JoinPath(folder, name)));
  QIcon icon = QFileIconProvider().icon(info);
  if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  const auto index = static_cast<int32_t>(icons_.size());
  icons_.push_back(icon);
  iconOfExtension_.emplace(extension, index);
  return index;
}

// Element i of the result is the old position of the row that goes to i. Both directions sort
// stably, so equal keys keep their order: sorting by line number and then by file name leaves each
// file's lines in order.
std::vector<int32_t> ResultRowModel::SortOrder(const std::vector<Row>& rows, int column, bool ascending) const {
  const size_t count = rows.size();
  std::vector<SortKey> keys;
  if (column == kFolder || column == kFileName) {
    // One key per file, shared by its rows.
    KeyBuilder builder(slots_.size());
    for (size_t s = 0; s < slots_.size(); ++s) builder.Add(s, column == kFolder ? FolderOf(slots_[s]) : NameOf(slots_[s]));
    const std::vector<SortKey> slotKeys = builder.Finish();
    keys.resize(count);
    for (size_t i = 0; i < count; ++i) keys[i] = slotKeys[static_cast<size_t>(rows[i].slot)];
  } else {
    KeyBuilder builder(count);
    if (column == kLineNumber) {
      // The line number cell takes nothing from the store, so an empty list will do and no read is
      // needed.
      const std::vector<FileResult> none;
      std::string cell;
      for (size_t i = 0; i < count; ++i) {
        cell.clear();
        AppendCell(none, rows[i], true, column, cell);
        builder.Add(i, cell);
      }
    } else {
      store_.read([&](const std::vector<FileResult>& entries) {
        std::string cell;
        for (size_t i = 0; i < count; ++i) {
          cell.clear();
          AppendCell(entries, rows[i], true, column, cell);
          builder.Add(i, cell);
        }
      });
    }
    keys = builder.Finish();
  }

  std::vector<int32_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  if (ascending) {
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return keys[a] < keys[b]; });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return keys[b] < keys[a]; });
  }
  return order;
}

void ResultRowModel::Sort(int column, bool ascending) {
  if (column < 0 || column >= kColumnCount) return;
  if (filterOn()) {
    // The hidden rows take the order too, for when the filter is emptied.
    const std::vector<int32_t> order = SortOrder(all_, column, ascending);
    std::vector<Row> sorted(all_.size());
    for (size_t i = 0; i < order.size(); ++i) sorted[i] = all_[static_cast<size_t>(order[i])];
    // ApplyFilter rebuilds rows_ from the sorted all_, so the views get a full reset and lose
    // their selection and current row, unlike in the unfiltered case below.
    beginResetModel();
    all_.swap(sorted);
    ApplyFilter();
    endResetModel();
    return;
  }
  const size_t count = rows_.size();
  const std::vector<int32_t> order = SortOrder(rows_, column, ascending);
  // Must come before persistentIndexList() is read: views may create persistent indexes in answer
  // to this signal, and those have to be moved too.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<Row> sorted(count);
  std::vector<int32_t> newRowOf(count);
  for (size_t i = 0; i < count; ++i) {
    sorted[i] = rows_[static_cast<size_t>(order[i])];
    // The inverse of order, from old row to new: order {2, 0, 1} gives newRowOf {1, 2, 0}.
    newRowOf[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
  }
  rows_.swap(sorted);
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& old : from) {
    to.append(old.isValid() ? index(newRowOf[static_cast<size_t>(old.row())], old.column()) : QModelIndex());
  }
  // Without this, the selection and the current row would stay at their old positions and so fall
  // on other hits.
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

RowTarget ResultRowModel::Target(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return {};
  const Row& r = rows_[static_cast<size_t>(row)];
  const FileSlot& slot = slots_[static_cast<size_t>(r.slot)];
  if (r.hit == kNoteRow) {  // the line is the note's leading digits, as for any text in that column
    const std::string& note = notes_[static_cast<size_t>(r.line)];
    int32_t line = 0;
    std::from_chars(note.data(), note.data() + note.size(), line);
    return {std::string(FolderOf(slot)), std::string(NameOf(slot)), std::max(line, 0)};
  }
  return {std::string(FolderOf(slot)), std::string(NameOf(slot)), HasLine(r) ? r.line + 1 : 0, slot.id};
}

bool ResultRowModel::IsContextRow(int row) const {
  return row >= 0 && static_cast<size_t>(row) < rows_.size() && IsContext(rows_[static_cast<size_t>(row)]);
}

bool ResultRowModel::HasContextRows() const {
  return std::any_of(rows_.begin(), rows_.end(), [](const Row& row) { return IsContext(row); });
}

ResultId ResultRowModel::IdOf(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return kNoResultId;
  return slots_[static_cast<size_t>(rows_[static_cast<size_t>(row)].slot)].id;
}

// The 1-based column in QString units, from the length of the converted text before the first
// span. Two double-byte characters and a space before it are 5 bytes but give column 4. Leading
// blanks count here, as the whole line is used. Without a hit or a span it is 1.
int ResultRowModel::MatchColumn(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return 1;
  return store_.read([&](const std::vector<FileResult>& entries) {
    const std::optional<LineHitView> hit = HitOf(entries, rows_[static_cast<size_t>(row)]);
    if (!hit || hit->spans.empty()) return 1;
    const auto offset = static_cast<size_t>(std::max<int32_t>(0, hit->spans[0].offset));
    return static_cast<int>(FromCodePage(hit->text.substr(0, std::min(offset, hit->text.size()))).size()) + 1;
  });
}

// Call this only while a filter is on, as finder_ is null otherwise. slotPasses holds one value
// per slot: -1 for not tried yet, then 0 or 1, so each path is searched once per pass. A match in
// the path lets all rows of the file through; otherwise the row's own line text must match.
bool ResultRowModel::Passes(const std::vector<FileResult>& entries, const Row& row, std::vector<int8_t>& slotPasses) const {
  if (row.hit == kNoteRow) return true;
  const LiteralFinder& finder = *finder_;
  int8_t& path = slotPasses[static_cast<size_t>(row.slot)];
  if (path < 0) {
    const FileSlot& slot = slots_[static_cast<size_t>(row.slot)];
    path = finder.Find(JoinPath(FolderOf(slot), NameOf(slot)), 0) != std::string_view::npos ? 1 : 0;
  }
  if (path > 0) return true;
  return HasLine(row) && finder.Find(LineText(entries, row), 0) != std::string_view::npos;
}

// Returns where the row kept stands after the change, or -1 if it is hidden or was out of range.
// The row is copied first, because rows_ is rebuilt, and found again by slot, hit and line
// together.
int ResultRowModel::SetFilter(const QString& text, int kept) {
  if (text == filter_) return kept;
  const bool keeps = kept >= 0 && static_cast<size_t>(kept) < rows_.size();
  const Row keptRow = keeps ? rows_[static_cast<size_t>(kept)] : Row{};
  const bool wasOn = filterOn();
  filter_ = text;
  filterBytes_ = ToCodePage(text);
  finder_ = filterOn() ? std::make_unique<LiteralFinder>(filterBytes_, true) : nullptr;
  beginResetModel();
  // Only the step from no filter to a filter saves the list. When one filter replaces another,
  // rows_ is already reduced and all_ must stay as it is.
  if (!wasOn && filterOn()) all_ = rows_;
  if (!filterOn()) {
    // The full list comes back in its present order, with any sorting done and rows added while
    // the filter was on.
    if (wasOn) rows_ = std::move(all_);
    std::vector<Row>().swap(all_);
  } else {
    ApplyFilter();
  }
  endResetModel();
  if (!keeps) return -1;
  const auto same = [&keptRow](const Row& row) {
    return row.slot == keptRow.slot && row.hit == keptRow.hit && row.line == keptRow.line;
  };
  const auto found = std::find_if(rows_.begin(), rows_.end(), same);
  return found != rows_.end() ? static_cast<int>(found - rows_.begin()) : -1;
}

// Signals nothing itself, so callers wrap it in a model reset. The path results start afresh, as
// they hold for one filter text only.
void ResultRowModel::ApplyFilter() {
  std::vector<int8_t> slotPasses(slots_.size(), -1);
  rows_.clear();
  store_.read([&](const std::vector<FileResult>& entries) {
    for (const Row& row : all_)
      if (Passes(entries, row, slotPasses)) rows_.push_back(row);
  });
}

// Writes the rows shown, in their order. BeginFile is called whenever the slot changes, so a sort
// that mixes files names one file several times: rows of A, A, B, A call it three times.
void ResultRowModel::WriteRows(ResultFormatter& formatter, std::string& out) const {
  store_.read([&](const std::vector<FileResult>& entries) {
    int32_t previousSlot = -1;
    for (const Row& row : rows_) {
      const FileSlot& slot = slots_[static_cast<size_t>(row.slot)];
      if (row.hit == kFileRow) {
        formatter.File(FolderOf(slot), NameOf(slot), out);
        // A line row after this one calls BeginFile again, even for the same file.
        previousSlot = -1;
        continue;
      }
      if (!HasLine(row)) continue;  // a plug-in's listing of pairs
      if (row.slot != previousSlot) formatter.BeginFile(FolderOf(slot), NameOf(slot));
      previousSlot = row.slot;
      if (IsContext(row)) {
        const std::optional<LineHitView> line = ContextOf(entries, row);
        formatter.Line(row.line, line ? line->text : std::string_view(), {}, true, out);
      } else {
        const std::optional<LineHitView> hit = HitOf(entries, row);
        // A hit that is gone from the store is still written, with its line number and an empty
        // text.
        formatter.Line(row.line, hit ? hit->text : std::string_view(), hit ? hit->spans : std::span<const MatchSpan>(),
                       false, out);
      }
    }
  });
}

// Folder and name are given where the file changes among the copied rows, not as the list shows
// them, so the first row copied names its file even from the middle of a group. Row numbers out of
// range are skipped.
std::string ResultRowModel::CopyText(std::span<const int32_t> rows, const CopyColumns& columns) const {
  const bool on[kColumnCount] = {columns.folder, columns.fileName, columns.lineNumber, columns.lineText};
  std::string out;
  store_.read([&](const std::vector<FileResult>& entries) {
    int32_t previousSlot = -1;
    for (int32_t r : rows) {
      if (r < 0 || static_cast<size_t>(r) >= rows_.size()) continue;
      const Row& row = rows_[static_cast<size_t>(r)];
      const bool head = row.slot != previousSlot;
      previousSlot = row.slot;
      const size_t start = out.size();
      for (int column = 0; column < kColumnCount; ++column) {
        if (!on[column]) continue;
        AppendCell(entries, row, head, column, out);
        out += '\t';
      }
      // Each cell ends with a tab and the last one becomes the line end. With name and line number
      // chosen, two rows of x.c give "x.c", tab, "12" and then an empty cell, tab, "15". With no
      // column chosen nothing is written.
      if (out.size() > start) out.back() = '\n';  // the line end of this platform's terminals and editors
    }
  });
  return out;
}

int ResultRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ResultRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<size_t>(index.row()) >= rows_.size()) return {};
  const Row& row = rows_[static_cast<size_t>(index.row())];
  const FileSlot& slot = slots_[static_cast<size_t>(row.slot)];
  const bool head = IsHead(static_cast<size_t>(index.row()));
  if (role == Qt::DecorationRole) {
    // The icon stands only where the folder is shown, on the first row of a group; a negative
    // index means none.
    if (index.column() == kFolder && head && slot.icon >= 0) return icons_[static_cast<size_t>(slot.icon)];
    return {};
  }
  if (role == Qt::ForegroundRole) {
    // Lines of context stand back from the hits; the file they name does not.
    if (IsContext(row) && index.column() >= kLineNumber)
      return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kFolder: return head ? FromCodePage(FolderOf(slot)) : QString();
    case kFileName: return head ? FromCodePage(NameOf(slot)) : QString();
    case kLineNumber:
      if (row.hit == kNoteRow) return FromCodePage(notes_[static_cast<size_t>(row.line)]);
      return HasLine(row) ? QString::number(static_cast<int64_t>(row.line) + 1) : QString();
    case kLineText:
      return store_.read([&](const std::vector<FileResult>& entries) {
        std::string_view text = LineText(entries, row);
        text.remove_prefix(LeadingBlanks(text));
        // The same cut as in MarkedLineText, so that a cell reads alike with and without marks. It
        // falls on a character start, or the last character would be converted from half its
        // bytes.
        if (text.size() > kDisplayBytes) text = text.substr(0, SnapToCharStart(text, kDisplayBytes));
        return FromCodePage(text);
      });
    default: return {};
  }
}

QVariant ResultRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return ColumnTitle(section);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

}  // namespace qm
