// The result list driven as a user drives it: clicks on rows and headers, keys, the context menu,
// and the clipboard read back.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QToolTip>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/result_store.h"
#include "platform/codepage.h"
#include "ui/commands/command_ids.h"
#include "ui/result_pane/page_search_result.h"

using qm::CPageSearchResult;
using qm::CopyColumns;
using qm::SearchResultStore;

Q_DECLARE_METATYPE(CopyColumns)

namespace {

struct Hit {
  int32_t line;  // 0-based
  std::string text;
};

// Adds one examined file to the store as the worker does and returns its index.
int32_t AddFile(SearchResultStore& store, const std::string& folder, const std::string& name,
                const std::vector<Hit>& hits) {
  const int32_t index = store.findOrAddByPath(name, folder, true);
  std::vector<qm::LineHit> lineHits;
  for (const Hit& hit : hits) lineHits.push_back({hit.line, hit.text, {{0, 1}}});
  store.appendHits(index, std::move(lineHits));
  return index;
}

class MemoryWidthStore final : public qm::ColumnWidthStore {
 public:
  std::optional<std::vector<int32_t>> LoadColumnWidths(int32_t listId) override {
    loadedId = listId;
    return stored;
  }
  void SaveColumnWidths(int32_t listId, const std::vector<int32_t>& widths) override {
    savedId = listId;
    stored = widths;
  }
  std::optional<std::vector<int32_t>> stored;
  int32_t loadedId = 0;
  int32_t savedId = 0;
};

QString Cell(const CPageSearchResult& page, int row, int column) {
  return page.list()->model()->index(row, column).data().toString();
}

QStringList Column(const CPageSearchResult& page, int column) {
  QStringList texts;
  for (int row = 0; row < page.list()->model()->rowCount(); ++row) texts << Cell(page, row, column);
  return texts;
}

QPoint RowPoint(const CPageSearchResult& page, int row, int column = 1) {
  return page.list()->visualRect(page.list()->model()->index(row, column)).center();
}

void ClickRow(CPageSearchResult& page, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, modifiers, RowPoint(page, row));
}

void ClickHeader(CPageSearchResult& page, int column) {
  QHeaderView* header = page.list()->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// +1 when the header's sort arrow points up, -1 down, 0 without one: the arrow's dark pixels in
// the right part of the section, its top row against its bottom row.
int ArrowDirection(CPageSearchResult& page, int column) {
  QHeaderView* header = page.list()->horizontalHeader();
  const QImage image = header->viewport()->grab().toImage();
  const QString title = header->model()->headerData(column, Qt::Horizontal).toString();
  const int left = header->sectionViewportPosition(column) + header->fontMetrics().horizontalAdvance(title) + 8;
  const int right = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
  const QColor ink = header->palette().color(QPalette::ButtonText);
  auto dark = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.lightness() - ink.lightness()) < 60;
  };
  auto width = [&](int y) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += dark(x, y) ? 1 : 0;
    return n;
  };
  // Rows of the arrow: some dark pixels, not a border line across the section.
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const int n = width(y);
    if (n == 0 || n > (right - left) / 2) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0 || bottom == top) return 0;
  return width(top) < width(bottom) ? 1 : width(top) > width(bottom) ? -1 : 0;
}

void DoubleClickRow(CPageSearchResult& page, int row) {
  QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, RowPoint(page, row));
  QTest::mouseDClick(page.list()->viewport(), Qt::LeftButton, {}, RowPoint(page, row));
}

void Key(CPageSearchResult& page, Qt::Key key) {
  page.list()->setFocus();
  QTest::keyClick(page.list(), key, Qt::ControlModifier);
}

struct MenuEntry {
  QString text;
  bool enabled;
};

// Opens the context menu at a row (or the empty area below the rows for row -1), records its
// entries and clicks the entry with the given text (none: closes the menu).
std::vector<MenuEntry> UseContextMenu(CPageSearchResult& page, int row, const QString& choose) {
  std::vector<MenuEntry> entries;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    seen = true;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        entries.push_back({QStringLiteral("-"), false});
        continue;
      }
      entries.push_back({action->text(), action->isEnabled()});
      if (action->text() == choose) chosen = action;
    }
    if (chosen) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    } else {
      menu->close();
    }
  });
  QWidget* viewport = page.list()->viewport();
  const QPoint at = row >= 0 ? RowPoint(page, row) : QPoint(10, viewport->height() - 5);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &event);
  if (!seen) entries.clear();
  return entries;
}

