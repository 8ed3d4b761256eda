#include "ui/build_wizard/column_compare.h"

#include <cstdint>

namespace qm {

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The number that the text starts with, after blanks and a sign, as atoi reads it; saturates
// instead of overflowing.
int64_t LeadingNumber(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  constexpr int64_t kLimit = INT64_MAX / 10 - 1;
  int64_t value = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    if (value < kLimit) value = value * 10 + (text[i].unicode() - u'0');
  }
  return negative ? -value : value;
}

int CompareNumbers(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool IsAllDigits(const QString& text) {
  for (QChar c : text)
    if (!IsAsciiDigit(c)) return false;
  return true;
}

bool IsDayMonthYear(const QString& text) {
  if (text.size() != 10) return false;
  for (qsizetype i = 0; i < 10; ++i) {
    const bool slash = i == 2 || i == 5;
    if (slash ? text[i] != u'/' : !IsAsciiDigit(text[i])) return false;
  }
  return true;
}

}  // namespace

int CompareColumnTexts(const QString& a, const QString& b) {
  if (IsAllDigits(a)) return CompareNumbers(LeadingNumber(a), LeadingNumber(b));
  if (IsDayMonthYear(a)) {
    const QStringView av(a);
    const QStringView bv(b);
    // Year, then month, then day; b's parts are read at the same places whatever its form.
    for (auto [from, length] : {std::pair{6, 4}, std::pair{3, 2}, std::pair{0, 2}}) {
      const int order = CompareNumbers(LeadingNumber(av.mid(from, length)), LeadingNumber(bv.mid(from, length)));
      if (order != 0) return order;
    }
    return 0;
  }
  return QString::localeAwareCompare(a, b);
}

}  // namespace qm
