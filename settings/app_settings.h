// The process-wide settings record and the search condition, loaded from the settings file before
// any window exists and written back at exit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "editor/model/syntax.h"
#include "engine/search_condition.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "settings/font_record.h"

namespace qm {

// 0x00BBGGRR
using ColorRef = uint32_t;

// What the desktop decides: the system colours and the default text font. The window layer fills
// it from its palette and font database; tests give their own values.
class SystemDefaults {
 public:
  virtual ~SystemDefaults() = default;
  virtual ColorRef WindowColor() const = 0;
  virtual ColorRef WindowTextColor() const = 0;
  virtual ColorRef ScrollBarColor() const = 0;
  // The default text font with the fixed-pitch flag set.
  virtual LogFontRecord DefaultFont() const = 0;
};

// Field names are the keys they are stored under.
struct AppSettings {
  std::string PluginPath;
  LogFontRecord ViewFont;

  // The editor's colours with its defaults; LoadSettings takes the first three from the system.
  ColorRef ColorBkgnd = 0;
  ColorRef ColorText = 0;
  ColorRef ColorSelMargin = 0;
  ColorRef ColorSelBkgnd = DefaultColour(COLORINDEX_SELBKGND, {});
  ColorRef ColorSelText = DefaultColour(COLORINDEX_SELTEXT, {});
  ColorRef ColorKeyword = DefaultColour(COLORINDEX_KEYWORD, {});
  ColorRef ColorComment = DefaultColour(COLORINDEX_COMMENT, {});
  ColorRef ColorNumber = DefaultColour(COLORINDEX_NUMBER, {});
  ColorRef ColorOperator = DefaultColour(COLORINDEX_OPERATOR, {});
  ColorRef ColorString = DefaultColour(COLORINDEX_STRING, {});
  ColorRef ColorProcessor = DefaultColour(COLORINDEX_PREPROCESSOR, {});
  ColorRef ColorMatchBK = DefaultColour(COLORINDEX_MATCHBKGND, {});

  int32_t CopyFolder = 1;
  int32_t CopyFilename = 1;
  int32_t CopyLineNum = 1;
  int32_t CopyLineText = 1;

  int32_t BackupFile = 1;
  // Section "setting": a save of a file with more than one name (hard links) gives this name a
  // file of its own (1) instead of writing the one file all names share (0).
  int32_t BreakHardLinks = 0;

  // Threads that read files during a search; 0 means one per core.
  int32_t SearchThreads = 0;

  // Section "setting": "ja", "en", or empty for the locale's language (settings/ui_language.h).
  std::string Language;

  // Section "setting": the command line that opens a hit in another editor, with %f for the
  // path, %l the line and %c the column (settings/external_editor.h); empty: the built-in editor.
  std::string ExternalEditor;

  bool operator==(const AppSettings&) const = default;
};

// The twelve editor colours of section "setting\editor" in their stored order: the editor's
// colour index, its key (ColourSettingKey) and the field that holds it.
struct EditorColorKey {
  int32_t index;
  const char* key;
  ColorRef AppSettings::*field;
};
std::span<const EditorColorKey> EditorColorKeys();

inline constexpr const char* kSettingsFileName = "Quillmarsh.ini";

// The most lines of context the window shows over and under a hit line.
inline constexpr int32_t kMaxContextLines = 99;

// The "CodePage" key of section "setting" (65001, 932 or 1252): the user's choice over the
// locale's. Read before LoadSettings, since texts are compared in the code page; never written,
// so the file does not pin the code page of one run. Nothing for an absent or unknown number.
std::optional<CodePage> ReadCodePageSetting(const Profile& profile);

// Every key of the settings record and of the search condition, in this order: plug-in folder,
// view font, colours, copy switches, backup switch, then the search condition (see
// LoadSearchCondition). Missing or damaged values take their defaults, one key at a time.
void LoadSettings(const Profile& profile, const SystemDefaults& system, const std::string& programFolder,
                  AppSettings& settings, SearchCondition& condition);

// Writes every key that LoadSettings reads, changed or not, and flushes the file.
FlushResult SaveSettings(Profile& profile, const AppSettings& settings, const SearchCondition& condition);

// The search condition alone, from a fresh one: the switches and comment markers, the four
// history lists (the search pattern is built after Strings, errors not shown, the name patterns
// after Files), the two lists of exclusions, then scope, sizes and dates.
void LoadSearchCondition(const Profile& profile, SearchCondition& condition);
// How files are read, from section "setting": "Encoding" ("auto" or "none"), "SkipBinary",
// "GitIgnore", "Archives", "Documents"; a key that is absent takes SearchCondition's default
// (auto, 1, 0, 0, 0); and the lines of context shown around each hit line, "ContextLines" (0 to
// kMaxContextLines, 0 by default). LoadSearchCondition reads them last.
void LoadReadingRules(const Profile& profile, SearchCondition& condition);
// The four history sections, section "SearchInfo", then the reading rules. Does not flush.
void SaveSearchCondition(Profile& profile, const SearchCondition& condition);

// For the command-line tool: the search condition saved in the settings file at path, read as
// LoadSettings reads it. False with a message when the file does not exist or cannot be read.
bool LoadSearchConditionFromIni(const std::string& path, SearchCondition& condition, std::string& error);

}  // namespace qm
