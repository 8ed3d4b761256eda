/*
 * Assembles the five option pages into a tabbed modal dialog and stores them when the user
 * confirms. Run builds the sheet on the stack, waits in exec and returns whether it was accepted;
 * the pages write through the references to the settings and the condition, so both must outlive
 * the sheet. Cancel goes straight to reject, which does not reach StorePages.
 */
#include "ui/options/option_sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/options/option_pages.h"
#include "ui/common/ui_text.h"

namespace qm {

COptionSheet::COptionSheet(AppSettings& settings, SearchCondition& condition, QWidget* parent)
    : QDialog(parent),
      tabs_(new QTabWidget(this)),
      colorPage_(new COptionEditColor(settings)),
      copyPage_(new COptionCopyRS(settings)),
      replacePage_(new COptionReplace(settings)),
      readingPage_(new COptionReading(settings, condition)),
      resultsPage_(new COptionResults(settings, condition)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QmText::tr("キャンセル"), this)),
      apply_(new QPushButton(QmText::tr("適用(&A)"), this)) {
  setWindowTitle(QmText::tr("オプション"));
  // The pages were made without a parent; addTab hands them to the tab widget, so they are deleted
  // along with the sheet.
  tabs_->addTab(colorPage_, QmText::tr("カラー設定"));
  tabs_->addTab(copyPage_, QmText::tr("結果コピー"));
  tabs_->addTab(replacePage_, QmText::tr("置換設定"));
  tabs_->addTab(readingPage_, QmText::tr("ファイルの読み方"));
  tabs_->addTab(resultsPage_, QmText::tr("結果表示"));

  ok_->setObjectName(QStringLiteral("ok"));
  cancel_->setObjectName(QStringLiteral("cancel"));
  apply_->setObjectName(QStringLiteral("apply"));
  ok_->setDefault(true);
  // No page ever marks itself changed, so apply never becomes available.
  apply_->setEnabled(false);
  connect(ok_, &QPushButton::clicked, this, &COptionSheet::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(apply_, &QPushButton::clicked, this, &COptionSheet::StorePages);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(apply_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
}

bool COptionSheet::Run(QWidget* parent, AppSettings& settings, SearchCondition& condition) {
  COptionSheet sheet(settings, condition, parent);
  return sheet.exec() == QDialog::Accepted;
}

void COptionSheet::StorePages() {
  colorPage_->Store();
  copyPage_->Store();
  replacePage_->Store();
  readingPage_->Store();
  resultsPage_->Store();
}

// Stores first, because QDialog::accept ends exec, and the caller of Run may read the settings as
// soon as it returns.
void COptionSheet::accept() {
  StorePages();
  QDialog::accept();
}

}  // namespace qm
