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

  // Threads that read files during a search; 0 means one per core.
  int32_t SearchThreads = 0;

  // Section "setting": "ja", "en", or empty for the locale's language (settings/ui_language.h).
  std::string Language;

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
// after Files), then scope, sizes and dates.
void LoadSearchCondition(const Profile& profile, SearchCondition& condition);
// How files are read, from section "setting": "Encoding" ("auto" or "none"), "SkipBinary",
// "GitIgnore", "Archives", "Documents"; all off by default. LoadSearchCondition reads them last.
void LoadReadingRules(const Profile& profile, SearchCondition& condition);
// The four history sections, section "SearchInfo", then the reading rules. Does not flush.
void SaveSearchCondition(Profile& profile, const SearchCondition& condition);

// For the command-line tool: the search condition saved in the settings file at path, read as
// LoadSettings reads it. False with a message when the file does not exist or cannot be read.
bool LoadSearchConditionFromIni(const std::string& path, SearchCondition& condition, std::string& error);

}  // namespace qm
