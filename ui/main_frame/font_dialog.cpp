/*
 * Lets the user choose a font by family, style and size while a sample shows the result. The
 * member font_ holds the choice: setCurrentFont stores a font there and ShowFont copies it into
 * the widgets, while FamilyChosen, StyleChosen and SizeChosen turn a widget's change into a new
 * font_. Both directions meet in the same widgets, so showing_ makes the three handlers ignore the
 * signals that ShowFont itself causes. Cancel does not put the old font back, so a caller has to
 * look at the dialog's result before using currentFont.
 */
#include "ui/main_frame/font_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>

#include "ui/common/ui_text.h"

namespace qm {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Whether the family draws its own Latin letters, all of one width.
bool HasFixedLatin(const QString& family) {
  if (QFontDatabase::isPrivateFamily(family)) return false;
  if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)) return false;
  // The platform's yes is taken as it stands; only its no is checked by measuring.
  if (QFontDatabase::isFixedPitch(family)) return true;
  QFont font(family);
  font.setPixelSize(20);
  // Qt quietly substitutes another family when it cannot supply this one, and the widths below
  // would then be the substitute's.
  if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) return false;
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QLatin1Char('W'));
  if (width <= 0) return false;
  for (QChar c : U("iml0_.,:")) {
    // A letter missing from the font would be drawn, and measured, from another one. With W at 19
    // pixels and i at 5 the family drops out at the second letter of the test.
    if (!metrics.inFont(c) || metrics.horizontalAdvance(c) != width) return false;
  }
  return true;
}

// The style of the family nearest to the font's weight and slant.
QString NearestStyle(const QString& family, const QFont& font) {
  const QStringList styles = QFontDatabase::styles(family);
  const QString own = QFontDatabase::styleString(font);
  if (styles.contains(own)) return own;
  QString best;
  int bestScore = INT_MAX;
  for (const QString& style : styles) {
    const QFont candidate = QFontDatabase::font(family, style, 12);
    // The 10000 exceeds any weight difference, so slant goes first. For a bold italic (700) the
    // styles Regular (400), Bold (700) and Italic (400) score 10300, 10000 and 300, and Italic
    // wins. On a tie the earlier style stays.
    const int score = std::abs(candidate.weight() - font.weight()) + (candidate.italic() != font.italic() ? 10000 : 0);
    if (score < bestScore) {
      bestScore = score;
      best = style;
    }
  }
  return best;
}

void SelectText(QListWidget* list, const QString& text) {
  // Without the case-sensitive flag this match ignores case.
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchFixedString);
  if (found.isEmpty()) return;
  list->setCurrentItem(found.front());
  list->scrollToItem(found.front(), QAbstractItemView::PositionAtCenter);
}

}  // namespace

const QStringList& CFontDlg::MonospaceFamilies() {
  static const QStringList families = [] {
    QStringList list;
    for (const QString& family : QFontDatabase::families()) {
      if (HasFixedLatin(family)) list << family;
    }
    list.sort(Qt::CaseInsensitive);
    return list;
  }();
  return families;
}

