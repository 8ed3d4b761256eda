/*
 * Builds a resizable dialog with hand-placed controls that edits a SearchCondition held by
 * reference. The constructor creates the widgets, places them, drops the replacement row when it
 * is not wanted, and fills the controls from the condition. A start button leads through
 * StartFromDialog to Commit, which reads the controls into a local Fields, checks them, writes the
 * condition and compiles the patterns; startSearchRequested and accept() follow if that succeeds.
 * Texts are shown in Unicode but carried along with their code-page bytes, so an entry that was
 * not edited goes back byte for byte. Enabled states are derived from the check boxes and radio
 * buttons by ApplyEnabling, which has to run after each change made in code.
 */
#include "ui/find_dialog/find_in_files_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "engine/file_filter.h"
#include "platform/codepage.h"
#include "replace/replacement.h"
#include "settings/app_settings.h"
#include "ui/common/qt_text.h"
#include "ui/find_dialog/folder_picker.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

constexpr int kMargin = 8;
constexpr int kSpacing = 6;
// Every history entry and the proposed text fit in the drop-down without scrolling.
constexpr int kDropDownItems = static_cast<int>(kHistoryLimit) + 1;
// Must stay Qt::UserRole, because addItem(text, data) in FillList stores the bytes under that role
// and ListText reads them back by this constant.
constexpr int kBytesRole = Qt::UserRole;
// Dynamic property names that pair a line edit's original bytes with the text shown for them;
// SetEditBytes writes both and EditBytes compares against them.
constexpr const char* kBytesProperty = "qmBytes";
constexpr const char* kShownProperty = "qmShown";


// Texts keep their original bytes while the user leaves them as shown, so a byte sequence that
// does not convert to Unicode is written back unchanged.
void FillList(QComboBox* list, const HistoryList& history) {
  // Refilling starts from an empty list, so items added later, such as a proposed text, do not
  // survive a second fill. The explicit size in the QByteArray keeps bytes after an embedded NUL.
  list->clear();
  for (const std::string& entry : history) {
    list->addItem(FromCodePage(entry), QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
  }
}

// Finds the bytes for the text now in the edit field by comparing it with the item texts, not by
// the current index, since the user may have typed over the selected entry. The first equal item
// decides; text that matches none is converted to the code page.
std::string ListText(const QComboBox* list) {
  const QString text = list->currentText();
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemText(i) == text) {
      const QByteArray bytes = list->itemData(i, kBytesRole).toByteArray();
      // Null and empty differ here: an empty history entry carries a non-null array of length 0
      // and returns "", while an item inserted without data gives a null array and falls through
      // to the conversion.
      if (!bytes.isNull()) return bytes.toStdString();
      break;
    }
  }
  return ToCodePage(text);
}

// Stores the text as shown next to the bytes, so that EditBytes can tell later whether the user
// changed it. Use this rather than a bare setText() for fields read through EditBytes, or the old
// bytes stay attached.
void SetEditBytes(QLineEdit* edit, const std::string& bytes) {
  const QString shown = FromCodePage(bytes);
  edit->setText(shown);
  edit->setProperty(kBytesProperty, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  edit->setProperty(kShownProperty, shown);
}

// An edit that is undone by hand counts as unchanged: the comparison is by content, so typing the
// shown text again still returns the stored bytes.
std::string EditBytes(const QLineEdit* edit) {
  if (edit->text() == edit->property(kShownProperty).toString()) {
    return edit->property(kBytesProperty).toByteArray().toStdString();
  }
  return ToCodePage(edit->text());
}

// Drops the time of day, because the pickers work in whole days. A time at 14:30 appears as its
// day and is read back by FileTimeOf as 00:00:00 of that day.
QDate DateOf(FileTime time) {
  const LocalDateTime local = LocalFromFileTime(time);
  return QDate(local.year, local.month, local.day);
}

// The picker's day at 00:00:00, local, with no time-zone conversion.
FileTime FileTimeOf(const QDate& date) {
  LocalDateTime local;
  local.year = date.year();
  local.month = date.month();
  local.day = date.day();
  return FileTimeFromLocal(local);
}

// The condition keeps its switches as int32_t; a tick is stored as 1, while ShowCondition accepts
// any non-zero value as ticked.
int32_t Ticked(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// Adding a widget to the layout makes the row its parent, whatever parent it was created with. The
// row therefore moves as one direct child of the dialog, and the final stretch keeps its widgets
// packed to the left.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  layout->addStretch(1);
  return row;
}

}  // namespace

