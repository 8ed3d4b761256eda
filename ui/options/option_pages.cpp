/*
 * Builds the pages of the options sheet and carries values between the settings and the controls.
 * The constructors create the controls; when a page is first shown, showEvent has OnInitDialog
 * fill them, and Store later lets OnOK write them back to the settings or the search condition.
 * The colour page keeps its edits in its buttons and reads the settings on first show, while the
 * other pages copy their values when they are constructed. Until OnOK runs, edits stay within the
 * page.
 */
#include "ui/options/option_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "settings/external_editor.h"
#include "ui/common/qt_text.h"
#include "ui/options/color_button.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

// One colour setting with its label and control number; the member pointer lets a single loop read
// or write all twelve. The numbers are unique only within a page: 1053 is a colour here and also a
// column in kCopyRows.
struct ColorRow {
  const char* label;
  int controlId;
  ColorRef AppSettings::*field;
};

// In the page's order: left column then right column of each row.
constexpr std::array<ColorRow, 12> kColorRows = {{
    {QT_TRANSLATE_NOOP("QmText", "背景色"), 1051, &AppSettings::ColorBkgnd},
    {QT_TRANSLATE_NOOP("QmText", "テキスト色"), 1052, &AppSettings::ColorText},
    {QT_TRANSLATE_NOOP("QmText", "選択文字背景色"), 1053, &AppSettings::ColorSelBkgnd},
    {QT_TRANSLATE_NOOP("QmText", "選択文字色"), 1054, &AppSettings::ColorSelText},
    {QT_TRANSLATE_NOOP("QmText", "行番号背景色"), 1055, &AppSettings::ColorSelMargin},
    {QT_TRANSLATE_NOOP("QmText", "命令行文字色"), 1056, &AppSettings::ColorProcessor},
    {QT_TRANSLATE_NOOP("QmText", "コメント文字色"), 1057, &AppSettings::ColorComment},
    {QT_TRANSLATE_NOOP("QmText", "文字列色"), 1058, &AppSettings::ColorString},
    {QT_TRANSLATE_NOOP("QmText", "数値色"), 1059, &AppSettings::ColorNumber},
    {QT_TRANSLATE_NOOP("QmText", "キーワード色"), 1060, &AppSettings::ColorKeyword},
    {QT_TRANSLATE_NOOP("QmText", "オペレーター色"), 1061, &AppSettings::ColorOperator},
    {QT_TRANSLATE_NOOP("QmText", "検索文字背景色"), 1062, &AppSettings::ColorMatchBK},
}};

// A setting shown as a check box. The label holds the untranslated text, because the tables are
// compile-time constants; MakeCheckBox translates it when the box is made.
struct SwitchRow {
  const char* label;
  int controlId;
  int32_t AppSettings::*field;
};

// The order is shared with kNames in the COptionCopyRS constructor, which pairs the two by index:
// a row moved here must move there too, and an added one also needs a larger switches_.
constexpr std::array<SwitchRow, 4> kCopyRows = {{
    {QT_TRANSLATE_NOOP("QmText", "フォルダ"), 1053, &AppSettings::CopyFolder},
    {QT_TRANSLATE_NOOP("QmText", "ファイル名"), 1055, &AppSettings::CopyFilename},
    {QT_TRANSLATE_NOOP("QmText", "行番号"), 1056, &AppSettings::CopyLineNum},
    {QT_TRANSLATE_NOOP("QmText", "行内容"), 1057, &AppSettings::CopyLineText},
}};

constexpr SwitchRow kBackupRow = {QT_TRANSLATE_NOOP("QmText", "置換されたファイルをバックアップする"), 1062, &AppSettings::BackupFile};

// The key a control stands for names it, so that callers and tests can find it.
const char* FieldName(ColorRef AppSettings::*field) {
  for (const EditorColorKey& key : EditorColorKeys())
    if (key.field == field) return key.key;
  return "";
}

