// The options sheet "オプション": editor colours, the columns that copying results takes, the
// replace-backup switch, and how files are read. It changes the settings in memory only; they reach the settings file
// when the program saves them at exit.
#pragma once

#include <QDialog>

#include "settings/app_settings.h"

class QPushButton;
class QTabWidget;

namespace qm {

class COptionCopyRS;
class COptionEditColor;
class COptionReading;
class COptionReplace;
class COptionResults;

class COptionSheet : public QDialog {
  Q_OBJECT

 public:
  COptionSheet(AppSettings& settings, SearchCondition& condition, QWidget* parent = nullptr);

  // Runs the sheet modally; true when the user ended it with OK (the settings have then been
  // changed, and the caller repaints the active editor view).
  static bool Run(QWidget* parent, AppSettings& settings, SearchCondition& condition);

  QTabWidget* tabs() const { return tabs_; }
  COptionEditColor* colorPage() const { return colorPage_; }
  COptionCopyRS* copyPage() const { return copyPage_; }
  COptionReplace* replacePage() const { return replacePage_; }
  COptionReading* readingPage() const { return readingPage_; }
  COptionResults* resultsPage() const { return resultsPage_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* applyButton() const { return apply_; }

  void accept() override;

 private:
  void StorePages();

  QTabWidget* tabs_;
  COptionEditColor* colorPage_;
  COptionCopyRS* copyPage_;
  COptionReplace* replacePage_;
  COptionReading* readingPage_;
  COptionResults* resultsPage_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* apply_;
};

}  // namespace qm