// The condition is kept by reference and must outlive the dialog. The steps depend on each other:
// placing needs the widgets, removing the replacement row needs their positions, and InitResizing
// is called once the geometry is final. The event filter goes in last, so it reaches the children
// that exist by then.
CFindInFilesDlg::CFindInFilesDlg(SearchCondition& condition, QWidget* parent, const QString& proposedText,
                                 bool replaceMode)
    : CResizeDlg(parent), condition_(condition), replaceMode_(replaceMode) {
  setWindowTitle(QmText::tr("ファイル置換"));
  BuildControls();
  PlaceControls();

  if (!replaceMode_) {
    // The replacement row goes; everything below it moves up into its place.
    const int distance = replaceText_->y() - searchText_->y();
    // The distance is one row with its gap, for example 24 + 6 = 30 pixels. The widgets in the
    // keep list stay because they are in the first row or in the button column on the right,
    // beside the rows rather than below them.
    replaceButton_->hide();
    replaceText_->hide();
    const QList<QWidget*> keep = {textWizard_, search_, fileList_, cancel_, searchText_};
    // Direct children only: a widget inside a group box or row has coordinates relative to that
    // parent, so moving it as well would shift it twice.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!keep.contains(child)) child->move(child->x(), child->y() - distance);
    }
    resize(width(), height() - distance);
    // The button was created and measured with its replace-mode text; PlaceControls has already
    // allowed for this one, so the width needs no new calculation.
    search_->setText(QmText::tr("検索"));
  }

  InitResizing();
  for (QComboBox* list : {searchText_, replaceText_, masks_, folders_, excludeFolders_, excludeFiles_}) {
    AddControl(list, ResizeRule::Stretch, ResizeRule::Fixed);
  }
  for (QPushButton* button : {search_, fileList_, cancel_}) AddControl(button, ResizeRule::Move, ResizeRule::Fixed);

  ShowCondition(proposedText);
  // Typing at once replaces the proposed text.
  searchText_->setFocus();
  searchText_->lineEdit()->selectAll();

  // Wheel turns go to the control with the focus, not to the one under the mouse.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Creates the widgets through small factories that also register them in controls_ under their
