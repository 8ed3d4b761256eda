// The options sheet and the build wizard as the user reaches them from the main window: the Tools
// menu, Ctrl+D and the dialog's buttons, with the settings file read back after a restart.
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <optional>

#include "ui/options/color_button.h"
#include "ui/options/option_pages.h"
#include "ui/options/option_sheet.h"
#include "platform/profile.h"
#include "tests/ui_frame/frame_fixture.h"
#include "ui/build_wizard/build_wizard_dlg.h"
#include "ui/build_wizard/page_regex.h"

using namespace qm;
using namespace frame_fixture;

namespace {

// A click on a check box's indicator: the row is wider than its text.
void ClickCheckBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

QCheckBox* CheckBox(QWidget* parent, const QString& text) {
  for (QCheckBox* box : parent->findChildren<QCheckBox*>())
    if (box->text() == text) return box;
  return nullptr;
}

void ShowTab(COptionSheet* sheet, int index) {
  QTabBar* bar = sheet->tabs()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  QCOMPARE(sheet->tabs()->currentIndex(), index);
}

// The colour button the user finds next to its label.
CColorButton* ColorButton(COptionSheet* sheet, const QString& label) {
  for (QLabel* l : sheet->colorPage()->findChildren<QLabel*>())
    if (l->text() == label) return qobject_cast<CColorButton*>(l->buddy());
  return nullptr;
}

// A click on a colour button, the colour dialog answered with chosen (cancelled without).
void ChooseColor(CColorButton* button, std::optional<QColor> chosen) {
  bool seen = false;
  QColor offered;
  const QColor held = ToQColor(button->color());
  OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QColorDialog*>(modal);
    QVERIFY(dialog);
    seen = true;
    offered = dialog->currentColor();
    if (chosen) {
      dialog->setCurrentColor(*chosen);
      dialog->accept();
    } else {
      dialog->reject();
    }
  });
  QTest::mouseClick(button, Qt::LeftButton);
  QVERIFY(seen);
  QCOMPARE(offered, held);  // the dialog opens on the held colour
}

// A row of a wizard page, found by its element text, scrolled into view and double-clicked.
void DoubleClickRow(CPageRegEX* page, const QString& element) {
  QTableWidget* list = page->list();
  QTableWidgetItem* found = nullptr;
  for (QTableWidgetItem* item : list->findItems(element, Qt::MatchExactly))
    if (item->column() == 0) found = item;
  QVERIFY(found);
  list->scrollToItem(found);
  const QPoint centre = list->visualItemRect(found).center();
  // What the platform delivers: a click, then press, double-click and release.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
}

int32_t StoredInt(const QString& ini, const char* section, const char* key) {
  Profile profile;
  if (!profile.Open(ini.toStdString(), nullptr)) return -1;
  return profile.ReadInt(section, key, -1);
}

}  // namespace

class OptionsE2eTest : public QObject, public FrameFixture {
  Q_OBJECT

