#include "ui/common/ui_text.h"
#include "ui/find_dialog/folder_picker.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_util.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "ui/common/qt_text.h"

namespace qm {

namespace {

// Below the parent of the start folder, only the start folder itself is shown, so the tree has
// it as its one top item and nothing outside it can be chosen.
// Reaching anywhere, every folder is shown and the tree's root is the file system's.
class RootFilter : public QSortFilterProxyModel {
 public:
  RootFilter(QFileSystemModel* model, const QString& startFolder, bool anywhere, QObject* parent)
      : QSortFilterProxyModel(parent), model_(model), startFolder_(startFolder), anywhere_(anywhere) {
    setSourceModel(model);
  }

  QModelIndex startIndex() const { return mapFromSource(model_->index(startFolder_)); }
  QModelIndex treeRoot() const {
    return anywhere_ ? QModelIndex() : mapFromSource(model_->index(startFolder_).parent());
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& sourceParent) const override {
    if (anywhere_ || sourceParent != model_->index(startFolder_).parent()) return true;
    return model_->filePath(model_->index(row, 0, sourceParent)) == startFolder_;
  }

 private:
  QFileSystemModel* model_;
  QString startFolder_;
  bool anywhere_;
};


}  // namespace

CFolderPickerDlg::CFolderPickerDlg(QWidget* owner, const QString& startFolder, const QString& title,
                                   bool offerAddBox, FolderReach reach)
    : QDialog(owner), startFolder_(startFolder.isEmpty() ? QDir::rootPath() : startFolder) {
  const bool anywhere = reach == FolderReach::Anywhere;
  setWindowTitle(title.isEmpty() ? QString::fromUtf8(kDefaultPickerTitle) : title);

  model_ = new QFileSystemModel(this);
  // Hidden folders stay out of the way, unless the start folder is one or lies in one.
  QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot;
  for (const QString& part : startFolder_.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part.startsWith(QLatin1Char('.'))) filters |= QDir::Hidden;
  }
  model_->setFilter(filters);
  model_->setRootPath(anywhere ? QDir::rootPath() : startFolder_);
  auto* proxy = new RootFilter(model_, startFolder_, anywhere, this);
  proxy_ = proxy;

