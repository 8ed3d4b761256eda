/*
 * Translates window positions, column widths, bar sizes, recent files, editor histories and dialog
 * values to and from the text, integer and binary values of a Profile. Reading is tolerant: a
 * value that is absent or malformed gives nothing or a default, and the caller carries on. The
 * writers change just the Profile object and leave flushing to the caller. Each reader and its
 * writer must agree on section, key and layout, which is why the names are shared constants or
 * small helper functions.
 */
#include "settings/profile_formats.h"

#include <algorithm>
#include <cstdio>

#include "platform/text_util.h"

namespace qm {

namespace {

constexpr const char* kWindowPosKey = "WindowPos";
constexpr const char* kListCtrlsSection = "ListCtrls";
constexpr const char* kBarSettingSection = "BarSetting";
constexpr const char* kDockLayoutKey = "DockLayout";
constexpr const char* kRecentFileSection = "Recent File List";
constexpr const char* kFindSection = "Edit\\Find";
constexpr const char* kReplaceSection = "Edit\\Replace";
constexpr const char* kPageSetupSection = "Edit\\PageSetup";

// The result is a view into text, so it lives no longer than the characters it was given.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void PutUint32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The counterpart of PutUint32. It checks no bounds: the caller must make sure that four bytes
// exist from offset on, as DecodeColumnWidths does.
uint32_t GetUint32(std::span<const uint8_t> bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

std::string ControlKey(int32_t controlId) { return Format("%d", controlId); }

// The keys count from 1 while the list counts from 0, so index 0 is File1.
std::string RecentFileKey(size_t index) { return Format("File%zu", index + 1); }

}  // namespace

// The ten values stand in the order in which ParseWindowPos assigns them; change both together.
std::string WindowPosText(const WindowPlacement& p) {
  return Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCommand, p.minX, p.minY, p.maxX, p.maxY, p.left,
                p.top, p.right, p.bottom);
}

std::optional<WindowPlacement> ParseWindowPos(std::string_view text) {
  int32_t values[10];
  size_t count = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // For the last piece the length is npos, which makes substr take the rest of the text.
    const std::string_view piece = TrimSpaces(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    // The count is tested before the number is stored, so an eleventh piece ends the parse instead
    // of writing past values.
    if (count == 10 || !ParseProfileInt(piece, values[count])) return std::nullopt;
    ++count;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Fewer than ten numbers are refused as well, so a shortened text does not yield half a
  // placement.
  if (count != 10) return std::nullopt;
  WindowPlacement p;
  p.flags = static_cast<uint32_t>(values[0]);
  p.showCommand = static_cast<uint32_t>(values[1]);
  p.minX = values[2];
  p.minY = values[3];
  p.maxX = values[4];
  p.maxY = values[5];
  p.left = values[6];
  p.top = values[7];
  p.right = values[8];
  p.bottom = values[9];
  return p;
}

std::optional<WindowPlacement> ReadWindowPos(const Profile& profile) {
  // An absent key reads as an empty text, which cannot hold ten numbers and so gives nothing.
  return ParseWindowPos(profile.ReadText(kSettingSection, kWindowPosKey, ""));
}

void WriteWindowPos(Profile& profile, const WindowPlacement& placement) {
  // A minimized window is not recorded, so the position saved earlier stays and the next start
  // does not come up minimized.
  if (placement.showCommand == kShowMinimized) return;
  profile.WriteText(kSettingSection, kWindowPosKey, WindowPosText(placement));
}

// The stored state applies only to a normal start; any other state asked for, such as minimized,
// wins over it.
uint32_t RestoreShowCommand(const WindowPlacement& stored, uint32_t requested) {
  return requested == kShowNormal ? stored.showCommand : requested;
}

// The layout is a 32-bit count followed by that many 32-bit widths, so three columns take 16
// bytes.
std::vector<uint8_t> EncodeColumnWidths(std::span<const int32_t> widths) {
  std::vector<uint8_t> bytes;
  bytes.reserve(4 * (widths.size() + 1));
  PutUint32(bytes, static_cast<uint32_t>(widths.size()));
  for (int32_t width : widths) PutUint32(bytes, static_cast<uint32_t>(width));
  return bytes;
}

std::optional<std::vector<int32_t>> DecodeColumnWidths(std::span<const uint8_t> bytes, size_t columnCount) {
  // The stored count must equal the list's present one: widths saved for four columns are dropped
  // once the list has five, rather than applied to the wrong columns.
  if (bytes.size() < 4 || GetUint32(bytes, 0) != columnCount) return std::nullopt;
  // Dividing keeps the test free of overflow for a large columnCount. For three columns 16 bytes
  // pass, as (16 - 4) / 4 is 3, while 15 bytes give 2 and fail; extra bytes at the end are
  // ignored.
  if ((bytes.size() - 4) / 4 < columnCount) return std::nullopt;
  std::vector<int32_t> widths(columnCount);
  for (size_t i = 0; i < columnCount; ++i) widths[i] = static_cast<int32_t>(GetUint32(bytes, 4 + 4 * i));
  return widths;
}

std::optional<std::vector<int32_t>> ReadColumnWidths(const Profile& profile, int32_t controlId, size_t columnCount) {
  const auto bytes = profile.ReadBinary(kListCtrlsSection, ControlKey(controlId));
  // No record and a record that does not fit look the same to the caller, who then keeps its own
  // widths.
  if (!bytes) return std::nullopt;
  return DecodeColumnWidths(*bytes, columnCount);
}

void WriteColumnWidths(Profile& profile, int32_t controlId, std::span<const int32_t> widths) {
  profile.WriteBinary(kListCtrlsSection, ControlKey(controlId), EncodeColumnWidths(widths));
}

std::string BarSectionName(std::string_view prefix, int32_t controlId) {
  // A string_view need not end in NUL, so its length is passed along. Prefix "Main" and control 5
  // give "Main-SCBar-5".
  return Format("%.*s-SCBar-%d", static_cast<int>(prefix.size()), prefix.data(), controlId);
}

namespace {

// Reaches one number in two steps: size picks the docking state within BarSizes, value picks cx or
// cy within it. The same pair also finds the matching minimum in kBarMinimumSizes.
struct BarField {
  const char* key;
  BarSize BarSizes::*size;
  int32_t BarSize::*value;
};

constexpr BarField kBarFields[] = {
    {"sizeHorzCX", &BarSizes::horz, &BarSize::cx},      {"sizeHorzCY", &BarSizes::horz, &BarSize::cy},
    {"sizeVertCX", &BarSizes::vert, &BarSize::cx},      {"sizeVertCY", &BarSizes::vert, &BarSize::cy},
    {"sizeFloatCX", &BarSizes::floating, &BarSize::cx}, {"sizeFloatCY", &BarSizes::floating, &BarSize::cy},
};

}  // namespace

BarSizes LoadBarState(const Profile& profile, std::string_view prefix, int32_t controlId, const BarSizes& current) {
  const std::string section = BarSectionName(prefix, controlId);
  BarSizes sizes = current;
  for (const BarField& field : kBarFields) {
    int32_t& value = (sizes.*field.size).*field.value;
    // At this point value still holds the current size, which serves as the default. The minimum
    // applies to either source, so a current size that is too small is raised as well.
    value = std::max(profile.ReadInt(section, field.key, value), (kBarMinimumSizes.*field.size).*field.value);
  }
  return sizes;
}

void SaveBarState(Profile& profile, std::string_view prefix, int32_t controlId, const BarSizes& sizes) {
  const std::string section = BarSectionName(prefix, controlId);
  for (const BarField& field : kBarFields) profile.WriteInt(section, field.key, (sizes.*field.size).*field.value);
}

// The layout passes through as plain bytes; its meaning is left to the caller.
std::optional<std::vector<uint8_t>> ReadDockLayout(const Profile& profile) {
  return profile.ReadBinary(kBarSettingSection, kDockLayoutKey);
}

void WriteDockLayout(Profile& profile, std::span<const uint8_t> layout) {
  profile.WriteBinary(kBarSettingSection, kDockLayoutKey, layout);
}

void RecentFileList::Load(const Profile& profile) {
  entries_.clear();
  for (size_t i = 0; i < kRecentFileCount; ++i) {
    std::string path = profile.ReadText(kRecentFileSection, RecentFileKey(i), "");
    // An empty slot is skipped and does not end the loop, so later files survive a gap. Of equal
    // paths the first, the more recent one, is kept.
    if (path.empty() || std::find(entries_.begin(), entries_.end(), path) != entries_.end()) continue;
    entries_.push_back(std::move(path));
  }
}

void RecentFileList::Save(Profile& profile) const {
  for (size_t i = 0; i < kRecentFileCount; ++i) {
    if (i < entries_.size()) {
      profile.WriteText(kRecentFileSection, RecentFileKey(i), entries_[i]);
    } else if (profile.HasKey(kRecentFileSection, RecentFileKey(i))) {
      profile.DeleteKey(kRecentFileSection, RecentFileKey(i));
    }
  }
}

void RecentFileList::Add(std::string_view path) {
  if (path.empty()) return;
  // Removing the path first means that a known file moves to the front and does not appear twice:
  // adding c to a, b, c gives c, a, b. The path must not view one of the list's own entries, since
  // it is copied only after this step.
  std::erase(entries_, path);
  entries_.insert(entries_.begin(), std::string(path));
  if (entries_.size() > kRecentFileCount) entries_.resize(kRecentFileCount);
}

void RecentFileList::Remove(size_t index) {
  // An index past the end is ignored, so a stale menu position does no harm.
  if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

FindDialogKeys ReadFindDialogKeys(const Profile& profile) {
  FindDialogKeys keys;
  keys.matchCase = profile.ReadInt(kFindSection, "MatchCase", 0);
  keys.wholeWord = profile.ReadInt(kFindSection, "WholeWord", 0);
  keys.findWhat = profile.ReadText(kFindSection, "FindWhat", "");
  return keys;
}

void WriteFindDialogKeys(Profile& profile, const FindDialogKeys& keys) {
  profile.WriteInt(kFindSection, "MatchCase", keys.matchCase);
  profile.WriteInt(kFindSection, "WholeWord", keys.wholeWord);
  profile.WriteText(kFindSection, "FindWhat", keys.findWhat);
}

ReplaceDialogKeys ReadReplaceDialogKeys(const Profile& profile) {
  ReplaceDialogKeys keys;
  keys.matchCase = profile.ReadInt(kReplaceSection, "MatchCase", 0);
  keys.wholeWord = profile.ReadInt(kReplaceSection, "WholeWord", 0);
  // The search text comes from the Find section: both dialogs share it, while the switches are
  // kept apart for each. WriteReplaceDialogKeys stores it in the same place.
  keys.findWhat = profile.ReadText(kFindSection, "FindWhat", "");
  keys.replaceWith = profile.ReadText(kReplaceSection, "ReplaceWith", "");
  keys.replaceSelect = profile.ReadInt(kReplaceSection, "ReplaceSelect", kReplaceInWholeFile);
  return keys;
}

void WriteReplaceDialogKeys(Profile& profile, const ReplaceDialogKeys& keys) {
  profile.WriteInt(kReplaceSection, "MatchCase", keys.matchCase);
  profile.WriteInt(kReplaceSection, "WholeWord", keys.wholeWord);
  profile.WriteText(kFindSection, "FindWhat", keys.findWhat);
  profile.WriteText(kReplaceSection, "ReplaceWith", keys.replaceWith);
  profile.WriteInt(kReplaceSection, "ReplaceSelect", keys.replaceSelect);
}

namespace {

// The histories live in the same sections as the dialogs' own values; the key names keep them
// apart.
const char* HistorySection(EditorHistory history) {
  return history == EditorHistory::Find ? kFindSection : kReplaceSection;
}

std::string HistoryKey(size_t index) { return "History" + std::to_string(index); }

}  // namespace

std::vector<std::string> ReadEditorHistory(const Profile& profile, EditorHistory history) {
  std::vector<std::string> entries;
  for (size_t i = 0; i < kEditorHistoryCount; ++i) {
    // HasKey tells an absent key, which ends the list, from one that is stored but empty, which is
    // passed over.
    if (!profile.HasKey(HistorySection(history), HistoryKey(i))) break;
    std::string text = profile.ReadText(HistorySection(history), HistoryKey(i), "");
    if (!text.empty() && std::find(entries.begin(), entries.end(), text) == entries.end()) {
      entries.push_back(std::move(text));
    }
  }
  return entries;
}

// Works straight on the profile: reads the list, puts the text in front without a duplicate, cuts
// the oldest entries beyond the limit and writes the result back. Empty text is not recorded.
void AddToEditorHistory(Profile& profile, EditorHistory history, std::string_view text) {
  if (text.empty()) return;
  std::vector<std::string> entries = ReadEditorHistory(profile, history);
  entries.erase(std::remove(entries.begin(), entries.end(), text), entries.end());
  entries.insert(entries.begin(), std::string(text));
  if (entries.size() > kEditorHistoryCount) entries.resize(kEditorHistoryCount);
  // A new first entry shifts the numbers of those after it, so the whole list is written again.
  for (size_t i = 0; i < entries.size(); ++i) profile.WriteText(HistorySection(history), HistoryKey(i), entries[i]);
}

PageMargins ReadPageMargins(const Profile& profile) {
  PageMargins margins;
  // The margins' own initial values are the defaults, so a missing key leaves that side as
  // PageMargins sets it.
  margins.left = profile.ReadInt(kPageSetupSection, "LeftMargin", margins.left);
  margins.right = profile.ReadInt(kPageSetupSection, "RightMargin", margins.right);
  margins.top = profile.ReadInt(kPageSetupSection, "TopMargin", margins.top);
  margins.bottom = profile.ReadInt(kPageSetupSection, "BottomMargin", margins.bottom);
  return margins;
}

void WritePageMargins(Profile& profile, const PageMargins& margins) {
  profile.WriteInt(kPageSetupSection, "LeftMargin", margins.left);
  profile.WriteInt(kPageSetupSection, "RightMargin", margins.right);
  profile.WriteInt(kPageSetupSection, "TopMargin", margins.top);
  profile.WriteInt(kPageSetupSection, "BottomMargin", margins.bottom);
}

}  // namespace qm
