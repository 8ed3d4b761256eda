/*
 * Drives the find-in-files dialog with simulated clicks and keys, and checks both what its
 * controls show and what it writes back. A SearchCondition is filled before each test, a dialog is
 * opened on it, and the controls are reached through their ids. A successful commit emits
 * startSearchRequested and changes that same condition object, so a test can open a second dialog
 * to see what the first one stored. Fields that matter to the opening state must therefore be set
 * before the dialog is built.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <memory>

#include "engine/file_filter.h"
#include "test_util.h"
#include "ui/find_dialog/find_in_files_dlg.h"
#include "ui/find_dialog/folder_picker.h"

using qm::CFindInFilesDlg;
using Id = qm::CFindInFilesDlg::ControlId;

namespace {

// Takes local calendar time. Omitted hour and minute are 0, so Day(2020, 2, 29) stands for the
// start of that day, which is the form a commit writes dates in.
qm::FileTime Day(int year, int month, int day, int hour = 0, int minute = 0) {
  qm::LocalDateTime local;
  local.year = year;
  local.month = month;
  local.day = day;
  local.hour = hour;
  local.minute = minute;
  return qm::FileTimeFromLocal(local);
}

// Reads the rows of the drop-down, not the edit field, so text that was typed but not committed
// does not appear here.
QStringList Items(QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// Converts from UTF-8, which cannot represent other byte sequences faithfully. A test that cares
// about exact bytes has to compare the std::string itself.
QStringList History(const qm::HistoryList& list) {
  QStringList items;
  for (const std::string& entry : list) items << QString::fromStdString(entry);
  return items;
}

// Asks the dialog for its own focus widget instead of asking the application, so the answer does
// not depend on the window being the active one. A descendant counts as a match, so a composite
// control passes whichever inner widget holds the focus. No focus at all gives false.
bool HasFocus(QWidget* dialog, QWidget* control) {
  QWidget* focus = dialog->focusWidget();
  return focus && (focus == control || control->isAncestorOf(focus));
}

// Qt Test runs the private slots as tests, except init, cleanup and the ones ending in _data,
// which supply rows to the test of the same name. One object serves the whole run, so members keep
// their state between tests unless init or cleanup resets them.
class FindDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test and each data row. The whole condition is replaced, so options set by an
  // earlier test cannot leak into the next. The first entry of a history is the one the dialog
  // shows on opening.
  void init() {
    condition_ = qm::SearchCondition();
    condition_.Strings = {"newest", "older"};
    condition_.Files = {"*.cpp;*.h", "*.txt"};
    condition_.Folders = {root_.path().toStdString()};
  }
  // Runs even when a check failed halfway, so a window left open by the failed test is gone before
  // init replaces the condition it was built on.
  void cleanup() { dialog_.reset(); }

  void controlsAndLabels() {
    Open();
    QCOMPARE(dialog_->windowTitle(), QString("ファイル置換"));
    const std::pair<int, const char*> labels[] = {
        {Id::IdTextWizard, "文字列..."},       {Id::IdMaskWizard, "ファイル..."},
        {Id::IdFolderButton, "フォルダ..."},   {Id::IdMatchCase, "大文字/小文字の区別"},
        {Id::IdWholeWord, "単語の検索"},       {Id::IdVague, "曖昧検索"},
        {Id::IdSettings, "設定"},              {Id::IdSubDir, "サブフォルダも検索"},
        {Id::IdScopeFolders, "指定したフォルダ"}, {Id::IdScopeOpenDocuments, "開いているドキュメント"},
        {Id::IdScopeActiveDocument, "アクティブ ドキュメント"}, {Id::IdNoLineCmt, "行コメント："},
        {Id::IdNoBlockCmt, "ブロックコメント："}, {Id::IdRegEx, "文字列"},
        {Id::IdRegExFile, "ファイル"},         {Id::IdSize, "サイズ指定"},
        {Id::IdUpdateTime, "更新日"},          {Id::IdCreateTime, "作成日"},
        {Id::IdAccessTime, "アクセス日"},      {Id::IdSearch, "検索"},
        {Id::IdCancel, "キャンセル"},          {Id::IdFileList, "ファイル一覧"},
    };
    for (auto [id, text] : labels) {
      // The common base class lets one table cover push buttons, check boxes and radio buttons. A
      // missing control or one of another kind gives null, and the message then names its id.
      auto* button = qobject_cast<QAbstractButton*>(dialog_->control(id));
      QVERIFY2(button, qPrintable(QString::number(id)));
      QCOMPARE(button->text(), QString::fromUtf8(text));
      QVERIFY(button->isVisible());
    }
    // Sorting both lists makes the comparison independent of the order in which the children are
    // found, while an extra or missing frame still fails.
    QStringList frames;
    for (auto* box : dialog_->findChildren<QGroupBox*>()) frames << box->title();
    frames.sort();
    QStringList expectedFrames = {"検索範囲", "コメント除く(プログラム関係)", "正規表現検索", "サイズ", "日付"};
    expectedFrames.sort();
    QCOMPARE(frames, expectedFrames);
    QVERIFY(qobject_cast<QPushButton*>(dialog_->control(Id::IdSearch))->isDefault());
    // The replacement row is hidden and the rows below it took its place.
    QVERIFY(!dialog_->control(Id::IdReplaceButton)->isVisible());
    QVERIFY(!dialog_->control(Id::IdReplaceText)->isVisible());
    // The fourth argument selects replace mode, which shows the replacement row and relabels the
    // search button. This second dialog serves as the reference layout for the checks below and is
    // not committed.
    CFindInFilesDlg withRow(condition_, nullptr, QString(), true);
    withRow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&withRow));
    // The row height is measured instead of written down, so the checks hold whatever font or
    // style the platform uses.
    const int row = withRow.control(Id::IdReplaceText)->y() - withRow.control(Id::IdSearchText)->y();
    QVERIFY(row > 0);
    QCOMPARE(qobject_cast<QAbstractButton*>(withRow.control(Id::IdSearch))->text(), QString("置換"));
    for (int id : {Id::IdMasks, Id::IdFolders, Id::IdSubDir, Id::IdNoLineCmt, Id::IdAccessTo}) {
      // Positions are mapped to the dialog, because y() is relative to the parent and a control
      // inside a frame would not show that its frame has moved. With a row of 26 pixels, a control
      // at 90 in the replace dialog must be at 64 here.
      const QWidget* moved = dialog_->control(id);
      const QWidget* original = withRow.control(id);
      QCOMPARE(moved->mapTo(dialog_.get(), QPoint()).y(), original->mapTo(&withRow, QPoint()).y() - row);
    }
    // These controls are not below the replacement row, so hiding it must leave them where they
    // are.
    for (int id : {Id::IdTextWizard, Id::IdSearchText, Id::IdSearch, Id::IdCancel, Id::IdFileList}) {
      QCOMPARE(dialog_->control(id)->y(), withRow.control(id)->y());
    }
    QCOMPARE(dialog_->initialSize().height(), withRow.initialSize().height() - row);
  }

  void opening_data() {
    QTest::addColumn<QStringList>("strings");
    // Text handed to the dialog when it opens. It is listed above the history but is not part of
    // it.
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("history only") << QStringList{"newest", "older"} << "" << QStringList{"newest", "older"};
    QTest::newRow("selection above the history") << QStringList{"newest", "older"} << "abc"
                                                 << QStringList{"abc", "newest", "older"};
    QTest::newRow("no history") << QStringList{} << "" << QStringList{};
  }
  void opening() {
    QFETCH(QStringList, strings);
    QFETCH(QString, proposed);
    QFETCH(QStringList, items);
    condition_.Strings.clear();
    for (const QString& s : strings) condition_.Strings.push_back(s.toStdString());
    // The row without history empties the other two lists as well, so it covers a condition that
    // has never been used. The comma keeps both calls under the one if.
    if (strings.isEmpty()) condition_.Files.clear(), condition_.Folders.clear();
    Open(proposed);
    QCOMPARE(Items(List(Id::IdSearchText)), items);
    // value(0) yields an empty string for an empty list, where at(0) would assert, so the row
    // without history needs no special case.
    QCOMPARE(List(Id::IdSearchText)->currentText(), items.value(0));
    QVERIFY(HasFocus(dialog_.get(), List(Id::IdSearchText)));
    // The whole text is selected, so the first key typed replaces it.
    QCOMPARE(List(Id::IdSearchText)->lineEdit()->selectedText(), items.value(0));
    QCOMPARE(List(Id::IdMasks)->currentText(), strings.isEmpty() ? QString() : QString("*.cpp;*.h"));
    QCOMPARE(List(Id::IdFolders)->currentText(), strings.isEmpty() ? QString() : root_.path());
    // Opening must not write: the proposed "abc" is shown as a row, yet the stored history is
    // still the one the test put in.
    QCOMPARE(History(condition_.Strings), strings);
  }

  // Checks the direction from condition to controls; commitWritesTheCondition checks the way back.
  void showsTheCondition() {
    condition_.MachCase = 1;
    condition_.Vague = 1;
    condition_.SubDir = 0;
    condition_.Sphere = qm::kScopeActiveDocument;
    condition_.NoLineCmt = 1;
    condition_.LineComment = "#";
    condition_.BlockComment1 = "{";
    condition_.RegExFile = 1;
    condition_.Size = 1;
    condition_.SizeMin = 12;
    condition_.SizeMax = 4000000;
    condition_.CreateTime = 1;
    condition_.CreateFrom = Day(2005, 3, 7, 13, 45);
    condition_.CreateTo = Day(2024, 12, 31, 23, 59);
    Open();
    QVERIFY(Box(Id::IdMatchCase)->isChecked());
    QVERIFY(!Box(Id::IdWholeWord)->isChecked());
    QVERIFY(Box(Id::IdVague)->isChecked());
    QVERIFY(!Box(Id::IdSubDir)->isChecked());
    QVERIFY(Box(Id::IdScopeActiveDocument)->isChecked());
    QVERIFY(Box(Id::IdNoLineCmt)->isChecked());
    QCOMPARE(Edit(Id::IdLineComment)->text(), QString("#"));
    QCOMPARE(Edit(Id::IdBlockComment1)->text(), QString("{"));
    // The closing mark is not set above, so the expected text is a default, next to an opening
    // mark that was changed.
    QCOMPARE(Edit(Id::IdBlockComment2)->text(), QString("*/"));
    QVERIFY(Box(Id::IdRegExFile)->isChecked());
    QCOMPARE(Edit(Id::IdSizeMin)->text(), QString("12"));
    QCOMPARE(Edit(Id::IdSizeMax)->text(), QString("4000000"));
    QCOMPARE(Date(Id::IdCreateFrom)->date(), QDate(2005, 3, 7));
    QCOMPARE(Date(Id::IdCreateTo)->date(), QDate(2024, 12, 31));
    // The stored time was 13:45, but the field holds the bare day. This is why a commit writes
    // such a date back as midnight.
    QCOMPARE(Date(Id::IdCreateFrom)->time(), QTime(0, 0));
  }

  // The clicks are made in the given order on a freshly opened dialog, and the two lists are
  // checked after the last one. A control that appears in neither list is not checked in that row.
  void enablingRules_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("enabled");
    QTest::addColumn<QList<int>>("disabled");
    // Expected to be disabled in the rows that add this list, whatever was clicked there. Disabled
    // does not mean ignored: Vague still shows its stored value and keeps it through a commit.
    const QList<int> alwaysOff = {Id::IdVague, Id::IdSettings, Id::IdNoBlockCmt, Id::IdBlockComment1, Id::IdBlockComment2};
    QTest::newRow("at opening") << QList<int>{}
                                << QList<int>{Id::IdMasks, Id::IdFolders, Id::IdFolderButton, Id::IdSearchText}
                                << (alwaysOff + QList<int>{Id::IdSizeMin, Id::IdSizeMax, Id::IdUpdateFrom, Id::IdUpdateTo,
                                                           Id::IdCreateFrom, Id::IdCreateTo, Id::IdAccessFrom,
                                                           Id::IdAccessTo, Id::IdTextWizard, Id::IdMaskWizard});
    QTest::newRow("size") << QList<int>{Id::IdSize} << QList<int>{Id::IdSizeMin, Id::IdSizeMax} << alwaysOff;
    // The second click clears the box again, so the fields must follow the state of the box and
    // not merely the fact that it was clicked.
    QTest::newRow("size twice") << QList<int>{Id::IdSize, Id::IdSize} << QList<int>{}
                                << QList<int>{Id::IdSizeMin, Id::IdSizeMax};
    QTest::newRow("modified") << QList<int>{Id::IdUpdateTime} << QList<int>{Id::IdUpdateFrom, Id::IdUpdateTo}
                              << QList<int>{Id::IdCreateFrom, Id::IdAccessTo};
    QTest::newRow("created") << QList<int>{Id::IdCreateTime} << QList<int>{Id::IdCreateFrom, Id::IdCreateTo}
                             << QList<int>{Id::IdUpdateFrom, Id::IdAccessFrom};
    QTest::newRow("accessed") << QList<int>{Id::IdAccessTime} << QList<int>{Id::IdAccessFrom, Id::IdAccessTo}
                              << QList<int>{Id::IdUpdateTo, Id::IdCreateTo};
    QTest::newRow("text regex") << QList<int>{Id::IdRegEx} << QList<int>{Id::IdTextWizard}
                                << QList<int>{Id::IdMaskWizard};
    QTest::newRow("file regex") << QList<int>{Id::IdRegExFile} << QList<int>{Id::IdMaskWizard}
                                << QList<int>{Id::IdTextWizard};
    // The mask wizard depends on two things, the file regex box and the folder scope. The box is
    // ticked first here, so it is the change of scope that has to disable the button.
    QTest::newRow("open documents") << QList<int>{Id::IdRegExFile, Id::IdScopeOpenDocuments}
                                    << QList<int>{Id::IdSearchText}
                                    << QList<int>{Id::IdMasks, Id::IdFolders, Id::IdFolderButton, Id::IdMaskWizard};
    QTest::newRow("active document") << QList<int>{Id::IdScopeActiveDocument} << QList<int>{}
                                     << QList<int>{Id::IdMasks, Id::IdFolders, Id::IdFolderButton};
    // The file regex tick must survive the trip through another scope, otherwise the mask wizard
    // would stay disabled after the return.
    QTest::newRow("back to folders") << QList<int>{Id::IdRegExFile, Id::IdScopeActiveDocument, Id::IdScopeFolders}
                                     << QList<int>{Id::IdMasks, Id::IdFolders, Id::IdFolderButton, Id::IdMaskWizard}
                                     << alwaysOff;
  }
  void enablingRules() {
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, enabled);
    QFETCH(QList<int>, disabled);
    Open();
    // The field is still disabled at this point, which setText does not mind. Finding the 7 again
    // at the end shows that switching a field on and off does not clear it.
    Edit(Id::IdSizeMin)->setText("7");
    for (int id : clicks) QTest::mouseClick(dialog_->control(id), Qt::LeftButton);
    for (int id : enabled) QVERIFY2(dialog_->control(id)->isEnabled(), qPrintable(QString::number(id)));
    for (int id : disabled) QVERIFY2(!dialog_->control(id)->isEnabled(), qPrintable(QString::number(id)));
    QCOMPARE(Edit(Id::IdSizeMin)->text(), QString("7"));
  }

  void commitWritesTheCondition() {
    // The box for this option is disabled, so no click can set it. The value must come through the
    // commit unchanged.
    condition_.Vague = 1;
    condition_.CreateFrom = Day(2005, 3, 7, 13, 45);
    Open();
    Type(Id::IdSearchText, "needle");
    Type(Id::IdMasks, "*.md");
    Type(Id::IdFolders, "src;~/doc");
    for (int id : {Id::IdMatchCase, Id::IdWholeWord, Id::IdSubDir, Id::IdNoLineCmt, Id::IdSize, Id::IdUpdateTime,
                   Id::IdCreateTime, Id::IdAccessTime}) {
      // One click flips each box. SubDir starts ticked and so ends at 0, while the others start
      // clear and end at 1.
      QTest::mouseClick(dialog_->control(id), Qt::LeftButton);
    }
    Type(Id::IdLineComment, ";;");
    // The size and date fields are disabled until their boxes are ticked, so they can be filled
    // only after the clicks above.
    Type(Id::IdSizeMin, "3");
    Type(Id::IdSizeMax, "4000000");
    Date(Id::IdUpdateTo)->setDate(QDate(2020, 2, 29));
    // A spy records only what is emitted after its construction, so it has to exist before the
    // click.
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);

    QCOMPARE(start.count(), 1);
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    QVERIFY(!dialog_->isVisible());
    const qm::SearchCondition& c = condition_;
    QCOMPARE(History(c.Strings), (QStringList{"needle", "newest", "older"}));
    QCOMPARE(History(c.Files), (QStringList{"*.md", "*.cpp;*.h", "*.txt"}));
    // The folder field is one history entry exactly as typed: it is neither split at the semicolon
    // nor is the tilde expanded.
    QCOMPARE(History(c.Folders), (QStringList{"src;~/doc", root_.path()}));
    QCOMPARE(c.FileList, 0);
    QCOMPARE(c.MachCase, 1);
    QCOMPARE(c.WholeWord, 1);
    QCOMPARE(c.Vague, 1);
    QCOMPARE(c.SubDir, 0);
    QCOMPARE(c.NoLineCmt, 1);
    QCOMPARE(c.LineComment, std::string(";;"));
    QCOMPARE(c.Size, 1);
    QCOMPARE(c.SizeMin, 3u);
    QCOMPARE(c.SizeMax, 4000000u);
    QCOMPARE(c.UpdateTime, 1);
    QCOMPARE(c.CreateTime, 1);
    QCOMPARE(c.AccessTime, 1);
    QCOMPARE(c.UpdateTo, Day(2020, 2, 29));
    QCOMPARE(c.CreateFrom, Day(2005, 3, 7));  // the day at 00:00:00
    QCOMPARE(c.Sphere, int(qm::kScopeFolders));
    // A commit also prepares the patterns the search will use. The single mask *.md gives one name
    // pattern.
    QVERIFY(c.searchPattern);
    QCOMPARE(c.namePatterns.size(), size_t(1));
  }

  // Both buttons commit the dialog and differ in the FileList flag. The second half matters
  // because the condition outlives the dialog, so a flag left at 1 would turn the next search into
  // a file list.
  void fileListButton() {
    condition_.FileList = 0;
    Open();
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::mouseClick(dialog_->control(Id::IdFileList), Qt::LeftButton);
    QCOMPARE(start.count(), 1);
    QCOMPARE(condition_.FileList, 1);
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    // The search button clears it again.
    Open();
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QCOMPARE(condition_.FileList, 0);
  }

  void historiesKeepFortyNewestFirst() {
    condition_.Strings.clear();
    // Fills the history to its limit, text0 to text39, so that any further entry has to push one
    // out.
    for (int i = 0; i < 40; ++i) condition_.Strings.push_back("text" + std::to_string(i));
    Open("TEXT7");
    // The 40 stored entries plus the proposed one. Differing from text7 in letter case alone, the
    // proposal still gets a row of its own until the commit.
    QCOMPARE(List(Id::IdSearchText)->count(), 41);
    QCOMPARE(List(Id::IdSearchText)->currentText(), QString("TEXT7"));
    QTest::keyClick(List(Id::IdSearchText)->lineEdit(), Qt::Key_Return);
    // The commit matches entries without regard to case, so text7 goes and TEXT7 takes the front.
    // The count stays at 40, and text39 is still last because nothing had to be dropped.
    QCOMPARE(condition_.Strings.size(), size_t(40));
    QCOMPARE(condition_.Strings[0], std::string("TEXT7"));  // moved up with its new letter case
    QCOMPARE(condition_.Strings[1], std::string("text0"));
    QCOMPARE(condition_.Strings[39], std::string("text39"));

    Open();
    Type(Id::IdSearchText, "brand new");
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QCOMPARE(condition_.Strings.size(), size_t(40));
    QCOMPARE(condition_.Strings[0], std::string("brand new"));
    // No stored entry matches "brand new", so 41 entries would result. The oldest, text39, is
    // dropped, and text38 moves from index 38 to 39.
    QCOMPARE(condition_.Strings[39], std::string("text38"));
  }

  // Completion in an editable combo box ignores letter case by default, so Enter could swap the
  // typed NEWEST for the stored newest. The typed form must win and replace the old entry instead
  // of standing beside it.
  void typedLetterCaseSurvivesEnter() {
    Open();
    Type(Id::IdSearchText, "NEWEST");
    QTest::keyClick(List(Id::IdSearchText)->lineEdit(), Qt::Key_Return);
    QCOMPARE(History(condition_.Strings), (QStringList{"NEWEST", "older"}));
  }

  // An emptied search text is refused with a message, instead of searching for the previous one
  // again; the dialog stays open and nothing is written. A file list needs no text.
  void emptySearchTextIsRefused() {
    Open();
    Type(Id::IdSearchText, "");
    // A change made only to be refused: if the failed commit wrote any options first, MachCase
    // would be 1 below.
    QTest::mouseClick(dialog_->control(Id::IdMatchCase), Qt::LeftButton);
    // Has to be set up before the click, because a modal message box holds the click until it is
    // answered.
    auto box = qm::test::AnswerMessageBox();
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QVERIFY(box->seen);
    QCOMPARE(box->text, QString::fromUtf8(qm::kNoSearchTextMessage));
    QCOMPARE(start.count(), 0);
    QVERIFY(dialog_->isVisible());
    QVERIFY(HasFocus(dialog_.get(), dialog_->control(Id::IdSearchText)));
    QCOMPARE(condition_.MachCase, 0);
    QCOMPARE(History(condition_.Strings), (QStringList{"newest", "older"}));

    QTest::mouseClick(dialog_->control(Id::IdFileList), Qt::LeftButton);
    QCOMPARE(start.count(), 1);
    QCOMPARE(condition_.FileList, 1);
    // The file list goes through with an empty text, but the empty text does not become a history
    // entry.
    QCOMPARE(History(condition_.Strings), (QStringList{"newest", "older"}));
  }

  // An emptied mask field searches every file; the masks stay in the history, and the dialog
  // opens again with the field empty.
  void emptyMasksMeanEveryFile() {
    Open();
    Type(Id::IdMasks, "");
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QCOMPARE(start.count(), 1);
    // masks() gives the masks in force, which can be empty while Files still holds entries. Code
    // that wants the current masks must not take the first entry of Files for them.
    QCOMPARE(condition_.masks(), std::string());
    QVERIFY(condition_.namePatterns.empty());
    QCOMPARE(History(condition_.Files), (QStringList{"*.cpp;*.h", "*.txt"}));
    Open();
    QCOMPARE(List(Id::IdMasks)->currentText(), QString());
    QCOMPARE(Items(List(Id::IdMasks)), (QStringList{"*.cpp;*.h", "*.txt"}));
    // Chosen from the history again, a mask is in force again.
    QTest::keyClick(List(Id::IdMasks), Qt::Key_Down);
    // Down lands on the second entry, so the first row was still the current one although its text
    // was not shown.
    QCOMPARE(List(Id::IdMasks)->currentText(), QString("*.txt"));
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QCOMPARE(condition_.masks(), std::string("*.txt"));
  }

  // The exclusion fields: labelled, offered their own histories, kept newest first, enabled for
  // the folder scope only; emptied, they leave nothing out and open empty again.
  void exclusionsHaveTheirOwnHistories() {
    condition_.ExcludeFolders = {".git;node_modules", "build"};
    condition_.ExcludeFiles = {"*.o"};
    Open();
    for (auto [id, text] : {std::pair{int(Id::IdExcludeFolders), "除外フォルダ："}, std::pair{int(Id::IdExcludeFiles), "除外ファイル："}}) {
      bool labelled = false;
      // The label is found through its buddy, so the test checks that it is tied to the right
      // field and not merely present somewhere in the dialog.
      for (auto* label : dialog_->findChildren<QLabel*>())
        labelled = labelled || (label->buddy() == dialog_->control(id) && label->text() == QString::fromUtf8(text));
      QVERIFY2(labelled, text);
    }
    QCOMPARE(List(Id::IdExcludeFolders)->currentText(), QString(".git;node_modules"));
    QCOMPARE(Items(List(Id::IdExcludeFolders)), (QStringList{".git;node_modules", "build"}));
    QCOMPARE(List(Id::IdExcludeFiles)->currentText(), QString("*.o"));
    QTest::mouseClick(Box(Id::IdScopeOpenDocuments), Qt::LeftButton);
    QVERIFY(!List(Id::IdExcludeFolders)->isEnabled());
    QVERIFY(!List(Id::IdExcludeFiles)->isEnabled());
    QTest::mouseClick(Box(Id::IdScopeFolders), Qt::LeftButton);
    QVERIFY(List(Id::IdExcludeFolders)->isEnabled());
    Type(Id::IdExcludeFolders, "build");
    Type(Id::IdExcludeFiles, "*.tmp; *.bak");
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    // "build" was already second in the history, so it moves to the front and is not listed twice.
    QCOMPARE(History(condition_.ExcludeFolders), (QStringList{"build", ".git;node_modules"}));
    QCOMPARE(History(condition_.ExcludeFiles), (QStringList{"*.tmp; *.bak", "*.o"}));
    QCOMPARE(condition_.excludeFolderPatterns.size(), size_t(1));
    // The field is split at the semicolon for the patterns, giving *.tmp and *.bak, while the
    // history keeps the text in one piece, with its space.
    QCOMPARE(condition_.excludeFilePatterns.size(), size_t(2));
    Open();
    Type(Id::IdExcludeFolders, "");
    Type(Id::IdExcludeFiles, "");
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QVERIFY(condition_.excludeFolderPatterns.empty() && condition_.excludeFilePatterns.empty());
    // Emptying the field switches the exclusion off but leaves the history alone, just as for the
    // masks.
    QCOMPARE(History(condition_.ExcludeFolders), (QStringList{"build", ".git;node_modules"}));
    Open();
    QCOMPARE(List(Id::IdExcludeFolders)->currentText(), QString());
    QCOMPARE(List(Id::IdExcludeFiles)->currentText(), QString());
  }

  // The lone byte e9 is not valid UTF-8, so the text shown in the field cannot be converted back
  // to it. An entry the user did not touch must keep its original bytes, or a mere reopening and
  // searching would damage it.
  void bytesThatDoNotConvertAreKept() {
    condition_.Strings = {"caf\xe9", "older"};  // Latin-1, not UTF-8
    Open();
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QCOMPARE(condition_.Strings[0], std::string("caf\xe9"));
  }

  void enterActsAsSearch_data() {
    QTest::addColumn<int>("focus");
    QTest::newRow("search text") << int(Id::IdSearchText);
    QTest::newRow("masks") << int(Id::IdMasks);
    QTest::newRow("check box") << int(Id::IdWholeWord);
    QTest::newRow("line comment") << int(Id::IdLineComment);
    QTest::newRow("date") << int(Id::IdUpdateFrom);
  }
  void enterActsAsSearch() {
    QFETCH(int, focus);
    // Starts at 1 so that the 0 expected at the end proves that Enter took the path of the search
    // button and not that of the file list.
    condition_.FileList = 1;
    Open();
    // Enables the date field, which could not take the focus otherwise. The other rows do not need
    // this, but it lets them check that an option is committed too.
    QTest::mouseClick(dialog_->control(Id::IdUpdateTime), Qt::LeftButton);
    QWidget* control = dialog_->control(focus);
    // Typing in an editable combo box goes to its line edit, so the key is sent there.
    if (auto* list = qobject_cast<QComboBox*>(control)) control = list->lineEdit();
    control->setFocus();
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::keyClick(control, Qt::Key_Return);
    QCOMPARE(start.count(), 1);
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    QCOMPARE(condition_.FileList, 0);
    QCOMPARE(condition_.UpdateTime, 1);
  }

  void replaceModeKeepsTheReplacementRow() {
    condition_.Replaces = {"old replacement"};
    // Built by hand because Open does not pass the argument for replace mode.
    dialog_ = std::make_unique<CFindInFilesDlg>(condition_, nullptr, QString(), true);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    QVERIFY(dialog_->control(Id::IdReplaceButton)->isVisible());
    QCOMPARE(List(Id::IdReplaceText)->currentText(), QString("old replacement"));
    Type(Id::IdReplaceText, "new replacement");
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QCOMPARE(start.count(), 1);
    QCOMPARE(History(condition_.Replaces), (QStringList{"new replacement", "old replacement"}));
  }

  void replaceButtonInsertsAGroupReference() {
    dialog_ = std::make_unique<CFindInFilesDlg>(condition_, nullptr, QString(), true);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    QVERIFY(!dialog_->control(Id::IdReplaceButton)->isEnabled());  // references need a regular expression
    QTest::mouseClick(dialog_->control(Id::IdRegEx), Qt::LeftButton);
    QVERIFY(dialog_->control(Id::IdReplaceButton)->isEnabled());
    Type(Id::IdReplaceText, "<>");
    // Puts the cursor between the two brackets, so the result shows that the reference is inserted
    // at the cursor and not appended.
    List(Id::IdReplaceText)->lineEdit()->setCursorPosition(1);
    QString offered;
    // The click below does not return while the popup menu is open. The timer fires inside the
    // menu's own event loop, and that is the moment to inspect the menu and choose from it. A
    // failed check in here leaves the lambda alone, not the test.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu);
      for (QAction* action : menu->actions()) offered += action->data().toString() + " ";
      for (QAction* action : menu->actions()) {
        if (action->data().toString() == "$2") menu->setActiveAction(action);
      }
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(dialog_->control(Id::IdReplaceButton), Qt::LeftButton);
    // Each entry is followed by a space, so one comparison covers the number of entries, their
    // texts and their order.
    QCOMPARE(offered, QString("$0 $1 $2 $3 $4 $5 $6 $7 $8 $9 ${} $$ "));
    QCOMPARE(List(Id::IdReplaceText)->currentText(), QString("<$2>"));
  }

  // Unlike an empty search text, an empty folder field is refused without a message: the focus
  // goes to the search button and the dialog stays open.
  void enterWithEmptyFolderDoesNothing() {
    Open();
    Type(Id::IdFolders, "");
    QTest::mouseClick(dialog_->control(Id::IdMatchCase), Qt::LeftButton);
    Type(Id::IdSearchText, "fresh");
    auto box = qm::test::AnswerMessageBox(300);
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::keyClick(List(Id::IdSearchText)->lineEdit(), Qt::Key_Return);
    // Waits longer than the 300 given to the message box helper, so a box that appears late is
    // still noticed.
    QTest::qWait(350);
    QVERIFY(!box->seen);
    QCOMPARE(start.count(), 0);
    QVERIFY(dialog_->isVisible());
    QVERIFY(HasFocus(dialog_.get(), dialog_->control(Id::IdSearch)));
    QCOMPARE(condition_.MachCase, 0);
    // "fresh" is missing from the history, so the folder is checked before anything is written.
    QCOMPARE(History(condition_.Strings), (QStringList{"newest", "older"}));
  }

  void cancelAndEscapeWriteNothing() {
    for (bool escape : {false, true}) {
      Open();
      Type(Id::IdSearchText, "changed");
      QTest::mouseClick(dialog_->control(Id::IdMatchCase), Qt::LeftButton);
      QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
      if (escape) {
        // The check box has no use for Escape, so the key travels up to the dialog, which rejects
        // itself.
        QTest::keyClick(dialog_->control(Id::IdMatchCase), Qt::Key_Escape);
      } else {
        QTest::mouseClick(dialog_->control(Id::IdCancel), Qt::LeftButton);
      }
      QCOMPARE(dialog_->result(), int(QDialog::Rejected));
      QVERIFY(!dialog_->isVisible());
      QCOMPARE(start.count(), 0);
      QCOMPARE(condition_.MachCase, 0);
      QCOMPARE(History(condition_.Strings), (QStringList{"newest", "older"}));
    }
  }

  void sizeRange_data() {
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("focus");  // 0: the commit goes through
    // Both ends are refused above 4000000. The minimum is looked at first, so it gets the focus
    // even where the maximum is wrong too, as in the row with two empty fields.
    QTest::newRow("minimum too big") << "4000001" << "5" << int(Id::IdSizeMin);
    // This number does not fit into 32 bits, so it must be refused and not wrapped into a small
    // value that would pass.
    QTest::newRow("maximum too big") << "0" << "99999999999" << int(Id::IdSizeMax);
    QTest::newRow("minimum empty") << "" << "" << int(Id::IdSizeMin);
    QTest::newRow("maximum empty") << "10" << "" << int(Id::IdSizeMax);
    QTest::newRow("limits") << "0" << "4000000" << 0;
  }
  void sizeRange() {
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(int, focus);
    Open();
    // The size fields have to be enabled before they can be typed into, and the ticked box also
    // shows below whether a refused commit wrote it.
    QTest::mouseClick(dialog_->control(Id::IdSize), Qt::LeftButton);
    QTest::mouseClick(dialog_->control(Id::IdMatchCase), Qt::LeftButton);
    Type(Id::IdSizeMin, minimum);
    Type(Id::IdSizeMax, maximum);
    Type(Id::IdSearchText, "fresh");
    auto box = qm::test::AnswerMessageBox(focus ? 5000 : 300);
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    if (focus == 0) {
      QTest::qWait(350);
      QVERIFY(!box->seen);
      QCOMPARE(start.count(), 1);
      QCOMPARE(condition_.SizeMax, 4000000u);
      return;
    }
    QVERIFY(box->seen);
    QCOMPARE(box->title, QString("Quillmarsh"));
    QCOMPARE(box->text, QString::fromUtf8(qm::kSizeRangeMessage));
    QCOMPARE(start.count(), 0);
    QVERIFY(dialog_->isVisible());
    QVERIFY(HasFocus(dialog_.get(), dialog_->control(focus)));
    QCOMPARE(condition_.MachCase, 0);
    // The size check comes before any writing, so even the tick that led to the message is not
    // stored. An invalid pattern is different, as it is found halfway through the commit.
    QCOMPARE(condition_.Size, 0);
    QCOMPARE(History(condition_.Strings), (QStringList{"newest", "older"}));
  }

  void sizeFieldsTakeDigitsOnly() {
    Open();
    QTest::mouseClick(dialog_->control(Id::IdSize), Qt::LeftButton);
    // The keys arrive one by one and the rejected ones are dropped: 1, 2 and 3 remain. Without a
    // minus sign no negative size can be entered.
    Type(Id::IdSizeMin, "1a2-3");
    QCOMPARE(Edit(Id::IdSizeMin)->text(), QString("123"));
  }

  void invalidPattern() {
    condition_.MachCase = 0;
    Open();
    QTest::mouseClick(dialog_->control(Id::IdRegEx), Qt::LeftButton);
    QTest::mouseClick(dialog_->control(Id::IdMatchCase), Qt::LeftButton);
    // The open group makes this an invalid regular expression, while as plain text it would be
    // accepted.
    Type(Id::IdSearchText, "a(");
    Type(Id::IdMasks, "*.new");
    auto box = qm::test::AnswerMessageBox();
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QVERIFY(box->seen);
    QCOMPARE(box->title, QString("Quillmarsh"));
    // The fixed part is 8 characters long, counting the line break, so a longer text means that a
    // reason follows it.
    QVERIFY2(box->text.startsWith("正規表現不正：\n") && box->text.size() > 8, qPrintable(box->text));
    QCOMPARE(start.count(), 0);
    QVERIFY(dialog_->isVisible());
    QVERIFY(HasFocus(dialog_.get(), dialog_->control(Id::IdSearchText)));
    // What came before the pattern stays written; what comes after it does not.
    QCOMPARE(condition_.MachCase, 1);
    QCOMPARE(condition_.RegEx, 1);
    // The text enters the history before it is compiled, so the faulty pattern is kept there too.
    QCOMPARE(condition_.Strings[0], std::string("a("));
    QCOMPARE(History(condition_.Files), (QStringList{"*.cpp;*.h", "*.txt"}));
  }

  void invalidMask() {
    Open();
    QTest::mouseClick(dialog_->control(Id::IdRegExFile), Qt::LeftButton);
    Type(Id::IdSearchText, "fine");
    Type(Id::IdMasks, "(unclosed");
    // Folders are written after the masks, so a commit that stops at the bad mask must leave this
    // text out.
    Type(Id::IdFolders, "elsewhere");
    auto box = qm::test::AnswerMessageBox();
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QVERIFY(box->seen);
    QCOMPARE(box->title, QString("Quillmarsh"));
    QCOMPARE(box->text, QString::fromUtf8(qm::kInvalidMaskMessage));
    QCOMPARE(start.count(), 0);
    QVERIFY(HasFocus(dialog_.get(), dialog_->control(Id::IdMasks)));
    QCOMPARE(condition_.RegExFile, 1);
    QCOMPARE(condition_.Strings[0], std::string("fine"));
    // The text, being valid, was stored first and the faulty mask after it. Together with the
    // unchanged folders this fixes the order of the commit: text, masks, folders.
    QCOMPARE(condition_.Files[0], std::string("(unclosed"));
    QCOMPARE(History(condition_.Folders), QStringList{root_.path()});
  }

  void masksAreLeftAloneOutsideTheFolderScope() {
    Open();

    QTest::mouseClick(dialog_->control(Id::IdRegExFile), Qt::LeftButton);
    Type(Id::IdMasks, "(unclosed");
    Type(Id::IdFolders, "");
    // Must follow the typing, because this scope disables both fields. Either of their contents
    // would stop a commit in the folder scope.
    QTest::mouseClick(dialog_->control(Id::IdScopeOpenDocuments), Qt::LeftButton);
    auto box = qm::test::AnswerMessageBox(300);
    QSignalSpy start(dialog_.get(), &CFindInFilesDlg::startSearchRequested);
    QTest::mouseClick(dialog_->control(Id::IdSearch), Qt::LeftButton);
    QTest::qWait(350);
    QVERIFY(!box->seen);
    QCOMPARE(start.count(), 1);
    QCOMPARE(condition_.Sphere, int(qm::kScopeOpenDocuments));
    // Fields that do not apply to the chosen scope are neither checked nor stored, so the
    // histories stay as they were.
    QCOMPARE(History(condition_.Files), (QStringList{"*.cpp;*.h", "*.txt"}));
    QCOMPARE(History(condition_.Folders), QStringList{root_.path()});
  }

  void wizardButtons() {
    Open();
    QStringList asked;
    // The hook stands in for the wizard: it gets the current text of the field and returns the new
    // one, or nullopt for a cancel, which leaves the field alone.
    dialog_->SetWizardHook([&asked](const QString& text) -> std::optional<QString> {
      asked << text;
      if (text == "*.cpp;*.h") return std::nullopt;  // the user cancels
      return text + "\\d+";
    });
    // The wizard buttons are enabled by their regex boxes, so both boxes are ticked before the
    // buttons are clicked.
    QTest::mouseClick(dialog_->control(Id::IdRegEx), Qt::LeftButton);
    QTest::mouseClick(dialog_->control(Id::IdRegExFile), Qt::LeftButton);
    QTest::mouseClick(dialog_->control(Id::IdTextWizard), Qt::LeftButton);
    QTest::mouseClick(dialog_->control(Id::IdMaskWizard), Qt::LeftButton);
    QCOMPARE(asked, (QStringList{"newest", "*.cpp;*.h"}));
    QCOMPARE(List(Id::IdSearchText)->currentText(), QString("newest\\d+"));
    QCOMPARE(List(Id::IdMasks)->currentText(), QString("*.cpp;*.h"));
    // The wizard changes the field alone; the history waits for a commit.
    QCOMPARE(History(condition_.Strings), (QStringList{"newest", "older"}));
  }

  void folderButtonAddsToTheList() {
    QVERIFY(QDir(root_.path()).mkpath("b/c"));
    Open();
    QFont textFont = dialog_->font();
    // Any size other than the current one would do. The difference is what shows that the picker
    // takes over the text font and not the dialog's own.
    textFont.setPointSize(textFont.pointSize() + 5);
    dialog_->SetTextFont(textFont);
    Type(Id::IdFolders, "keep;" + root_.path() + "/b");
    // Both start at the value that fails the checks below, so a picker that never came up cannot
    // pass unnoticed.
    bool offered = false, ticked = true;
    QString title;
    QFont boxFont;
    // Prepared before the click for the same reason as the message boxes: the picker is modal and
    // keeps the click from returning.
    auto watch = qm::test::WhenModal<qm::CFolderPickerDlg>([&](qm::CFolderPickerDlg* picker) {
      boxFont = picker->addBox()->font();
      offered = picker->addBox()->isVisible();
      ticked = picker->addBox()->isChecked();
      title = picker->windowTitle();
      QModelIndex index;
      // The folder may not be in the tree at once. It is looked up to 300 times with pauses of 10
      // ms, about 3 seconds, and the pauses keep events running so that the tree can fill.
      for (int i = 0; i < 300 && !index.isValid(); ++i) {
        index = picker->indexOf(root_.path() + "/b/c");
        if (!index.isValid()) QTest::qWait(10);
      }
      picker->tree()->setCurrentIndex(index);
      // With the box ticked, the chosen folder is added after a semicolon to what the field
      // already holds.
      QTest::mouseClick(picker->addBox(), Qt::LeftButton);
      QTest::mouseClick(picker->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(dialog_->control(Id::IdFolderButton), Qt::LeftButton);
    QVERIFY(watch->seen);
    QVERIFY(offered);
    QVERIFY(!ticked);
    QCOMPARE(title, QString("ファイル検索"));
    QCOMPARE(boxFont.pointSize(), textFont.pointSize());
    QCOMPARE(List(Id::IdFolders)->currentText(), "keep;" + root_.path() + "/b;" + root_.path() + "/b/c");

    // Cancelled: the text stays.
    auto cancel = qm::test::WhenModal<qm::CFolderPickerDlg>(
        [](qm::CFolderPickerDlg* picker) { picker->buttons()->button(QDialogButtonBox::Cancel)->click(); });
    QTest::mouseClick(dialog_->control(Id::IdFolderButton), Qt::LeftButton);
    QVERIFY(cancel->seen);
    QCOMPARE(List(Id::IdFolders)->currentText(), "keep;" + root_.path() + "/b;" + root_.path() + "/b/c");
  }

  void resizing() {
    Open();
    const QSize first = dialog_->size();
    // The first size is also the smallest, which the attempt to shrink the dialog at the end
    // relies on.
    QCOMPARE(dialog_->minimumSize(), first);
    QList<QRect> before;
    // The order matters: the loop below treats indexes 0 to 2 as lists that widen, 3 to 5 as
    // buttons that move, and the rest as fixed.
    const QList<int> ids = {Id::IdSearchText, Id::IdMasks, Id::IdFolders, Id::IdSearch, Id::IdCancel, Id::IdFileList,
                            Id::IdTextWizard, Id::IdMatchCase, Id::IdSizeMin, Id::IdAccessTo};
    for (int id : ids) before << dialog_->control(id)->geometry();
    dialog_->resize(first + QSize(120, 80));
    QCOMPARE(dialog_->size(), first + QSize(120, 80));
    for (int i = 0; i < ids.size(); ++i) {
      QRect expected = before[i];
      // Only the 120 of extra width has an effect. The 80 of extra height changes no geometry in
      // the list.
      if (i < 3) expected.setWidth(expected.width() + 120);  // the three lists widen
      else if (i < 6) expected.translate(120, 0);            // the three buttons keep to the right edge
      QCOMPARE(dialog_->control(ids[i])->geometry(), expected);
    }
    dialog_->resize(first - QSize(50, 50));
    // The request is limited by the minimum size, so the dialog returns to its first size and the
    // layout returns with it.
    QCOMPARE(dialog_->size(), first);
    QCOMPARE(dialog_->control(Id::IdSearch)->geometry(), before[3]);
  }

  // At its first size every button shows its whole text.
  void buttonsHoldTheirTexts() {
    Open();
    for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
      // Hidden buttons, such as the one in the replacement row, are not part of this layout.
      if (!button->isVisible()) continue;
      const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
      const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin;
      // Two measures must both hold: the text with a margin on either side, and the size the style
      // asks for. The larger of them is what the message reports.
      QVERIFY2(button->width() >= needed && button->width() >= button->sizeHint().width(),
               qPrintable(button->text() + QStringLiteral(" %1 < %2").arg(button->width()).arg(std::max(needed, button->sizeHint().width()))));
    }
  }

  void wheelGoesToTheFocusedControl() {
    Open();
    QComboBox* search = List(Id::IdSearchText);
    QComboBox* masks = List(Id::IdMasks);
    search->setFocus();
    // Focus may arrive a little later than the request, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(HasFocus(dialog_.get(), search));
    const QPoint inside = masks->rect().center();
    // A delta of -120 is one notch downwards, which moves a combo box one entry further.
    QWheelEvent wheel(inside, masks->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered to the mask list as if the pointer were over it. The list without the focus must
    // stay at 0, and the focused search list must go from 0 to 1.
    QApplication::sendEvent(masks, &wheel);
    QCOMPARE(masks->currentIndex(), 0);
    QCOMPARE(search->currentIndex(), 1);
  }

 private:
  // Replaces any earlier dialog; the new one is built before the old one is destroyed. Waiting for
  // the window to be exposed makes sure that clicks and layout checks meet a shown window. A
  // failed check in here returns from this helper, not from the calling test.
  void Open(const QString& proposed = QString()) {
    dialog_ = std::make_unique<CFindInFilesDlg>(condition_, nullptr, proposed);
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    dialog_->activateWindow();
  }
  // These four helpers give null when the id belongs to another kind of control, so the caller has
  // to pick the one that fits. Box covers radio buttons as well as check boxes.
  QComboBox* List(int id) const { return qobject_cast<QComboBox*>(dialog_->control(id)); }
  QAbstractButton* Box(int id) const { return qobject_cast<QAbstractButton*>(dialog_->control(id)); }
  QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(dialog_->control(id)); }
  QDateEdit* Date(int id) const { return qobject_cast<QDateEdit*>(dialog_->control(id)); }

  // Replaces the text of an edit field or a list's edit field by typing.
  void Type(int id, const QString& text) {
    QWidget* control = dialog_->control(id);
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    // A combo box fails the first cast, and its inner line edit is used instead.
    if (auto* list = qobject_cast<QComboBox*>(control)) edit = list->lineEdit();
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    // Deleting separately is what makes an empty text work, since typing nothing would leave the
    // selected text in place. Real key presses are used so that input limits, such as digits only,
    // apply.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }

  // Created once with the test object and removed with it, so folders made by one test are still
  // there for the next.
  QTemporaryDir root_;
  qm::SearchCondition condition_;
  // Declared after the condition, and therefore destroyed before it.
  std::unique_ptr<CFindInFilesDlg> dialog_;
};

}  // namespace

// The class is local to this file, so other code gets it through this function. The object has no
// parent, and the caller takes ownership.
QObject* NewFindDialogTest() { return new FindDialogTest; }

#include "find_dialog_test.moc"