CFontDlg::CFontDlg(const QFont& current, QWidget* parent) : QDialog(parent) {
  setObjectName(U("fontDialog"));
  setWindowTitle(QmText::tr("フォント"));
  families_ = new QListWidget(this);
  families_->setObjectName(U("families"));
  styles_ = new QListWidget(this);
  styles_->setObjectName(U("styles"));
  size_ = new QSpinBox(this);
  size_->setObjectName(U("size"));
  size_->setRange(4, 96);
  sample_ = new QLabel(U("AaBbYyZz 0O1lI _\\ 日本語 あア"), this);
  sample_->setObjectName(U("sample"));
  sample_->setFrameShape(QFrame::StyledPanel);
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setMinimumHeight(64);

  auto* familyLabel = new QLabel(QmText::tr("フォント(&F)"), this);
  familyLabel->setBuddy(families_);
  auto* styleLabel = new QLabel(QmText::tr("スタイル(&Y)"), this);
  styleLabel->setBuddy(styles_);
  auto* sizeLabel = new QLabel(QmText::tr("サイズ(&S)"), this);
  sizeLabel->setBuddy(size_);
  auto* sampleLabel = new QLabel(QmText::tr("サンプル"), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QmText::tr("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(familyLabel, 0, 0);
  grid->addWidget(styleLabel, 0, 1);
  grid->addWidget(sizeLabel, 0, 2);
  grid->addWidget(families_, 1, 0, 2, 1);
  grid->addWidget(styles_, 1, 1, 2, 1);
  grid->addWidget(size_, 1, 2, Qt::AlignTop);
  grid->addWidget(sampleLabel, 3, 0, 1, 3);
  grid->addWidget(sample_, 4, 0, 1, 3);
  grid->addWidget(buttons, 5, 0, 1, 3);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  resize(560, 400);

  families_->addItems(MonospaceFamilies());
  connect(families_, &QListWidget::currentTextChanged, this, &CFontDlg::FamilyChosen);
  connect(styles_, &QListWidget::currentTextChanged, this, &CFontDlg::StyleChosen);
  connect(size_, &QSpinBox::valueChanged, this, &CFontDlg::SizeChosen);
  // Comes last because ShowFont writes to every widget made above.
  setCurrentFont(current);
}

void CFontDlg::setCurrentFont(const QFont& font) {
  font_ = font;
  ShowFont();
}

// The font's family, style and size in the lists, without changing the font itself.
void CFontDlg::ShowFont() {
  // Clearing, filling and selecting below all emit change signals; unguarded, they would have the
  // handlers rebuild font_ halfway through.
  const QScopedValueRollback<bool> guard(showing_, true);
  const QString family = QFontInfo(font_).family();
  if (families_->findItems(family, Qt::MatchFixedString).isEmpty()) families_->addItem(family);  // offered anyway
  SelectText(families_, family);
  styles_->clear();
  styles_->addItems(QFontDatabase::styles(family));
  SelectText(styles_, NearestStyle(family, font_));
  // The box shows whole points from 4 to 96, but font_ keeps its exact size: 10.5 shows as 11 and
  // 120 as 96, and neither is written back, since SizeChosen returns while showing_ is set.
  size_->setValue(qRound(QFontInfo(font_).pointSizeF()));
  sample_->setFont(font_);
}

void CFontDlg::FamilyChosen() {
  if (showing_ || !families_->currentItem()) return;
  const QString family = families_->currentItem()->text();
  // The style is matched against the old font, so bold stays bold where the new family has it. The
  // size 12 is only a filler, replaced below.
  QFont chosen = QFontDatabase::font(family, NearestStyle(family, font_), 12);
  chosen.setFamily(family);
  // A QFont has its size in pixels or in points, and the unit not in use reads as -1, so the size
  // is carried over in the unit it was set in.
  if (font_.pixelSize() > 0) {
    chosen.setPixelSize(font_.pixelSize());
  } else {
    chosen.setPointSizeF(font_.pointSizeF());
  }
  font_ = chosen;
  ShowFont();
}

void CFontDlg::StyleChosen() {
  if (showing_ || !styles_->currentItem() || !families_->currentItem()) return;
  QFont chosen = QFontDatabase::font(families_->currentItem()->text(), styles_->currentItem()->text(), 12);
  if (font_.pixelSize() > 0) {
    chosen.setPixelSize(font_.pixelSize());
  } else {
    chosen.setPointSizeF(font_.pointSizeF());
  }
  font_ = chosen;
  sample_->setFont(font_);
}

void CFontDlg::SizeChosen(int points) {
  if (showing_) return;
  // This also moves a font sized in pixels over to points.
  font_.setPointSize(points);
  sample_->setFont(font_);
}

}  // namespace qm