// ids, which is what control() looks up. Qt's default tab order follows creation, so reordering
// these calls also changes the path of the Tab key.
void CFindInFilesDlg::BuildControls() {
  auto button = [this](int id, const char* text) {
    auto* b = new QPushButton(QmText::tr(text), this);
    controls_[id] = b;
    return b;
  };
  auto list = [this](int id) {
    auto* c = new QComboBox(this);
    c->setEditable(true);
    // Without a completer, typed text is not extended to a similar history entry. NoInsert
    // likewise keeps Enter from adding an item, so the list changes through code alone.
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(kDropDownItems);
    // The width hint comes from the minimum length of 20 characters instead of the longest entry,
    // so one long path in the history does not widen the dialog.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(20);
    controls_[id] = c;
    return c;
  };
  auto check = [this](int id, const char* text, QWidget* parent) {
    auto* b = new QCheckBox(QmText::tr(text), parent);
    controls_[id] = b;
    return b;
  };
  auto edit = [this](int id, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    controls_[id] = e;
    return e;
  };
  auto date = [this](int id, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    d->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    controls_[id] = d;
    return d;
  };
  // Takes the text as a variable, which the translation tools cannot extract from tr(). Callers
  // therefore wrap translatable literals in QT_TRANSLATE_NOOP with the same "QmText" context.
  auto label = [](const char* text, QWidget* parent) { return new QLabel(QmText::tr(text), parent); };

  textWizard_ = button(IdTextWizard, QT_TRANSLATE_NOOP("QmText", "文字列..."));
  searchText_ = list(IdSearchText);
  replaceButton_ = button(IdReplaceButton, QT_TRANSLATE_NOOP("QmText", "置換..."));
  replaceText_ = list(IdReplaceText);
  maskWizard_ = button(IdMaskWizard, QT_TRANSLATE_NOOP("QmText", "ファイル..."));
  masks_ = list(IdMasks);
  folderButton_ = button(IdFolderButton, QT_TRANSLATE_NOOP("QmText", "フォルダ..."));
  folders_ = list(IdFolders);
  // Folder names not to enter below the folders, file names to leave out: wildcards, ";" between.
  excludeFoldersLabel_ = label(QT_TRANSLATE_NOOP("QmText", "除外フォルダ："), this);
  excludeFolders_ = list(IdExcludeFolders);
  excludeFilesLabel_ = label(QT_TRANSLATE_NOOP("QmText", "除外ファイル："), this);
  excludeFiles_ = list(IdExcludeFiles);
  excludeFoldersLabel_->setBuddy(excludeFolders_);
  excludeFilesLabel_->setBuddy(excludeFiles_);

  matchCase_ = check(IdMatchCase, QT_TRANSLATE_NOOP("QmText", "大文字/小文字の区別"), this);
  wholeWord_ = check(IdWholeWord, QT_TRANSLATE_NOOP("QmText", "単語の検索"), this);
  vague_ = check(IdVague, QT_TRANSLATE_NOOP("QmText", "曖昧検索"), this);
  settings_ = button(IdSettings, QT_TRANSLATE_NOOP("QmText", "設定"));
  // ApplyEnabling does not touch these two, so they stay disabled. The tick of vague_ is still
  // shown and read back, which carries the stored flag through unchanged.
  vague_->setEnabled(false);
  settings_->setEnabled(false);
  optionsRow_ = Row(this, {matchCase_, wholeWord_, vague_, settings_});
  subDir_ = check(IdSubDir, QT_TRANSLATE_NOOP("QmText", "サブフォルダも検索"), this);
  // The lines the result list shows over and under each hit line.
  context_ = new QSpinBox(this);
  // This spin box has no ControlId and is not in controls_; the object name is the handle for
  // finding it with findChild().
  context_->setObjectName(QStringLiteral("contextLines"));
  context_->setRange(0, kMaxContextLines);
  contextRow_ = Row(this, {new QLabel(QmText::tr("前後の行数："), this), context_});

  auto* scope = new QGroupBox(QmText::tr("検索範囲"), this);
  // The three radio buttons exclude each other because they share the group box as parent. Giving
  // one of them another parent would let two be checked at once.
  scopeFolders_ = new QRadioButton(QmText::tr("指定したフォルダ"), scope);
  scopeOpen_ = new QRadioButton(QmText::tr("開いているドキュメント"), scope);
  scopeActive_ = new QRadioButton(QmText::tr("アクティブ ドキュメント"), scope);
  controls_[IdScopeFolders] = scopeFolders_;
  controls_[IdScopeOpenDocuments] = scopeOpen_;
  controls_[IdScopeActiveDocument] = scopeActive_;
  auto* scopeLayout = new QVBoxLayout(scope);
  for (QRadioButton* radio : {scopeFolders_, scopeOpen_, scopeActive_}) scopeLayout->addWidget(radio, 0, Qt::AlignLeft);
  scopeGroup_ = scope;

  auto* comment = new QGroupBox(QmText::tr("コメント除く(プログラム関係)"), this);
  noLineCmt_ = check(IdNoLineCmt, QT_TRANSLATE_NOOP("QmText", "行コメント："), comment);
  lineComment_ = edit(IdLineComment, comment);
  noBlockCmt_ = check(IdNoBlockCmt, QT_TRANSLATE_NOOP("QmText", "ブロックコメント："), comment);
  blockComment1_ = edit(IdBlockComment1, comment);
  blockComment2_ = edit(IdBlockComment2, comment);
  // Disabled for good, since ApplyEnabling leaves them alone. Their values still travel from the
  // condition to the controls and back.
  for (QWidget* off : std::initializer_list<QWidget*>{noBlockCmt_, blockComment1_, blockComment2_}) {
    off->setEnabled(false);
  }
  for (QLineEdit* e : {lineComment_, blockComment1_, blockComment2_}) e->setMaximumWidth(64);
  auto* commentLayout = new QGridLayout(comment);
  commentLayout->addWidget(noLineCmt_, 0, 0, Qt::AlignLeft);
  commentLayout->addWidget(lineComment_, 0, 1);
  commentLayout->addWidget(noBlockCmt_, 1, 0, Qt::AlignLeft);
  commentLayout->addWidget(blockComment1_, 1, 1);
  commentLayout->addWidget(blockComment2_, 1, 2);
  commentGroup_ = comment;

  auto* regex = new QGroupBox(QmText::tr("正規表現検索"), this);
  regEx_ = check(IdRegEx, QT_TRANSLATE_NOOP("QmText", "文字列"), regex);
  regExFile_ = check(IdRegExFile, QT_TRANSLATE_NOOP("QmText", "ファイル"), regex);
  auto* regexLayout = new QHBoxLayout(regex);
  regexLayout->addWidget(regEx_);
  regexLayout->addWidget(regExFile_);
  regexLayout->addStretch(1);
  regExGroup_ = regex;

  auto* sizeBox = new QGroupBox(QmText::tr("サイズ"), this);
  size_ = check(IdSize, QT_TRANSLATE_NOOP("QmText", "サイズ指定"), sizeBox);
  sizeMin_ = edit(IdSizeMin, sizeBox);
  sizeMax_ = edit(IdSizeMax, sizeBox);
  // Limits typing to digits but also accepts an empty field and numbers of any length; ReadSize
  // does the range check when a search starts.
  const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  for (QLineEdit* e : {sizeMin_, sizeMax_}) {
    e->setValidator(digits);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(80);
  }
  auto* sizeLayout = new QHBoxLayout(sizeBox);
  sizeLayout->addWidget(size_);
  sizeLayout->addWidget(sizeMin_);
  sizeLayout->addWidget(label("KB", sizeBox));
  sizeLayout->addWidget(label(QT_TRANSLATE_NOOP("QmText", "～"), sizeBox));
  sizeLayout->addWidget(sizeMax_);
  sizeLayout->addWidget(label("KB", sizeBox));
  sizeLayout->addStretch(1);
  sizeGroup_ = sizeBox;

  auto* dates = new QGroupBox(QmText::tr("日付"), this);
  updateTime_ = check(IdUpdateTime, QT_TRANSLATE_NOOP("QmText", "更新日"), dates);
  updateFrom_ = date(IdUpdateFrom, dates);
  updateTo_ = date(IdUpdateTo, dates);
  createTime_ = check(IdCreateTime, QT_TRANSLATE_NOOP("QmText", "作成日"), dates);
  createFrom_ = date(IdCreateFrom, dates);
  createTo_ = date(IdCreateTo, dates);
  accessTime_ = check(IdAccessTime, QT_TRANSLATE_NOOP("QmText", "アクセス日"), dates);
  accessFrom_ = date(IdAccessFrom, dates);
  accessTo_ = date(IdAccessTo, dates);
  auto* dateLayout = new QGridLayout(dates);
  int row = 0;
  // One grid row per kind of date, in the order shown: row 0 update, row 1 creation, row 2 access,
  // each with its box, start, separator and end.
  for (auto [box, from, to] : {std::tuple{updateTime_, updateFrom_, updateTo_}, std::tuple{createTime_, createFrom_, createTo_},
                               std::tuple{accessTime_, accessFrom_, accessTo_}}) {
    dateLayout->addWidget(box, row, 0, Qt::AlignLeft);
    dateLayout->addWidget(from, row, 1);
    dateLayout->addWidget(label(QT_TRANSLATE_NOOP("QmText", "～"), dates), row, 2);
    dateLayout->addWidget(to, row, 3);
    ++row;
  }
  dateGroup_ = dates;

  search_ = button(IdSearch, QT_TRANSLATE_NOOP("QmText", "置換"));
  cancel_ = button(IdCancel, QT_TRANSLATE_NOOP("QmText", "キャンセル"));
  fileList_ = button(IdFileList, QT_TRANSLATE_NOOP("QmText", "ファイル一覧"));
  search_->setDefault(true);

  connect(search_, &QPushButton::clicked, this, [this] {
    // Enter triggers the default button while the focus is still in a field. Moving the focus
    // first ends an edit in progress, such as a half-typed date, before the values are read.
    search_->setFocus();
    StartFromDialog(0);
  });
  connect(fileList_, &QPushButton::clicked, this, [this] { StartFromDialog(1); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(textWizard_, &QPushButton::clicked, this, [this] { RunWizard(searchText_); });
  connect(maskWizard_, &QPushButton::clicked, this, [this] { RunWizard(masks_); });
  connect(folderButton_, &QPushButton::clicked, this, &CFindInFilesDlg::PickFolders);
  connect(replaceButton_, &QPushButton::clicked, this, &CFindInFilesDlg::OfferGroupReferences);
  // Connected to clicked, which Qt emits for user action and not for setChecked(). Code that sets
  // one of these buttons must call ApplyEnabling itself, as ShowCondition and ProposeFolders do.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{regEx_, scopeFolders_, scopeOpen_, scopeActive_, size_,
                                                                    regExFile_, createTime_, updateTime_, accessTime_}) {
    connect(b, &QAbstractButton::clicked, this, &CFindInFilesDlg::ApplyEnabling);
  }
}

