// The font dialog of the font command: every family whose Latin letters are all one width (the
// Japanese monospace fonts too, which the platform's fixed-pitch test leaves out because their
// wide characters take two cells), opened on the current font; OK without a choice gives that
// font back unchanged.
#pragma once

#include <QDialog>
#include <QFont>

class QLabel;
class QListWidget;
class QSpinBox;

namespace qm {

class CFontDlg final : public QDialog {
  Q_OBJECT

 public:
  explicit CFontDlg(const QFont& current, QWidget* parent = nullptr);

  void setCurrentFont(const QFont& font);
  QFont currentFont() const { return font_; }

  QListWidget* families() const { return families_; }
  QListWidget* styles() const { return styles_; }

  // The families the dialog offers, sorted; measured once per process.
  static const QStringList& MonospaceFamilies();

 private:
  void ShowFont();
  void FamilyChosen();
  void StyleChosen();
  void SizeChosen(int points);

  QFont font_;
  QListWidget* families_;
  QListWidget* styles_;
  QSpinBox* size_;
  QLabel* sample_;
  bool showing_ = false;
};

}  // namespace qm
