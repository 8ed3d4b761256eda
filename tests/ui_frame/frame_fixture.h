// The program started as a user starts it, with a settings file and a folder tree of the test's
// own, and the helpers that drive its main window: modal dialogs answered, the find-in-files dialog
// filled in, a restart.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

#include "app/shell/quillmarsh_app.h"
#include "tests/support/qt_files.h"
#include "ui/commands/command_ids.h"
#include "ui/find_dialog/find_in_files_dlg.h"
#include "ui/main_frame/main_frame.h"
#include "ui/result_pane/page_search_result.h"

namespace frame_fixture {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

using qm::test::MoveModifiedTimeLater;
using qm::test::ReadAll;
using qm::test::WriteFile;

// Runs body against the next modal dialog as soon as it is open: one other than the modal dialog
// that is open now, so that a dialog can answer the one it opens itself.
inline void OnNextModal(std::function<void(QWidget*)> body) {
  QPointer<QWidget> current = QApplication::activeModalWidget();
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [body, poll, current] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != current) {
      QPointer<QWidget> guard = modal;
      body(modal);
      // A failed check returns early; the dialog is closed so that the test ends instead of waiting.
      if (QTest::currentTestFailed() && guard && guard->isVisible()) guard->close();
    } else {
      QTimer::singleShot(10, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
}

struct DialogInput {
  DialogInput(QString text, QString masks = QStringLiteral("*.txt"), bool fileList = false)
      : text(std::move(text)), masks(std::move(masks)), fileList(fileList) {}
  QString text;
  QString masks;
  bool fileList;
  bool pauseAtStart = false;
  bool pressEnter = false;  // the dialog's default action instead of a click on its button
  // Typed into the exclusion fields when set.
  std::optional<QString> excludeFolders, excludeFiles;
};

inline DialogInput Paused(QString text) {
  DialogInput input(std::move(text));
  input.pauseAtStart = true;
  return input;
}

class FrameFixture {
 protected:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<qm::CQuillmarshApp> app_;

  QString ini() const { return dir_->filePath(QStringLiteral("Quillmarsh.ini")); }
  QString tree() const { return dir_->filePath(QStringLiteral("tree")); }
  qm::CMainFrame* frame() const { return app_->mainFrame(); }

  // For init(): a folder of the test's own.
  void NewDir() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Recovery copies and the plug-in load journal of the test's own.
    qputenv("XDG_STATE_HOME", dir_->filePath(QStringLiteral("state")).toUtf8());
  }

  // For cleanup(): the program ends and the folder goes.
  void EndAll() {
    if (app_) Exit();
    dir_.reset();
  }

  // In Japanese, the texts most tests check, unless a test asks for another language.
  void Start(const char* language = "ja") {
    app_ = std::make_unique<qm::CQuillmarshApp>();
    qm::CommandLine commandLine;
    commandLine.iniPath = ini().toStdString();
    commandLine.language = language;
    QVERIFY(app_->InitInstance(commandLine));
    Activate();
  }

  // The offscreen platform has no window manager to give the focus back after a dialog.
  void Activate() {
    frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame()));
  }

  void Exit() {
    app_->ExitInstance();
    app_.reset();
  }

  void Restart() {
    Exit();
    Start();
  }

  // The files of a tree: count files, one "alpha" hit line in every third one.
  void MakeTree(int count, int linesPerFile = 3) {
    QDir().mkpath(tree() + QStringLiteral("/sub"));
    for (int i = 0; i < count; ++i) {
      QByteArray content;
      for (int line = 0; line < linesPerFile; ++line) {
        content += (i % 3 == 0 && line == 1) ? "an alpha line\n" : "plain text\n";
      }
      WriteFile(QStringLiteral("%1/%2/f%3.txt").arg(tree(), i % 2 ? QStringLiteral("sub") : QString()).arg(i), content);
    }
  }

  QAction* Action(int id) const { return frame()->menus().action(id); }

  void PressButton(int id) {
    QToolBar* bar = frame()->bars().searchToolBar();
    QWidget* button = bar->widgetForAction(Action(id));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Ctrl+D, the dialog filled in and its search or file-list button clicked.
  void SearchThroughDialog(const DialogInput& input) {
    using qm::CFindInFilesDlg;
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<CFindInFilesDlg*>(modal);
      QVERIFY(dialog);
      seen = true;
      auto fill = [&](int id, const QString& text) {
        auto* combo = qobject_cast<QComboBox*>(dialog->control(id));
        combo->setEditText(QString());
        QTest::keyClicks(combo, text);
      };
      fill(CFindInFilesDlg::IdSearchText, input.text);
      fill(CFindInFilesDlg::IdMasks, input.masks);
      fill(CFindInFilesDlg::IdFolders, tree());
      if (input.excludeFolders) fill(CFindInFilesDlg::IdExcludeFolders, *input.excludeFolders);
      if (input.excludeFiles) fill(CFindInFilesDlg::IdExcludeFiles, *input.excludeFiles);
      const int button = input.fileList ? CFindInFilesDlg::IdFileList : CFindInFilesDlg::IdSearch;
      if (input.pressEnter) {
        QTest::keyClick(dialog->control(CFindInFilesDlg::IdFolders), Qt::Key_Return);
      } else {
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(button)), Qt::LeftButton);
      }
      // The Pause button of the search bar, pressed at once so that the worker is held early.
      if (input.pauseAtStart) PressButton(qm::ID_SEARCH_PAUSE);
    });
    QTest::keyClick(frame(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(seen);
    Activate();
  }

  void WaitIdle() { QTRY_VERIFY_WITH_TIMEOUT(frame()->searchPhase() == qm::SearchPhase::Idle, 20000); }

  int Rows() const { return frame()->bars().resultPage()->model()->rowCount(); }

  // The enabled state of a command as its menu shows it when opened.
  bool EnabledInMenu(const QString& popupTitle, int id) {
    QMenu* menu = frame()->menus().popup(popupTitle);
    if (!menu) return false;
    emit menu->aboutToShow();
    return Action(id)->isEnabled();
  }
};

}  // namespace frame_fixture
