/*
 * Opens the real options sheet over settings loaded from fixed system defaults, clicks through it,
 * and compares the settings and search condition before and after OK or cancel. Helpers queue the
 * answer to a modal dialog before the click that opens it, because that click does not return
 * until the dialog has closed. The sheet writes into the caller's settings object and into the
 * search condition, so both must outlive it. One test goes further: it saves to a temporary file
 * and loads that into new objects, standing for a restart.
 */
#include <QTabBar>
// The options sheet driven as a user drives it: its tabs, colour buttons with the colour dialog,
// check boxes and the OK and cancel buttons; then the settings file of a restart.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "platform/profile.h"
#include "settings/app_settings.h"
#include "ui/options/color_button.h"
#include "ui/options/option_pages.h"
#include "ui/options/option_sheet.h"

using qm::AppSettings;
using qm::CColorButton;
using qm::COptionSheet;
using qm::ColorRef;

namespace {

// Supplies the system colours and font that LoadSettings asks for, so the loaded defaults do not
// depend on the desktop the test runs on.
class FixedSystem : public qm::SystemDefaults {
 public:
  ColorRef WindowColor() const override { return 0xFFFFFF; }
  ColorRef WindowTextColor() const override { return 0x000000; }
  ColorRef ScrollBarColor() const override { return 0xC8C8C8; }
  qm::LogFontRecord DefaultFont() const override { return {}; }
};

// Answers the next colour dialog: picks color with its OK button, or presses its cancel button.
void AnswerColorDialog(std::optional<QColor> color, bool* answered) {
  // The zero timer fires in the event loop of the modal dialog, so this must be queued before the
  // click that opens it. A failed check returns from the lambda alone; the calling test notices
  // because answered stays false.
  QTimer::singleShot(0, [color, answered] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    if (color) dialog->setCurrentColor(*color);
    // An empty color selects the cancel button, and then the dialog's current colour is left
    // untouched.
    QTest::mouseClick(buttons->button(color ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    *answered = true;
  });
}

// Looks through all descendants by object name and type, and returns null when there is no match.
// Callers check the pointer or pass it to Tick, which does.
template <typename T>
T* Find(QWidget* root, const char* name) {
  return root->findChild<T*>(QString::fromUtf8(name));
}

// Clicks the box's indicator, where a user ticks it.
void Tick(QCheckBox* box) {
  QVERIFY(box);
  const bool was = box->isChecked();
  // A check box can be wider than its indicator and text, and a click in its empty part does
  // nothing. Six pixels from the left at half height lands on the indicator, where the default
  // click at the centre could miss.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  QCOMPARE(box->isChecked(), !was);
}

}  // namespace

// QtTest runs the private slots one after another on a single object, so the data members carry
// over from one test to the next.
class OptionSheetTest : public QObject {
  Q_OBJECT

 private:
  // Gives each test its own settings object. The search condition loaded alongside is dropped;
  // sheets made by Open use condition_ instead.
  AppSettings Loaded() {
    AppSettings settings;
    qm::Profile profile;
    profile.LoadFromText("");
    qm::SearchCondition condition;
    qm::LoadSettings(profile, system_, "/opt/quillmarsh", settings, condition);
    return settings;
  }

  // Shows the sheet without running it modally, so the test keeps control and can click directly.
  // The sheet works on the caller's settings, which therefore have to be declared before the
  // returned pointer. A window that is not exposed in time gives a warning, not a failure.
  std::unique_ptr<COptionSheet> Open(AppSettings& settings) {
    auto sheet = std::make_unique<COptionSheet>(settings, condition_);
    sheet->show();
    if (!QTest::qWaitForWindowExposed(sheet.get())) qWarning("sheet not exposed");
    return sheet;
  }

  // Clicks a colour button and answers its dialog.
  void ChooseColor(CColorButton* button, std::optional<QColor> color) {
    // The timer writes to this local through its address. That is valid because the click below
    // returns only after the colour dialog has been answered.
    bool answered = false;
    AnswerColorDialog(color, &answered);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(answered);
  }

