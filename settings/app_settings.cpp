/*
 * Moves the settings record and the search condition between memory and a Profile, the store
 * behind the settings file. Tables of section, key and member pointer drive most of the traffic,
 * and the load and save loops share them, so a new row is both read and written. LoadSettings
 * resets the record, fills it with stored values or defaults and ends with LoadSearchCondition;
 * SaveSettings mirrors it and flushes. Within LoadSearchCondition the order counts: switches
 * first, then the histories with the patterns built from them, then the exclusions.
 */
#include "settings/app_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <utility>

#include "engine/file_filter.h"
#include "engine/matcher.h"
#include "engine/search_job.h"
#include "platform/text_util.h"
#include "platform/file_system.h"
#include "settings/profile_formats.h"
#include "settings/settings_location.h"

namespace qm {

namespace {

constexpr const char* kSetting = kSettingSection;
// The backslash is part of the section's name as it is passed to Profile.
constexpr const char* kEditor = "setting\\editor";
constexpr const char* kSearchResult = "setting\\SearchResult";
constexpr const char* kReplaces = "setting\\Replaces";
constexpr const char* kSearchInfo = "SearchInfo";

// Pairs a colour index with the field that holds it. The row order becomes the order of
// kEditorColors, and so the order in which colours are loaded, saved and handed out by
// EditorColorKeys.
constexpr std::pair<int32_t, ColorRef AppSettings::*> kEditorColorFields[] = {
    {COLORINDEX_BKGND, &AppSettings::ColorBkgnd},         {COLORINDEX_NORMALTEXT, &AppSettings::ColorText},
    {COLORINDEX_SELMARGIN, &AppSettings::ColorSelMargin}, {COLORINDEX_SELBKGND, &AppSettings::ColorSelBkgnd},
    {COLORINDEX_SELTEXT, &AppSettings::ColorSelText},     {COLORINDEX_KEYWORD, &AppSettings::ColorKeyword},
    {COLORINDEX_COMMENT, &AppSettings::ColorComment},     {COLORINDEX_NUMBER, &AppSettings::ColorNumber},
    {COLORINDEX_OPERATOR, &AppSettings::ColorOperator},   {COLORINDEX_STRING, &AppSettings::ColorString},
    {COLORINDEX_PREPROCESSOR, &AppSettings::ColorProcessor}, {COLORINDEX_MATCHBKGND, &AppSettings::ColorMatchBK},
};

// The keys are the editor's own.
const std::array<EditorColorKey, std::size(kEditorColorFields)> kEditorColors = [] {
  std::array<EditorColorKey, std::size(kEditorColorFields)> keys{};
  for (size_t i = 0; i < keys.size(); ++i) {
    // The key name comes from ColourSettingKey and is not repeated in the table, so the two cannot
    // drift apart.
    const auto [index, field] = kEditorColorFields[i];
    keys[i] = {index, ColourSettingKey(index), field};
  }
  return keys;
}();

// One integer setting that needs no clamping or conversion. Its default is not stored here:
// LoadSettings uses the value AppSettings gives the field.
struct IntKey {
  const char* section;
  const char* key;
  int32_t AppSettings::*field;
};

constexpr IntKey kSwitchKeys[] = {
    {kSearchResult, "CopyFolder", &AppSettings::CopyFolder},
    {kSearchResult, "CopyFilename", &AppSettings::CopyFilename},
    {kSearchResult, "CopyLineNum", &AppSettings::CopyLineNum},
    {kSearchResult, "CopyLineText", &AppSettings::CopyLineText},
    {kReplaces, "BackupFile", &AppSettings::BackupFile},
    {kSetting, "BreakHardLinks", &AppSettings::BreakHardLinks},
};

struct HistoryKey {
  const char* section;
  HistoryList SearchCondition::*list;
};

// The order matters to LoadSearchCondition, which builds patterns as it passes Strings and Files
// and builds the exclusions once the last two rows are loaded.
constexpr HistoryKey kHistories[] = {
    {"SearchInfo\\Strings", &SearchCondition::Strings},
    {"SearchInfo\\Replaces", &SearchCondition::Replaces},
    {"SearchInfo\\Files", &SearchCondition::Files},
    {"SearchInfo\\Folders", &SearchCondition::Folders},
    {"SearchInfo\\ExcludeFolders", &SearchCondition::ExcludeFolders},
    {"SearchInfo\\ExcludeFiles", &SearchCondition::ExcludeFiles},
};

// At least two digits, zero-filled: 0 gives "00", 7 gives "07" and 100 gives "100".
std::string HistoryKeyName(size_t index) { return Format("%.2d", static_cast<int>(index)); }

// Reads "00" upward until the first empty or absent value; AddToHistory keeps the list's rules.
void LoadHistory(const Profile& profile, const char* section, HistoryList& list) {
  // The loop has no upper bound of its own and ends at the first gap: with 00, 01 and 03 stored,
  // 03 is not read.
  for (size_t index = 0;; ++index) {
    const std::string value = profile.ReadText(section, HistoryKeyName(index), "");
    if (value.empty()) break;
    AddToHistory(list, value, false);
  }
}

void SaveHistory(Profile& profile, const char* section, const HistoryList& list) {
  // Entries are numbered from "00" without gaps, because LoadHistory stops at the first one.
  for (size_t index = 0; index < list.size(); ++index) profile.WriteText(section, HistoryKeyName(index), list[index]);
}

// One date range of the search: the key and field of its switch, and those of its two ends.
// Loading and saving both run over kDateFilters, so the three ranges are treated alike.
struct DateFilterKeys {
  const char* switchKey;
  const char* fromKey;
  const char* toKey;
  int32_t SearchCondition::*enabled;
  FileTime SearchCondition::*from;
  FileTime SearchCondition::*to;
};

constexpr DateFilterKeys kDateFilters[] = {
    {"UpdateTime", "UpdateFrom", "UpdateTo", &SearchCondition::UpdateTime, &SearchCondition::UpdateFrom,
     &SearchCondition::UpdateTo},
    {"CreateTime", "CreateFrom", "CreateTo", &SearchCondition::CreateTime, &SearchCondition::CreateFrom,
     &SearchCondition::CreateTo},
    {"AccessTime", "AccessFrom", "AccessTo", &SearchCondition::AccessTime, &SearchCondition::AccessFrom,
     &SearchCondition::AccessTo},
};

// Reads any integer of section SearchInfo, not just on/off values: the scope and the size limits
// come through here too.
int32_t ReadSwitch(const Profile& profile, const char* key, int32_t defaultValue) {
  return profile.ReadInt(kSearchInfo, key, defaultValue);
}

}  // namespace

// The span views a static array, so callers may keep it for as long as the program runs.
std::span<const EditorColorKey> EditorColorKeys() { return kEditorColors; }

std::optional<CodePage> ReadCodePageSetting(const Profile& profile) {
  CodePage codePage;
  // An absent key reads as 0, which takes the same way out as an unknown number.
  if (!CodePageFromNumber(profile.ReadInt(kSetting, "CodePage", 0), codePage)) return std::nullopt;
  return codePage;
}

void LoadSearchCondition(const Profile& profile, SearchCondition& condition) {
  // Starts from a fresh condition, so that histories and patterns the caller's object held before
  // do not mix with the loaded ones.
  condition = SearchCondition();
  SearchCondition& c = condition;
  // The switches and comment markers are read before the histories, because the pattern builders
  // below take the whole condition and would otherwise work with its defaults.
  c.MachCase = ReadSwitch(profile, "MachCase", 0);
  c.FileList = ReadSwitch(profile, "FileList", 0);
  c.WholeWord = ReadSwitch(profile, "WholeWord", 0);
  c.Vague = ReadSwitch(profile, "Vague", 0);
  c.NoLineCmt = ReadSwitch(profile, "NoLineCmt", 0);
  c.SetLineComment(profile.ReadText(kSearchInfo, "LineComment", "//"));
  c.NoBlockCmt = ReadSwitch(profile, "NoBlockCmt", 0);
  c.SetBlockComment(profile.ReadText(kSearchInfo, "BlockComment1", "/*"),
                    profile.ReadText(kSearchInfo, "BlockComment2", "*/"));
  c.RegEx = ReadSwitch(profile, "RegEx", 0);
  c.RegExFile = ReadSwitch(profile, "RegExFile", 0);

  for (const HistoryKey& history : kHistories) {
    LoadHistory(profile, history.section, c.*history.list);
    // An invalid stored pattern is not shown at start-up; the dialog reports it when used.
    if (history.list == &SearchCondition::Strings) (void)BuildSearchPattern(c);
    // RegExFile has been read by now, so the name patterns are built with the stored switch. As
    // with the search pattern, a failure is dropped and loading goes on.
    if (history.list == &SearchCondition::Files) (void)BuildNamePatterns(c);
  }
  // Has to follow the loop, since the two exclusion lists are its last rows.
  c.BuildExclusions();

  // Unlike most switches here, a missing SubDir means 1, so a new settings file searches
  // subfolders.
  c.SubDir = ReadSwitch(profile, "SubDir", 1);
  c.Sphere = ReadSwitch(profile, "Sphere", kScopeFolders);
  c.Size = ReadSwitch(profile, "Size", 0);
  // The limits are unsigned but stored as signed integers; the cast turns a stored -1294967296
  // back into 3000000000.
  c.SizeMin = static_cast<uint32_t>(ReadSwitch(profile, "SizeMin", 0));
  c.SizeMax = static_cast<uint32_t>(ReadSwitch(profile, "SizeMax", 0));
  for (const DateFilterKeys& filter : kDateFilters) {
    c.*filter.enabled = ReadSwitch(profile, filter.switchKey, 0);
    // A missing or unreadable date is the moment of loading.
    SetDateFromText(c.*filter.from, profile.ReadText(kSearchInfo, filter.fromKey, ""));
    SetDateFromText(c.*filter.to, profile.ReadText(kSearchInfo, filter.toKey, ""));
  }
  LoadReadingRules(profile, c);
}

// Sets just the reading fields and leaves the rest of the condition alone, so it can also be used
// on a condition that is already filled.
void LoadReadingRules(const Profile& profile, SearchCondition& c) {
  // A key the file lacks (or an unknown name) takes the condition's own default.
  const SearchCondition defaults;
  if (!EncodingRuleFromName(profile.ReadText(kSetting, "Encoding", EncodingRuleName(defaults.Encoding)), c.Encoding))
    c.Encoding = defaults.Encoding;
  c.SkipBinary = profile.ReadInt(kSetting, "SkipBinary", defaults.SkipBinary);
  c.GitIgnore = profile.ReadInt(kSetting, "GitIgnore", defaults.GitIgnore);
  // One key serves both sides of the hit line. The clamp turns 250 into 99 and -5 into 0.
  c.ContextBefore = c.ContextAfter = std::clamp(profile.ReadInt(kSetting, "ContextLines", 0), 0, kMaxContextLines);
  c.Archives = profile.ReadInt(kSetting, "Archives", defaults.Archives);
  c.Documents = profile.ReadInt(kSetting, "Documents", defaults.Documents);
}

// Writes what LoadSearchCondition reads, under the same keys. The compiled patterns are not
// stored; they are rebuilt from the histories on loading.
void SaveSearchCondition(Profile& profile, const SearchCondition& c) {
  for (const HistoryKey& history : kHistories) SaveHistory(profile, history.section, c.*history.list);

  profile.WriteInt(kSearchInfo, "MachCase", c.MachCase);
  profile.WriteInt(kSearchInfo, "FileList", c.FileList);
  profile.WriteInt(kSearchInfo, "WholeWord", c.WholeWord);
  profile.WriteInt(kSearchInfo, "Vague", c.Vague);
  profile.WriteInt(kSearchInfo, "NoLineCmt", c.NoLineCmt);
  profile.WriteText(kSearchInfo, "LineComment", c.LineComment);
  profile.WriteInt(kSearchInfo, "NoBlockCmt", c.NoBlockCmt);
  profile.WriteText(kSearchInfo, "BlockComment1", c.BlockComment1);
  profile.WriteText(kSearchInfo, "BlockComment2", c.BlockComment2);
  profile.WriteInt(kSearchInfo, "RegEx", c.RegEx);
  profile.WriteInt(kSearchInfo, "RegExFile", c.RegExFile);
  profile.WriteInt(kSearchInfo, "SubDir", c.SubDir);
  profile.WriteInt(kSearchInfo, "Sphere", c.Sphere);
  profile.WriteInt(kSearchInfo, "Size", c.Size);
  profile.WriteInt(kSearchInfo, "SizeMin", static_cast<int32_t>(c.SizeMin));
  profile.WriteInt(kSearchInfo, "SizeMax", static_cast<int32_t>(c.SizeMax));
  for (const DateFilterKeys& filter : kDateFilters) {
    // Both dates are written even when the switch is off, so the range is still there when the
    // user turns it on again.
    profile.WriteInt(kSearchInfo, filter.switchKey, c.*filter.enabled);
    profile.WriteText(kSearchInfo, filter.fromKey, DateText(c.*filter.from));
    profile.WriteText(kSearchInfo, filter.toKey, DateText(c.*filter.to));
  }
  profile.WriteText(kSetting, "Encoding", EncodingRuleName(c.Encoding));
  profile.WriteInt(kSetting, "SkipBinary", c.SkipBinary);
  profile.WriteInt(kSetting, "GitIgnore", c.GitIgnore);
  // A single key holds both counts, so the larger is kept: 2 before and 5 after are saved as 5 and
  // come back as 5 and 5.
  profile.WriteInt(kSetting, "ContextLines", std::max(c.ContextBefore, c.ContextAfter));
  profile.WriteInt(kSetting, "Archives", c.Archives);
  profile.WriteInt(kSetting, "Documents", c.Documents);
}

void LoadSettings(const Profile& profile, const SystemDefaults& system, const std::string& programFolder,
                  AppSettings& settings, SearchCondition& condition) {
  // The reset also supplies defaults: the loop over kSwitchKeys below passes each field's fresh
  // value to ReadInt.
  settings = AppSettings();
  settings.PluginPath = profile.ReadText(kSetting, "PluginPath", DefaultPluginFolder(programFolder));

  // A record of the wrong size or a damaged text is as good as none.
  const auto fontBytes = profile.ReadBinary(kSetting, "ViewFont");
  // The font is decoded only if the bytes were found; if either step fails, the system font
  // replaces whatever ViewFont holds.
  if (!fontBytes || !DecodeLogFont(*fontBytes, settings.ViewFont)) settings.ViewFont = system.DefaultFont();

  const SystemColours systemColours{system.WindowColor(), system.WindowTextColor(), system.ScrollBarColor()};
  for (const EditorColorKey& color : kEditorColors) {
    // The system colours go in here, so a colour missing from the file follows the desktop of this
    // run.
    const ColorRef byDefault = DefaultColour(color.index, systemColours);
    settings.*color.field = static_cast<ColorRef>(profile.ReadInt(kEditor, color.key, static_cast<int32_t>(byDefault)));
  }
  // The field is its own default: with no key stored, CopyFolder stays 1 and BreakHardLinks stays
  // 0.
  for (const IntKey& key : kSwitchKeys) settings.*key.field = profile.ReadInt(key.section, key.key, settings.*key.field);
  // 0 is kept as it is, since it stands for one thread per core; a negative number becomes 0 as
  // well.
  settings.SearchThreads = std::clamp(profile.ReadInt(kSetting, "SearchThreads", 0), 0, kMaxSearchThreads);
  settings.Language = profile.ReadText(kSetting, "Language", "");
  settings.ExternalEditor = profile.ReadText(kSetting, "ExternalEditor", "");

  LoadSearchCondition(profile, condition);
}

// The writes go into the profile first and Flush comes last, so its result speaks for the whole
// save. A key written after it would not be covered by that result.
FlushResult SaveSettings(Profile& profile, const AppSettings& settings, const SearchCondition& condition) {
  profile.WriteText(kSetting, "PluginPath", settings.PluginPath);
  profile.WriteBinary(kSetting, "ViewFont", EncodeLogFont(settings.ViewFont));
  for (const EditorColorKey& color : kEditorColors) {
    profile.WriteInt(kEditor, color.key, static_cast<int32_t>(settings.*color.field));
  }
  for (const IntKey& key : kSwitchKeys) profile.WriteInt(key.section, key.key, settings.*key.field);
  profile.WriteInt(kSetting, "SearchThreads", settings.SearchThreads);
  profile.WriteText(kSetting, "Language", settings.Language);
  profile.WriteText(kSetting, "ExternalEditor", settings.ExternalEditor);
  SaveSearchCondition(profile, condition);
  return profile.Flush();
}

// The condition is replaced only after both the stat and Open have succeeded; on failure the
// caller's object is unchanged and error holds the message.
bool LoadSearchConditionFromIni(const std::string& path, SearchCondition& condition, std::string& error) {
  struct stat st;
  // Checked before Open so that a missing file is reported with the system's reason and does not
  // pass for a file with nothing but defaults.
  if (::stat(path.c_str(), &st) != 0) {
    error = "The settings file cannot be read:\n" + path + "\n" + SystemErrorText(errno);
    return false;
  }
  Profile profile;
  if (!profile.Open(path, &error)) return false;
  LoadSearchCondition(profile, condition);
  return true;
}

}  // namespace qm
