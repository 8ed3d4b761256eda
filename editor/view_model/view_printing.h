// The printing part of a text view: the pages of its text for a printer, and the header and
// footer switches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/view_model/view_host.h"

namespace qm {

class CTextViewLogic;

// What pagination needs from the printer: the height of "X" and of a text word-wrapped into a
// width, in device units.
class PrintMeasure {
 public:
  virtual int32_t LineHeight() = 0;
  virtual int32_t WrappedHeight(std::string_view text, int32_t width) = 0;

 protected:
  ~PrintMeasure() = default;
};

// The page margins in device units (the settings "Edit\PageSetup" keep them in hundredths of a
// millimetre; the printing window converts them).
struct PrintMargins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct PrintLayout {
  ViewRect pageRect;
  ViewRect printRect;
  int32_t lineHeight = 0;
  std::vector<int32_t> pages;  // first line of every page
  int32_t PageCount() const { return static_cast<int32_t>(pages.size()); }
  // The lines of page (1-based): [first, end).
  void PageLines(int32_t page, int32_t lineCount, int32_t& first, int32_t& end) const;
  // The band of the footer below the print rectangle, and of the header above it.
  ViewRect FooterBand() const;
  ViewRect HeaderBand() const;
};

class ViewPrinting {
 public:
  // Prints the lines of view (its LineCount and LineText).
  explicit ViewPrinting(const CTextViewLogic& view) : view_(view) {}

  // Footer on, header off.
  void Reset() {
    pageFooter_ = true;
    pageHeader_ = false;
  }
  bool PageFooterOn() const { return pageFooter_; }
  bool PageHeaderOn() const { return pageHeader_; }
  // The header of the printed pages (UTF-8), the file's name; empty: no header.
  void SetPageHeaderText(std::string text) {
    pageHeaderText_ = std::move(text);
    pageHeader_ = !pageHeaderText_.empty();
  }
  const std::string& pageHeaderText() const { return pageHeaderText_; }
  // Pages of the text for a page rectangle and margins (device units).
  PrintLayout Paginate(ViewRect pageRect, const PrintMargins& margins, PrintMeasure& measure);
  // The pages of the last pagination; 0 once printing ended.
  int32_t pageCount() const { return pageCount_; }
  void EndPrinting() { pageCount_ = 0; }

 private:
  const CTextViewLogic& view_;
  bool pageFooter_ = true;
  bool pageHeader_ = false;
  std::string pageHeaderText_;
  int32_t pageCount_ = 0;
};

}  // namespace qm