// The full layout, replacement row included, in pixels taken from the controls' own hints.
void CFindInFilesDlg::PlaceControls() {
  // The style's hint can measure a Japanese text narrower than it is drawn (with the glyphs of
  // another font): the text's own width with the margins counts too.
  const auto buttonWidth = [](QPushButton* b, const QString& text) {
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    // Takes the larger of the style's hint and the measured text. With a text 60 pixels wide and a
    // margin of 6, the measured side is 60 + 12 + 4 = 76.
    return std::max(b->sizeHint().width(), b->fontMetrics().horizontalAdvance(text) + 2 * margin + 4);
  };
  int leftWidth = 0;
  for (QPushButton* b : {textWizard_, replaceButton_, maskWizard_, folderButton_}) {
    leftWidth = std::max(leftWidth, buttonWidth(b, b->text()));
  }
  for (QLabel* label : {excludeFoldersLabel_, excludeFilesLabel_}) {
    leftWidth = std::max({leftWidth, label->sizeHint().width(), label->fontMetrics().horizontalAdvance(label->text()) + 4});
  }
  int rightWidth = 0;
  for (QPushButton* b : {search_, cancel_, fileList_}) {
    // Reserves room for the find-mode text too, because the constructor changes the text of
    // search_ after the placing is done.
    rightWidth = std::max({rightWidth, buttonWidth(b, b->text()), buttonWidth(b, QmText::tr("検索")) + 16});
  }
  const int rowHeight = std::max(searchText_->sizeHint().height(), textWizard_->sizeHint().height());

  int leftColumn = 0;
  for (QWidget* w : {scopeGroup_, regExGroup_, sizeGroup_}) leftColumn = std::max(leftColumn, w->sizeHint().width());
  int rightColumn = 0;
  for (QWidget* w : {commentGroup_, dateGroup_}) rightColumn = std::max(rightColumn, w->sizeHint().width());
  // The widest of three demands sets the content width: both columns of groups, the options row,
  // or the left buttons with a list of at least 240 pixels. With columns of 220 and 330, an
  // options row of 400 and left buttons of 90, that is max(556, 400, 336) = 556, which leaves 556
  // - 90 - 6 = 460 for the lists.
  const int content = std::max({leftColumn + kSpacing + rightColumn, optionsRow_->sizeHint().width(),
                                leftWidth + kSpacing + 240});

  int y = kMargin;
  const int listX = kMargin + leftWidth + kSpacing;
  const int listWidth = content - leftWidth - kSpacing;
  // The replacement row has to stay directly under the search row: in find mode the constructor
  // takes the difference of these two positions as the distance by which everything below moves
  // up.
  const std::pair<QWidget*, QComboBox*> rows[] = {{textWizard_, searchText_},
                                                  {replaceButton_, replaceText_},
                                                  {maskWizard_, masks_},
                                                  {folderButton_, folders_},
                                                  {excludeFoldersLabel_, excludeFolders_},
                                                  {excludeFilesLabel_, excludeFiles_}};
  for (auto [b, l] : rows) {
    b->setGeometry(kMargin, y, leftWidth, rowHeight);
    l->setGeometry(listX, y, listWidth, rowHeight);
    y += rowHeight + kSpacing;
  }
  optionsRow_->setGeometry(kMargin, y, content, optionsRow_->sizeHint().height());
  y += optionsRow_->height() + kSpacing;
  subDir_->setGeometry(kMargin, y, subDir_->sizeHint().width(), subDir_->sizeHint().height());
  // Centres the row on the check box beside it. If the row is 24 pixels high and the box 18, it
  // starts (24 - 18) / 2 = 3 pixels higher.
  contextRow_->setGeometry(kMargin + subDir_->width() + 4 * kSpacing, y - (contextRow_->sizeHint().height() - subDir_->height()) / 2,
                           contextRow_->sizeHint().width(), contextRow_->sizeHint().height());
  y += std::max(subDir_->height(), contextRow_->height()) + kSpacing;

  // The two columns of groups start at the same height and then grow independently, so a tall
  // group on one side leaves no gap on the other.
  int leftY = y;
  for (QWidget* w : {scopeGroup_, regExGroup_, sizeGroup_}) {
    w->setGeometry(kMargin, leftY, leftColumn, w->sizeHint().height());
    leftY += w->height() + kSpacing;
  }
  int rightY = y;
  for (QWidget* w : {commentGroup_, dateGroup_}) {
    w->setGeometry(kMargin + leftColumn + kSpacing, rightY, rightColumn, w->sizeHint().height());
    rightY += w->height() + kSpacing;
  }

  const int buttonX = kMargin + content + kSpacing;
  int buttonY = kMargin;
  for (QPushButton* b : {search_, cancel_, fileList_}) {
    b->setGeometry(buttonX, buttonY, rightWidth, rowHeight);
    buttonY += rowHeight + kSpacing;
  }
  // Each running position already includes the gap after its last widget, which is taken off again
  // before the margin is added. With columns ending at 400 and 420 and the buttons above both, the
  // height is 420 - 6 + 8 + 12 = 434.
  resize(buttonX + rightWidth + kMargin, std::max({leftY, rightY, buttonY}) - kSpacing + kMargin + 12);
}