QCheckBox* MakeCheckBox(const SwitchRow& row, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(QmText::tr(row.label), parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setProperty("controlId", row.controlId);
  return box;
}

}  // namespace

void COptionPage::showEvent(QShowEvent* event) {
  // Like a property page, the page gets its controls filled the first time it is shown.
  if (!initialised_) {
    // A tab that is left and opened again gets another show event; the flag keeps that from
    // overwriting the user's edits with the old values. It also lets Store through to OnOK.
    initialised_ = true;
    OnInitDialog();
  }
  QWidget::showEvent(event);
}

COptionEditColor::COptionEditColor(AppSettings& settings, QWidget* parent) : COptionPage(settings, parent) {
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(12);
  for (size_t i = 0; i < kColorRows.size(); ++i) {
    const ColorRow& row = kColorRows[i];
    auto* button = new CColorButton(this);
    button->setObjectName(QString::fromUtf8(FieldName(row.field)));
    button->setProperty("controlId", row.controlId);
    button->setFixedSize(48, 22);
    auto* label = new QLabel(QmText::tr(row.label), this);
    label->setBuddy(button);
    // Two settings share a grid row, each taking a label column and a button column: i = 5 gives
    // row 2, with the label in column 2 and the button in column 3.
    const int gridRow = static_cast<int>(i / 2);
    const int gridColumn = static_cast<int>(i % 2) * 2;
    grid->addWidget(label, gridRow, gridColumn);
    grid->addWidget(button, gridRow, gridColumn + 1);
    buttons_[i] = button;
  }
  // Columns 0 to 3 and rows 0 to 5 are in use, so the first free column and row take the spare
  // space and the buttons stay packed together.
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(static_cast<int>(kColorRows.size() / 2), 1);
}

// Finds the button by its index in kColorRows, which buttons_ shares; a member that is no row of
// the table gives null.
CColorButton* COptionEditColor::button(ColorRef AppSettings::*field) const {
  for (size_t i = 0; i < kColorRows.size(); ++i)
    if (kColorRows[i].field == field) return buttons_[i];
  return nullptr;
}

void COptionEditColor::OnInitDialog() {
  for (size_t i = 0; i < kColorRows.size(); ++i) buttons_[i]->SetColor(settings_.*kColorRows[i].field);
}

// Stores every button's colour, changed or not, so a colour altered elsewhere since the page was
// first shown is overwritten.
void COptionEditColor::OnOK() {
  for (size_t i = 0; i < kColorRows.size(); ++i) settings_.*kColorRows[i].field = buttons_[i]->color();
}

COptionCopyRS::COptionCopyRS(AppSettings& settings, QWidget* parent) : COptionPage(settings, parent) {
  auto* group = new QGroupBox(QmText::tr("検索結果をコピーする列"), this);
  auto* boxes = new QVBoxLayout(group);
  static constexpr const char* kNames[] = {"CopyFolder", "CopyFilename", "CopyLineNum", "CopyLineText"};
  for (size_t i = 0; i < kCopyRows.size(); ++i) {
    QCheckBox* box = MakeCheckBox(kCopyRows[i], kNames[i], group);
    boxes->addWidget(box);
    // The value is copied now, before the page is shown, so OnInitDialog shows the setting as it
    // was at construction.
    switches_[i] = {kCopyRows[i].field, settings.*kCopyRows[i].field, box};
  }
  auto* page = new QVBoxLayout(this);
  page->addWidget(group);
  page->addStretch(1);
}

void COptionCopyRS::OnInitDialog() {
  for (const Switch& s : switches_) s.box->setChecked(s.value != 0);
}

void COptionCopyRS::OnOK() {
  for (Switch& s : switches_) {
    // Any nonzero value ticks the box, but only 0 or 1 is stored: a setting of 5 comes back as 1
    // after OK.
    s.value = s.box->isChecked() ? 1 : 0;
    settings_.*s.field = s.value;
  }
}

