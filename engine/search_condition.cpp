/*
 * Holds what the user asked to search for and turns it into patterns, and converts dates to and
 * from text. Each setter puts its text at the front of a history list, whose first entry counts as
 * the current value, and then rebuilds the patterns. Histories take no empty text, so separate
 * flags record that masks or exclusions were cleared, and the getters check them first.
 */
#include "engine/search_condition.h"

#include <cctype>

#include "engine/file_filter.h"
#include "engine/matcher.h"
#include "platform/text_util.h"
#include "platform/codepage.h"

namespace qm {

// An entry equal but for case is removed first, so the text appears once, in its latest spelling.
// When a full list is appended to (atFront false), the text just added is the one dropped.
void AddToHistory(HistoryList& list, std::string_view text, bool atFront) {
  if (text.empty()) return;
  std::erase_if(list, [&](const std::string& entry) { return EqualsNoCase(entry, text); });
  if (atFront) list.insert(list.begin(), std::string(text));
  else list.emplace_back(text);
  if (list.size() > kHistoryLimit) list.pop_back();
}

SearchCondition::SearchCondition() {
  const FileTime now = LocalNow();
  UpdateFrom = UpdateTo = CreateFrom = CreateTo = AccessFrom = AccessTo = now;
}

BuildResult SearchCondition::SetSearchText(std::string_view text) {
  AddToHistory(Strings, text, true);
  return BuildSearchPattern(*this);
}

BuildResult SearchCondition::SetMasks(std::string_view text) {
  // Set before the patterns are built. After "*.cpp" and then an empty text, Files still starts
  // with "*.cpp" but masks() gives an empty string.
  masksCleared_ = text.empty();
  AddToHistory(Files, text, true);
  if (BuildNamePatterns(*this)) return {};
  return {false, kInvalidMaskMessage};
}

void SearchCondition::SetExcludeFolders(std::string_view text) {
  // BuildExclusions reads through excludedFolders(), so the flag and the history must be up to
  // date before it runs.
  excludedFoldersCleared_ = text.empty();
  AddToHistory(ExcludeFolders, text, true);
  BuildExclusions();
}

void SearchCondition::SetExcludeFiles(std::string_view text) {
  excludedFilesCleared_ = text.empty();
  AddToHistory(ExcludeFiles, text, true);
  BuildExclusions();
}

const std::string& SearchCondition::excludedFolders() const {
  // Static, because the getter returns a reference that has to outlive the call.
  static const std::string none;
  return excludedFoldersCleared_ ? none : Current(ExcludeFolders);
}

const std::string& SearchCondition::excludedFiles() const {
  static const std::string none;
  return excludedFilesCleared_ ? none : Current(ExcludeFiles);
}

void SearchCondition::BuildExclusions() {
  BuildMaskList(excludedFolders(), MaskList::Exclusions, excludeFolderPatterns);
  BuildMaskList(excludedFiles(), MaskList::Exclusions, excludeFilePatterns);
}

const std::string& SearchCondition::Current(const HistoryList& list) {
  static const std::string empty;
  return list.empty() ? empty : list.front();
}

const std::string& SearchCondition::masks() const {
  static const std::string none;
  return masksCleared_ ? none : Current(Files);
}

std::string DateText(FileTime time) {
  const LocalDateTime when = LocalFromFileTime(time);
  return Format("%.4d/%.2d/%.2d", when.year, when.month, when.day);
}

namespace {

// Reads an unsigned number of 1..maxDigits digits at pos.
bool ReadNumber(std::string_view text, size_t& pos, int maxDigits, int& value) {
  // Stops after maxDigits digits and leaves pos on the first character not read: "20245" with 4
  // gives 2024 and pos at the "5". No digit at all gives false.
  const size_t start = pos;
  value = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) &&
         static_cast<int>(pos - start) < maxDigits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos > start;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1..12, as it indexes the table; ParseDateText checks that before it calls.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

// Takes a date with an optional time, such as "2024-3-7T9:05", and leaves out unchanged on
// failure. "2024/02/30" fails, since that February has 29 days.
bool ParseDateText(std::string_view text, FileTime& out) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  LocalDateTime when;
  size_t pos = 0;
  // The year needs exactly four digits; month and day may have one or two.
  if (!ReadNumber(text, pos, 4, when.year) || pos != 4) return false;
  if (pos >= text.size() || (text[pos] != '/' && text[pos] != '-')) return false;
  const char separator = text[pos++];
  if (!ReadNumber(text, pos, 2, when.month)) return false;
  // Both separators must be the same, so "2024/03-07" is refused.
  if (pos >= text.size() || text[pos] != separator) return false;
  ++pos;
  if (!ReadNumber(text, pos, 2, when.day)) return false;
  if (when.year < 1601 || when.month < 1 || when.month > 12 || when.day < 1 ||
      when.day > DaysInMonth(when.year, when.month))
    return false;
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    ++pos;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (!ReadNumber(text, pos, 2, when.hour) || pos >= text.size() || text[pos] != ':') return false;
    ++pos;
    if (!ReadNumber(text, pos, 2, when.minute)) return false;
    if (pos < text.size()) {
      if (text[pos] != ':') return false;
      ++pos;
      if (!ReadNumber(text, pos, 2, when.second)) return false;
    }
    // Anything left after the time makes the whole text invalid.
    if (pos != text.size() || when.hour > 23 || when.minute > 59 || when.second > 59) return false;
  }
  out = FileTimeFromLocal(when);
  return true;
}

// Text that does not parse silently becomes the current time; call ParseDateText to tell the two
// apart.
FileTime DateFromText(std::string_view text) {
  FileTime parsed;
  return ParseDateText(text, parsed) ? parsed : LocalNow();
}

}  // namespace qm