// Fills the controls from the condition without changing it. The lists come first, the proposed
// text is then put on top, and the selection loop runs after that so that it picks the proposal
// when there is one.
void CFindInFilesDlg::ShowCondition(const QString& proposedText) {
  const SearchCondition& c = condition_;
  FillList(searchText_, c.Strings);
  FillList(replaceText_, c.Replaces);
  FillList(masks_, c.Files);
  FillList(folders_, c.Folders);
  FillList(excludeFolders_, c.ExcludeFolders);
  FillList(excludeFiles_, c.ExcludeFiles);

  matchCase_->setChecked(c.MachCase != 0);
  wholeWord_->setChecked(c.WholeWord != 0);
  vague_->setChecked(c.Vague != 0);
  subDir_->setChecked(c.SubDir != 0);
  // One box stands for two values, so the larger is shown: 2 before and 5 after appear as 5.
  // Commit then writes the box's value to both.
  context_->setValue(std::max(c.ContextBefore, c.ContextAfter));
  scopeFolders_->setChecked(c.Sphere == kScopeFolders);
  scopeOpen_->setChecked(c.Sphere == kScopeOpenDocuments);
  scopeActive_->setChecked(c.Sphere == kScopeActiveDocument);
  noLineCmt_->setChecked(c.NoLineCmt != 0);
  SetEditBytes(lineComment_, c.LineComment);
  noBlockCmt_->setChecked(c.NoBlockCmt != 0);
  SetEditBytes(blockComment1_, c.BlockComment1);
  SetEditBytes(blockComment2_, c.BlockComment2);
  regEx_->setChecked(c.RegEx != 0);
  regExFile_->setChecked(c.RegExFile != 0);
  size_->setChecked(c.Size != 0);
  sizeMin_->setText(QString::number(c.SizeMin));
  sizeMax_->setText(QString::number(c.SizeMax));
  updateTime_->setChecked(c.UpdateTime != 0);
  updateFrom_->setDate(DateOf(c.UpdateFrom));
  updateTo_->setDate(DateOf(c.UpdateTo));
  createTime_->setChecked(c.CreateTime != 0);
  createFrom_->setDate(DateOf(c.CreateFrom));
  createTo_->setDate(DateOf(c.CreateTo));
  accessTime_->setChecked(c.AccessTime != 0);
  accessFrom_->setDate(DateOf(c.AccessFrom));
  accessTo_->setDate(DateOf(c.AccessTo));
  ApplyEnabling();

  // Inserted without attached bytes, so ListText converts it to the code page. An empty proposal
  // adds nothing, and the first history entry becomes the current text.
  if (!proposedText.isEmpty()) searchText_->insertItem(0, proposedText);
  for (QComboBox* list : {searchText_, replaceText_, masks_, folders_, excludeFolders_, excludeFiles_}) {
    // Index 0 puts the first entry into the edit field; an empty list gets index -1 and an
    // explicitly cleared edit text.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    if (list->count() == 0) list->setEditText(QString());
  }
  // Masks cleared by the last search stay cleared; the history is still offered.
  if (c.masks().empty()) masks_->setEditText(QString());
  if (c.excludedFolders().empty()) excludeFolders_->setEditText(QString());
  if (c.excludedFiles().empty()) excludeFiles_->setEditText(QString());
}

