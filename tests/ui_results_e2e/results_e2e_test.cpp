// The result list's lines of context, filter and saved results, the preview bar and another
// editor, driven through the main window with real searches of real files.
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>

#include "tests/engine/archive_maker.h"
#include "tests/ui_frame/frame_fixture.h"
#include "ui/preview/preview_pane.h"
#include "ui/main_frame/grip_bar.h"

using namespace frame_fixture;
using qm::ResultRowModel;

namespace {

// quillmarsh-find over the same tree: what the saved results must hold.
QByteArray FindOutput(const QStringList& arguments) {
  QProcess find;
  find.start(QStringLiteral(QM_FIND_BINARY), arguments);
  if (!find.waitForFinished(20000)) return "(quillmarsh-find did not end)";
  return find.readAllStandardOutput();
}

QStringList Column(ResultRowModel* model, int column) {
  QStringList texts;
  for (int row = 0; row < model->rowCount(); ++row) texts << model->index(row, column).data().toString();
  return texts;
}

}  // namespace

class ResultsEndToEnd : public QObject, public FrameFixture {
  Q_OBJECT

  void MakeContextTree() {
    QDir().mkpath(tree() + U("/sub"));
    WriteFile(tree() + U("/a.txt"), "one\n    indented alpha\nthree\nfour\nfive\nsix alpha\nseven\n");
    WriteFile(tree() + U("/sub/b.txt"), "alpha first\r\nsecond\r\n");
    WriteFile(tree() + U("/sub/c.txt"), "nothing here\n");
  }

