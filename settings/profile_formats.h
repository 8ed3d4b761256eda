// The keys that windows keep for themselves in the settings file: the main window's placement,
// list column widths, docking-bar sizes, the recent-file list and the editor's find, replace and
// page-setup keys. Each helper reads and writes one format; the windows decide when. Writes go to
// the profile in memory: the writer flushes when its window closes, SaveSettings at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

namespace qm {

// The section of the program's own settings.
inline constexpr const char* kSettingSection = "setting";

// ---- Main-window placement: section "setting", key "WindowPos" ----

constexpr uint32_t kShowNormal = 1;
constexpr uint32_t kShowMinimized = 2;
constexpr uint32_t kShowMaximized = 3;
constexpr uint32_t kPlacementRestoreToMaximized = 2;  // the flags value

struct WindowPlacement {
  uint32_t flags = 0;  // 0, or kPlacementRestoreToMaximized
  uint32_t showCommand = kShowNormal;
  int32_t minX = 0, minY = 0;  // minimised position
  int32_t maxX = 0, maxY = 0;  // maximised position
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // normal rectangle, screen coordinates
  bool operator==(const WindowPlacement&) const = default;
};

// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d"
std::string WindowPosText(const WindowPlacement& placement);
// Exactly ten numbers separated by commas (spaces around a number allowed); anything else is
// nothing, and the window is then centred.
std::optional<WindowPlacement> ParseWindowPos(std::string_view text);

std::optional<WindowPlacement> ReadWindowPos(const Profile& profile);
// A window minimised at close keeps the previous value: nothing is written.
void WriteWindowPos(Profile& profile, const WindowPlacement& placement);
// The show command to restore with: a normal request takes the stored one, any other request wins.
uint32_t RestoreShowCommand(const WindowPlacement& stored, uint32_t requested);

// ---- Column widths of a list: section "ListCtrls", key the control id in decimal ----

constexpr int32_t kResultListControlId = 1000;

// A 32-bit little-endian count, then one 32-bit width per column.
std::vector<uint8_t> EncodeColumnWidths(std::span<const int32_t> widths);
// Nothing when the stored count is not columnCount or the value is too short for its count.
std::optional<std::vector<int32_t>> DecodeColumnWidths(std::span<const uint8_t> bytes, size_t columnCount);

std::optional<std::vector<int32_t>> ReadColumnWidths(const Profile& profile, int32_t controlId, size_t columnCount);
void WriteColumnWidths(Profile& profile, int32_t controlId, std::span<const int32_t> widths);

// ---- Docking-bar sizes: section "%s-SCBar-%d" of the bar's prefix and control id ----

inline constexpr const char* kResultBarPrefix = "BarSetting\\BarResult";
inline constexpr const char* kFileListBarPrefix = "BarSetting\\BarFilelist";
constexpr int32_t kResultBarId = 130;
constexpr int32_t kFileListBarId = 145;
inline constexpr const char* kPreviewBarPrefix = "BarSetting\\BarPreview";
constexpr int32_t kPreviewBarId = 147;

struct BarSize {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const BarSize&) const = default;
};

struct BarSizes {
  BarSize horz;      // docked at the top or bottom
  BarSize vert;      // docked left or right
  BarSize floating;
  bool operator==(const BarSizes&) const = default;
};

inline constexpr BarSizes kBarMinimumSizes{{33, 32}, {33, 32}, {37, 32}};

std::string BarSectionName(std::string_view prefix, int32_t controlId);
// Each of the six values with the current one as default, raised to its minimum.
BarSizes LoadBarState(const Profile& profile, std::string_view prefix, int32_t controlId, const BarSizes& current);
void SaveBarState(Profile& profile, std::string_view prefix, int32_t controlId, const BarSizes& sizes);

// The docking layout of the main window (each bar's side, position, visibility and floating
// state) as the window layer's own byte block: section "BarSetting", key "DockLayout".
std::optional<std::vector<uint8_t>> ReadDockLayout(const Profile& profile);
void WriteDockLayout(Profile& profile, std::span<const uint8_t> layout);

// ---- Recent files: section "Recent File List", keys "File1" ... "File16" ----

constexpr size_t kRecentFileCount = 16;

class RecentFileList {
 public:
  // Non-empty entries in order, each path once.
  void Load(const Profile& profile);
  // Writes the entries and removes the keys of entries that are gone.
  void Save(Profile& profile) const;

  // To the front; an entry already in the list moves there; the oldest falls off past 16.
  void Add(std::string_view path);
  void Remove(size_t index);

  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

// ---- The editor's own keys ----

// "Edit\Find": the find dialog. "FindWhat" is shared with the replace dialog.
struct FindDialogKeys {
  int32_t matchCase = 0;
  int32_t wholeWord = 0;
  std::string findWhat;
  bool operator==(const FindDialogKeys&) const = default;
};
FindDialogKeys ReadFindDialogKeys(const Profile& profile);
void WriteFindDialogKeys(Profile& profile, const FindDialogKeys& keys);

// "Edit\Replace", with "FindWhat" of "Edit\Find".
constexpr int32_t kReplaceInSelection = 0;
constexpr int32_t kReplaceInWholeFile = 1;
struct ReplaceDialogKeys {
  int32_t matchCase = 0;
  int32_t wholeWord = 0;
  std::string findWhat;
  std::string replaceWith;
  int32_t replaceSelect = kReplaceInWholeFile;
  bool operator==(const ReplaceDialogKeys&) const = default;
};
ReplaceDialogKeys ReadReplaceDialogKeys(const Profile& profile);
void WriteReplaceDialogKeys(Profile& profile, const ReplaceDialogKeys& keys);

// The drop-down lists of the editor's find and replace fields, newest first, as "History0" ...
// "History15": the texts searched for in "Edit\Find", the replacement texts in "Edit\Replace".
inline constexpr size_t kEditorHistoryCount = 16;
enum class EditorHistory { Find, Replace };
std::vector<std::string> ReadEditorHistory(const Profile& profile, EditorHistory history);
// Puts text at the front (an equal entry moves there, the oldest falls off past 16) and writes the
// list. An empty text changes nothing.
void AddToEditorHistory(Profile& profile, EditorHistory history, std::string_view text);

// "Edit\PageSetup": print margins in hundredths of a millimetre, 10 mm each by default.
struct PageMargins {
  int32_t left = 1000;
  int32_t right = 1000;
  int32_t top = 1000;
  int32_t bottom = 1000;
  bool operator==(const PageMargins&) const = default;
};
PageMargins ReadPageMargins(const Profile& profile);
void WritePageMargins(Profile& profile, const PageMargins& margins);

}  // namespace qm
