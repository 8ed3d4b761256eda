// The three pages of the options sheet. Each page works on its own copy of the values it edits
// and stores the copy into the settings on OK, but only if the user has opened the page.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "settings/app_settings.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace qm {

class CColorButton;

class COptionPage : public QWidget {
  Q_OBJECT

 public:
  explicit COptionPage(AppSettings& settings, QWidget* parent = nullptr) : QWidget(parent), settings_(settings) {}

  // True once the page has been shown and has filled its controls.
  bool initialised() const { return initialised_; }
  // OK and apply: a page that was never shown stores nothing.
  void Store() {
    if (initialised_) OnOK();
  }

 protected:
  void showEvent(QShowEvent* event) override;
  virtual void OnInitDialog() = 0;
  virtual void OnOK() = 0;

  AppSettings& settings_;

 private:
  bool initialised_ = false;
};

// "カラー設定": the twelve editor colours.
class COptionEditColor : public COptionPage {
  Q_OBJECT

 public:
  explicit COptionEditColor(AppSettings& settings, QWidget* parent = nullptr);

  // The button of a setting, e.g. &AppSettings::ColorMatchBK.
  CColorButton* button(ColorRef AppSettings::*field) const;

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::array<CColorButton*, 12> buttons_{};
};

// "結果コピー": the columns that copying the result list takes.
class COptionCopyRS : public COptionPage {
  Q_OBJECT

 public:
  explicit COptionCopyRS(AppSettings& settings, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  struct Switch {
    int32_t AppSettings::*field;
    int32_t value;
    QCheckBox* box;
  };
  std::array<Switch, 4> switches_;
};

// "置換設定": the replace-backup switch.
class COptionReplace : public COptionPage {
  Q_OBJECT

 public:
  explicit COptionReplace(AppSettings& settings, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  int32_t backupFile_;
  QCheckBox* box_;
};

// "ファイルの読み方": how searches (and the editor) read files: by their byte-order mark, binary
// files left out, what git ignores left out, archives and documents read inside. Works on the search condition, where searches
// take the rules from; the hard-link rule of saves is a program setting.
class COptionReading : public COptionPage {
  Q_OBJECT

 public:
  COptionReading(AppSettings& settings, SearchCondition& condition, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  SearchCondition& condition_;
  EncodingRule encoding_;
  int32_t skipBinary_;
  int32_t gitIgnore_;
  int32_t archives_;
  int32_t documents_;
  int32_t breakHardLinks_;
  QCheckBox* encodingBox_;
  QCheckBox* skipBinaryBox_;
  QCheckBox* gitIgnoreBox_;
  QCheckBox* archivesBox_;
  QCheckBox* documentsBox_;
  QCheckBox* breakHardLinksBox_;
};

// "結果表示": the lines of context shown around each hit (kept with the search condition) and the
// editor that "外部エディタで開く" starts (a command line, or empty for the built-in editor;
// the common editors found on the PATH are offered).
class COptionResults : public COptionPage {
  Q_OBJECT

 public:
  COptionResults(AppSettings& settings, SearchCondition& condition, QWidget* parent = nullptr);
  QSpinBox* contextBox() const { return contextBox_; }
  QComboBox* editorBox() const { return editorBox_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  SearchCondition& condition_;
  int32_t contextLines_;
  std::string editor_;
  QSpinBox* contextBox_;
  QComboBox* editorBox_;
};

}  // namespace qm
