#include "ui/build_wizard/build_wizard_dlg.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "ui/build_wizard/page_regex.h"
#include "ui/build_wizard/wizard_strings.h"
#include "ui/resizable/resizable_property_sheet.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

constexpr int kSheetGap = 6;
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kFieldHeight = 22;
constexpr QSize kInitialSize(640, 420);

// A one-line field that keeps its selection while another control has the focus, so that a
// double-click in a page replaces what the user selected in the field.
class PatternField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().size());
    const bool caretAtStart = cursorPosition() == start;
    QLineEdit::focusOutEvent(event);
    if (start >= 0 && length > 0 && !hasSelectedText()) {
      if (caretAtStart)
        setSelection(start + length, -length);
      else
        setSelection(start, length);
    }
  }
};

}  // namespace

CBuildWizardDlg::CBuildWizardDlg(const QString& text, QWidget* parent)
    : CResizeDlg(parent),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QmText::tr("ｷｬﾝｾﾙ"), this)),
      field_(new PatternField(text, this)),
      sheet_(new CResizablePropertySheet(this)) {
  setWindowTitle(QmText::tr("ビルドウィザード"));
  // A fixed-pitch 9-point font. Not a Japanese gothic face by name: those draw the backslash as a
  // yen sign, which misleads in patterns; Japanese characters still come through font fallback.
  QFont dialogFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  dialogFont.setPointSize(9);
  setFont(dialogFont);

  ok_->setObjectName(QStringLiteral("ok"));
  cancel_->setObjectName(QStringLiteral("cancel"));
  field_->setObjectName(QStringLiteral("field"));
  sheet_->setObjectName(QStringLiteral("sheet"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  resize(kInitialSize);
  const int buttonLeft = kInitialSize.width() - kMargin - kButtonWidth;
  ok_->setGeometry(buttonLeft, kMargin, kButtonWidth, kButtonHeight);
  cancel_->setGeometry(buttonLeft, kMargin + kButtonHeight + 4, kButtonWidth, kButtonHeight);
  // The field stops short of the size grip in the corner.
  field_->setGeometry(kMargin, kInitialSize.height() - kMargin - kFieldHeight,
                      kInitialSize.width() - 2 * kMargin - 12, kFieldHeight);

  for (int titleId : kWizardPageTitles) {
    auto* page = new CPageRegEX;
    QStringList rows;
    for (std::string_view row : WizardPageRows(titleId))
      rows.append(TranslatedText(row));  // a row is a whole entry of the table
    const QString title = QmText::tr(WizardString(titleId));
    page->SetRows(title, rows);
    page->SetOwner(this);
    sheet_->AddPage(page, title);
    pages_.push_back(page);
  }

  InitResizing();
  AddControl(field_, ResizeRule::Stretch, ResizeRule::Move);
  AddControl(ok_, ResizeRule::Move, ResizeRule::Fixed);
  AddControl(cancel_, ResizeRule::Move, ResizeRule::Fixed);

  setTabOrder(field_, ok_);
  setTabOrder(ok_, cancel_);
  setTabOrder(cancel_, sheet_);
  field_->setFocus();
  field_->selectAll();
  PlaceSheet();
}

std::optional<QString> CBuildWizardDlg::Run(QWidget* parent, const QString& text) {
  CBuildWizardDlg dialog(text, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.text();
}

QString CBuildWizardDlg::text() const { return field_->text(); }

void CBuildWizardDlg::InsertText(const QString& text) {
  const int start = field_->hasSelectedText() ? field_->selectionStart() : field_->cursorPosition();
  const int end = field_->hasSelectedText() ? field_->selectionEnd() : start;
  // Through the field's own selection and insert, so that its undo takes the change back.
  field_->setSelection(start, end - start);
  field_->insert(text);
  field_->setCursorPosition(start + static_cast<int>(text.size()));
  field_->setFocus(Qt::OtherFocusReason);
}

void CBuildWizardDlg::resizeEvent(QResizeEvent* event) {
  CResizeDlg::resizeEvent(event);
  PlaceSheet();
}

void CBuildWizardDlg::PlaceSheet() {
  const int right = ok_->geometry().left() - kSheetGap;
  const int bottom = field_->geometry().top() - kSheetGap;
  sheet_->Resize(QRect(0, 0, std::max(1, right), std::max(1, bottom)));
}

}  // namespace qm