// Folder scope is also the answer when none of the three buttons is checked, for instance after a
// stored Sphere value that matches no button.
int32_t CFindInFilesDlg::scope() const {
  if (scopeOpen_->isChecked()) return kScopeOpenDocuments;
  if (scopeActive_->isChecked()) return kScopeActiveDocument;
  return kScopeFolders;
}

// Recomputes the enabled states from the current ticks and scope alone, without remembering
// earlier ones, so it can be called at any time and as often as needed. Disabling a control keeps
// its contents, which return when the tick or scope does.
void CFindInFilesDlg::ApplyEnabling() {
  const bool folderScope = scope() == kScopeFolders;
  updateFrom_->setEnabled(updateTime_->isChecked());
  updateTo_->setEnabled(updateTime_->isChecked());
  createFrom_->setEnabled(createTime_->isChecked());
  createTo_->setEnabled(createTime_->isChecked());
  accessFrom_->setEnabled(accessTime_->isChecked());
  accessTo_->setEnabled(accessTime_->isChecked());
  sizeMin_->setEnabled(size_->isChecked());
  sizeMax_->setEnabled(size_->isChecked());
  masks_->setEnabled(folderScope);
  folders_->setEnabled(folderScope);
  excludeFolders_->setEnabled(folderScope);
  excludeFiles_->setEnabled(folderScope);
  folderButton_->setEnabled(folderScope);
  textWizard_->setEnabled(regEx_->isChecked());
  replaceButton_->setEnabled(regEx_->isChecked());
  // Needs both conditions: the mask wizard serves file masks written as regular expressions, and
  // masks apply to folder scope alone.
  maskWizard_->setEnabled(regExFile_->isChecked() && folderScope);
}

// Call after construction, when the history is already filled in. The folders go in as an item
// without bytes and become the current text; nothing reaches the condition until Commit.
void CFindInFilesDlg::ProposeFolders(const QString& folders) {
  folders_->insertItem(0, folders);
  folders_->setCurrentIndex(0);
  scopeFolders_->setChecked(true);
  ApplyEnabling();
}

// Reads the live control, so the dialog object must still exist, though it may already be closed.
// An unedited history entry comes back with its original bytes.
std::string CFindInFilesDlg::replacementText() const { return ListText(replaceText_); }