  tree_ = new QTreeView(this);
  tree_->setModel(proxy_);
  tree_->setRootIndex(proxy->treeRoot());
  tree_->setHeaderHidden(true);
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);

  addBox_ = new QCheckBox(QmText::tr(kAddToFoldersText), this);
  addBox_->setChecked(false);
  addBox_->setVisible(offerAddBox);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The add box shares the row of the OK button and starts at the tree's left edge.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(addBox_);
  bottom->addStretch(1);
  bottom->addWidget(buttons_);
  auto* layout = new QVBoxLayout(this);
  if (anywhere) {
    // A folder typed or pasted is gone to with Enter; the button goes one folder up.
    pathField_ = new QLineEdit(this);
    pathField_->setObjectName(QStringLiteral("pathField"));
    upButton_ = new QPushButton(QmText::tr("上のフォルダへ"), this);
    upButton_->setObjectName(QStringLiteral("upButton"));
    auto* top = new QHBoxLayout;
    top->addWidget(pathField_, 1);
    top->addWidget(upButton_);
    layout->addLayout(top);
    pathField_->installEventFilter(this);
    connect(upButton_, &QPushButton::clicked, this, [this] {
      const QString current = selectedPath().isEmpty() ? pathField_->text() : selectedPath();
      QDir up(current);
      if (!current.isEmpty() && up.cdUp()) SelectPath(up.absolutePath());
    });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
      if (!selectedPath().isEmpty()) pathField_->setText(QDir::toNativeSeparators(selectedPath()));
    });
    // Enter in the field goes there; it presses no button.
    for (QAbstractButton* button : buttons_->buttons()) {
      if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    }
    upButton_->setAutoDefault(false);
  }
  layout->addWidget(tree_, 1);
  layout->addLayout(bottom);
  resize(420, 480);

  if (anywhere && !startFolder.isEmpty()) {
    SelectPath(startFolder_);
    pathField_->setText(QDir::toNativeSeparators(startFolder_));
    tree_->expand(proxy->startIndex());
    // The folders on the way are read and sorted in the background, rows coming in for a while:
    // the start folder is kept in view while they come, at the opening only.
    auto follow = std::make_shared<std::vector<QMetaObject::Connection>>();
    auto* settle = new QTimer(this);
    settle->setSingleShot(true);
    settle->setInterval(20);
    connect(settle, &QTimer::timeout, this, [this] {
      if (tree_->currentIndex().isValid()) tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    auto again = [settle] { settle->start(); };
    follow->push_back(connect(proxy_, &QAbstractItemModel::rowsInserted, settle, again));
    follow->push_back(connect(proxy_, &QAbstractItemModel::layoutChanged, settle, again));
    QTimer::singleShot(1500, this, [follow] {
      for (const QMetaObject::Connection& connection : *follow) disconnect(connection);
    });
    resize(520, 520);
  } else if (!startFolder.isEmpty()) {
    const QModelIndex start = proxy->startIndex();
    tree_->setCurrentIndex(start);
    tree_->expand(start);
  } else {
    // Nothing is chosen for the user, but the tree opens where a user keeps their files.
    const QModelIndex home = proxy_->mapFromSource(model_->index(QDir::homePath()));
    for (QModelIndex up = home.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
    tree_->scrollTo(home);
  }
}

bool CFolderPickerDlg::GoToTypedPath() {
  const QString typed = QDir::cleanPath(QDir::fromNativeSeparators(pathField_->text().trimmed()));
  const QFileInfo info(FromCodePage(ResolveFolder(ToCodePage(typed), HomeFolder())));
  if (typed.isEmpty() || !info.isDir()) return false;
  const QString path = QDir::cleanPath(info.absoluteFilePath());
  // A hidden folder typed by name is shown, as one the picker started in.
  if (path.contains(QStringLiteral("/."))) model_->setFilter(model_->filter() | QDir::Hidden);
  SelectPath(path);
  pathField_->setText(QDir::toNativeSeparators(path));
  return true;
}

bool CFolderPickerDlg::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the path field goes to the folder typed; it does not close the picker.
  if (watched == pathField_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      GoToTypedPath();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CFolderPickerDlg::accept() {
  // OK takes a folder typed and not gone to yet; one that is not there keeps the picker open.
  if (pathField_ && QDir::cleanPath(QDir::fromNativeSeparators(pathField_->text())) != selectedPath() &&
      !GoToTypedPath())
    return;
  QDialog::accept();
}

// The selection belongs to the proxy, but filePath understands indexes of the source model, hence
// the mapping. Empty when nothing is selected.
QString CFolderPickerDlg::selectedPath() const {
  const QModelIndexList selected = tree_->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return QString();
  return model_->filePath(proxy_->mapToSource(selected.front()));
}

QModelIndex CFolderPickerDlg::indexOf(const QString& path) const {
  return proxy_->mapFromSource(model_->index(QDir::cleanPath(path)));
}

// Does nothing for a path the tree does not contain. The ancestors are expanded first so that the
// item can be scrolled into view.
void CFolderPickerDlg::SelectPath(const QString& path) {
  const QModelIndex index = indexOf(path);
  if (!index.isValid()) return;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
  tree_->setCurrentIndex(index);
  tree_->scrollTo(index);
}

// Asks isHidden and not isVisible because PickFolder calls this after the dialog has closed, when
// isVisible would be false even for an offered box.
bool CFolderPickerDlg::addToFolders() const { return !addBox_->isHidden() && addBox_->isChecked(); }

QString PickFolder(QWidget* owner, const QString& currentText, const QString& title, bool offerAddBox,
                   const QFont* addBoxFont) {
  QString startFolder;
  const std::vector<std::string> pieces = SplitList(ToCodePage(currentText), ';');
  if (!pieces.empty()) {
    const QString resolved = FromCodePage(ResolveFolder(pieces.back(), HomeFolder()));
    const QFileInfo info(resolved);
    // If the last entry is not an existing folder, the dialog does not open and the caller sees
    // the same empty result as for a cancel.
    if (!info.isDir()) return QString();
    // RootFilter compares this path literally with the model's, so it has to be absolute and free
    // of redundant parts such as a trailing slash.
    startFolder = QDir::cleanPath(info.absoluteFilePath());
  }

  CFolderPickerDlg dialog(owner, startFolder, title, offerAddBox);
  if (addBoxFont) dialog.addBox()->setFont(*addBoxFont);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QString path = dialog.selectedPath();
  if (path.isEmpty()) return QString();
  if (!dialog.addToFolders()) return path;
  // Adds a separator unless the text already ends with one: both "/a" and "/a;" with /b chosen
  // give "/a;/b".
  return currentText.endsWith(QLatin1Char(';')) ? currentText + path : currentText + QLatin1Char(';') + path;
}

}  // namespace qm

namespace qm {

QString PickAnyFolder(QWidget* owner, const QString& startFolder, const QString& title) {
  const QString start = startFolder.isEmpty() || !QFileInfo(startFolder).isDir()
                            ? QString()
                            : QDir::cleanPath(QFileInfo(startFolder).absoluteFilePath());
  CFolderPickerDlg dialog(owner, start, title, false, FolderReach::Anywhere);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedPath();
}

}  // namespace qm