COptionReplace::COptionReplace(AppSettings& settings, QWidget* parent)
    : COptionPage(settings, parent),
      backupFile_(settings.BackupFile),
      box_(MakeCheckBox(kBackupRow, "BackupFile", this)) {
  auto* page = new QVBoxLayout(this);
  page->addWidget(box_);
  page->addStretch(1);
}

// Five of the six values come from the search condition and the hard-link switch from the
// settings; OnOK must send each back to where it came from.
COptionReading::COptionReading(AppSettings& settings, SearchCondition& condition, QWidget* parent)
    : COptionPage(settings, parent),
      condition_(condition),
      encoding_(condition.Encoding),
      skipBinary_(condition.SkipBinary),
      gitIgnore_(condition.GitIgnore),
      archives_(condition.Archives),
      documents_(condition.Documents),
      breakHardLinks_(settings.BreakHardLinks),
      encodingBox_(new QCheckBox(QmText::tr("BOM 付きのファイルをその文字コードで読む"), this)),
      skipBinaryBox_(new QCheckBox(QmText::tr("バイナリ ファイルをスキップする"), this)),
      gitIgnoreBox_(new QCheckBox(QmText::tr(".gitignore に従う"), this)),
      archivesBox_(new QCheckBox(QmText::tr("書庫と圧縮ファイルの中を検索する"), this)),
      documentsBox_(new QCheckBox(QmText::tr("文書 (Office, OpenDocument, EPUB, PDF) の本文を検索する"), this)),
      breakHardLinksBox_(new QCheckBox(QmText::tr("ハード リンクのあるファイルはリンクを切って保存する"), this)) {
  encodingBox_->setObjectName(QStringLiteral("Encoding"));
  skipBinaryBox_->setObjectName(QStringLiteral("SkipBinary"));
  gitIgnoreBox_->setObjectName(QStringLiteral("GitIgnore"));
  archivesBox_->setObjectName(QStringLiteral("Archives"));
  documentsBox_->setObjectName(QStringLiteral("Documents"));
  breakHardLinksBox_->setObjectName(QStringLiteral("BreakHardLinks"));
  encodingBox_->setToolTip(QmText::tr("UTF-8 と UTF-16 の BOM で始まるファイルを検索の文字コードに変換して検索し、エディタでもその文字コードで開いて保存する"));
  skipBinaryBox_->setToolTip(QmText::tr("先頭 8 KB に NUL バイトを含むファイルを検索しない"));
  gitIgnoreBox_->setToolTip(QmText::tr("git リポジトリの中で git が無視するファイルと .git フォルダを検索しない"));
  archivesBox_->setToolTip(QmText::tr("zip, tar, tar.gz, 7z, cpio, .gz, .bz2, .xz, .zst, .lz4 の中のファイルをそれぞれ検索する (書庫の中の書庫も)。マスクは中のファイル名に、サイズと日付は書庫に掛かる"));
  documentsBox_->setToolTip(QmText::tr(".docx .xlsx .pptx .odt .ods .odp .epub は段落または行ごと、PDF はテキストの行ごとに検索する"));
  breakHardLinksBox_->setToolTip(QmText::tr("エディタの保存と置換で、保存した名前だけを新しいファイルにし、ほかの名前 (ハード リンク) は元の内容のまま残す。オフのときはファイルに直接書き、すべての名前が新しい内容になる"));
  auto* page = new QVBoxLayout(this);
  page->addWidget(encodingBox_);
  page->addWidget(skipBinaryBox_);
  page->addWidget(gitIgnoreBox_);
  page->addWidget(archivesBox_);
  page->addWidget(documentsBox_);
  page->addWidget(breakHardLinksBox_);
  page->addStretch(1);
}