// Returns nullptr for an id that was not registered, so callers have to check the result.
QWidget* CFindInFilesDlg::control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// Blocks until the user closes the box. Callers set the focus to the field in question after this
// returns, since activating the window earlier would not point to it.
void CFindInFilesDlg::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillmarsh"), text, QMessageBox::Ok, this);
  box.exec();
  activateWindow();  // the focus comes back here, also where no window manager gives it back
}

// Writes value on success alone. An empty field and a number too long for 64 bits fail in the
// conversion, 4000001 fails the limit, and 0 and 4000000 pass; a failure shows the message and
// selects the field's text for retyping.
bool CFindInFilesDlg::ReadSize(QLineEdit* edit, uint32_t& value) {
  bool ok = false;
  const qulonglong number = edit->text().toULongLong(&ok);
  if (ok && number <= kSizeLimitKb) {
    value = static_cast<uint32_t>(number);
    return true;
  }
  ShowMessage(QmText::tr(kSizeRangeMessage));
  edit->setFocus();
  edit->selectAll();
  return false;
}

// Collects everything in a local structure, so a bad size stops the start before the condition has
// been touched.
bool CFindInFilesDlg::ReadControls(Fields& f) {
  f.searchText = ListText(searchText_);
  f.replaceText = ListText(replaceText_);
  f.masks = ListText(masks_);
  f.folders = ListText(folders_);
  f.excludeFolders = ListText(excludeFolders_);
  f.excludeFiles = ListText(excludeFiles_);
  f.matchCase = Ticked(matchCase_);
  f.wholeWord = Ticked(wholeWord_);
  f.vague = Ticked(vague_);
  f.subDir = Ticked(subDir_);
  f.sphere = scope();
  f.noLineCmt = Ticked(noLineCmt_);
  f.lineComment = EditBytes(lineComment_);
  f.noBlockCmt = Ticked(noBlockCmt_);
  f.blockComment1 = EditBytes(blockComment1_);
  f.blockComment2 = EditBytes(blockComment2_);
  f.regEx = Ticked(regEx_);
  f.regExFile = Ticked(regExFile_);
  f.size = Ticked(size_);
  // The short circuit means one message at a time: the maximum is not examined until the minimum
  // is valid.
  if (!ReadSize(sizeMin_, f.sizeMin) || !ReadSize(sizeMax_, f.sizeMax)) return false;
  f.updateTime = Ticked(updateTime_);
  f.updateFrom = FileTimeOf(updateFrom_->date());
  f.updateTo = FileTimeOf(updateTo_->date());
  f.createTime = Ticked(createTime_);
  f.createFrom = FileTimeOf(createFrom_->date());
  f.createTo = FileTimeOf(createTo_->date());
  f.accessTime = Ticked(accessTime_);
  f.accessFrom = FileTimeOf(accessFrom_->date());
  f.accessTo = FileTimeOf(accessTo_->date());
  return true;
}

// Works in stages: read the controls, check what can be judged without the condition, then write
// and compile. A refusal in the first two stages leaves the condition as it was. A false result
// keeps the dialog open, with the focus on the search text, replacement or masks where one of
// those was refused.
bool CFindInFilesDlg::Commit(int32_t fileList) {
  Fields f;
  if (!ReadControls(f)) return false;
  if (f.sphere == kScopeFolders && f.folders.empty()) return false;
  // An empty text would search for the previous one again; a file list reads no contents.
  if (fileList == 0 && f.searchText.empty()) {
    ShowMessage(QmText::tr(kNoSearchTextMessage));
    searchText_->setFocus();
    return false;
  }

  SearchCondition& c = condition_;
  c.FileList = fileList;
  c.MachCase = f.matchCase;
  c.WholeWord = f.wholeWord;
  c.Vague = f.vague;
  c.NoLineCmt = f.noLineCmt;
  c.SetLineComment(f.lineComment);
  c.NoBlockCmt = f.noBlockCmt;
  c.SetBlockComment(f.blockComment1, f.blockComment2);
  c.RegEx = f.regEx;
  c.RegExFile = f.regExFile;
  c.SubDir = f.subDir;
  c.ContextBefore = c.ContextAfter = context_->value();
  c.Sphere = f.sphere;
  c.Size = f.size;
  c.SizeMax = f.sizeMax;
  c.SizeMin = f.sizeMin;
  c.UpdateTime = f.updateTime;
  c.CreateTime = f.createTime;
  c.AccessTime = f.accessTime;
  c.UpdateFrom = f.updateFrom;
  c.UpdateTo = f.updateTo;
  c.CreateFrom = f.createFrom;
  c.CreateTo = f.createTo;
  c.AccessFrom = f.accessFrom;
  c.AccessTo = f.accessTo;
  // Limited to replace mode, so that a plain find does not put the text of the hidden row into the
  // replacement history.
  if (replaceMode_) AddToHistory(c.Replaces, f.replaceText, true);

  // Has to come before the replacement is parsed, because Parse checks group references against
  // the pattern now in the condition. A refusal may carry no message; then the focus moves back
  // without a box.
  if (const BuildResult built = c.SetSearchText(f.searchText); !built) {
    if (!built.message.empty()) ShowMessage(QString::fromStdString(built.message));
    searchText_->setFocus();
    return false;
  }
  // A replacement that names a group the pattern lacks is refused before anything is searched.
  if (std::string error; replaceMode_ && !Replacement::Parse(f.replaceText, c, &error)) {
    ShowMessage(QString::fromStdString(error));
    replaceText_->setFocus();
    return false;
  }
  // Masks, exclusions and folders belong to folder scope. In the other scopes their stored values
  // and histories are left alone, even if the disabled fields hold edited text.
  if (f.sphere != kScopeFolders) return true;
  if (!c.SetMasks(f.masks)) {
    ShowMessage(QmText::tr(kInvalidMaskMessage));
    masks_->setFocus();
    return false;
  }
  c.SetExcludeFolders(f.excludeFolders);
  c.SetExcludeFiles(f.excludeFiles);
  c.SetFolders(f.folders);
  return true;
}