  FixedSystem system_;
  // Shared by the sheets that Open makes; a test that changes it has to put it back.
  qm::SearchCondition condition_;

 private slots:
  void pagesShowTheirLabelsAndTheSettings() {
    AppSettings settings = Loaded();
    // Three different bytes, so a mix-up of red and blue would show. A ColorRef holds red in its
    // lowest byte: 0x123456 is red 0x56, green 0x34, blue 0x12.
    settings.ColorKeyword = 0x123456;
    auto sheet = Open(settings);
    QCOMPARE(sheet->windowTitle(), QStringLiteral("オプション"));
    QCOMPARE(sheet->tabs()->count(), 5);
    QCOMPARE(sheet->tabs()->tabText(0), QStringLiteral("カラー設定"));
    QCOMPARE(sheet->tabs()->tabText(1), QStringLiteral("結果コピー"));
    QCOMPARE(sheet->tabs()->tabText(2), QStringLiteral("置換設定"));
    QCOMPARE(sheet->tabs()->tabText(3), QStringLiteral("ファイルの読み方"));
    QCOMPARE(sheet->tabs()->tabText(4), QStringLiteral("結果表示"));
    // A sheet just opened has no edits, so there is nothing to apply yet.
    QVERIFY(!sheet->applyButton()->isEnabled());

    // Each label sits left of its button, in two columns, and the button shows the setting.
    struct Row {
      const char* label;
      const char* key;
      // A pointer to member lets one row name the setting for both the page's button lookup and
      // the value in settings.
      ColorRef AppSettings::*field;
    };
    // The order matters: even indexes are expected in the left column, odd ones in the right, and
    // each pair forms a row from top to bottom.
    const Row rows[] = {
        {"背景色", "ColorBkgnd", &AppSettings::ColorBkgnd},
        {"テキスト色", "ColorText", &AppSettings::ColorText},
        {"選択文字背景色", "ColorSelBkgnd", &AppSettings::ColorSelBkgnd},
        {"選択文字色", "ColorSelText", &AppSettings::ColorSelText},
        {"行番号背景色", "ColorSelMargin", &AppSettings::ColorSelMargin},
        {"命令行文字色", "ColorProcessor", &AppSettings::ColorProcessor},
        {"コメント文字色", "ColorComment", &AppSettings::ColorComment},
        {"文字列色", "ColorString", &AppSettings::ColorString},
        {"数値色", "ColorNumber", &AppSettings::ColorNumber},
        {"キーワード色", "ColorKeyword", &AppSettings::ColorKeyword},
        {"オペレーター色", "ColorOperator", &AppSettings::ColorOperator},
        {"検索文字背景色", "ColorMatchBK", &AppSettings::ColorMatchBK},
    };
    const QList<QLabel*> labels = sheet->colorPage()->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 12);
    for (size_t i = 0; i < std::size(rows); ++i) {
      auto* button = Find<CColorButton>(sheet->colorPage(), rows[i].key);
      QVERIFY2(button, rows[i].key);
      // Finding the button by object name and by settings field must lead to the same widget.
      QCOMPARE(button, sheet->colorPage()->button(rows[i].field));
      QCOMPARE(button->color(), settings.*rows[i].field);
      // The label is matched through its buddy, so the text check also proves that the label
      // belongs to this button.
      auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->buddy() == button; });
      QVERIFY(label != labels.end());
      QCOMPARE((*label)->text(), QString::fromUtf8(rows[i].label));
      QVERIFY((*label)->geometry().right() < button->geometry().left());
      QVERIFY(std::abs((*label)->geometry().center().y() - button->geometry().center().y()) <= 2);
      const bool left = i % 2 == 0;
      QCOMPARE(button->geometry().left() < sheet->colorPage()->width() / 2, left);
      // Two entries back is the button above in the same column: index 5 is compared with index 3.
      // The guard keeps the unsigned i - 2 from wrapping around in the first row.
      if (i >= 2) QVERIFY(button->geometry().top() > sheet->colorPage()->button(rows[i - 2].field)->geometry().top());
    }

    // The button draws its colour, one pixel in from its edges.
    CColorButton* keyword = sheet->colorPage()->button(&AppSettings::ColorKeyword);
    const QImage picture = keyword->grab().toImage();
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), qm::ToQColor(0x123456));
    QCOMPARE(picture.pixelColor(1, 1), qm::ToQColor(0x123456));
    QVERIFY(picture.pixelColor(0, 0) != qm::ToQColor(0x123456));

    // A page has to be shown before its boxes can be compared with the settings, hence the tab
    // change first.
    sheet->tabs()->setCurrentIndex(1);
    auto* group = sheet->copyPage()->findChild<QGroupBox*>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("検索結果をコピーする列"));
    // The children come back in the order they were added to the group, which is what lets index i
    // pair each box with its text.
    const QList<QCheckBox*> boxes = group->findChildren<QCheckBox*>();
    QCOMPARE(boxes.size(), 4);
    const QStringList texts = {QStringLiteral("フォルダ"), QStringLiteral("ファイル名"), QStringLiteral("行番号"),
                               QStringLiteral("行内容")};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(boxes[i]->text(), texts[i]);
      QVERIFY(boxes[i]->isChecked());
    }

    sheet->tabs()->setCurrentIndex(2);
    auto* backup = Find<QCheckBox>(sheet->replacePage(), "BackupFile");
    QVERIFY(backup);
    QCOMPARE(backup->text(), QStringLiteral("置換されたファイルをバックアップする"));
    QVERIFY(backup->isChecked());
  }

  // At its first size every tab shows whole, without scroll arrows.
  void allTabsFitTheSheet() {
    AppSettings settings = Loaded();
    auto sheet = Open(settings);
    QTabBar* tabs = sheet->findChild<QTabWidget*>()->tabBar();
    // Keeps the loop below from passing on an empty or nearly empty tab bar.
    QVERIFY(tabs->count() >= 4);
    for (int i = 0; i < tabs->count(); ++i) {
      QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
      // A tab can lie inside the bar and still be squeezed; one narrower than its text would cut
      // the text short.
      QVERIFY(tabs->tabRect(i).width() >= tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)));
    }
  }

  void cancellingChangesNothing() {
    AppSettings settings = Loaded();
    const AppSettings before = settings;
    auto sheet = Open(settings);
    CColorButton* match = sheet->colorPage()->button(&AppSettings::ColorMatchBK);

    // Cancelling the colour dialog keeps the button's colour.
    ChooseColor(match, std::nullopt);
    QCOMPARE(match->color(), before.ColorMatchBK);

    ChooseColor(match, QColor(10, 20, 30));
    // Red 10 is 0x0A, green 20 is 0x14 and blue 30 is 0x1E; with red lowest that makes 0x1E140A.
    QCOMPARE(match->color(), ColorRef(0x1E140A));
    const QImage picture = match->grab().toImage();
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(10, 20, 30));

    sheet->tabs()->setCurrentIndex(1);
    // A second edit on another page, so that cancelling has to discard changes from two pages.
    Tick(Find<QCheckBox>(sheet->copyPage(), "CopyLineNum"));
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    QVERIFY(!sheet->isVisible());
    QCOMPARE(sheet->result(), int(QDialog::Rejected));
    QVERIFY(settings == before);
  }

  void okStoresAndARestartFindsTheColourAgain() {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("Quillmarsh.ini")).toStdString();
    AppSettings settings;
    qm::SearchCondition condition;
    {
      qm::Profile profile;
      // The temporary folder is still empty, so this also expects Open to succeed on a file that
      // does not exist yet.
      QVERIFY(profile.Open(path, nullptr));
      qm::LoadSettings(profile, system_, "/opt/quillmarsh", settings, condition);
    }
    const AppSettings before = settings;

    bool driven = false;
    // Run blocks until its sheet closes, so the whole user script is queued first and runs inside
    // Run's event loop. The captured locals stay alive for that time. ChooseColor then nests a
    // second modal loop for the colour dialog in the same way.
    QTimer::singleShot(0, [&] {
      auto* sheet = qobject_cast<COptionSheet*>(QApplication::activeModalWidget());
      QVERIFY(sheet);
      ChooseColor(sheet->colorPage()->button(&AppSettings::ColorMatchBK), QColor(0, 128, 255));
      sheet->tabs()->setCurrentIndex(1);
      Tick(Find<QCheckBox>(sheet->copyPage(), "CopyFolder"));
      sheet->tabs()->setCurrentIndex(2);
      Tick(Find<QCheckBox>(sheet->replacePage(), "BackupFile"));
      sheet->tabs()->setCurrentIndex(3);
      auto* reading = sheet->tabs()->widget(3);
      // The defaults: marked files as their text, binary files left out, git's rules off.
      QVERIFY(Find<QCheckBox>(reading, "Encoding")->isChecked());
      QVERIFY(Find<QCheckBox>(reading, "SkipBinary")->isChecked());
      QVERIFY(!Find<QCheckBox>(reading, "GitIgnore")->isChecked());
      QVERIFY(!Find<QCheckBox>(reading, "Archives")->isChecked());  // archives and documents as bytes
      QVERIFY(!Find<QCheckBox>(reading, "Documents")->isChecked());
      QCOMPARE(Find<QCheckBox>(reading, "SkipBinary")->text(), QStringLiteral("バイナリ ファイルをスキップする"));
      // Two defaults are switched off and one is switched on, while GitIgnore and Documents stay
      // untouched. The condition checked after Run must show exactly this mix.
      Tick(Find<QCheckBox>(reading, "Encoding"));
      Tick(Find<QCheckBox>(reading, "SkipBinary"));
      Tick(Find<QCheckBox>(reading, "Archives"));
      QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
      // Set after the last click, so the check after Run shows that the script got to its end.
      driven = true;
    });
    QVERIFY(COptionSheet::Run(nullptr, settings, condition));
    QCOMPARE(condition.Encoding, qm::EncodingRule::None);
    QCOMPARE(condition.SkipBinary, 0);
    QCOMPARE(condition.GitIgnore, 0);
    QCOMPARE(condition.Archives, 1);
    QCOMPARE(condition.Documents, 0);
    QVERIFY(driven);

    // Comparing with the old settings plus three edits also catches a setting that changed without
    // being touched. The colour is red 0, green 0x80, blue 0xFF, which gives 0xFF8000.
    AppSettings expected = before;
    expected.ColorMatchBK = 0xFF8000;
    expected.CopyFolder = 0;
    expected.BackupFile = 0;
    QVERIFY(settings == expected);

    // Exit writes the settings; the next start reads them back.
    {
      qm::Profile profile;
      QVERIFY(profile.Open(path, nullptr));
      QVERIFY(qm::SaveSettings(profile, settings, condition).ok);
    }
    // New objects, so the values checked below can come only from loading, not from what the sheet
    // left in memory.
    AppSettings restarted;
    qm::SearchCondition restartedCondition;
    qm::Profile profile;
    QVERIFY(profile.Open(path, nullptr));
    qm::LoadSettings(profile, system_, "/opt/quillmarsh", restarted, restartedCondition);
    QCOMPARE(restarted.ColorMatchBK, ColorRef(0xFF8000));
    QCOMPARE(restarted.CopyFolder, 0);
    QCOMPARE(restarted.BackupFile, 0);
    // Keys that are present keep their values over the defaults.
    QCOMPARE(restartedCondition.Encoding, qm::EncodingRule::None);
    QCOMPARE(restartedCondition.SkipBinary, 0);
    QCOMPARE(restartedCondition.Archives, 1);

    // The next sheet shows the stored colour.
    auto sheet = Open(restarted);
    QCOMPARE(sheet->colorPage()->button(&AppSettings::ColorMatchBK)->color(), ColorRef(0xFF8000));
  }

  // Saves keep a hard-linked file's other names by default; the box on the reading page breaks the link.
  void readingPageTogglesBreakingHardLinks() {
    AppSettings settings = Loaded();
    QCOMPARE(settings.BreakHardLinks, 0);
    // The same settings go through both passes. The first starts at 0 with a clear box and stores
    // 1; the second starts at 1 with a ticked box and stores 0. Each pass opens a new sheet, so it
    // also checks that the stored value is shown.
    for (const int expected : {1, 0}) {
      auto sheet = Open(settings);
      sheet->tabs()->setCurrentIndex(3);
      auto* box = Find<QCheckBox>(sheet->tabs()->widget(3), "BreakHardLinks");
      QVERIFY(box);
      QCOMPARE(box->text(), QStringLiteral("ハード リンクのあるファイルはリンクを切って保存する"));
      QCOMPARE(box->isChecked(), expected == 0);
      Tick(box);
      // 1 - expected is the value from before this pass: 0 in the first, 1 in the second.
      QCOMPARE(settings.BreakHardLinks, 1 - expected);  // nothing stored before OK
      QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
      QCOMPARE(sheet->result(), int(QDialog::Accepted));
      QCOMPARE(settings.BreakHardLinks, expected);
    }
  }

  void pagesNeverShownStoreNothing() {
    AppSettings settings = Loaded();
    // Values a check box could not give back: any store would change them.
    settings.CopyFolder = 7;
    settings.CopyLineText = 0;
    settings.BackupFile = 3;
    const AppSettings before = settings;
    auto sheet = Open(settings);
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    QCOMPARE(sheet->result(), int(QDialog::Accepted));
    QVERIFY(settings == before);

    // Visiting a page stores it as its boxes show it, even untouched.
    auto again = Open(settings);
    again->tabs()->setCurrentIndex(1);
    QTest::mouseClick(again->okButton(), Qt::LeftButton);
    // The visited page turns 7 into a ticked box and stores it as 1, while 0 stays 0. BackupFile
    // is on a page that was not visited, so its 3 survives.
    QCOMPARE(settings.CopyFolder, 1);
    QCOMPARE(settings.CopyLineText, 0);
    QCOMPARE(settings.BackupFile, 3);
  }

  void resultsPageSetsTheContextLinesAndTheEditor() {
    AppSettings settings = Loaded();
    // One spin box serves both fields, so they start equal here and OK must write the new number
    // to both.
    condition_.ContextBefore = condition_.ContextAfter = 2;
    auto sheet = Open(settings);
    sheet->tabs()->setCurrentIndex(4);
    auto* lines = Find<QSpinBox>(sheet.get(), "ContextLines");
    auto* editor = Find<QComboBox>(sheet.get(), "ExternalEditor");
    QVERIFY(lines && editor);
    QCOMPARE(lines->value(), 2);
    QCOMPARE(editor->currentText(), QString());
    // Without the selection the typed 5 would join the 2 already there instead of replacing it.
    lines->selectAll();
    QTest::keyClicks(lines, "5");
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), "kate -l %l %f");
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    QCOMPARE(condition_.ContextBefore, 5);
    QCOMPARE(condition_.ContextAfter, 5);
    // The command is kept as typed, with %l and %f not replaced.
    QCOMPARE(settings.ExternalEditor, std::string("kate -l %l %f"));

    // Cancel keeps them.
    auto again = Open(settings);
    again->tabs()->setCurrentIndex(4);
    Find<QSpinBox>(again.get(), "ContextLines")->setValue(0);
    QTest::mouseClick(again->cancelButton(), Qt::LeftButton);
    QCOMPARE(condition_.ContextBefore, 5);
    // The member would otherwise carry the 5 context lines into later tests.
    condition_ = qm::SearchCondition();
  }
};

// Supplies main with an application object and runs the slots. The .moc include below is needed
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(OptionSheetTest)
#include "option_sheet_test.moc"
