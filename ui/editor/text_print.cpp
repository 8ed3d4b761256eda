// Printing of a text view: the print and page-setup dialogs, the preview, and the pages.
#include <QFontInfo>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <cmath>

#include "settings/profile_formats.h"
#include "editor/view_model/text_layout.h"
#include "ui/common/qt_text.h"
#include "ui/editor/text_view.h"
#include "platform/profile.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

// Measuring and drawing share these flags, so that lines break at the same places in both and a
// page holds what Paginate counted.
constexpr int kPageFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

class PrinterMeasure final : public PrintMeasure {
 public:
  PrinterMeasure(const QFont& font, QPaintDevice* device) : metrics_(font, device) {}
  int32_t LineHeight() override { return metrics_.height(); }
  int32_t WrappedHeight(std::string_view text, int32_t width) override {
    return metrics_.boundingRect(QRect(0, 0, width, 1 << 28), kPageFlags, FromCodePage(text)).height();
  }

 private:
  QFontMetrics metrics_;
};

PageMargins MarginsOf(const Profile* profile) { return profile != nullptr ? ReadPageMargins(*profile) : PageMargins{}; }

// Hundredths of a millimetre in device units.
int32_t DeviceUnits(int32_t hundredthsMm, int dpi) {
  // For example, 2000 is 20 mm, which at 600 dpi makes 472.44 units, rounded to 472.
  return static_cast<int32_t>(std::lround(hundredthsMm / 100.0 / 25.4 * dpi));
}

}  // namespace

bool CTextView::PrintTo(QPrinter& printer) {
  printer.setFullPage(true);  // the margins are ours, from the paper's edges
  QPainter painter;
  // Nothing has been set in Printing() yet, so this return has nothing to undo.
  if (!painter.begin(&printer)) return false;

  // The view's font at its screen size on paper (in points), or at the scale the settings ask.
  const qreal screenDpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
  const int scale = profile_ != nullptr ? ReadPrintFontScale(*profile_) : 100;
  QFont font = font_;
  // QFontInfo gives the pixel size in use even for a font set in points, whose own pixelSize() is
  // -1. At scale 100, 16 pixels at 96 dpi become 200 on a 1200 dpi printer; the lower bound of 1
  // keeps the size valid for setPixelSize.
  const int screenPixels = QFontInfo(font_).pixelSize();
  font.setPixelSize(
      std::max(1, static_cast<int>(std::lround(screenPixels * printer.logicalDpiY() * scale / (100 * screenDpiY)))));
  logic_->Printing().SetPageHeaderText(PrintTitle().toStdString());
  painter.setFont(font);
  painter.setPen(Qt::black);

  const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
  const ViewRect pageRect{0, 0, paper.width(), paper.height()};
  const PageMargins stored = MarginsOf(profile_);
  const PrintMargins margins{DeviceUnits(stored.left, printer.logicalDpiX()), DeviceUnits(stored.top, printer.logicalDpiY()),
                             DeviceUnits(stored.right, printer.logicalDpiX()),
                             DeviceUnits(stored.bottom, printer.logicalDpiY())};
  // Measures with the printer's metrics and the scaled font, so the font must be final before
  // Paginate runs.
  PrinterMeasure measure(font, &printer);
  const PrintLayout layout = logic_->Printing().Paginate(pageRect, margins, measure);
  const ViewRect& print = layout.printRect;
  // The right and bottom of a ViewRect are exclusive while QRect's corner points are inclusive,
  // hence the -1: left 100 and right 500 give a width of 400.
  const QRect printRect(QPoint(print.left, print.top), QPoint(print.right - 1, print.bottom - 1));

  int first = 1, last = layout.PageCount();
  // Asking for pages 2 to 9 of a text with 5 pages prints 2 to 5; an end of 0 means up to the last
  // page.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::max(1, printer.fromPage());
    last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
  }
  std::string expanded, text;
  bool firstPage = true;
  for (int page = first; page <= last; ++page) {
    // begin() has already opened the first sheet, so newPage() is called between pages only;
    // otherwise the print would start with a blank one.
    if (!firstPage) printer.newPage();
    firstPage = false;
    if (logic_->Printing().PageHeaderOn()) {
      logic_->PageHeaderText(page, text);
      const ViewRect band = layout.HeaderBand();
      if (!text.empty()) {
        painter.drawText(QRect(QPoint(band.left, band.top), QPoint(band.right - 1, band.bottom - 1)),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(QString::fromUtf8(text), Qt::ElideMiddle, band.right - band.left));
      }
    }
    if (logic_->Printing().PageFooterOn()) {
      logic_->PageFooterText(page, text);
      const ViewRect band = layout.FooterBand();
      if (!text.empty()) {
        painter.drawText(QRect(QPoint(band.left, band.top), QPoint(band.right - 1, band.bottom - 1)),
                         Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, QString::fromUtf8(text));
      }
    }
    int32_t from = 0, to = 0;
    layout.PageLines(page, logic_->LineCount(), from, to);
    int y = printRect.top();
    // The range is half-open: to is the first line that is not on this page.
    for (int32_t line = from; line < to; ++line) {
      const std::string_view bytes = logic_->LineText(line);
      // Drawing an empty text would use no height, so an empty line is stepped over by one line
      // height instead.
      if (bytes.empty()) {
        y += layout.lineHeight;
        continue;
      }
      ExpandTabsInto(bytes, 0, expanded);
      QRect used;
      // The very tall rectangle sets no practical limit on the height. The height really taken
      // comes back in used, so a line wrapped into three rows moves y down by three.
      painter.drawText(QRect(printRect.left(), y, printRect.width(), 1 << 28), kPageFlags, FromCodePage(expanded), &used);
      y += used.height();
    }
  }
  // Undoes the state set for this print, so that its header text does not stay behind for later
  // use.
  logic_->Printing().EndPrinting();
  logic_->Printing().SetPageHeaderText(std::string());
  return painter.end();
}

void CTextView::PrintWithDialog() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("printDialog"));
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PrintTo(printer)) host_.ShowMessage(QmText::tr("印刷できません").toStdString());
}

void CTextView::PrintPreview() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("printPreview"));
  // The preview asks again whenever it needs its pages, passing its own printer, so each call lays
  // the text out afresh for the paper chosen then.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintTo(*target); });
  preview.exec();
}

void CTextView::PageSetup() {
  QPrinter printer(QPrinter::HighResolution);
  const PageMargins stored = MarginsOf(profile_);
  printer.setPageMargins(QMarginsF(stored.left / 100.0, stored.top / 100.0, stored.right / 100.0, stored.bottom / 100.0),
                         QPageLayout::Millimeter);
  QPageSetupDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("pageSetupDialog"));
  // Without a profile the dialog can still be shown, but there is nowhere to store its margins.
  if (dialog.exec() != QDialog::Accepted || profile_ == nullptr) return;
  const QMarginsF chosen = printer.pageLayout().margins(QPageLayout::Millimeter);
  // Rounds instead of cutting off, so 12.699 mm is stored as 1270 and not 1269.
  auto hundredths = [](qreal mm) { return static_cast<int32_t>(std::lround(mm * 100)); };
  WritePageMargins(*profile_, {hundredths(chosen.left()), hundredths(chosen.right()), hundredths(chosen.top()),
                               hundredths(chosen.bottom())});
}

}  // namespace qm
