/*
 * Drives the modal folder picker against a small temporary folder tree and checks the string it
 * returns. PickFolder does not return until its dialog is closed, so each test first arms
 * AnswerPicker and then calls PickFolder; the poll timer fires inside the dialog's event loop,
 * copies the untouched state into PickerSeen, and then plays the clicks described by PickerAnswer.
 * The checks run only after the call has returned, and the watch tells whether a dialog appeared.
 */
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "test_util.h"
#include "ui/find_dialog/folder_picker.h"

namespace {

// What the user does in the picker: click a folder in the tree (or none), perhaps tick the add
// box, then OK or Cancel.
struct PickerAnswer {
  QString click;  // path to click, "" for none
  bool tickAddBox = false;
  bool ok = true;
};

// Read from the open dialog before any input is played, except clickable, which is set by the
// attempt to click. The defaults remain if the picker never opens, and clickable also stays false
// when no click was asked for.
struct PickerSeen {
  QString title;
  bool addBoxVisible = false;
  bool addBoxTicked = false;
  QString rootItem;  // path of the tree's one top item
  int topItems = 0;
  QString selected;  // path of the selected item when it opened
  bool clickable = false;
};

// QFileSystemModel loads folders in the background, so a path may have no index at first. The
// lookup is retried for about a second (100 tries, 10 ms apart) before the folder counts as not
// offered, which means a test expecting false waits that long.
void ClickFolder(qm::CFolderPickerDlg* picker, const QString& path, bool& clickable) {
  QTreeView* tree = picker->tree();
  QModelIndex index;
  for (int i = 0; i < 100 && !index.isValid(); ++i) {
    index = picker->indexOf(path);
    if (!index.isValid()) QTest::qWait(10);
  }
  clickable = index.isValid();
  if (!clickable) return;
  // An item below a collapsed parent has no visual rectangle, so all ancestors are opened before
  // its position is asked for.
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree->expand(up);
  tree->scrollTo(index);
  QRect rect;
  for (int i = 0; i < 300 && !rect.isValid(); ++i) {
    rect = tree->visualRect(index);
    if (!rect.isValid()) QTest::qWait(10);
  }
  // visualRect gives viewport coordinates, so the click goes to the viewport and not to the tree
  // itself.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

// The answer is copied into the callback because callers pass a temporary, but seen is held by
// reference and must live until the callback has run or the watch is cancelled.
std::shared_ptr<qm::test::ModalWatch> AnswerPicker(const PickerAnswer& answer, PickerSeen& seen) {
  return qm::test::WhenModal<qm::CFolderPickerDlg>([answer, &seen](qm::CFolderPickerDlg* picker) {
    QTreeView* tree = picker->tree();
    seen.title = picker->windowTitle();
    seen.addBoxVisible = picker->addBox()->isVisible();
    seen.addBoxTicked = picker->addBox()->isChecked();
    seen.topItems = tree->model()->rowCount(tree->rootIndex());
    seen.rootItem = tree->model()->index(0, 0, tree->rootIndex()).data(QFileSystemModel::FilePathRole).toString();
    seen.selected = picker->selectedPath();
    if (!answer.click.isEmpty()) ClickFolder(picker, answer.click, seen.clickable);
    // This is a click and therefore a toggle: it ticks the box only because the box starts
    // unticked, which result() checks.
    if (answer.tickAddBox) QTest::mouseClick(picker->addBox(), Qt::LeftButton);
    QDialogButtonBox* buttons = picker->buttons();
    QTest::mouseClick(buttons->button(answer.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
  });
}

class FolderPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(root_.isValid());
    for (const char* sub : {"a", "b/c", "b/d", ".hidden/e", "b/.f"}) QVERIFY(QDir(root_.path()).mkpath(sub));
  }

  void result_data() {
    QTest::addColumn<QString>("current");  // "%1" stands for the temporary folder
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("replace") << "%1/a;%1/b" << "%1/b/c" << false << true << "%1/b/c";
    QTest::newRow("add") << "%1/a;%1/b" << "%1/b/c" << true << true << "%1/a;%1/b;%1/b/c";
    // The empty entry after the last separator is ignored: b is still the start folder, and the
    // result has no double ";".
    QTest::newRow("add after trailing ;") << "%1/a;%1/b;" << "%1/b/c" << true << true << "%1/a;%1/b;%1/b/c";
    QTest::newRow("the start folder itself") << "%1/b" << "%1/b" << false << true << "%1/b";
    // Cancel gives an empty string even though a folder was clicked and the box ticked.
    QTest::newRow("cancel") << "%1/a;%1/b" << "%1/b/c" << true << false << "";
    QTest::newRow("nothing clicked") << "%1/b" << "" << false << true << "%1/b";
  }
  void result() {
    QFETCH(QString, current);
    QFETCH(QString, click);
    QFETCH(bool, tick);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    PickerSeen seen;
    const QString tmp = root_.path();
    // Column values are plain copies, so replace() may change them in place.
    auto watch = AnswerPicker({click.replace("%1", tmp), tick, ok}, seen);
    const QString result = qm::PickFolder(nullptr, current.replace("%1", tmp), "ファイル検索", true);
    QVERIFY(watch->seen);
    QCOMPARE(result, expected.replace("%1", tmp));
    // Rooted at the last folder of the list, which is also the current item.
    QCOMPARE(seen.topItems, 1);
    QCOMPARE(seen.rootItem, root_.path() + "/b");
    QCOMPARE(seen.selected, root_.path() + "/b");
    QCOMPARE(seen.title, QString("ファイル検索"));
    QVERIFY(seen.addBoxVisible);
    QVERIFY(!seen.addBoxTicked);
  }

  void foldersOutsideTheRootCannotBeChosen() {
    PickerSeen seen;
    // The tree is rooted at b, so its sibling a has no index. Nothing is clicked, and OK returns
    // the preselected start folder.
    auto watch = AnswerPicker({root_.path() + "/a", false, true}, seen);
    const QString result = qm::PickFolder(nullptr, root_.path() + "/b", "", false);
    QVERIFY(watch->seen);
    QVERIFY(!seen.clickable);
    QCOMPARE(result, root_.path() + "/b");
  }

  void emptyTextWithTheBoxTicked() {
    PickerSeen seen;
    auto watch = AnswerPicker({root_.path() + "/b/d", true, true}, seen);
    const QString result = qm::PickFolder(nullptr, "", "t", true);
    QVERIFY(watch->seen);
    // With no list to extend, the separator is still written, so the result starts with ";".
    QCOMPARE(result, ";" + root_.path() + "/b/d");
    QCOMPARE(seen.rootItem, QDir::rootPath());
    QVERIFY(seen.selected.isEmpty());
  }

  void withoutTheBoxAndTitle() {
    PickerSeen seen;
    auto watch = AnswerPicker({root_.path() + "/b/d", true, true}, seen);
    const QString result = qm::PickFolder(nullptr, root_.path() + "/a;" + root_.path() + "/b", "", false);
    QVERIFY(watch->seen);
    QCOMPARE(seen.title, QString("Open Folder"));
    QVERIFY(!seen.addBoxVisible);
    // Without the add box the chosen folder replaces the whole list, although the answer asked for
    // a tick.
    QCOMPARE(result, root_.path() + "/b/d");
  }

  void relativeFolderCountsFromHome() {
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", root_.path().toUtf8());
    PickerSeen seen;
    auto watch = AnswerPicker({root_.path() + "/b/c", true, true}, seen);
    const QString result = qm::PickFolder(nullptr, "b", "", true);
    // Restored before the first check, since a failing QVERIFY returns from the test and would
    // leave HOME changed for later ones.
    qputenv("HOME", savedHome);
    QVERIFY(watch->seen);
    QCOMPARE(seen.rootItem, root_.path() + "/b");
    // The existing entry keeps its relative form; only the added folder is absolute.
    QCOMPARE(result, "b;" + root_.path() + "/b/c");
  }

  void hiddenFolders() {
    PickerSeen seen;
    auto watch = AnswerPicker({root_.path() + "/b/.f", false, true}, seen);
    QCOMPARE(qm::PickFolder(nullptr, root_.path() + "/b", "", false), root_.path() + "/b");
    QVERIFY(watch->seen);
    QVERIFY(!seen.clickable);
    // A start folder that is hidden itself is shown, with what lies in it.
    watch = AnswerPicker({root_.path() + "/.hidden/e", false, true}, seen);
    QCOMPARE(qm::PickFolder(nullptr, root_.path() + "/.hidden", "", false), root_.path() + "/.hidden/e");
    QVERIFY(watch->seen);
    QCOMPARE(seen.rootItem, root_.path() + "/.hidden");
  }

  void missingFolderShowsNothing() {
    PickerSeen seen;
    auto watch = AnswerPicker({"", false, false}, seen);
    const QString result = qm::PickFolder(nullptr, root_.path() + "/a;" + root_.path() + "/nowhere", "x", true);
    QVERIFY(result.isEmpty());
    // Gives the 10 ms poll several chances to notice a picker, so that an unset seen flag means
    // something.
    QTest::qWait(50);
    QVERIFY(!watch->seen);
    // The timer would otherwise keep polling for up to five seconds, and could answer a later
    // test's picker through a reference to this test's dead seen.
    watch->Cancel();
  }

 private:
  QTemporaryDir root_;
};

}  // namespace

QObject* NewFolderPickerTest() { return new FolderPickerTest; }

#include "folder_picker_test.moc"
