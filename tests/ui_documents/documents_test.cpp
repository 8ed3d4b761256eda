// Documents as a user reaches them from the main window: a search, a double-click on a hit, the
// editor window at the line with every match painted in the match colour; editing, saving and
// closing with the save question; the file-list tabs; the recent files after a restart; the
// open-document scopes reading the text as edited.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QRadioButton>
#include <QProcess>
#include <QPrinter>
#include <QTableView>
#include <QThread>
#include <QWheelEvent>

#include "ui/main_frame/font_dialog.h"
#include "app/docview/child_frame.h"
#include "app/docview/doc_manager.h"
#include "app/docview/quillmarsh_doc.h"
#include "app/docview/quillmarsh_view.h"
#include "editor/model/syntax.h"
#include "platform/write_journal.h"
#include "tests/engine/archive_maker.h"
#include "tests/ui_frame/frame_fixture.h"
#include "ui/file_list/page_filelist.h"
#include "ui/main_frame/grip_bar.h"

using namespace qm;
using namespace frame_fixture;

namespace {

QColor Colour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

class DocumentsTest : public QObject, public FrameFixture {
  Q_OBJECT

 private:
  CDocManager& docs() const { return *app_->documents(); }
  QString file(const QString& name) const { return tree() + QStringLiteral("/") + name; }
  QMdiArea* area() const { return frame()->mdiArea(); }
  CQuillmarshView* activeView() const { return docs().activeView(); }

  void MakeFiles() {
    QDir().mkpath(tree());
    WriteFile(file(QStringLiteral("a.txt")), "plain\n\talpha and alpha\nx\nalpha at start\n");
    WriteFile(file(QStringLiteral("b.txt")), QByteArray(30, '-') + "alpha-----\n");
    WriteFile(file(QStringLiteral("c.txt")), "nothing here\n");
  }

  // The result row of a file's hit line (1-based), found as the list shows it.
  int RowOf(const QString& name, int line) const {
    const QAbstractItemModel* model = frame()->bars().resultPage()->model();
    QString current;
    for (int row = 0; row < model->rowCount(); ++row) {
      const QString rowName = model->index(row, 1).data().toString();
      if (!rowName.isEmpty()) current = rowName;
      if (current == name && model->index(row, 2).data().toString().toInt() == line) return row;
    }
    return -1;
  }

  void DoubleClickHit(const QString& name, int line) {
    const int row = RowOf(name, line);
    QVERIFY2(row >= 0, qPrintable(name));
    QTableView* list = frame()->bars().resultPage()->list();
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    // What the platform delivers: a click, then press, double-click and release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
  }

