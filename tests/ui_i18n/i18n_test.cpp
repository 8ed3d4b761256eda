// The English interface: every text marked in the sources has its English translation, and the
// windows opened in English show no Japanese.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include "app/shell/quillmarsh_app.h"
#include "ui/commands/command_ids.h"
#include "ui/common/ui_text.h"
#include "ui/main_frame/main_frame.h"
#include "ui/options/option_sheet.h"

namespace {

// Kana (full and half width), ideographs and the full-width forms Japanese texts use.
bool HasJapanese(const QString& text) {
  static const QRegularExpression japanese(QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF01}-\\x{FF9F}]"));
  return text.contains(japanese);
}

// Every text a user can read on the widget and its children: titles, labels, buttons, tabs,
// headers, menus with their actions' texts, tips and prompts.
QStringList ShownTexts(QWidget* root) {
  QStringList texts;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() + ": ";
    auto add = [&](const QString& text) {
      if (!text.isEmpty()) texts << where + text;
    };
    if (w->isWindow()) add(w->windowTitle());
    add(w->toolTip());
    add(w->statusTip());
    if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title());
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
    if (auto* menu = qobject_cast<QMenu*>(w)) add(menu->title());
    if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model()) {
      for (int i = 0; i < header->count(); ++i)
        add(header->model()->headerData(i, header->orientation()).toString());
    }
    for (QAction* action : w->actions()) {
      add(action->text());
      add(action->toolTip());
      add(action->statusTip());
      if (action->menu()) add(action->menu()->title());
    }
  }
  return texts;
}

void ExpectNoJapanese(QWidget* root) {
  for (const QString& text : ShownTexts(root)) QVERIFY2(!HasJapanese(text), qPrintable(text));
}

// Runs body against the next modal dialog, then closes it.
void OnNextModal(std::function<void(QWidget*)> body, bool* ran) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [body, poll, ran] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      body(modal);
      *ran = true;
      modal->close();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    } else {
      QTimer::singleShot(10, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
}

}  // namespace

class I18nTest : public QObject {
  Q_OBJECT

 private slots:
  // Extracts the marked texts of the sources as the update script does and looks each up in the
  // translation the program ships.
  void everySourceTextHasAnEnglishTranslation() {
    QTemporaryDir dir;
    QProcess sources;
    sources.setWorkingDirectory(QStringLiteral(QM_SOURCE_DIR));
    sources.start(QStringLiteral("bash"), {QStringLiteral("tools/i18n/sources.sh")});
    QVERIFY(sources.waitForFinished(60000));
    QStringList arguments = QString::fromUtf8(sources.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(arguments.size() > 50);
    const QString ts = dir.filePath(QStringLiteral("now.ts"));
    arguments << QStringLiteral("-tr-function-alias") << QStringLiteral("QT_TRANSLATE_NOOP+=QM_TRANSLATE_NOOP")
              << QStringLiteral("-silent") << QStringLiteral("-ts") << ts;
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(QM_SOURCE_DIR));
    lupdate.start(QStringLiteral(QM_LUPDATE), arguments);
    QVERIFY(lupdate.waitForFinished(120000));
    QCOMPARE(lupdate.exitCode(), 0);

    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/i18n/quillmarsh_en.qm")));
    QFile file(ts);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context;
    int checked = 0;
    QStringList untranslated;
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == u"name") context = xml.readElementText();
      if (xml.name() == u"source") {
        const QString source = xml.readElementText();
        ++checked;
        const QString translated = english.translate(context.toUtf8().constData(), source.toUtf8().constData());
        // A sample pattern before the first tab of a wizard row stays as it is; the rest may not
        // hold Japanese.
        const bool keptPattern = source.contains(u'\t') && translated.section(u'\t', 0, 0) == source.section(u'\t', 0, 0);
        const QString shown = keptPattern ? translated.section(u'\t', 1) : translated;
        if (translated.isEmpty() || translated == source || HasJapanese(shown)) untranslated << context + ": " + source;
      }
    }
    QVERIFY(checked > 150);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
  }

  void aWindowOpenedInEnglishShowsNoJapanese() {
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());  // no recovery copies of other runs
    qm::CQuillmarshApp app;
    qm::CommandLine commandLine;
    commandLine.iniPath = dir.filePath(QStringLiteral("Quillmarsh.ini")).toStdString();
    commandLine.language = "en";
    QVERIFY(app.InitInstance(commandLine));
    qm::CMainFrame* frame = app.mainFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QCOMPARE(frame->menus().action(qm::ID_EDIT_FIND_IN_FILES)->statusTip(), QStringLiteral("Find a text in files"));
    ExpectNoJapanese(frame);
    for (QMenu* menu : frame->menuBar()->findChildren<QMenu*>()) ExpectNoJapanese(menu);

    // The dialogs of the main window, each as the user opens it.
    for (const int command : {qm::ID_EDIT_FIND_IN_FILES, qm::ID_TOOLS_OPTIONS}) {
      bool ran = false;
      OnNextModal(
          [](QWidget* dialog) {
            if (auto* sheet = qobject_cast<qm::COptionSheet*>(dialog)) {
              for (int i = 0; i < sheet->tabs()->count(); ++i) sheet->tabs()->setCurrentIndex(i);
            }
            ExpectNoJapanese(dialog);
          },
          &ran);
      frame->RunCommand(command);
      QTRY_VERIFY(ran);
    }
    // Qt's own buttons follow the language too.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    app.ExitInstance();
    qm::InstallUiLanguage(qm::UiLanguage::Japanese);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  }
};

QTEST_MAIN(I18nTest)
#include "i18n_test.moc"