// Records what the list draws in each cell: the text as the style shows it in its room.
class ShownTextStyle final : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ItemViewItem) {
      if (const auto* cell = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
        const int margin = pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int room = subElementRect(SE_ItemViewItemText, cell, widget).width() - 2 * margin;
        shown[{cell->index.row(), cell->index.column()}] =
            cell->fontMetrics.elidedText(cell->text, cell->textElideMode, room);
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  mutable std::map<std::pair<int, int>, QString> shown;
};

// The tool tip a user gets when resting the mouse on a cell, as plain text; empty for none.
QString ToolTipAt(CPageSearchResult& page, int row, int column) {
  QToolTip::hideText();
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) return QStringLiteral("(a tip stays)");
  QWidget* viewport = page.list()->viewport();
  const QPoint at = page.list()->visualRect(page.list()->model()->index(row, column)).center();
  QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &event);
  if (!QToolTip::isVisible()) return {};
  QTextDocument document;
  document.setHtml(QToolTip::text());
  return document.toPlainText();
}

// The pixels of one row of the line-text cell that carry the colour, by x within the cell.
std::vector<bool> ColouredColumns(CPageSearchResult& page, int row, const QColor& colour) {
  QTableView* list = page.list();
  const QRect cell = list->visualRect(list->model()->index(row, 3));
  const QImage image = list->viewport()->grab().toImage();
  std::vector<bool> coloured(static_cast<size_t>(cell.width()), false);
  for (int x = 0; x < cell.width(); ++x) {
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      if (image.pixelColor(cell.left() + x, y) == colour) coloured[static_cast<size_t>(x)] = true;
    }
  }
  return coloured;
}

}  // namespace