  void DoubleClickTab(QTabBar* tabs, int index) {
    const QPoint at = tabs->tabRect(index).center();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, at);
    QTest::mousePress(tabs, Qt::LeftButton, {}, at);
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, at);
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, at);
  }

  // The colour of a pixel in the top row of a character's cell, right of where a caret would be:
  // background, never glyph.
  QColor CellColour(CQuillmarshView* view, int line, int x, int dx = 3) {
    const ViewPoint at = view->logic().Layout().TextToClient(TextPos(x, line));
    return view->viewport()->grab().toImage().pixelColor(at.x + dx, at.y);
  }
  QColor MatchColour(CQuillmarshView* view) { return Colour(view->logic().ColorOf(COLORINDEX_MATCHBKGND)); }
  QColor BackColour(CQuillmarshView* view) { return Colour(view->logic().ColorOf(COLORINDEX_BKGND)); }

  // A search of the tree for alpha, its rows shown.
  void SearchAlpha() {
    SearchThroughDialog(DialogInput(QStringLiteral("alpha")));
    WaitIdle();
    QVERIFY(Rows() > 0);
  }

  // Runs body against the next popup menu as soon as it is open.
  static void OnNextPopup(std::function<void(QMenu*)> body) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [body, poll] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        body(menu);
      } else {
        QTimer::singleShot(10, *poll);
      }
    };
    QTimer::singleShot(0, *poll);
  }

  // Runs an answer from inside a dialog's own event loop. A dialog found while it is still being
  // shown has no loop yet: closing it then, before its loop starts, would leave that loop running
  // for ever.
  static void RunInItsLoop(QWidget* dialog, std::function<void()> answer, int callerLevel) {
    QTimer::singleShot(0, dialog, [=] {
      if (QThread::currentThread()->loopLevel() <= callerLevel) {
        RunInItsLoop(dialog, answer, callerLevel);
      } else {
        answer();
      }
    });
  }
  static void ClickInItsLoop(QMessageBox* box, QMessageBox::StandardButton button, int callerLevel) {
    RunInItsLoop(box, [box, button] { box->button(button)->click(); }, callerLevel);
  }

  // The next modal message box answered with a button; its texts kept.
  // callerLevel: the event-loop level the box opens from, when that is not the current one.
  void Answer(QMessageBox::StandardButton button, QString* text = nullptr, QString* detail = nullptr,
              int callerLevel = -1) {
    const int level = callerLevel >= 0 ? callerLevel : QThread::currentThread()->loopLevel();
    OnNextModal([=](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      if (text) *text = box->text();
      if (detail) *detail = box->informativeText();
      ClickInItsLoop(box, button, level);
    });
  }

 private slots:
  void init() {
    NewDir();
    MakeFiles();
    Start();
  }
  void cleanup() {
    // The program ends without asking about the edits a test left.
    if (app_) {
      for (CChildFrame* window : docs().windows()) window->document().SetModified(false);
    }
    EndAll();
  }

  void hitOpensAtItsLineWithEveryMatchHighlighted() {
    SearchAlpha();
    DoubleClickHit(QStringLiteral("a.txt"), 2);
    QCOMPARE(area()->subWindowList().size(), 1);
    CQuillmarshView* view = activeView();
    QVERIFY(view);
    QCOMPARE(docs().activeWindow()->windowTitle(), QStringLiteral("a.txt"));
    QVERIFY(frame()->menus().documentMenuShown());
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(view->logic().Sel().Caret(), TextPos(0, 1));
    QVERIFY(view->logic().LineFlags(1) & kFlagHitLine);
    // Both matches, after a tab, at their expanded place; the tab and the word between are not.
    QCOMPARE(CellColour(view, 1, 1), MatchColour(view));
    QCOMPARE(CellColour(view, 1, 4), MatchColour(view));
    QCOMPARE(CellColour(view, 1, 11), MatchColour(view));
    QCOMPARE(CellColour(view, 1, 0), BackColour(view));
    QCOMPARE(CellColour(view, 1, 8), BackColour(view));
    QCOMPARE(CellColour(view, 3, 0), MatchColour(view));
    QCOMPARE(CellColour(view, 0, 0), BackColour(view));  // a line without a hit

    // A further hit of the open file activates its window and moves the caret; no second window.
    DoubleClickHit(QStringLiteral("a.txt"), 4);
    QCOMPARE(area()->subWindowList().size(), 1);
    QCOMPARE(activeView(), view);
    QCOMPARE(view->logic().Sel().Caret(), TextPos(0, 3));
    QVERIFY(view->logic().LineFlags(3) & kFlagHitLine);
    QVERIFY(!(view->logic().LineFlags(1) & kFlagHitLine));

  }

  // The highlights are the view's own: they move with the text, an edit inside a match drops that
  // match alone, and neither painting nor editing changes the results of the search.
  void highlightsFollowTheEditsAndLeaveTheResultsAlone() {
    SearchAlpha();
    const auto rowTexts = [this] {
      QStringList texts;
      const QAbstractItemModel* model = frame()->bars().resultPage()->model();
      for (int row = 0; row < model->rowCount(); ++row) texts << model->index(row, 3).data().toString();
      return texts;
    };
    const QStringList rowsBefore = rowTexts();
    const FileResult entryBefore = frame()->store().entry(0);
    DoubleClickHit(QStringLiteral("a.txt"), 2);
    CQuillmarshView* view = activeView();
    QVERIFY(view);
    QCOMPARE(view->logic().Sel().Caret(), TextPos(0, 1));

    // Typed before the matches of the line: both move along.
    QTest::keyClicks(view, QStringLiteral("X"));
    QCOMPARE(view->logic().LineText(1), std::string_view("X\talpha and alpha"));
    QCOMPARE(CellColour(view, 1, 2), MatchColour(view));
    QCOMPARE(CellColour(view, 1, 13), MatchColour(view));
    QCOMPARE(CellColour(view, 1, 8), BackColour(view));

    // Typed inside the first match: that one goes, the second stays.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClicks(view, QStringLiteral("Y"));
    QCOMPARE(view->logic().LineText(1), std::string_view("X\taYlpha and alpha"));
    QCOMPARE(CellColour(view, 1, 2), BackColour(view));
    QCOMPARE(CellColour(view, 1, 4), BackColour(view));
    QCOMPARE(CellColour(view, 1, 14), MatchColour(view));

    // A line inserted above moves every later match down; one removed moves them back up.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(view->logic().LineText(4), std::string_view("alpha at start"));
    QCOMPARE(CellColour(view, 4, 0), MatchColour(view));
    QCOMPARE(CellColour(view, 2, 14), MatchColour(view));
    QCOMPARE(CellColour(view, 3, 0), BackColour(view));
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(CellColour(view, 3, 0), MatchColour(view));
    QCOMPARE(CellColour(view, 1, 14), MatchColour(view));
    QCOMPARE(view->matchMarks().size(), 2u);

    // A match below the edits, on a line removed whole, goes with it.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(view->logic().LineText(3), std::string_view(""));
    QCOMPARE(view->matchMarks().size(), 1u);

    // The list and the store still hold what the search found.
    QCOMPARE(rowTexts(), rowsBefore);
    const FileResult entryAfter = frame()->store().entry(0);
    QCOMPARE(entryAfter.hits.size(), entryBefore.hits.size());
    for (size_t i = 0; i < entryBefore.hits.size(); ++i) QCOMPARE(entryAfter.hits[i].text, entryBefore.hits[i].text);
  }

  void aHitInsideAnArchiveOpensTheMembersTextReadOnly() {
    const std::string member = "one\ntwo alpha\nthree alpha\n";
    const std::string zip = test::MakeArchive("zip", "", {{"logs/app.log", member}});
    const std::string docx =
        test::MakeArchive("zip", "", {{"word/document.xml", "<w:p><w:r><w:t>no</w:t></w:r></w:p><w:p><w:r><w:t>doc alpha"
                                                            "</w:t></w:r></w:p>"}});
    WriteFile(file(QStringLiteral("d.zip")), QByteArray::fromStdString(zip));
    WriteFile(file(QStringLiteral("e.docx")), QByteArray::fromStdString(docx));
    app_->condition().Archives = 1;
    app_->condition().Documents = 1;
    SearchThroughDialog(DialogInput(QStringLiteral("alpha"), QStringLiteral("*.log;*.docx")));
    WaitIdle();
    DoubleClickHit(QStringLiteral("d.zip{logs/app.log}"), 3);
    CQuillmarshView* view = activeView();
    QVERIFY(view);
    QCOMPARE(docs().activeWindow()->windowTitle(), file(QStringLiteral("d.zip{logs/app.log}")) + U(" (読み取り専用)"));
    QCOMPARE(view->logic().Sel().Caret(), TextPos(0, 2));
    QCOMPARE(view->logic().LineText(1), std::string_view("two alpha"));
    QCOMPARE(CellColour(view, 2, 6), MatchColour(view));
    QCOMPARE(CellColour(view, 1, 4), MatchColour(view));
    QCOMPARE(CellColour(view, 0, 0), BackColour(view));
    // Typing changes nothing: the member is shown, not edited.
    QTest::keyClicks(view, QStringLiteral("X"));
    QCOMPARE(view->logic().LineText(2), std::string_view("three alpha"));
    QVERIFY(!docs().activeWindow()->document().IsModified());
    // Its other hit goes to the same window; the document's text opens in one of its own.
    DoubleClickHit(QStringLiteral("d.zip{logs/app.log}"), 2);
    QCOMPARE(area()->subWindowList().size(), 1);
    QCOMPARE(view->logic().Sel().Caret(), TextPos(0, 1));
    DoubleClickHit(QStringLiteral("e.docx"), 2);
    QCOMPARE(area()->subWindowList().size(), 2);
    QCOMPARE(activeView()->logic().LineText(1), std::string_view("doc alpha"));
    QCOMPARE(CellColour(activeView(), 1, 5), MatchColour(activeView()));
    // Nothing was unpacked beside the archive.
    QCOMPARE(QDir(tree()).entryList(QDir::Files).size(), 5);
  }

  // A member's window is coloured by the member's own name, as a file of that name is.
  void aMemberIsColouredByItsName() {
    const std::string text = "alpha beta\n";
    WriteFile(file(QStringLiteral("c.zip")),
              QByteArray::fromStdString(test::MakeArchive("zip", "", {{"src/main.cpp", text}, {"src/notes.txt", text}})));
    app_->condition().Archives = 1;
    SearchThroughDialog(DialogInput(QStringLiteral("beta"), QStringLiteral("*.cpp;*.txt")));
    WaitIdle();
    // Pixels of the keyword colour in the first word: C++ makes every word a keyword.
    const auto keywordPixels = [](CQuillmarshView* view) {
      const QColor keyword = Colour(view->logic().ColorOf(COLORINDEX_KEYWORD));
      const ViewPoint from = view->logic().Layout().TextToClient(TextPos(0, 0));
      const ViewPoint to = view->logic().Layout().TextToClient(TextPos(5, 0));
      const QImage image = view->viewport()->grab().toImage();
      int count = 0;
      for (int y = from.y; y < from.y + view->logic().Scroller().LineHeight(); ++y)
        for (int x = from.x; x < to.x; ++x) count += image.pixelColor(x, y) == keyword;
      return count;
    };
    DoubleClickHit(QStringLiteral("c.zip{src/main.cpp}"), 1);
    CQuillmarshView* cpp = activeView();
    QVERIFY(cpp);
    QVERIFY(Colour(cpp->logic().ColorOf(COLORINDEX_KEYWORD)) != Colour(cpp->logic().ColorOf(COLORINDEX_NORMALTEXT)));
    QVERIFY(dynamic_cast<const CppSyntaxParser*>(cpp->logic().Painter().syntax().Parser()));
    QVERIFY(keywordPixels(cpp) > 0);
    DoubleClickHit(QStringLiteral("c.zip{src/notes.txt}"), 1);
    CQuillmarshView* txt = activeView();
    QVERIFY(txt && txt != cpp);
    QVERIFY(!dynamic_cast<const CppSyntaxParser*>(txt->logic().Painter().syntax().Parser()));
    QCOMPARE(keywordPixels(txt), 0);
  }

  void aMemberOfALargeArchiveIsReadBehindAProgressDialog() {
    std::string filler;
    for (int i = 0; i < 800000; ++i) filler += "filler line of one hundred bytes, more or less, to make the archive large enough......\n";
    WriteFile(file(QStringLiteral("big.zip")),
              QByteArray::fromStdString(test::MakeArchive("zip", "", {{"filler.txt", filler}, {"end.log", "alpha at the end\n"}},
                                                          "zip:compression=store")));
    QVERIFY(QFileInfo(file(QStringLiteral("big.zip"))).size() > (64 << 20));
    app_->condition().Archives = 1;
    SearchThroughDialog(DialogInput(QStringLiteral("alpha"), QStringLiteral("*.log")));
    WaitIdle();
    DoubleClickHit(QStringLiteral("big.zip{end.log}"), 1);
    QTRY_VERIFY(activeView() != nullptr);
    QCOMPARE(activeView()->logic().LineText(0), std::string_view("alpha at the end"));
    QCOMPARE(CellColour(activeView(), 0, 1), MatchColour(activeView()));
    QVERIFY(!frame()->findChild<QProgressDialog*>(QStringLiteral("insideProgress")));
  }

  void matchCutByTheHorizontalScrollStartsAtTheTextArea() {
    SearchAlpha();
    DoubleClickHit(QStringLiteral("b.txt"), 1);
    CQuillmarshView* view = activeView();
    QVERIFY(view);
    view->logic().Scroller().ScrollToColumn(32, false);  // the match is at columns 30 ... 34
    QCOMPARE(view->logic().Scroller().HorizontalOffset(), 32);
    const QImage image = view->viewport()->grab().toImage();
    const int margin = view->logic().Scroller().MarginWidth();
    const int cw = view->logic().Scroller().CharWidth();
    QCOMPARE(image.pixelColor(margin, 0), MatchColour(view));
    QCOMPARE(image.pixelColor(margin + 3 * cw - 1, 0), MatchColour(view));
    QCOMPARE(image.pixelColor(margin + 3 * cw + 1, 0), BackColour(view));
    QVERIFY(image.pixelColor(margin - 4, 0) != MatchColour(view));  // never the line-number margin
  }

  void newSearchShowsHighlightsOnlyOnceAHitIsOpened() {
    SearchAlpha();
    DoubleClickHit(QStringLiteral("a.txt"), 2);
    CQuillmarshView* view = activeView();
    QCOMPARE(CellColour(view, 1, 1), MatchColour(view));
    SearchThroughDialog(DialogInput(QStringLiteral("start")));
    WaitIdle();
    QVERIFY(view->reattachMark());
    QCOMPARE(CellColour(view, 3, 0), BackColour(view));   // the old matches are gone
    QCOMPARE(CellColour(view, 3, 9), BackColour(view));   // the new ones wait for a hit
    DoubleClickHit(QStringLiteral("a.txt"), 4);
    QVERIFY(!view->reattachMark());
    QCOMPARE(CellColour(view, 3, 9), MatchColour(view));
    QCOMPARE(CellColour(view, 1, 1), BackColour(view));
  }

  // A row finds its file by the id of its entry: after the end of the search has dropped the
  // entries without hits between those with (the open documents' own) and a sort has moved the
  // rows, each row shows its own line and opens its own file with that file's matches.
  void hitsOpenTheirOwnFilesAfterPruningAndSorting() {
    WriteFile(file(QStringLiteral("d.txt")), "nothing either\n");
    for (const char* name : {"c.txt", "a.txt", "d.txt", "b.txt"})
      QVERIFY(app_->OpenEditorWindow(file(QString::fromLatin1(name))));
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      auto* combo = qobject_cast<QComboBox*>(dialog->control(CFindInFilesDlg::IdSearchText));
      combo->setEditText(QString());
      QTest::keyClicks(combo, QStringLiteral("alpha"));
      QTest::mouseClick(qobject_cast<QRadioButton*>(dialog->control(CFindInFilesDlg::IdScopeOpenDocuments)),
                        Qt::LeftButton, {}, QPoint(6, 6));
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdSearch)), Qt::LeftButton);
    });
    QTest::keyClick(activeView(), Qt::Key_D, Qt::ControlModifier);
    WaitIdle();
    const SearchResultStore& store = frame()->store();
    QCOMPARE(store.count(), 2);
    QCOMPARE(Rows(), 3);
    frame()->bars().resultPage()->SortByColumn(3);
    const ResultRowModel* model = frame()->bars().resultPage()->model();
    struct Case {
      const char* name;
      int line;
      QString text;
      int column;  // of a match
      size_t matches;  // of the file
    };
    for (const Case& c : {Case{"b.txt", 1, QString(30, '-') + QStringLiteral("alpha-----"), 30, 1},
                          Case{"a.txt", 4, QStringLiteral("alpha at start"), 0, 3},
                          Case{"a.txt", 2, QStringLiteral("alpha and alpha"), 4, 3}}) {
      const QString name = QString::fromLatin1(c.name);
      const int row = RowOf(name, c.line);
      QVERIFY(row >= 0);
      QCOMPARE(model->index(row, 3).data().toString(), c.text);
      DoubleClickHit(name, c.line);
      CQuillmarshView* view = activeView();
      QVERIFY(view);
      QCOMPARE(docs().activeWindow()->windowTitle(), name);
      QCOMPARE(view->logic().Sel().Caret(), TextPos(0, c.line - 1));
      QCOMPARE(store.indexOfView(view->key()), store.indexOfId(model->IdOf(row)));
      QCOMPARE(view->matchMarks().size(), c.matches);
      QCOMPARE(CellColour(view, c.line - 1, c.column), MatchColour(view));
    }
    QCOMPARE(area()->subWindowList().size(), 4);
  }

  // A file-list search keeps no entry at its end; its rows still open their files.
  void fileListRowsOpenTheirFilesAfterTheSearch() {
    SearchThroughDialog({QStringLiteral("alpha"), QStringLiteral("*.txt"), true});
    WaitIdle();
    QCOMPARE(frame()->store().count(), 0);
    QCOMPARE(Rows(), 3);
    frame()->bars().resultPage()->SortByColumn(1);
    frame()->bars().resultPage()->SortByColumn(1);  // descending: c, b, a
    QCOMPARE(RowOf(QStringLiteral("b.txt"), 0), 1);
    DoubleClickHit(QStringLiteral("b.txt"), 0);
    CQuillmarshView* view = activeView();
    QVERIFY(view);
    QCOMPARE(docs().activeWindow()->windowTitle(), QStringLiteral("b.txt"));
    QCOMPARE(view->logic().Sel().Caret(), TextPos(0, 0));
    QCOMPARE(view->matchMarks().size(), 0u);
  }

  // A file opened while the search runs, before its hits are found: the first hit opened from
  // the list shows them.
  void fileOpenedDuringTheSearchShowsItsMatchesFromItsFirstHit() {
    SearchThroughDialog(Paused(QStringLiteral("alpha")));
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("a.txt"))));
    CQuillmarshView* view = activeView();
    QVERIFY(view);
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(CellColour(view, 1, 1), BackColour(view));
    DoubleClickHit(QStringLiteral("a.txt"), 2);
    QCOMPARE(activeView(), view);
    QCOMPARE(area()->subWindowList().size(), 1);
    QCOMPARE(CellColour(view, 1, 1), MatchColour(view));
    QCOMPARE(CellColour(view, 3, 0), MatchColour(view));
  }

  void hitBeyondTheEndSaysTheFileChanged() {
    SearchAlpha();
    WriteFile(file(QStringLiteral("a.txt")), "short\n");
    DoubleClickHit(QStringLiteral("a.txt"), 4);
    CQuillmarshView* view = activeView();
    QVERIFY(view);
    QCOMPARE(view->logic().Sel().Caret(), TextPos(0, 0));
    QVERIFY(frame()->statusPanes().paneText(0).contains(QStringLiteral("a.txt")));
    QVERIFY(frame()->statusPanes().paneText(0).contains(U("変更")));
  }

  void closeAsksToSaveAModifiedDocument() {
    const QString path = file(QStringLiteral("c.txt"));
    QVERIFY(app_->OpenEditorWindow(path));
    CQuillmarshView* view = activeView();
    QTest::keyClicks(view, QStringLiteral("new "));
    QVERIFY(view->document().IsModified());

    // Cancel keeps the window and its tab.
    QString question;
    Answer(QMessageBox::Cancel, &question);
    Action(ID_FILE_CLOSE)->trigger();
    QVERIFY(question.contains(path));
    QCOMPARE(area()->subWindowList().size(), 1);
    QCOMPARE(frame()->bars().fileListPage()->tabs()->count(), 1);
    Activate();

    // Yes saves the file and closes.
    Answer(QMessageBox::Yes);
    Action(ID_FILE_CLOSE)->trigger();
    QTRY_COMPARE(area()->subWindowList().size(), 0);
    QCOMPARE(ReadAll(path), QByteArray("new nothing here\n"));
    QCOMPARE(frame()->bars().fileListPage()->tabs()->count(), 0);
    QVERIFY(!frame()->menus().documentMenuShown());

    // No closes and leaves the file as it was.
    QVERIFY(app_->OpenEditorWindow(path));
    QTest::keyClicks(activeView(), QStringLiteral("more "));
    Answer(QMessageBox::No);
    Action(ID_FILE_CLOSE)->trigger();
    QTRY_COMPARE(area()->subWindowList().size(), 0);
    QCOMPARE(ReadAll(path), QByteArray("new nothing here\n"));
    QTRY_COMPARE(docs().documentCount(), size_t(0));
    Activate();  // no window manager gives the focus back after a message box

    // Ctrl+S saves without a question; a saved document closes without one.
    QVERIFY(app_->OpenEditorWindow(path));
    QTest::keyClicks(activeView(), QStringLiteral("S"));
    QTest::keyClick(activeView(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadAll(path), QByteArray("Snew nothing here\n"));
    QVERIFY(!activeView()->document().IsModified());
    Action(ID_FILE_CLOSE)->trigger();
    QTRY_COMPARE(area()->subWindowList().size(), 0);
  }

  // Files read as bytes come back byte for byte, whatever bytes they hold: a zero byte inside a
  // line, and UTF-16 read without its encoding.
  void bytesOfEveryKindAreSavedUnchanged() {
    const QByteArray zero("int a;\0tail of the line\nnext\0\n", 31);
    const QByteArray utf16("\xFF\xFE" "a\0_\0b\0\\\0c\0\r\0\n\0" "d\0e\0f\0\r\0\n\0" "\x42\x30\r\0\n\0", 36);
    app_->condition().Encoding = EncodingRule::None;  // marked files too are read as bytes here
    for (const QByteArray& content : {zero, utf16}) {
      const QString path = file(QStringLiteral("bytes.txt"));
      WriteFile(path, content);
      QVERIFY(app_->OpenEditorWindow(path));
      CQuillmarshView* view = activeView();
      QCOMPARE(int(view->logic().LineText(0).size()), content.indexOf('\n'));
      QVERIFY(!view->document().buffer().IsReadOnly());
      QTest::keyClick(view, Qt::Key_End);
      QTest::keyClicks(view, QStringLiteral("x"));
      QTest::keyClick(view, Qt::Key_Backspace);
      QVERIFY(view->document().IsModified());
      QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
      QVERIFY(!view->document().IsModified());
      QCOMPARE(ReadAll(path), content);
      Action(ID_FILE_CLOSE)->trigger();
      QTRY_COMPARE(area()->subWindowList().size(), 0);
    }
  }

  // A marked file whose text the code page cannot hold exactly opens read-only, and says so.
  void inexactTextOpensReadOnlyWithAMessage() {
    Exit();
    WriteFile(ini(), "[setting]\nEncoding=auto\n");
    Start();
    const QString path = file(QStringLiteral("lone.txt"));
    WriteFile(path, QByteArray("\xFF\xFE" "a\0\x00\xD8" "b\0", 8));  // a lone surrogate
    QString message;
    Answer(QMessageBox::Ok, &message);
    QVERIFY(app_->OpenEditorWindow(path));
    QTRY_VERIFY(!message.isEmpty());
    QVERIFY2(message.contains(path) && message.contains(U("読み取り専用")), qPrintable(message));
    Activate();
    CQuillmarshView* view = activeView();
    QVERIFY(view->document().buffer().IsReadOnly());
    // Marked as such, and typing is refused with a word why.
    QCOMPARE(frame()->statusPanes().editorPaneText(2), U("読み取り専用"));
    QTRY_VERIFY(frame()->windowTitle().endsWith(U(" [読み取り専用]")));
    const std::string before(view->logic().LineText(0));
    QTest::keyClicks(view, QStringLiteral("x"));
    QCOMPARE(std::string(view->logic().LineText(0)), before);
    QCOMPARE(frame()->statusPanes().paneText(0), U("読み取り専用のファイルです。変更できません"));
  }

  // The status bar shows the caret's line and column (tabs expanded) and the typing mode.
  void statusBarShowsTheCaretAndTheMode() {
    QVERIFY(app_->OpenEditorWindow(file(U("a.txt"))));
    CQuillmarshView* view = activeView();
    QCOMPARE(frame()->statusPanes().editorPaneText(0), U("1 行, 1 列"));
    QCOMPARE(frame()->statusPanes().editorPaneText(1), U("挿入"));
    QCOMPARE(frame()->statusPanes().editorPaneText(2), QString());
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(frame()->statusPanes().editorPaneText(0), U("2 行, 20 列"));  // a tab and 15 characters
    QTest::keyClick(view, Qt::Key_Insert);
    QCOMPARE(frame()->statusPanes().editorPaneText(1), U("上書き"));
    Action(ID_FILE_CLOSE)->trigger();
    QTRY_COMPARE(frame()->statusPanes().editorPaneText(0), QString());
  }

  // The Edit menu names what undo and redo would do; Ctrl+Shift+Z redoes; the menu finds the
  // next and the previous match, upward walking back through them.
  void editMenuNamesTheActionAndFindsOnward() {
    const QString path = file(QStringLiteral("c.txt"));
    WriteFile(path, "key one key\nnone\nkey two key\n");
    QVERIFY(app_->OpenEditorWindow(path));
    CQuillmarshView* view = activeView();
    QMenu* edit = frame()->menus().popup(U("編集(&E)"));
    QVERIFY(edit);
    auto menuText = [&](int id) {
      emit edit->aboutToShow();
      return Action(id)->text();
    };
    QCOMPARE(menuText(ID_EDIT_UNDO), U("元に戻す(&U)\tCtrl+Z"));
    QTest::keyClicks(view, QStringLiteral("ab"));
    QCOMPARE(menuText(ID_EDIT_UNDO), U("元に戻す(&U) 入力\tCtrl+Z"));
    QCOMPARE(menuText(ID_EDIT_REDO), U("やり直し(&R)\tCtrl+Z"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->logic().LineText(0), std::string_view("key one key"));
    QCOMPARE(menuText(ID_EDIT_REDO), U("やり直し(&R) 入力\tCtrl+Y"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->logic().LineText(0), std::string_view("abkey one key"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);

    QVERIFY(edit->actions().contains(Action(ID_EDIT_REPEAT)));
    QVERIFY(edit->actions().contains(Action(ID_EDIT_FIND_PREVIOUS)));
    QCOMPARE(Action(ID_EDIT_REPEAT)->text(), U("次を検索\tF3"));
    view->logic().Find().SetLastSearch("key", FIND_DIRECTION_UP);
    const TextPos end(int32_t(view->logic().LineText(2).size()), 2);
    view->logic().Sel().SetCaret(end);
    view->logic().Sel().SetSelection(end, end);
    TextPos s, e;
    for (TextPos expected : {TextPos(8, 2), TextPos(0, 2), TextPos(8, 0)}) {
      QVERIFY(menuText(ID_EDIT_REPEAT).size() > 0 && Action(ID_EDIT_REPEAT)->isEnabled());
      Action(ID_EDIT_REPEAT)->trigger();
      view->logic().Sel().Selection(s, e);
      QCOMPARE(s, expected);
    }
    emit edit->aboutToShow();
    Action(ID_EDIT_FIND_PREVIOUS)->trigger();  // the other way: down again
    view->logic().Sel().Selection(s, e);
    QCOMPARE(s, TextPos(0, 2));
  }

  void failedSaveIsReportedAndTheDocumentStaysModified() {
    QDir().mkpath(tree() + QStringLiteral("/sub"));
    const QString path = tree() + QStringLiteral("/sub/d.txt");
    WriteFile(path, "text\n");
    QVERIFY(app_->OpenEditorWindow(path));
    CQuillmarshView* view = activeView();
    QTest::keyClicks(view, QStringLiteral("edit "));
    // The folder moves away and a file takes its name: nothing can be written at the path.
    QVERIFY(QDir().rename(tree() + QStringLiteral("/sub"), tree() + QStringLiteral("/moved")));
    WriteFile(tree() + QStringLiteral("/sub"), "a file, not a folder\n");
    QString message;
    Answer(QMessageBox::Ok, &message);
    Action(ID_FILE_SAVE)->trigger();  // the File menu's item
    // What failed and why.
    const QStringList lines = message.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 3 && lines[0].startsWith(U("保存できません")) && lines[1] == path, qPrintable(message));
    QVERIFY(!lines[2].isEmpty());
    QVERIFY(view->document().IsModified());
    QCOMPARE(ReadAll(tree() + QStringLiteral("/moved/d.txt")), QByteArray("text\n"));
    QCOMPARE(ReadAll(tree() + QStringLiteral("/sub")), QByteArray("a file, not a folder\n"));
    // Back in the window, the file is reported gone; the text stays.
    QString gone;
    Answer(QMessageBox::Ok, &gone);
    Activate();
    area()->setActiveSubWindow(nullptr);
    area()->setActiveSubWindow(docs().windows()[0]);
    QTRY_VERIFY(!gone.isEmpty());
    Activate();
    QVERIFY(gone.contains(path));
    QCOMPARE(view->logic().LineText(0), std::string_view("edit text"));
    // Closing asks again.
    QString again;
    Answer(QMessageBox::Cancel, &again);
    Action(ID_FILE_CLOSE)->trigger();
    QVERIFY(again.contains(path));
    QCOMPARE(area()->subWindowList().size(), 1);
  }

  // What a killed save left, as the next start finds it: the journal of a file written in place,
  // and the file half written. The start puts the old content back and says so.
  void theNextStartPutsBackAFileAKilledSaveLeftHalfWritten() {
    Exit();
    const QByteArray state = QFile::encodeName(QFileInfo(tree() + QStringLiteral("/../state")).absoluteFilePath());
    qputenv("XDG_STATE_HOME", state);
    const std::string path = QFile::encodeName(file(U("a.txt"))).toStdString();
    const std::string folder = QFile::encodeName(tree()).toStdString();
    const std::string oldContent = ReadAll(file(U("a.txt"))).toStdString();
    const std::string newContent = std::string(oldContent.size() + 10, 'N');
    WriteFile(file(U("a.txt")), QByteArray::fromStdString(newContent.substr(0, 3) + oldContent.substr(3)));
    struct stat info {};
    QCOMPARE(::stat(path.c_str(), &info), 0);
    const pid_t child = fork();
    if (child == 0) {
      std::string journal;
      const int fd = CreateLeftoverFile(folder, "a.txt", LeftoverKind::Journal, journal);
      const std::string bytes = EncodeJournalHeader({static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                                                     oldContent.size(), newContent.size(), path}) + oldContent + newContent;
      _exit(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QString told;
    Answer(QMessageBox::Ok, &told);
    Start();
    qunsetenv("XDG_STATE_HOME");
    QVERIFY2(told.contains(QString::fromStdString(path)), qPrintable(told));
    QCOMPARE(ReadAll(file(U("a.txt"))).toStdString(), oldContent);
    QCOMPARE(QDir(tree()).entryList(QDir::Files | QDir::Hidden), QDir(tree()).entryList(QDir::Files));
  }

  // A file given as the settings file that is none (a copy of /etc/passwd): read, never written,
  // and the user is told at the start.
  void aSettingsFileThatIsNoneIsNeverWritten() {
    Exit();
    const QByteArray accounts = "root:x:0:0:root:/root:/bin/bash\nuser:x:1000:1000::/home/user:/bin/sh\n";
    WriteFile(ini(), accounts);
    QString told;
    Answer(QMessageBox::Ok, &told);
    Start();
    QVERIFY2(told.contains(ini()), qPrintable(told));
    Exit();  // the settings are saved at exit, as always
    QCOMPARE(ReadAll(ini()), accounts);
  }

  // Root may write a file of mode 0444; the editor asks before it does, and keeps the mode.
  void aFileWithoutWriteBitsIsOverwrittenOnlyWhenTheUserSaysSo() {
    const QString path = tree() + QStringLiteral("/locked.txt");
    WriteFile(path, "text\n");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0) QSKIP("only a user the system lets write it is asked");
    QVERIFY(app_->OpenEditorWindow(path));
    CQuillmarshView* view = activeView();
    QTest::keyClicks(view, QStringLiteral("edit "));
    QString question;
    Answer(QMessageBox::No, &question);
    Action(ID_FILE_SAVE)->trigger();
    QVERIFY2(question.contains(path) && question.contains(U("読み取り専用")), qPrintable(question));
    QCOMPARE(ReadAll(path), QByteArray("text\n"));
    QVERIFY(view->document().IsModified());
    Answer(QMessageBox::Yes);
    Action(ID_FILE_SAVE)->trigger();
    QCOMPARE(ReadAll(path), QByteArray("edit text\n"));
    QVERIFY(!view->document().IsModified());
    QCOMPARE(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
  }

  void tabsFollowTheWindows() {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) QVERIFY(app_->OpenEditorWindow(file(U(name))));
    COpenWindowTabs* tabs = frame()->bars().fileListPage()->tabs();
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("a.txt"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("c.txt"));
    QCOMPARE(tabs->currentIndex(), 2);
    // Activating a window selects its tab; choosing a tab activates its window.
    area()->setActiveSubWindow(tabs->WindowAt(1));
    QCOMPARE(tabs->currentIndex(), 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(docs().activeWindow()->windowTitle(), QStringLiteral("a.txt"));
    // The tab's menu copies the name of the tab's file.
    bool copied = false;
    OnNextPopup([&](QMenu* menu) {
      for (QAction* action : menu->actions()) {
        if (action->text() == U("ファイル名コピー")) {
          copied = true;
          menu->setActiveAction(action);
          QTest::keyClick(menu, Qt::Key_Return);
        }
      }
    });
    QTest::mouseClick(tabs, Qt::RightButton, {}, tabs->tabRect(2).center());
    QTRY_VERIFY(copied);
    QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("c.txt"));
    QCOMPARE(docs().activeWindow()->windowTitle(), QStringLiteral("c.txt"));
    // Double-click closes the middle window; the others keep their order.
    DoubleClickTab(tabs, 1);
    QTRY_COMPARE(area()->subWindowList().size(), 2);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("a.txt"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("c.txt"));
    // A modified document asks; cancelled, the window and its tab stay.
    QTest::keyClicks(docs().windows()[1]->view(), QStringLiteral("x"));
    Answer(QMessageBox::Cancel);
    DoubleClickTab(tabs, 1);
    QCOMPARE(area()->subWindowList().size(), 2);
    QCOMPARE(tabs->count(), 2);
    // Copy full path of an unsaved document copies its title.
    Action(ID_FILE_NEW)->trigger();
    QCOMPARE(docs().activeWindow()->windowTitle(), QStringLiteral("Quillm1"));
    frame()->RunCommand(ID_FILE_COPY_FULL_PATH);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Quillm1"));
    QCOMPARE(tabs->count(), 3);
  }

  // The frame's title names the active document once, with " *" while it has changes; its tab
  // carries the mark too.
  void titleAndTabMarkTheDocument() {
    Action(ID_FILE_NEW)->trigger();
    QTRY_COMPARE(frame()->windowTitle(), U("Quillmarsh - [Quillm1]"));
    QVERIFY(app_->OpenEditorWindow(file(U("a.txt"))));
    QTRY_COMPARE(frame()->windowTitle(), U("Quillmarsh - [a.txt]"));
    COpenWindowTabs* tabs = frame()->bars().fileListPage()->tabs();
    QTest::keyClicks(activeView(), QStringLiteral("x"));
    QTRY_COMPARE(frame()->windowTitle(), U("Quillmarsh - [a.txt] *"));
    QCOMPARE(tabs->tabText(1), U("a.txt *"));
    QCOMPARE(docs().activeWindow()->windowTitle(), U("a.txt"));
    // Restored and maximised again, the title stays as it is.
    docs().activeWindow()->showNormal();
    QTRY_COMPARE(frame()->windowTitle(), U("Quillmarsh - [a.txt] *"));
    docs().activeWindow()->showMaximized();
    QTest::qWait(20);
    QTRY_COMPARE(frame()->windowTitle(), U("Quillmarsh - [a.txt] *"));
    QTest::keyClick(activeView(), Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(frame()->windowTitle(), U("Quillmarsh - [a.txt]"));
    QCOMPARE(tabs->tabText(1), U("a.txt"));
    area()->setActiveSubWindow(docs().windows()[0]);
    QTRY_COMPARE(frame()->windowTitle(), U("Quillmarsh - [Quillm1]"));
  }

  // Under a Japanese locale the default font draws "\\" as a backslash, not as "¥", and the line
  // holds the underscore.
  void defaultJapaneseFontShowsUnderscoreAndBackslash() {
    Exit();
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    Start();
    QLocale::setDefault(saved);
    const QString path = file(QStringLiteral("chars.txt"));
    WriteFile(path, "a_b\\c\n\xC2\xA5\n");
    QVERIFY(app_->OpenEditorWindow(path));
    CQuillmarshView* view = activeView();
    qInfo() << "default font:" << QFontInfo(view->viewFont()).family();
    const QImage image = view->viewport()->grab().toImage();
    auto cell = [&](int x, int line) {
      const ViewPoint at = view->logic().Layout().TextToClient(TextPos(x, line));
      return image.copy(at.x, at.y, view->logic().Scroller().CharWidth(), view->logic().Scroller().LineHeight());
    };
    auto ink = [&](const QImage& picture) {
      int count = 0;
      const QColor background = BackColour(view);
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) count += picture.pixelColor(x, y) != background ? 1 : 0;
      }
      return count;
    };
    QVERIFY(ink(cell(1, 0)) > 0);  // the underscore is drawn inside its line
    // A backslash falls from the top left: the upper half of its cell holds its ink on the left;
    // a yen sign's arms fill both sides.
    const QImage backslash = cell(3, 0);
    int upperLeft = 0, upperRight = 0;
    for (int y = 0; y < backslash.height() / 2; ++y) {
      for (int x = 0; x < backslash.width(); ++x) {
        if (backslash.pixelColor(x, y) == BackColour(view)) continue;
        (x < backslash.width() / 2 ? upperLeft : upperRight) += 1;
      }
    }
    QVERIFY2(upperLeft > 2 * upperRight, qPrintable(U("%1 %2").arg(upperLeft).arg(upperRight)));
  }

  // The font dialog opens on the current font, lists the Japanese monospace fonts, and OK without
  // a choice keeps the font as it was.
  void fontDialogOpensOnTheCurrentFont() {
    Exit();
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    Start();
    QLocale::setDefault(saved);
    QVERIFY(app_->OpenEditorWindow(file(U("a.txt"))));
    const QFont before = activeView()->viewFont();
    const QString family = QFontInfo(before).family();
    QString shownFamily, shownStyle;
    QStringList offered;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFontDlg*>(modal);
      QVERIFY(dialog);
      shownFamily = dialog->families()->currentItem() ? dialog->families()->currentItem()->text() : QString();
      shownStyle = dialog->styles()->currentItem() ? dialog->styles()->currentItem()->text() : QString();
      for (int i = 0; i < dialog->families()->count(); ++i) offered << dialog->families()->item(i)->text();
      dialog->accept();
    });
    Action(ID_VIEW_FONT)->trigger();
    Activate();
    QCOMPARE(shownFamily, family);
    QVERIFY2(!shownStyle.contains(U("Oblique")) && !shownStyle.contains(U("Italic")), qPrintable(shownStyle));
    for (const char* name : {"Noto Sans Mono CJK JP", "IPAGothic", "DejaVu Sans Mono"}) {
      if (QFontDatabase::families().contains(U(name))) QVERIFY2(offered.contains(U(name)), name);
    }
    QVERIFY(!offered.contains(U("DejaVu Sans")));  // proportional
    const QFont after = activeView()->viewFont();
    QCOMPARE(QFontInfo(after).family(), family);
    QVERIFY(!after.italic());
    QCOMPARE(QFontInfo(after).pixelSize(), QFontInfo(before).pixelSize());
  }

  // A printed document carries its file's path in the header.
  void printedPagesNameTheFile() {
    const QString path = file(U("a.txt"));
    QVERIFY(app_->OpenEditorWindow(path));
    const QString pdf = file(U("a.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(activeView()->PrintTo(printer));
    QProcess text;
    text.start(U("pdftotext"), {U("-layout"), pdf, U("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(path), qPrintable(content));
    QVERIFY(content.indexOf(path) < content.indexOf(U("alpha at start")));
    QVERIFY(content.contains(U("1 / 1 ページ")));
  }

  // A file-list bar taller than two tab heights wraps its tabs into rows; shrunk, one row again.
  void tabsWrapIntoRowsInATallBar() {
    QStringList names;
    for (int i = 0; i < 8; ++i) {
      names << U("a_rather_long_file_name_%1.txt").arg(i);
      WriteFile(file(names.back()), "text\n");
      QVERIFY(app_->OpenEditorWindow(file(names.back())));
    }
    CPageFilelist* page = frame()->bars().fileListPage();
    frame()->resize(700, 600);
    frame()->resizeDocks({frame()->bars().fileListBar()}, {120}, Qt::Vertical);
    QTRY_VERIFY(page->height() > 100);
    COpenWindowTabRows* rows = page->tabRows();
    QTRY_VERIFY(rows->isVisible());
    QVERIFY(!page->tabs()->isVisible());
    QVERIFY(rows->TabRect(7).top() > rows->TabRect(0).top());  // a second row
    for (int i = 0; i < 8; ++i) QVERIFY(rows->rect().contains(rows->TabRect(i)));
    // A click on a tab of the second row activates its window.
    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->TabRect(7).center());
    QCOMPARE(docs().activeWindow()->windowTitle(), names[7]);
    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->TabRect(1).center());
    QCOMPARE(docs().activeWindow()->windowTitle(), names[1]);
    QCOMPARE(page->tabs()->currentIndex(), 1);
    frame()->resizeDocks({frame()->bars().fileListBar()}, {20}, Qt::Vertical);
    QTRY_VERIFY(page->tabs()->isVisible());
    QVERIFY(!rows->isVisible());
  }

  void recentFilesAcrossARestart() {
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("a.txt"))));
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("b.txt"))));
    Restart();
    QVERIFY(area()->subWindowList().isEmpty());
    QMenu* fileMenu = frame()->menus().popup(U("ﾌｧｲﾙ(&F)"));
    QVERIFY(fileMenu);
    emit fileMenu->aboutToShow();
    QCOMPARE(Action(ID_FILE_MRU_FILE1)->text(), U("&1 %1").arg(file(QStringLiteral("b.txt"))));
    QVERIFY(fileMenu->actions().contains(Action(ID_FILE_MRU_FILE1 + 1)));
    QCOMPARE(Action(ID_FILE_MRU_FILE1 + 1)->text(), U("&2 %1").arg(file(QStringLiteral("a.txt"))));
    QVERIFY(Action(ID_FILE_MRU_FILE1 + 1)->isEnabled());
    Action(ID_FILE_MRU_FILE1 + 1)->trigger();
    QCOMPARE(docs().activeWindow()->windowTitle(), QStringLiteral("a.txt"));
    emit frame()->menus().popup(U("ﾌｧｲﾙ(&F)"))->aboutToShow();
    QCOMPARE(Action(ID_FILE_MRU_FILE1)->text(), U("&1 %1").arg(file(QStringLiteral("a.txt"))));
  }

  void openDocumentScopesReadTheEditedText() {
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("c.txt"))));
    CQuillmarshView* view = activeView();
    QTest::keyClicks(view, QStringLiteral("zeta "));
    for (int scope : {CFindInFilesDlg::IdScopeOpenDocuments, CFindInFilesDlg::IdScopeActiveDocument}) {
      OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
        QVERIFY(dialog);
        auto* combo = qobject_cast<QComboBox*>(dialog->control(CFindInFilesDlg::IdSearchText));
        combo->setEditText(QString());
        QTest::keyClicks(combo, QStringLiteral("zeta"));
        QTest::mouseClick(qobject_cast<QRadioButton*>(dialog->control(scope)), Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdSearch)), Qt::LeftButton);
      });
      QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
      WaitIdle();
      QCOMPARE(Rows(), 1);
      const QAbstractItemModel* model = frame()->bars().resultPage()->model();
      QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("c.txt"));
      QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("zeta nothing here"));
      QCOMPARE(model->index(0, 0).data().toString(), tree());
      Activate();
      QCOMPARE(CellColour(view, 0, 0), BackColour(view));  // shown once a hit is opened
      DoubleClickHit(QStringLiteral("c.txt"), 1);
      QCOMPARE(area()->subWindowList().size(), 1);
      QCOMPARE(CellColour(view, 0, 0), MatchColour(view));
      QCOMPARE(CellColour(view, 0, 5), BackColour(view));
    }
  }

  void ctrlDProposesTheSelection() {
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("c.txt"))));
    CQuillmarshView* view = activeView();
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QString proposed;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      proposed = qobject_cast<QComboBox*>(dialog->control(CFindInFilesDlg::IdSearchText))->currentText();
      dialog->reject();
    });
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(proposed, view->SelectedText());
    QVERIFY(proposed.startsWith(QStringLiteral("nothing")));
  }

  void secondWindowFontAndWheel() {
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("a.txt"))));
    Action(ID_WINDOW_NEW)->trigger();
    QCOMPARE(area()->subWindowList().size(), 2);
    std::vector<CChildFrame*> windows = docs().windows();
    QCOMPARE(windows[0]->windowTitle(), QStringLiteral("a.txt:1"));
    QCOMPARE(windows[1]->windowTitle(), QStringLiteral("a.txt:2"));
    QCOMPARE(&windows[0]->document(), &windows[1]->document());
    // An edit in one shows in the other.
    QTest::keyClicks(windows[1]->view(), QStringLiteral("Q"));
    QCOMPARE(windows[0]->view()->logic().LineText(0).substr(0, 1), std::string_view("Q"));
    // Closing one window of a modified document asks nothing.
    windows[1]->close();
    QTRY_COMPARE(area()->subWindowList().size(), 1);
    QTRY_COMPARE(docs().windows()[0]->windowTitle(), QStringLiteral("a.txt"));

    // The font reaches every window.
    Action(ID_WINDOW_NEW)->trigger();
    QFont chosen(QStringLiteral("Monospace"), 15);
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFontDlg*>(modal);
      QVERIFY(dialog);
      dialog->setCurrentFont(chosen);
      chosen = dialog->currentFont();
      dialog->accept();
    });
    Action(ID_VIEW_FONT)->trigger();
    for (CChildFrame* window : docs().windows()) QCOMPARE(window->view()->viewFont().pointSize(), chosen.pointSize());

    // Three lines a wheel message, however large its delta.
    WriteFile(file(QStringLiteral("long.txt")), QByteArray("line\n").repeated(200));
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("long.txt"))));
    CQuillmarshView* view = activeView();
    for (int delta : {-120, -1200, -1}) {
      const int top = view->logic().Scroller().TopLine();
      QWheelEvent wheel(QPointF(20, 20), view->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(view->viewport(), &wheel);
      QCOMPARE(view->logic().Scroller().TopLine(), top + 3);
    }
    QWheelEvent up(QPointF(20, 20), view->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 2400),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &up);
    QCOMPARE(view->logic().Scroller().TopLine(), 6);
  }

  void changedOnDiskOffersToReload() {
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("a.txt"))));
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("c.txt"))));
    WriteFile(file(QStringLiteral("a.txt")), "rewritten\n");
    MoveModifiedTimeLater(file(QStringLiteral("a.txt")));
    QString question;
    Answer(QMessageBox::Yes, &question);
    area()->setActiveSubWindow(docs().windows()[0]);
    QTRY_COMPARE(docs().windows()[0]->view()->logic().LineText(0), std::string_view("rewritten"));
    QVERIFY(question.contains(file(QStringLiteral("a.txt"))));
    // A vanished file is told once; the text stays.
    QFile::remove(file(QStringLiteral("c.txt")));
    QString told;
    Answer(QMessageBox::Ok, &told);
    area()->setActiveSubWindow(docs().windows()[1]);
    QTRY_VERIFY(!told.isEmpty());
    QCOMPARE(docs().windows()[1]->view()->logic().LineText(0), std::string_view("nothing here"));
  }

  void filesDroppedOntoTheWindowOpen() {
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(file(QStringLiteral("a.txt"))), QUrl::fromLocalFile(file(QStringLiteral("b.txt")))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame(), &drop);
    QCOMPARE(area()->subWindowList().size(), 2);
    delete mime;
  }

  void contextMenuPastesWhereClicked() {
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("c.txt"))));
    CQuillmarshView* view = activeView();
    QApplication::clipboard()->setText(QStringLiteral("[pasted]"));
    const ViewPoint at = view->logic().Layout().TextToClient(TextPos(8, 0));  // before "here"
    QStringList texts;
    bool chosen = false;
    OnNextPopup([&](QMenu* menu) {
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) texts << action->text();
      }
      for (QAction* action : menu->actions()) {
        if (action->text() == U("貼り付け(&P)\tCtrl+V")) {
          QVERIFY(action->isEnabled());
          chosen = true;
          menu->setActiveAction(action);
          QTest::keyClick(menu, Qt::Key_Return);
        }
      }
    });
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(at.x + 1, at.y + 2));
    QTRY_VERIFY(chosen);
    // Undo and redo as their update rules name them: nothing to undo or redo yet.
    QCOMPARE(texts, (QStringList{U("元に戻す(&U)\tCtrl+Z"), U("やり直し(&R)\tCtrl+Z"), U("切り取り(&T)\tCtrl+X"),
                                 U("ｺﾋﾟｰ(&C)\tCtrl+C"), U("貼り付け(&P)\tCtrl+V"), U("検索\tCtrl+F"),
                                 U("フォント(&F)")}));
    QTRY_COMPARE(view->logic().LineText(0), std::string_view("nothing [pasted]here"));
  }

  void copyDataInsertsAtTheCaret() {
    QVERIFY(app_->OpenEditorWindow(file(QStringLiteral("c.txt"))));
    CQuillmarshView* view = activeView();
    QTest::keyClick(view, Qt::Key_End);
    view->InsertCopyData("!\r\nnext");
    QCOMPARE(view->logic().LineText(0), std::string_view("nothing here!"));
    QCOMPARE(view->logic().LineText(1), std::string_view("next"));
    view->document().buffer().SetReadOnly(true);
    view->InsertCopyData("refused");
    QCOMPARE(view->logic().LineText(1), std::string_view("next"));
  }
};

QTEST_MAIN(DocumentsTest)
#include "documents_test.moc"