// A fileList of 0 starts a search and 1 asks for a list of files. The signal goes out before
// accept(), so a directly connected receiver runs while the dialog is still open and finds the
// condition complete.
void CFindInFilesDlg::StartFromDialog(int32_t fileList) {
  if (!Commit(fileList)) return;
  emit startSearchRequested();
  accept();
}

void CFindInFilesDlg::RunWizard(QComboBox* list) {
  if (!wizardHook_) return;
  // An empty optional means the user cancelled and leaves the text alone; a returned empty string,
  // by contrast, clears it. The result goes into the edit field and not into the list's items.
  if (const std::optional<QString> text = wizardHook_(list->currentText())) list->setEditText(*text);
}

// Offers $0 to $9, a named group and a literal dollar sign. Each action carries the text to insert
// as its data, so the translated label, whose part after the tab Qt shows in the right-hand
// column, can change freely.
void CFindInFilesDlg::OfferGroupReferences() {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("group_references"));
  for (int group = 0; group <= 9; ++group) {
    const QString reference = QStringLiteral("$%1").arg(group);
    menu.addAction(group == 0 ? reference + QmText::tr("\t一致した全体") : reference + QmText::tr("\tグループ %1").arg(group))
        ->setData(reference);
  }
  menu.addAction(QmText::tr("${名前}\t名前付きグループ"))->setData(QStringLiteral("${}"));
  menu.addAction(QmText::tr("$$\t$ そのもの"))->setData(QStringLiteral("$$"));
  const QAction* chosen = menu.exec(replaceButton_->mapToGlobal(QPoint(0, replaceButton_->height())));
  // The menu was dismissed without a choice; the replacement text and its selection stay as they
  // are.
  if (chosen == nullptr) return;
  QLineEdit* edit = replaceText_->lineEdit();
  const QString reference = chosen->data().toString();
  // Inserts at the cursor and replaces a selection, as typing would. For "${}" the cursor then
  // steps back one place, so the name can be typed straight away.
  edit->insert(reference);
  if (reference == QStringLiteral("${}")) edit->cursorBackward(false);  // the name goes between the braces
  replaceText_->setFocus();
}

void CFindInFilesDlg::PickFolders() {
  // The font is passed as a pointer into the optional member, or as nullptr when SetTextFont was
  // not called. An empty result leaves the folders unchanged.
  const QString result = PickFolder(this, folders_->currentText(), QmText::tr("ファイル検索"), true,
                                    textFont_ ? &*textFont_ : nullptr);
  if (!result.isEmpty()) folders_->setEditText(result);
}

// Redirects wheel events from the control under the mouse to the one with the focus. Other events,
// and those of widgets in a window of their own, such as an open drop-down list, go to the base
// class.
bool CFindInFilesDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return CResizeDlg::eventFilter(watched, event);
  if (event->type() == QEvent::Wheel) {
    QWidget* focus = focusWidget();
    // No redirection is needed when the mouse is over the focus control or a part of it, such as
    // the edit field inside a combo box: the event reaches it by the normal way.
    if (!forwardingWheel_ && focus && focus != widget && !focus->isAncestorOf(widget)) {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // The position has to be recalculated for the receiving widget, since the original one is
      // relative to the control under the mouse.
      const QPointF local = focus->mapFromGlobal(wheel->globalPosition());
      QWheelEvent forwarded(local, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                            wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
      // An event the focus control ignores travels up through its parents, which are watched too.
      forwardingWheel_ = true;
      QApplication::sendEvent(focus, &forwarded);
      forwardingWheel_ = false;
      // Consumes the original event, so the control under the mouse does not change its value as
      // well.
      return true;
    }
  }
  return CResizeDlg::eventFilter(watched, event);
}

}  // namespace qm