class ResultPaneTest final : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<SearchResultStore> store_;
  std::unique_ptr<CPageSearchResult> page_;

  // The rows of store entry index from its hit firstNewHit on, as the search session hands them over.
  void Append(int32_t index, size_t firstNewHit) { page_->model()->AppendFileResult(store_->idAt(index), firstNewHit); }

  // Three files: a.txt with three hits, b.txt with one, and c.txt listed without hits.
  void FillThreeFiles() {
    const int32_t a = AddFile(*store_, "/src", "a.txt", {{0, "alpha"}, {4, "beta"}, {9, "gamma"}});
    Append(a, 0);
    const int32_t b = AddFile(*store_, "/src/sub", "b.cpp", {{2, "delta"}});
    Append(b, 0);
    const int32_t c = AddFile(*store_, "/other", "c.h", {});
    Append(c, 0);
  }

 private slots:
  void init() {
    store_ = std::make_unique<SearchResultStore>();
    page_ = std::make_unique<CPageSearchResult>(*store_);
    page_->resize(900, 400);
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
  }
  void cleanup() {
    page_.reset();
    store_.reset();
  }

  void columnsAndRows() {
    QAbstractItemModel* model = page_->list()->model();
    const QStringList titles = {"フォルダ", "ファイル名", "行番号", "行内容"};
    const std::vector<int32_t> widths = {200, 180, 80, 300};
    QCOMPARE(model->columnCount(), 4);
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), titles[column]);
    }
    QCOMPARE(page_->ColumnWidths(), widths);

    FillThreeFiles();
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(Column(*page_, 0), QStringList({"/src", "", "", "/src/sub", "/other"}));
    QCOMPARE(Column(*page_, 1), QStringList({"a.txt", "", "", "b.cpp", "c.h"}));
    QCOMPARE(Column(*page_, 2), QStringList({"1", "5", "10", "3", ""}));
    QCOMPARE(Column(*page_, 3), QStringList({"alpha", "beta", "gamma", "delta", ""}));
    // Only the first row of a file carries the icon.
    const std::vector<bool> icons = {true, false, false, true, true};
    for (int row = 0; row < 5; ++row) {
      const QIcon icon = model->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
      QCOMPARE(!icon.isNull(), bool(icons[static_cast<size_t>(row)]));
    }
  }

  void unsavedDocumentHasNoIcon() {
    const int32_t doc = store_->findOrAddByView(reinterpret_cast<qm::ViewKey>(0x10), true);
    store_->setNameAndFolder(doc, "Quillm1", "");
    store_->appendHits(doc, {{3, "text", {}}});
    Append(doc, 0);
    QCOMPARE(Cell(*page_, 0, 1), QString("Quillm1"));
    QVERIFY(page_->list()->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  }

  void moreHitsOfAFileAreContinuationRows() {
    const int32_t a = AddFile(*store_, "/src", "a.txt", {{0, "one"}});
    Append(a, 0);
    const size_t before = store_->appendHits(a, {{6, "two", {}}});
    Append(a, before);
    QCOMPARE(Column(*page_, 1), QStringList({"a.txt", ""}));
    QCOMPARE(Column(*page_, 2), QStringList({"1", "7"}));
    // Nothing new gives no row.
    Append(a, 2);
    QCOMPARE(page_->list()->model()->rowCount(), 2);
  }

  void aLateHandOverShowsNoHitTwice() {
    // The worker added a.txt's second walk to the store before the first hand-over reached the
    // list: the first shows both hits, the second has nothing new.
    const int32_t a = AddFile(*store_, "/src", "a.txt", {{0, "one"}});
    const size_t before = store_->appendHits(a, {{0, "one", {}}});
    Append(a, 0);
    Append(a, before);
    QCOMPARE(Column(*page_, 1), QStringList({"a.txt", ""}));
    QCOMPARE(Column(*page_, 2), QStringList({"1", "1"}));
  }

  void copySelectedRows_data() {
    QTest::addColumn<CopyColumns>("columns");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all four") << CopyColumns{true, true, true, true}
                              << QString("/src\ta.txt\t1\talpha\n\t\t5\tbeta\n/src/sub\tb.cpp\t3\tdelta\n");
    QTest::newRow("folder only") << CopyColumns{true, false, false, false} << QString("/src\n\n/src/sub\n");
    QTest::newRow("number and text") << CopyColumns{false, false, true, true}
                                     << QString("1\talpha\n5\tbeta\n3\tdelta\n");
    QTest::newRow("name and text") << CopyColumns{false, true, false, true}
                                   << QString("a.txt\talpha\n\tbeta\nb.cpp\tdelta\n");
    QTest::newRow("none: clipboard kept") << CopyColumns{false, false, false, false} << QString("kept");
  }
  void copySelectedRows() {
    QFETCH(CopyColumns, columns);
    QFETCH(QString, expected);
    FillThreeFiles();
    page_->SetCopyColumns(columns);
    QGuiApplication::clipboard()->setText("kept");
    // Rows 0 and 1 by click and shift-click, row 3 (b.cpp) by ctrl-click; row 2 stays out.
    ClickRow(*page_, 0);
    ClickRow(*page_, 1, Qt::ShiftModifier);
    ClickRow(*page_, 3, Qt::ControlModifier);
    Key(*page_, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
  }

  void copyAsksTheSwitchesEachTime() {
    FillThreeFiles();
    CopyColumns settings{false, true, false, false};
    page_->SetCopyColumnsSource([&settings] { return settings; });
    ClickRow(*page_, 0);
    Key(*page_, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("a.txt\n"));
    settings = {false, false, true, true};
    Key(*page_, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1\talpha\n"));
  }

  void copyTakesRowsTopToBottom() {
    FillThreeFiles();
    ClickRow(*page_, 3);
    ClickRow(*page_, 0, Qt::ControlModifier);
    page_->SetCopyColumns({false, false, true, false});
    Key(*page_, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1\n3\n"));
  }

  void selectAllThenCopy() {
    FillThreeFiles();
    // The frame's window shortcuts for the same keys must not take them from the list.
    QAction windowCopy(page_.get());
    windowCopy.setShortcuts({QKeySequence::Copy, QKeySequence::SelectAll});
    page_->addAction(&windowCopy);
    QSignalSpy windowKeys(&windowCopy, &QAction::triggered);
    ClickRow(*page_, 2);
    Key(*page_, Qt::Key_A);
    QCOMPARE(page_->list()->selectionModel()->selectedRows().size(), 5);
    page_->SetCopyColumns({false, true, true, false});
    Key(*page_, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("a.txt\t1\n\t5\n\t10\nb.cpp\t3\nc.h\t\n"));
    QCOMPARE(windowKeys.count(), 0);
  }

  void contextMenu() {
    // Empty list: only the font entry is enabled.
    std::vector<MenuEntry> entries = UseContextMenu(*page_, -1, {});
    QCOMPARE(entries.size(), size_t(9));
    const QStringList texts = {"コピー\tCtrl+C", "全てコピー", "-", "すべて選択\tCtrl+A", "-", "フォント(&F)",
                               "-", "外部エディタで開く\tCtrl+E", "結果を保存..."};
    for (size_t i = 0; i < entries.size(); ++i) QCOMPARE(entries[i].text, texts[static_cast<int>(i)]);
    QVERIFY(!entries[0].enabled);
    QVERIFY(!entries[1].enabled);
    QVERIFY(!entries[3].enabled);
    QVERIFY(entries[5].enabled);
    QVERIFY(!entries[7].enabled);
    QVERIFY(!entries[8].enabled);

    FillThreeFiles();
    page_->SetCopyColumns({false, true, false, true});
    // Rows but none selected: copy stays disabled; copy all copies every row.
    entries = UseContextMenu(*page_, -1, "全てコピー");
    QVERIFY(!entries[0].enabled);
    QVERIFY(entries[1].enabled);
    QVERIFY(entries[3].enabled);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("a.txt\talpha\n\tbeta\n\tgamma\nb.cpp\tdelta\nc.h\t\n"));

    ClickRow(*page_, 3);
    entries = UseContextMenu(*page_, 3, "コピー\tCtrl+C");
    QVERIFY(entries[0].enabled);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("b.cpp\tdelta\n"));

    UseContextMenu(*page_, 3, "すべて選択\tCtrl+A");
    QCOMPARE(page_->list()->selectionModel()->selectedRows().size(), 5);

    QSignalSpy font(page_.get(), &CPageSearchResult::fontChangeRequested);
    UseContextMenu(*page_, 3, "フォント(&F)");
    QCOMPARE(font.count(), 1);
  }

  void commandsForTheFrame() {
    qm::CommandState state;
    QVERIFY(page_->OnUpdateCommand(qm::ID_RESULT_COPY_ALL, state));
    QVERIFY(!state.enabled);
    QVERIFY(!page_->OnUpdateCommand(qm::ID_VIEW_FONT, state));
    QVERIFY(!page_->OnCommand(qm::ID_VIEW_FONT));
    FillThreeFiles();
    for (int id : {qm::ID_EDIT_COPY, qm::ID_RESULT_COPY_ALL, qm::ID_EDIT_SELECT_ALL}) {
      QVERIFY(page_->OnUpdateCommand(id, state));
      QVERIFY(state.enabled);
    }
    page_->SetCopyColumns({false, false, true, false});
    QVERIFY(page_->OnCommand(qm::ID_EDIT_SELECT_ALL));
    QVERIFY(page_->OnCommand(qm::ID_EDIT_COPY));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1\n5\n10\n3\n\n"));
  }

  void sorting_data() {
    QTest::addColumn<QStringList>("texts");  // line texts of one file, in scan order
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("numbers") << QStringList{"100", "2", "10", "007"} << 3
                             << QStringList{"2", "007", "10", "100"};
    QTest::newRow("dates") << QStringList{"05/01/2024", "31/12/2023", "01/02/2024", "15/01/2024"} << 3
                           << QStringList{"31/12/2023", "05/01/2024", "15/01/2024", "01/02/2024"};
    QTest::newRow("texts") << QStringList{"cherry", "apple", "banana"} << 3
                           << QStringList{"apple", "banana", "cherry"};
    QTest::newRow("kinds: numbers, dates, texts") << QStringList{"zeta", "12/05/2020", "", "42", "a1"} << 3
                                                  << QStringList{"", "42", "12/05/2020", "a1", "zeta"};
    QTest::newRow("numbers beyond 64 bits")
        << QStringList{"123456789012345678901", "99", "99999999999999999999"} << 3
        << QStringList{"99", "99999999999999999999", "123456789012345678901"};
  }
  void sorting() {
    QFETCH(QStringList, texts);
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    std::vector<Hit> hits;
    for (int i = 0; i < texts.size(); ++i) hits.push_back({i, texts[i].toStdString()});
    Append(AddFile(*store_, "/d", "f.txt", hits), 0);

    ClickHeader(*page_, column);
    QCOMPARE(Column(*page_, column), ascending);
    QCOMPARE(page_->list()->horizontalHeader()->sortIndicatorSection(), column);
    QCOMPARE(page_->list()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(page_->list()->horizontalHeader()->isSortIndicatorShown());

    ClickHeader(*page_, column);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(Column(*page_, column), descending);
    QCOMPARE(page_->list()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  }

  void sortLineNumbersAndSwitchColumns() {
    // Line numbers 2, 10, 100 in an order a text sort would keep.
    Append(AddFile(*store_, "/d", "f.txt", {{9, "x"}, {99, "y"}, {1, "z"}}), 0);
    QVERIFY(!page_->list()->horizontalHeader()->isSortIndicatorShown());
    page_->list()->horizontalHeader()->resizeSection(2, 80);
    QCOMPARE(ArrowDirection(*page_, 2), 0);
    ClickHeader(*page_, 2);
    QCOMPARE(Column(*page_, 2), QStringList({"2", "10", "100"}));
    QCOMPARE(ArrowDirection(*page_, 2), 1);  // ascending: apex up
    ClickHeader(*page_, 2);
    QCOMPARE(Column(*page_, 2), QStringList({"100", "10", "2"}));
    QCOMPARE(ArrowDirection(*page_, 2), -1);
    ClickHeader(*page_, 2);
    QCOMPARE(Column(*page_, 2), QStringList({"2", "10", "100"}));
    ClickHeader(*page_, 2);
    QCOMPARE(page_->sortAscending(), false);
    // Another column after a descending sort starts ascending.
    ClickHeader(*page_, 3);
    QCOMPARE(page_->sortColumn(), 3);
    QCOMPARE(page_->sortAscending(), true);
    QCOMPARE(page_->list()->horizontalHeader()->sortIndicatorSection(), 3);
    QCOMPARE(page_->list()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(Column(*page_, 3), QStringList({"x", "y", "z"}));
  }

  void sortFolderColumnKeepsEachFilesRowsTogether() {
    FillThreeFiles();
    ClickHeader(*page_, 0);
    // Every row sorts by its own file's folder; equal rows keep their order, and only the first
    // row of a file shows its folder.
    QCOMPARE(Column(*page_, 0), QStringList({"/other", "/src", "", "", "/src/sub"}));
    QCOMPARE(Column(*page_, 2), QStringList({"", "1", "5", "10", "3"}));
    // Rows that arrive later go to the end, whatever the sort.
    Append(AddFile(*store_, "/a", "z.txt", {{0, "new"}}), 0);
    QCOMPARE(Cell(*page_, 5, 0), QString("/a"));
  }

  void aFileSearchedAgainNamesItsRows() {
    // Overlapping folders: a.txt is reached again after b.cpp, and its new rows follow b.cpp's.
    const int32_t a = AddFile(*store_, "/src", "a.txt", {{0, "one"}});
    Append(a, 0);
    Append(AddFile(*store_, "/src", "b.cpp", {{2, "two"}}), 0);
    const size_t before = store_->appendHits(a, {{0, "one", {}}, {4, "three", {}}});
    Append(a, before);
    QCOMPARE(Column(*page_, 1), QStringList({"a.txt", "b.cpp", "a.txt", ""}));
    QCOMPARE(Column(*page_, 2), QStringList({"1", "3", "1", "5"}));
    page_->SetCopyColumns({false, true, true, false});
    page_->CopyAll();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("a.txt\t1\nb.cpp\t3\na.txt\t1\n\t5\n"));

    // After a sort every row still stands under its file's name, and a row copied alone names it.
    ClickHeader(*page_, 2);
    QCOMPARE(Column(*page_, 2), QStringList({"1", "1", "3", "5"}));
    QCOMPARE(Column(*page_, 1), QStringList({"a.txt", "", "b.cpp", "a.txt"}));
    ClickRow(*page_, 1);
    Key(*page_, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("a.txt\t1\n"));
    const QIcon icon = page_->list()->model()->index(3, 0).data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!icon.isNull());
  }

  void sortKeepsTheSelection() {
    Append(AddFile(*store_, "/d", "f.txt", {{0, "c"}, {1, "a"}, {2, "b"}}), 0);
    ClickRow(*page_, 0);  // "c"
    ClickHeader(*page_, 3);
    const QModelIndexList selected = page_->list()->selectionModel()->selectedRows(3);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().data().toString(), QString("c"));
  }

  void doubleClickOpensTheRowsFile() {
    FillThreeFiles();
    QSignalSpy open(page_.get(), &CPageSearchResult::openHitRequested);
    struct Case {
      int row;
      QByteArray folder;
      QByteArray name;
      int line;
    };
    // A continuation row opens the file of the nearest named row above it, at its own line; a
    // file-only row opens its file at line 0.
    for (const Case& c : {Case{2, "/src", "a.txt", 10}, Case{0, "/src", "a.txt", 1}, Case{3, "/src/sub", "b.cpp", 3},
                          Case{4, "/other", "c.h", 0}}) {
      open.clear();
      DoubleClickRow(*page_, c.row);
      QCOMPARE(open.count(), 1);
      QCOMPARE(open[0][0].toByteArray(), c.folder);
      QCOMPARE(open[0][1].toByteArray(), c.name);
      QCOMPARE(open[0][2].toInt(), c.line);
      QCOMPARE(open[0][3].value<qm::ResultId>(), store_->idAt(store_->findOrAddByPath(c.name.toStdString(),
                                                                                    c.folder.toStdString(), false)));
    }
    // Below the last row nothing opens.
    open.clear();
    QWidget* viewport = page_->list()->viewport();
    const QPoint below(20, viewport->height() - 3);
    QVERIFY(!page_->list()->indexAt(below).isValid());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, below);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);
    QCOMPARE(open.count(), 0);
  }

  // A plug-in's listing: folder and name, then one row per pair in the line-number column; it
  // copies like any rows and survives the end-of-search pruning, which it is no part of.
  void pairListingRows() {
    FillThreeFiles();
    const std::vector<std::pair<int32_t, int32_t>> pairs = {{3, 14}, {-1, 0}};
    page_->AppendPairListing("/src", "counts", pairs);
    QCOMPARE(Column(*page_, 0).mid(5), QStringList({"/src", "", ""}));
    QCOMPARE(Column(*page_, 1).mid(5), QStringList({"counts", "", ""}));
    QCOMPARE(Column(*page_, 2).mid(5), QStringList({"", "3, 14", "-1, 0"}));
    QCOMPARE(Column(*page_, 3).mid(5), QStringList({"", "", ""}));
    const int32_t rows[] = {5, 6, 7};
    const std::string copied = page_->model()->CopyText(rows, qm::CopyColumns{});
    QVERIFY(copied.starts_with("/src\tcounts\t\t"));
    QVERIFY(copied.find("\t\t3, 14\t") != std::string::npos);
    QVERIFY(copied.find("\t\t-1, 0\t") != std::string::npos);
    QCOMPARE(page_->model()->Target(6), (qm::RowTarget{"/src", "counts", 3}));
    store_->pruneAndCount();
    QCOMPARE(Column(*page_, 2).mid(5), QStringList({"", "3, 14", "-1, 0"}));
    page_->Clear();
    page_->AppendPairListing("/x", "y", {});
    QCOMPARE(Column(*page_, 1), QStringList({"y"}));
  }

  void doubleClickAfterSortKeepsTheFile() {
    FillThreeFiles();
    ClickHeader(*page_, 3);  // alpha beta delta gamma: "gamma" now follows b.cpp's row
    QCOMPARE(Column(*page_, 3), QStringList({"", "alpha", "beta", "delta", "gamma"}));
    QCOMPARE(Column(*page_, 1), QStringList({"c.h", "a.txt", "", "b.cpp", "a.txt"}));
    QSignalSpy open(page_.get(), &CPageSearchResult::openHitRequested);
    DoubleClickRow(*page_, 4);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open[0][1].toByteArray(), QByteArray("a.txt"));
    QCOMPARE(open[0][2].toInt(), 10);
    QCOMPARE(open[0][3].value<qm::ResultId>(), store_->idAt(0));
  }

  // A row whose entry is gone shows an empty text, never the line of the file that now sits at
  // the entry's old place in the store.
  void aStaleIdShowsNoOtherFilesLine() {
    Append(AddFile(*store_, "/src", "a.txt", {{0, "alpha"}}), 0);
    store_->clear();
    AddFile(*store_, "/src", "a.txt", {{0, "a line of the next search"}});
    QCOMPARE(Column(*page_, 1), QStringList({"a.txt"}));
    QCOMPARE(Column(*page_, 3), QStringList({""}));
    QVERIFY(page_->model()->MarkedLineText(0).text.isEmpty());
    const int32_t rows[] = {0};
    QCOMPARE(page_->model()->CopyText(rows, qm::CopyColumns{}), std::string("/src\ta.txt\t1\t\n"));
    // An id that names no entry adds no row.
    page_->model()->AppendFileResult(qm::kNoResultId, 0);
    page_->model()->AppendFileResult(store_->idAt(0) + 1, 0);
    QCOMPARE(page_->list()->model()->rowCount(), 1);
  }

  // Pruning drops the entries without hits (all of them in a file-list search) and moves the
  // later ones; the rows follow their entries by id, and a file reported again afterwards (by a
  // plug-in) continues its own rows.
  void rowsSurvivePruning() {
    const int32_t x = AddFile(*store_, "/src", "x.txt", {});
    Append(x, 0);
    const int32_t a = AddFile(*store_, "/src", "a.txt", {{0, "alpha"}, {4, "beta"}});
    Append(a, 0);
    AddFile(*store_, "/src", "y.txt", {});  // examined, no hits, no row
    AddFile(*store_, "/src", "z.txt", {});
    const int32_t b = AddFile(*store_, "/src", "b.txt", {{7, "delta"}});
    Append(b, 0);
    const qm::ResultId idA = store_->idAt(a), idB = store_->idAt(b);
    QCOMPARE(store_->pruneAndCount(), (qm::HitCounts{2, 3}));
    QCOMPARE(store_->indexOfId(idB), 1);
    QCOMPARE(Column(*page_, 1), QStringList({"x.txt", "a.txt", "", "b.txt"}));
    QCOMPARE(Column(*page_, 3), QStringList({"", "alpha", "beta", "delta"}));
    QCOMPARE(page_->model()->IdOf(2), idA);
    QCOMPARE(page_->model()->Target(3), (qm::RowTarget{"/src", "b.txt", 8, idB}));
    QCOMPARE(page_->model()->MarkedLineText(3).text, QString("delta"));
    QCOMPARE(page_->model()->MarkedLineText(3).marks.size(), size_t{1});
    page_->SetCopyColumns({false, true, false, true});
    page_->CopyAll();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("x.txt\t\na.txt\talpha\n\tbeta\nb.txt\tdelta\n"));

    const size_t before = store_->appendHits(1, {{9, "epsilon", {}}});
    Append(1, before);
    QCOMPARE(Column(*page_, 1), QStringList({"x.txt", "a.txt", "", "b.txt", ""}));
    QCOMPARE(Column(*page_, 3), QStringList({"", "alpha", "beta", "delta", "epsilon"}));
  }

  void droppedHitLeavesTheOtherRows() {
    const int32_t a = AddFile(*store_, "/src", "a.txt", {{0, "alpha"}, {4, "beta"}, {9, "gamma"}});
    Append(a, 0);
    // The editor shows line 5 changed: the store drops that hit and the later ones move down.
    const auto view = reinterpret_cast<qm::ViewKey>(0x20);
    QCOMPARE(store_->attachView("/src", "a.txt", view), a);
    QVERIFY(!store_->spansForLine(view, 4, "changed").has_value());
    QCOMPARE(Column(*page_, 3), QStringList({"alpha", "", "gamma"}));
    QCOMPARE(Column(*page_, 2), QStringList({"1", "5", "10"}));
  }

  void clearEmptiesTheList() {
    FillThreeFiles();
    page_->Clear();
    QCOMPARE(page_->list()->model()->rowCount(), 0);
    store_->clear();
    Append(AddFile(*store_, "/n", "n.txt", {{1, "new"}}), 0);
    QCOMPARE(Column(*page_, 3), QStringList({"new"}));
  }

  void columnWidthsPersist() {
    MemoryWidthStore widths;
    widths.stored = std::vector<int32_t>{50, 60, 70, 80};
    {
      CPageSearchResult page(*store_, &widths);
      QCOMPARE(widths.loadedId, 1000);
      QCOMPARE(page.ColumnWidths(), (std::vector<int32_t>{50, 60, 70, 80}));
      page.show();
      QVERIFY(QTest::qWaitForWindowExposed(&page));
      // Drag the border between the first two columns 40 pixels to the right.
      QHeaderView* header = page.list()->horizontalHeader();
      const QPoint border(header->sectionViewportPosition(1) - 1, header->height() / 2);
      QTest::mousePress(header->viewport(), Qt::LeftButton, {}, border);
      QMouseEvent move(QEvent::MouseMove, border + QPoint(40, 0), header->viewport()->mapToGlobal(border + QPoint(40, 0)),
                       Qt::LeftButton, Qt::LeftButton, {});
      QApplication::sendEvent(header->viewport(), &move);
      QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
      QCOMPARE(page.ColumnWidths()[0], 90);
    }
    QCOMPARE(widths.savedId, 1000);
    QCOMPARE(widths.stored, (std::optional<std::vector<int32_t>>{{90, 60, 70, 80}}));

    // Widths stored for another number of columns are ignored.
    widths.stored = std::vector<int32_t>{10, 20, 30};
    CPageSearchResult page(*store_, &widths);
    QCOMPARE(page.ColumnWidths(), (std::vector<int32_t>{200, 180, 80, 300}));
    QVERIFY(!page.SetColumnWidths({1, 2, 3, 4, 5}));
  }

  // A folder too wide for its column loses its middle, so the rows of a deep tree differ where
  // their folders do; the cell's tool tip gives it whole. A cell that fits has no tool tip.
  void cutCellsElideAndTellTheirTextInATip() {
    auto* style = new ShownTextStyle;
    page_->list()->setStyle(style);
    const std::string deep = "/home/user/projects/quillmarsh/vendor/library/include/deeply/nested/leaf";
    const std::string longLine(400, 'x');
    const int32_t a = AddFile(*store_, deep, "a.txt", {{0, longLine}, {1, "short"}});
    Append(a, 0);
    Append(AddFile(*store_, "/src", "b.txt", {{0, "fits"}}), 0);
    page_->list()->viewport()->repaint();

    const QString folder = style->shown.at({0, 0});
    QVERIFY2(folder.startsWith(QStringLiteral("/home/")) && folder.endsWith(QStringLiteral("/leaf")) &&
                 folder.contains(QChar(0x2026)),
             qPrintable(folder));
    QCOMPARE(style->shown.at({2, 0}), QStringLiteral("/src"));
    QCOMPARE(ToolTipAt(*page_, 0, 0), QString::fromStdString(deep));
    QCOMPARE(ToolTipAt(*page_, 2, 0), QString());
    QCOMPARE(ToolTipAt(*page_, 2, 3), QString());
    // The text column is cut at its end and its tip gives the whole line.
    QVERIFY(style->shown.at({0, 3}).endsWith(QChar(0x2026)));
    QCOMPARE(ToolTipAt(*page_, 0, 3), QString::fromStdString(longLine));
    // A continuation row names its file in the tip.
    QCOMPARE(ToolTipAt(*page_, 1, 3), QString::fromStdString(deep + "/a.txt"));
    page_->list()->setStyle(nullptr);
    delete style;
  }

  // After a sort by line or text the rows are away from their files' first rows: every row names
  // its file, in its own cells or else in its tip, also a name of markup characters, which shows
  // as it stands. A row that names its file itself has no tip.
  void sortedRowsNameTheirFileInTheTip() {
    FillThreeFiles();
    Append(AddFile(*store_, "/t", "<b>.txt", {{0, "<b>x</b>"}, {1, "aaa"}}), 0);
    ClickHeader(*page_, 3);
    QCOMPARE(Column(*page_, 3), QStringList({"", "<b>x</b>", "aaa", "alpha", "beta", "delta", "gamma"}));
    const QStringList files = {"/other/c.h", "/t/<b>.txt", "/t/<b>.txt", "/src/a.txt",
                               "/src/a.txt", "/src/sub/b.cpp", "/src/a.txt"};
    int tipped = 0;
    for (int row = 0; row < files.size(); ++row) {
      const QString name = Cell(*page_, row, 1);
      if (name.isEmpty()) {
        QCOMPARE(ToolTipAt(*page_, row, 3), files[row]);
        QCOMPARE(ToolTipAt(*page_, row, 2), files[row]);
        ++tipped;
      } else {
        QCOMPARE(Cell(*page_, row, 0) + "/" + name, files[row]);
        QCOMPARE(ToolTipAt(*page_, row, 3), QString());
      }
    }
    QVERIFY(tipped >= 2);  // the second rows of <b>.txt and a.txt at least
  }

  // The last column reaches the list's right edge whatever the list's width; its own width is
  // the one kept, and a user can still make it wider than the room.
  void lastColumnTakesTheRoom() {
    QTableView* list = page_->list();
    QHeaderView* header = list->horizontalHeader();
    const auto rightEdge = [&] { return header->sectionViewportPosition(3) + header->sectionSize(3); };
    QCOMPARE(rightEdge(), list->viewport()->width());
    page_->resize(1200, 400);
    QTRY_COMPARE(rightEdge(), list->viewport()->width());
    QCOMPARE(page_->ColumnWidths(), (std::vector<int32_t>{200, 180, 80, 300}));
    // Narrower than the other columns: the last one keeps its own width, the list scrolls.
    page_->resize(500, 400);
    QTRY_COMPARE(header->sectionSize(3), 300);
    // A first column made wider takes the room from the last one, down to its own width.
    page_->resize(1200, 400);
    QTRY_COMPARE(rightEdge(), list->viewport()->width());
    header->resizeSection(0, 400);
    QCOMPARE(rightEdge(), list->viewport()->width());
    QCOMPARE(page_->ColumnWidths()[0], 400);
    header->resizeSection(3, 2000);
    QCOMPARE(header->sectionSize(3), 2000);
    QCOMPARE(page_->ColumnWidths()[3], 2000);
    QTRY_VERIFY(list->horizontalScrollBar()->maximum() > 0);
  }

  // The spans of each hit are drawn in the match colour, on whole characters and nowhere else.
  void matchesAreMarked() {
    const QColor yellow(255, 255, 0);
    page_->SetMatchColor(yellow);
    const std::string line = "aaaa MATCH bbbb";
    const int32_t index = store_->findOrAddByPath("m.txt", "/m", true);
    std::vector<qm::LineHit> hits;
    hits.push_back({0, line, {{5, 5}}});
    hits.push_back({1, "no marks here", {}});
    store_->appendHits(index, std::move(hits));
    Append(index, 0);

    const std::vector<bool> coloured = ColouredColumns(*page_, 0, yellow);
    const QFontMetrics metrics = page_->list()->fontMetrics();
    const int start = static_cast<int>(std::find(coloured.begin(), coloured.end(), true) - coloured.begin());
    const int end = static_cast<int>(coloured.rend() - std::find(coloured.rbegin(), coloured.rend(), true));
    const int width = metrics.horizontalAdvance(QStringLiteral("MATCH"));
    QVERIFY2(std::abs((end - start) - width) <= 2,
             qPrintable(QStringLiteral("%1..%2 for %3").arg(start).arg(end).arg(width)));
    const int before = metrics.horizontalAdvance(QStringLiteral("aaaa "));
    QVERIFY(start > before - 2 && start < before + 12);  // after the prefix and the cell's margin
    const std::vector<bool> plain = ColouredColumns(*page_, 1, yellow);
    QVERIFY(std::none_of(plain.begin(), plain.end(), [](bool b) { return b; }));

    // Shift-JIS: a span on the second of three double-byte characters marks that one character.
    qm::ScopedCodePage cp(qm::CodePage::ShiftJis);
    page_->Clear();
    store_->clear();
    const int32_t j = store_->findOrAddByPath("j.txt", "/j", true);
    std::vector<qm::LineHit> japanese;
    japanese.push_back({0, "\x95\x5C\x8E\xA6\x8C\x9F", {{2, 2}}});  // 表示検
    store_->appendHits(j, std::move(japanese));
    Append(j, 0);
    const qm::ResultRowModel::MarkedText marked = page_->model()->MarkedLineText(0);
    QCOMPARE(marked.text, QStringLiteral("表示検"));
    QCOMPARE(marked.marks, (std::vector<std::pair<qsizetype, qsizetype>>{{1, 1}}));
    const std::vector<bool> marks = ColouredColumns(*page_, 0, yellow);
    QVERIFY(std::count(marks.begin(), marks.end(), true) >= metrics.horizontalAdvance(QStringLiteral("示")) - 2);
    // No colour, no marks.
    page_->SetMatchColor(QColor());
    const std::vector<bool> none = ColouredColumns(*page_, 0, yellow);
    QVERIFY(std::none_of(none.begin(), none.end(), [](bool b) { return b; }));
  }

  void sharedFont() {
    QFont font(QStringLiteral("Monospace"), 17);
    page_->ApplyFont(font);
    QCOMPARE(page_->list()->font().pointSize(), 17);
    FillThreeFiles();
    QVERIFY(page_->list()->rowHeight(0) >= QFontMetrics(page_->list()->font()).height());
  }

  void shiftJisTextsShowAndCopy() {
    qm::ScopedCodePage cp(qm::CodePage::ShiftJis);
    // "検索" in Shift-JIS.
    const std::string text = "\x8C\x9F\x8D\xF5";
    Append(AddFile(*store_, "/d", "j.txt", {{0, text}}), 0);
    QCOMPARE(Cell(*page_, 0, 3), QString("検索"));
    page_->SetCopyColumns({false, false, false, true});
    page_->CopyAll();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("検索\n"));
  }
};

QObject* NewResultPaneTest() { return new ResultPaneTest; }

#include "page_search_result_test.moc"