  // "結果を保存..." from the list's context menu, answered with a file name and a format.
  void SaveThroughMenu(const QString& path, int filterIndex) {
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      dialog->selectNameFilter(dialog->nameFilters().at(filterIndex));
      emit dialog->filterSelected(dialog->nameFilters().at(filterIndex));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(path);
      QTest::keyClick(name, Qt::Key_Return);
    });
    frame()->bars().resultPage()->OnCommand(qm::ID_RESULT_SAVE);
    Activate();
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() { NewDir(); }
  void cleanup() { EndAll(); }

  void contextRowsCopyAndSave() {
    MakeContextTree();
    Start();
    app_->condition().ContextBefore = app_->condition().ContextAfter = 1;  // the dialog shows it and keeps it
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    QCOMPARE(app_->condition().ContextBefore, 1);
    // The context rows are no hits: 3 lines found.
    QCOMPARE(frame()->statusPanes().paneText(1), U("検索完了(検索ﾌｧｲﾙ数：3, 発見ﾌｧｲﾙ/行数：2/3)"));
    ResultRowModel* model = frame()->bars().resultPage()->model();
    QCOMPARE(Column(model, ResultRowModel::kLineNumber), (QStringList{"1", "2", "3", "5", "6", "7", "1", "2"}));
    // Indented code starts at the left; the copy keeps the line as it is.
    QCOMPARE(Column(model, ResultRowModel::kLineText),
             (QStringList{"one", "indented alpha", "three", "five", "six alpha", "seven", "alpha first", "second"}));
    const QList<bool> context = {true, false, true, true, false, true, false, true};
    for (int row = 0; row < model->rowCount(); ++row) {
      QCOMPARE(model->IsContextRow(row), context[row]);
      QCOMPARE(model->index(row, ResultRowModel::kLineText).data(Qt::ForegroundRole).isValid(), context[row]);
      QVERIFY(!model->index(row, ResultRowModel::kFolder).data(Qt::ForegroundRole).isValid());
    }
    // The mark moved with the text: "alpha" at the start of what is shown.
    const ResultRowModel::MarkedText marked = model->MarkedLineText(1);
    QCOMPARE(marked.text, U("indented alpha"));
    QCOMPARE(marked.marks.size(), size_t(1));
    QCOMPARE(marked.text.mid(marked.marks[0].first, marked.marks[0].second), U("alpha"));
    frame()->bars().resultPage()->CopyAll();
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.contains(tree() + U("\ta.txt\t1\tone\n\t\t2\t    indented alpha\n\t\t3\tthree\n")), qPrintable(copied));

    // Saved in each format: what quillmarsh-find prints for the same search.
    const struct {
      int filter;
      const char* format;
    } formats[] = {{0, "grep"}, {1, "rows"}, {2, "json"}};
    for (const auto& f : formats) {
      const QString path = dir_->filePath(U("saved-%1").arg(f.filter));
      SaveThroughMenu(path, f.filter);
      const QByteArray expected =
          FindOutput({"-C", "1", "-m", "*.txt", "--format", f.format, "--encoding", "none", "--binary", "alpha", tree()});
      QVERIFY(!expected.isEmpty());
      const QString suffix = f.filter == 0 ? U(".txt") : f.filter == 1 ? U(".tsv") : U(".jsonl");
      QCOMPARE(ReadAll(path + suffix), expected);
    }
    // A save that fails says why and leaves what is there as it was (a file where a folder of
    // the path should be fails for root too).
    const QString kept = dir_->filePath(U("saved-0.txt"));
    const QByteArray before = ReadAll(kept);
    QString error;
    QVERIFY(!frame()->bars().resultPage()->SaveResultsTo(kept + U("/inner.txt"), qm::OutputFormat::Json, &error));
    QVERIFY2(error.contains(U("inner.txt")), qPrintable(error));
    QCOMPARE(ReadAll(kept), before);
  }

  void filterKeepsRowsByPathOrText() {
    MakeContextTree();
    Start();
    SearchThroughDialog({U("e")});
    WaitIdle();
    ResultRowModel* model = frame()->bars().resultPage()->model();
    const int all = Rows();
    QCOMPARE(all, 7);
    QLineEdit* filter = frame()->bars().resultPage()->filterField();
    QTest::keyClicks(filter, U("SEV"));  // letters in either case
    QCOMPARE(Column(model, ResultRowModel::kLineText), QStringList{"seven"});
    filter->clear();
    QTest::keyClicks(filter, U("sub/"));  // a part of the path keeps every row of its files
    QCOMPARE(Column(model, ResultRowModel::kLineText), (QStringList{"second", "nothing here"}));
    QCOMPARE(Column(model, ResultRowModel::kFileName), (QStringList{"b.txt", "c.txt"}));
    // A new search fills under the filter as typed.
    QTest::keyClick(frame(), Qt::Key_F5);
    WaitIdle();
    QCOMPARE(Rows(), 2);
    filter->clear();
    QCOMPARE(Rows(), all);
  }

  void previewFollowsTheKeyboard() {
    QDir().mkpath(tree());
    QByteArray big;
    // One line far wider than the rest, a tab stop (4 columns) and 300 letters.
    constexpr int kWidest = 4 + 300;
    for (int i = 0; i < 5000; ++i) {
      big += i % 1000 == 10 ? QByteArray("x alpha y\n") : i == 2500 ? "\t" + QByteArray(300, 'w') + "\n" : "filler line\n";
    }
    WriteFile(tree() + U("/big.txt"), big);
    WriteFile(tree() + U("/small.txt"), "zero\nalpha one\n");
    Start();
    QVERIFY(frame()->bars().previewBar()->isHidden());
    Action(qm::ID_VIEW_PREVIEW)->trigger();
    QVERIFY(!frame()->bars().previewBar()->isHidden());
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    QCOMPARE(Rows(), 6);
    qm::CPreviewPane* preview = frame()->bars().previewPage();
    QTableView* list = frame()->bars().resultPage()->list();
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 3)).center());
    QTRY_COMPARE(preview->shownLine(), 11);
    QCOMPARE(QString::fromStdString(preview->shownPath()), tree() + U("/big.txt"));
    // The lines were measured with the reading: the last page of the bar ends at the widest line.
    QScrollBar* bar = preview->view()->horizontalScrollBar();
    QVERIFY(bar->isEnabled());
    QCOMPARE(bar->maximum() + bar->pageStep(), kWidest);
    // The arrow keys move the list; the preview follows and keeps no focus of its own.
    const int expected[] = {1011, 2011, 3011, 4011, 2};
    for (int line : expected) {
      QTest::keyClick(list, Qt::Key_Down);
      QTRY_COMPARE(preview->shownLine(), line);
      QVERIFY(list->hasFocus());
    }
    QCOMPARE(QString::fromStdString(preview->shownPath()), tree() + U("/small.txt"));
    // The hit's line is centred in the view with its match marked, and only it.
    qm::CPreviewView* view = preview->view();
    QCOMPARE(view->logic().Sel().Caret().y, 1);
    const auto marks = view->matchMarks().OnLine(1);
    QCOMPARE(marks.size(), size_t{1});
    QCOMPARE(marks[0].start, qm::TextPos(0, 1));
    QCOMPARE(marks[0].end, qm::TextPos(5, 1));
    QVERIFY(view->matchMarks().OnLine(0).empty());
    QVERIFY(preview->note()->isHidden());

    // A file changed since the search: shown as it is now, without marks, and said so.
    WriteFile(tree() + U("/small.txt"), "zero\nbeta one\n");
    QTest::keyClick(list, Qt::Key_Up);
    QTRY_COMPARE(preview->shownLine(), 4011);
    QTest::keyClick(list, Qt::Key_Down);
    QTRY_VERIFY(preview->view()->logic().LineText(1) == "beta one");
    QVERIFY(preview->view()->matchMarks().OnLine(1).empty());
    QVERIFY(!preview->note()->isHidden());
    // The result list is left as it was.
    QCOMPARE(frame()->bars().resultPage()->model()->index(5, ResultRowModel::kLineText).data().toString(), U("alpha one"));
  }

  // A member of an archive and the text of a document are previewed as their editor windows show
  // them, not as the bytes of the file that holds them.
  void previewShowsMembersAndDocumentTexts() {
    QDir().mkpath(tree());
    WriteFile(tree() + U("/d.zip"), QByteArray::fromStdString(qm::test::MakeArchive(
                                        "zip", "", {{"logs/app.log", "one\ntwo alpha\n"}, {"b.txt", "alpha b\n"}})));
    WriteFile(tree() + U("/e.docx"),
              QByteArray::fromStdString(qm::test::MakeArchive(
                  "zip", "", {{"word/document.xml", "<w:p><w:r><w:t>no</w:t></w:r></w:p><w:p><w:r><w:t>doc alpha"
                                                    "</w:t></w:r></w:p>"}})));
    Start();
    app_->condition().Archives = 1;
    app_->condition().Documents = 1;
    Action(qm::ID_VIEW_PREVIEW)->trigger();
    SearchThroughDialog({U("alpha"), U("*.log;*.docx")});
    WaitIdle();
    QCOMPARE(Rows(), 2);
    qm::CPreviewPane* preview = frame()->bars().previewPage();
    QTableView* list = frame()->bars().resultPage()->list();
    list->setFocus();
    const QStringList names = Column(frame()->bars().resultPage()->model(), ResultRowModel::kFileName);
    for (int row = 0; row < 2; ++row) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 3)).center());
      const bool member = names[row] == U("d.zip{logs/app.log}");
      QTRY_COMPARE(QString::fromStdString(preview->shownPath()), tree() + U("/") + names[row]);
      QCOMPARE(preview->shownLine(), 2);
      QVERIFY(preview->note()->isHidden());
      const qm::CPreviewView* view = preview->view();
      QCOMPARE(view->logic().LineText(1), std::string_view(member ? "two alpha" : "doc alpha"));
      const auto marks = view->matchMarks().OnLine(1);
      QCOMPARE(marks.size(), size_t{1});
      QCOMPARE(marks[0].start, qm::TextPos(4, 1));
      QVERIFY(view->logic().IsBufferReadOnly());
    }
  }

  // Typing in the filter keeps the current row, and its preview, while the row still shows.
  void filterKeepsTheCurrentRowAndItsPreview() {
    QDir().mkpath(tree());
    WriteFile(tree() + U("/a.txt"), "alpha one\nalpha two\n");
    WriteFile(tree() + U("/b.txt"), "alpha three\n");
    Start();
    Action(qm::ID_VIEW_PREVIEW)->trigger();
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    QCOMPARE(Rows(), 3);
    ResultRowModel* model = frame()->bars().resultPage()->model();
    qm::CPreviewPane* preview = frame()->bars().previewPage();
    QTableView* list = frame()->bars().resultPage()->list();
    const int two = static_cast<int>(Column(model, ResultRowModel::kLineText).indexOf(U("alpha two")));
    QVERIFY(two >= 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(two, 3)).center());
    QTRY_COMPARE(preview->shownLine(), 2);
    QCOMPARE(QString::fromStdString(preview->shownPath()), tree() + U("/a.txt"));
    qm::CPreviewView* shown = preview->view();

    QSignalSpy rowChanges(frame()->bars().resultPage(), &qm::CPageSearchResult::currentRowChanged);
    QLineEdit* filter = frame()->bars().resultPage()->filterField();
    for (const QString& typed : {U("t"), U("tw"), U("two")}) {
      filter->setFocus();
      QTest::keyClicks(filter, typed.right(1));
      QCOMPARE(filter->text(), typed);
      const QModelIndex current = list->currentIndex();
      QVERIFY(current.isValid());
      QCOMPARE(model->index(current.row(), ResultRowModel::kLineText).data().toString(), U("alpha two"));
      QVERIFY(list->selectionModel()->isRowSelected(current.row(), {}));
      QCOMPARE(preview->shownLine(), 2);
      QCOMPARE(QString::fromStdString(preview->shownPath()), tree() + U("/a.txt"));
      QCOMPARE(preview->view(), shown);
    }
    QCOMPARE(Rows(), 1);
    QCOMPARE(rowChanges.count(), 0);  // never cleared, never shown again

    // A filter that leaves the row out clears the preview.
    filter->clear();
    QTest::keyClicks(filter, U("b.txt"));
    QCOMPARE(Rows(), 1);
    QVERIFY(preview->shownPath().empty());
    QVERIFY(!list->currentIndex().isValid());
  }

  void anotherEditorGetsTheHitAsArguments() {
    // The stub records its arguments, one per line; the tree's names hold spaces and quotes.
    const QString stub = dir_->filePath(U("my editor.sh"));
    const QString record = dir_->filePath(U("args.txt"));
    WriteFile(stub, ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n").toUtf8());
    QFile::setPermissions(stub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString folder = tree() + U("/it's \"q\" $(x)");
    QDir().mkpath(folder);
    WriteFile(folder + U("/a b.txt"), "zero\n  one alpha\n");
    Start();
    app_->settings().ExternalEditor = ("'" + stub + "' --line=%l --col %c %f").toStdString();
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    QTableView* list = frame()->bars().resultPage()->list();
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 3)).center());
    QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record) && ReadAll(record).endsWith(".txt\n"), 10000);
    QCOMPARE(QString::fromUtf8(ReadAll(record)), U("--line=2\n--col\n7\n") + folder + U("/a b.txt\n"));

    // No editor set: the built-in editor opens the hit.
    app_->settings().ExternalEditor.clear();
    QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE(frame()->mdiArea()->subWindowList().size(), 1);
  }
};

QTEST_MAIN(ResultsEndToEnd)
#include "results_e2e_test.moc"
