// Choosing one folder, either to replace a folder list or to be added to it.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>

class QCheckBox;
class QDialogButtonBox;
class QFileSystemModel;
class QFont;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

namespace qm {

inline constexpr const char* kAddToFoldersText = QT_TRANSLATE_NOOP("QmText", "★検索ﾌｫﾙﾀﾞに追加★");
inline constexpr const char* kDefaultPickerTitle = "Open Folder";

// Lets the user choose a folder below the last folder of currentText (a ";"-separated list; a
// relative folder counts from the home folder). Returns "" when nothing was chosen, or when the
// start folder does not exist, in which case nothing is shown. With the add box offered and
// ticked, the result is currentText, ";" (unless it ends with one) and the chosen path; otherwise
// the chosen path. addBoxFont, when given, is the font of the add box.
QString PickFolder(QWidget* owner, const QString& currentText, const QString& title, bool offerAddBox,
                   const QFont* addBoxFont = nullptr);

// Lets the user choose any folder of the file system, starting with startFolder selected (an
// existing folder, or "" for none): the whole tree, a path field and a button to the folder
// above. "" when nothing was chosen.
QString PickAnyFolder(QWidget* owner, const QString& startFolder, const QString& title);

// What the tree offers: the start folder and what lies below it, or every folder.
enum class FolderReach { BelowStart, Anywhere };

// The browser PickFolder shows: the folder tree rooted at the start folder (the start folder
// itself is the one top item and can be chosen), the add box beside OK and Cancel. Reaching
// anywhere, the tree is the whole file system and a path field and a button to the folder above
// stand over it.
class CFolderPickerDlg : public QDialog {
  Q_OBJECT

 public:
  // startFolder: an existing folder path, or "" for the whole file system.
  CFolderPickerDlg(QWidget* owner, const QString& startFolder, const QString& title, bool offerAddBox,
                   FolderReach reach = FolderReach::BelowStart);

  // The chosen folder's path, or "" when no folder is selected.
  QString selectedPath() const;
  // The tree's item of a folder path; invalid for a folder outside the start folder.
  QModelIndex indexOf(const QString& path) const;
  void SelectPath(const QString& path);
  bool addToFolders() const;
  // Goes to the folder in the path field; false when it names none.
  bool GoToTypedPath();
  void accept() override;

  QTreeView* tree() const { return tree_; }
  QLineEdit* pathField() const { return pathField_; }  // none unless reaching anywhere
  QPushButton* upButton() const { return upButton_; }
  QCheckBox* addBox() const { return addBox_; }
  QDialogButtonBox* buttons() const { return buttons_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString startFolder_;
  QFileSystemModel* model_;
  QSortFilterProxyModel* proxy_;
  QTreeView* tree_;
  QCheckBox* addBox_;
  QDialogButtonBox* buttons_;
  QLineEdit* pathField_ = nullptr;
  QPushButton* upButton_ = nullptr;
};

}  // namespace qm