void COptionReading::OnInitDialog() {
  // Auto alone ticks the box, and OnOK maps an unticked box to None, so these are the only two
  // rules this page can store.
  encodingBox_->setChecked(encoding_ == EncodingRule::Auto);
  skipBinaryBox_->setChecked(skipBinary_ != 0);
  gitIgnoreBox_->setChecked(gitIgnore_ != 0);
  archivesBox_->setChecked(archives_ != 0);
  documentsBox_->setChecked(documents_ != 0);
  breakHardLinksBox_->setChecked(breakHardLinks_ != 0);
}

void COptionReading::OnOK() {
  encoding_ = encodingBox_->isChecked() ? EncodingRule::Auto : EncodingRule::None;
  skipBinary_ = skipBinaryBox_->isChecked() ? 1 : 0;
  gitIgnore_ = gitIgnoreBox_->isChecked() ? 1 : 0;
  condition_.Encoding = encoding_;
  condition_.SkipBinary = skipBinary_;
  archives_ = archivesBox_->isChecked() ? 1 : 0;
  documents_ = documentsBox_->isChecked() ? 1 : 0;
  condition_.GitIgnore = gitIgnore_;
  condition_.Archives = archives_;
  condition_.Documents = documents_;
  breakHardLinks_ = breakHardLinksBox_->isChecked() ? 1 : 0;
  settings_.BreakHardLinks = breakHardLinks_;
}

void COptionReplace::OnInitDialog() { box_->setChecked(backupFile_ != 0); }

void COptionReplace::OnOK() {
  backupFile_ = box_->isChecked() ? 1 : 0;
  settings_.BackupFile = backupFile_;
}

// One number stands for the context on both sides, so the larger of the two is shown: 2 before and
// 5 after appear as 5, and OK then stores 5 for both.
COptionResults::COptionResults(AppSettings& settings, SearchCondition& condition, QWidget* parent)
    : COptionPage(settings, parent),
      condition_(condition),
      contextLines_(std::max(condition.ContextBefore, condition.ContextAfter)),
      editor_(settings.ExternalEditor),
      contextBox_(new QSpinBox(this)),
      editorBox_(new QComboBox(this)) {
  contextBox_->setObjectName(QStringLiteral("ContextLines"));
  // The spin box clamps to this range, so a stored count above kMaxContextLines appears, and is
  // saved on OK, as that maximum.
  contextBox_->setRange(0, kMaxContextLines);
  contextBox_->setToolTip(QmText::tr("検索で見つかった行の前後に表示する行の数"));
  editorBox_->setObjectName(QStringLiteral("ExternalEditor"));
  editorBox_->setEditable(true);
  editorBox_->setMinimumContentsLength(30);
  editorBox_->setToolTip(QmText::tr("%f はファイルのパス、%l は行番号、%c は桁に置き換わります。空欄は内蔵エディタです"));
  editorBox_->addItem(QString());
  // getenv gives null when PATH is unset; an empty string then stands in for it.
  const char* path = std::getenv("PATH");
  for (const std::string& line : EditorsOnPath(path != nullptr ? path : "")) editorBox_->addItem(FromCodePage(line));
  auto* form = new QFormLayout;
  form->addRow(QmText::tr("前後の行数(&N)："), contextBox_);
  form->addRow(QmText::tr("外部エディタ(&E)："), editorBox_);
  auto* page = new QVBoxLayout(this);
  page->addLayout(form);
  page->addStretch(1);
}

void COptionResults::OnInitDialog() {
  contextBox_->setValue(contextLines_);
  // On an editable combo box this sets the text itself, so a command line that is not among the
  // offered editors still appears.
  editorBox_->setCurrentText(FromCodePage(editor_));
}

void COptionResults::OnOK() {
  contextLines_ = contextBox_->value();
  // Trimming turns an entry of blanks into the empty string, which selects the built-in editor.
  editor_ = ToCodePage(editorBox_->currentText().trimmed());
  condition_.ContextBefore = condition_.ContextAfter = contextLines_;
  settings_.ExternalEditor = editor_;
}

}  // namespace qm