  // "オプション(&O)" clicked in the open Tools menu; body answers the sheet.
  void OpenOptions(std::function<void(COptionSheet*)> body) {
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
      auto* sheet = qobject_cast<COptionSheet*>(modal);
      QVERIFY(sheet);
      seen = true;
      body(sheet);
    });
    QMenu* tools = frame()->menus().popup(U("ツール(&T)"));
    QVERIFY(tools);
    tools->popup(frame()->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(tools));
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(Action(ID_TOOLS_OPTIONS)).center());
    QVERIFY(seen);
    Activate();
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() { NewDir(); }
  void cleanup() { EndAll(); }

  void colourStoredOnOkOnly_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("key");
    QTest::newRow("background") << U("背景色") << U("ColorBkgnd");
    QTest::newRow("line-number background") << U("行番号背景色") << U("ColorSelMargin");
    QTest::newRow("search-match background") << U("検索文字背景色") << U("ColorMatchBK");
  }

  void colourStoredOnOkOnly() {
    QFETCH(QString, label);
    QFETCH(QString, key);
    ColorRef AppSettings::*field = nullptr;
    for (const EditorColorKey& k : EditorColorKeys())
      if (key == U(k.key)) field = k.field;
    QVERIFY(field);
    const QByteArray keyName = key.toUtf8();
    const QColor chosen(0x12, 0x34, 0x56);
    const ColorRef expected = 0x00563412;

    Start();
    const AppSettings before = app_->settings();
    QVERIFY(before.*field != expected);

    // Chosen, then the sheet cancelled: nothing changes, in memory or in the file.
    OpenOptions([&](COptionSheet* sheet) {
      CColorButton* button = ColorButton(sheet, label);
      QVERIFY(button);
      QCOMPARE(button->color(), before.*field);
      ChooseColor(button, std::nullopt);  // the colour dialog cancelled keeps the colour
      QCOMPARE(button->color(), before.*field);
      ChooseColor(button, chosen);
      QCOMPARE(button->color(), expected);
      QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    });
    QVERIFY(app_->settings() == before);
    Restart();
    QVERIFY(app_->settings() == before);
    QCOMPARE(StoredInt(ini(), "setting\\editor", keyName), static_cast<int32_t>(before.*field));

    // Chosen and OK: this colour alone changes, and it survives a restart.
    OpenOptions([&](COptionSheet* sheet) {
      CColorButton* button = ColorButton(sheet, label);
      QVERIFY(button);
      ChooseColor(button, chosen);
      QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    });
    AppSettings changed = before;
    changed.*field = expected;
    QCOMPARE(app_->settings().*field, expected);
    QVERIFY(app_->settings() == changed);
    Restart();
    QCOMPARE(app_->settings().*field, expected);
    QCOMPARE(StoredInt(ini(), "setting\\editor", keyName), static_cast<int32_t>(expected));
    OpenOptions([&](COptionSheet* sheet) {
      CColorButton* button = ColorButton(sheet, label);
      QVERIFY(button);
      QCOMPARE(button->color(), expected);
      QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    });
  }

  // The rows of a search mark their matches in the match colour of the options, also after the
  // colour is changed there.
  void matchColourMarksTheResultRows() {
    MakeTree(3);
    Start();
    SearchThroughDialog({U("alpha")});
    WaitIdle();
    QCOMPARE(Rows(), 1);
    const auto colouredPixels = [&](const QColor& colour) {
      QTableView* list = frame()->bars().resultPage()->list();
      const QRect cell = list->visualRect(list->model()->index(0, 3));
      const QImage image = list->viewport()->grab().toImage();
      int count = 0;
      for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y) count += image.pixelColor(x, y) == colour ? 1 : 0;
      return count;
    };
    const QColor yellow(255, 255, 0);  // the default match colour
    QVERIFY(colouredPixels(yellow) > 0);

    const QColor chosen(0x12, 0x34, 0x56);
    OpenOptions([&](COptionSheet* sheet) {
      CColorButton* button = ColorButton(sheet, U("検索文字背景色"));
      QVERIFY(button);
      ChooseColor(button, chosen);
      QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    });
    QCOMPARE(colouredPixels(yellow), 0);
    QVERIFY(colouredPixels(chosen) > 0);
  }

  void backupSwitchAndPagesNeverShown() {
    Start();
    // Switched on, while the check boxes of pages not yet shown are still clear: OK with only the
    // colour page shown must not read them.
    const AppSettings before = app_->settings();
    QCOMPARE(before.BackupFile, 1);
    QCOMPARE(before.CopyFolder, 1);
    OpenOptions([&](COptionSheet* sheet) {
      QCOMPARE(sheet->tabs()->currentIndex(), 0);
      QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    });
    QVERIFY(app_->settings() == before);

    // The backup switch turned off on its page survives a restart.
    const QString backup = U("置換されたファイルをバックアップする");
    OpenOptions([&](COptionSheet* sheet) {
      ShowTab(sheet, 2);
      QCheckBox* box = CheckBox(sheet->replacePage(), backup);
      QVERIFY(box);
      QVERIFY(box->isChecked());
      ClickCheckBox(box);
      QVERIFY(!box->isChecked());
      QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    });
    QCOMPARE(app_->settings().BackupFile, 0);
    Restart();
    QCOMPARE(app_->settings().BackupFile, 0);
    QCOMPARE(StoredInt(ini(), "setting\\Replaces", "BackupFile"), 0);
    OpenOptions([&](COptionSheet* sheet) {
      ShowTab(sheet, 2);
      QCheckBox* box = CheckBox(sheet->replacePage(), backup);
      QVERIFY(box);
      QVERIFY(!box->isChecked());
      QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    });
    QCOMPARE(app_->settings().BackupFile, 0);
  }

  void wizardTextIsSearched() {
    QDir().mkpath(tree());
    // "abc", the text the wizard started from, alone is no hit.
    WriteFile(tree() + U("/a.txt"), "abc1\naxc2\nabcd\nac1\nab c3\nxaQc9 y\n");
    WriteFile(tree() + U("/b.txt"), "nothing\nabc\n");
    Start();

    QString searchText;
    bool wizardSeen = false;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      auto* text = qobject_cast<QComboBox*>(dialog->control(CFindInFilesDlg::IdSearchText));
      auto fill = [&](int id, const QString& value) {
        auto* combo = qobject_cast<QComboBox*>(dialog->control(id));
        combo->setEditText(QString());
        QTest::keyClicks(combo, value);
      };
      fill(CFindInFilesDlg::IdSearchText, U("abc"));
      fill(CFindInFilesDlg::IdMasks, U("*.txt"));
      fill(CFindInFilesDlg::IdFolders, tree());
      auto* regEx = qobject_cast<QCheckBox*>(dialog->control(CFindInFilesDlg::IdRegEx));
      QVERIFY(!regEx->isChecked());
      ClickCheckBox(regEx);
      QWidget* wizardButton = dialog->control(CFindInFilesDlg::IdTextWizard);
      QVERIFY(wizardButton->isEnabled());

      OnNextModal([&](QWidget* modal) {
        auto* wizard = qobject_cast<CBuildWizardDlg*>(modal);
        QVERIFY(wizard);
        wizardSeen = true;
        QCOMPARE(wizard->windowTitle(), U("ビルドウィザード"));
        // What a window manager does for a new dialog; the field's selection depends on it.
        wizard->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), wizard);
        QLineEdit* field = wizard->field();
        QCOMPARE(field->text(), U("abc"));
        QCOMPARE(field->selectedText(), U("abc"));
        CPageRegEX* meta = wizard->pages().front();
        QCOMPARE(meta->title(), U("メタ文字"));

        // At the caret at the end.
        QTest::keyClick(field, Qt::Key_End);
        DoubleClickRow(meta, U("\\d"));
        QCOMPARE(field->text(), U("abc\\d"));
        QCOMPARE(field->cursorPosition(), 5);

        // In place of the selected "b", which the field keeps while the list has the focus.
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Right);
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(field->selectedText(), U("b"));
        DoubleClickRow(meta, U("."));
        QCOMPARE(field->text(), U("a.c\\d"));
        QCOMPARE(field->cursorPosition(), 2);
        QVERIFY(field->hasFocus());
        QTest::mouseClick(wizard->okButton(), Qt::LeftButton);
      });
      QTest::mouseClick(qobject_cast<QPushButton*>(wizardButton), Qt::LeftButton);
      searchText = text->currentText();
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(CFindInFilesDlg::IdSearch)), Qt::LeftButton);
    });
    QTest::keyClick(frame(), Qt::Key_D, Qt::ControlModifier);
    Activate();
    QVERIFY(wizardSeen);
    QCOMPARE(searchText, U("a.c\\d"));

    WaitIdle();
    QCOMPARE(frame()->statusPanes().paneText(2), U("検索文字：a.c\\d（正規表現）"));
    QStringList hits;
    for (int row = 0; row < Rows(); ++row) {
      auto cell = [&](int column) { return frame()->bars().resultPage()->model()->index(row, column).data().toString(); };
      hits << cell(ResultRowModel::kFileName) + U(":") + cell(ResultRowModel::kLineNumber) + U(":") +
                  cell(ResultRowModel::kLineText);
    }
    // The file's name heads its first row only.
    QCOMPARE(hits, (QStringList{U("a.txt:1:abc1"), U(":2:axc2"), U(":6:xaQc9 y")}));
  }
};

QTEST_MAIN(OptionsE2eTest)
#include "options_e2e_test.moc"
