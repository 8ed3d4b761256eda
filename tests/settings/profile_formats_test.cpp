/*
 * Checks how window, column, bar, dock, recent-file and editor settings are spelled in a Profile,
 * and what a reader does with absent or damaged values. The tests work on a Profile in memory,
 * filled by the matching writer or by LoadFromText. Section names, key names and stored texts are
 * spelled out here, so changing one in the code breaks the reading of existing settings files as
 * well as these tests.
 */
#include "settings/profile_formats.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(WindowPos, WritesAndReadsTheTenNumbers) {
  const WindowPlacement placement{kPlacementRestoreToMaximized, kShowMaximized, -1, -1, -8, -8, 10, 20, 810, 620};
  EXPECT_EQ(WindowPosText(placement), "2,3,-1,-1,-8,-8,10,20,810,620");
  Profile profile;
  WriteWindowPos(profile, placement);
  EXPECT_EQ(profile.ReadText("setting", "WindowPos", ""), "2,3,-1,-1,-8,-8,10,20,810,620");
  EXPECT_EQ(ReadWindowPos(profile), placement);
}

TEST(WindowPos, AnythingButTenNumbersIsAbsent) {
  // Both texts with a comma at one end have ten fields, but one field is empty, so counting commas
  // is not enough. "9x" shows that each number must be used up to its end.
  for (const char* text : {"", "0,1,2,3,4,5,6,7,8", "0,1,2,3,4,5,6,7,8,9,10", "0,1,2,3,4,5,6,7,8,x",
                           "0,1,2,3,4,5,6,7,8,9x", "0,1,2,3,4,5,6,7,8,", ",0,1,2,3,4,5,6,7,8", "0;1;2;3;4;5;6;7;8;9"}) {
    EXPECT_FALSE(ParseWindowPos(text)) << text;
  }
  // A space after a comma is allowed, and the tenth number lands in bottom.
  const auto spaced = ParseWindowPos("0, 1, 0,0, 0,0, 1, 2, 3, 4");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->bottom, 4);
}

TEST(WindowPos, MinimisedAtCloseKeepsThePreviousValue) {
  Profile profile;
  profile.WriteText("setting", "WindowPos", "0,1,0,0,0,0,1,2,3,4");
  WindowPlacement minimised;
  minimised.showCommand = kShowMinimized;
  // Writing a minimised placement is a no-op, so the next start still finds the last usable
  // position.
  WriteWindowPos(profile, minimised);
  EXPECT_EQ(profile.ReadText("setting", "WindowPos", ""), "0,1,0,0,0,0,1,2,3,4");
}

TEST(WindowPos, NormalRequestTakesTheStoredShowCommand) {
  WindowPlacement stored;
  stored.showCommand = kShowMaximized;
  // Only the normal request gives way to the stored command. An explicit request to start
  // minimised wins over a stored maximised state.
  EXPECT_EQ(RestoreShowCommand(stored, kShowNormal), kShowMaximized);
  EXPECT_EQ(RestoreShowCommand(stored, kShowMinimized), kShowMinimized);
}

TEST(ColumnWidths, RoundTripThroughTheProfile) {
  Profile profile;
  const std::vector<int32_t> widths = {120, 200, 48, 600};
  // The low half of a byte comes first, with A for 0: 120 is 0x78 and becomes "IH", and 200 is
  // 0xC8 and becomes "IM". Four bytes of count and four widths of four bytes make 20 bytes, or 40
  // letters.
  WriteColumnWidths(profile, kResultListControlId, widths);
  // Count 4, then the widths, little-endian, two letters per byte.
  EXPECT_EQ(profile.ReadText("ListCtrls", "1000", ""), "EAAAAAAAIHAAAAAAIMAAAAAAADAAAAAAIFCAAAAA");
  const auto bytes = profile.ReadBinary("ListCtrls", "1000");
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->size(), 20u);
  EXPECT_EQ((*bytes)[0], 4);
  EXPECT_EQ((*bytes)[4], 120);
  EXPECT_EQ((*bytes)[8], 200);
  EXPECT_EQ((*bytes)[16], 0x58);  // 600 = 0x258
  EXPECT_EQ((*bytes)[17], 0x02);
  EXPECT_EQ(ReadColumnWidths(profile, kResultListControlId, 4), widths);
}

TEST(ColumnWidths, ADifferentCountOrAShortValueIsIgnored) {
  const std::vector<int32_t> widths = {10, 20, 30};
  const std::vector<uint8_t> bytes = EncodeColumnWidths(widths);
  EXPECT_EQ(DecodeColumnWidths(bytes, 3), widths);
  EXPECT_FALSE(DecodeColumnWidths(bytes, 4));
  EXPECT_FALSE(DecodeColumnWidths(bytes, 2));
  // The count still says 3, but only 15 of the 16 bytes are there, so the length has to be checked
  // apart from the count.
  const std::vector<uint8_t> shortValue(bytes.begin(), bytes.end() - 1);
  EXPECT_FALSE(DecodeColumnWidths(shortValue, 3));
  EXPECT_FALSE(DecodeColumnWidths(std::vector<uint8_t>{3, 0, 0}, 3));
  // A count near 2^32 must not wrap the length check.
  const std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x3F, 1, 0, 0, 0};
  // The length needed is 4 + 4 * 0x3FFFFFFF, exactly 2^32, which is 0 in 32-bit arithmetic. The
  // expected count matches too, so only a sum in a wider type rejects these eight bytes.
  EXPECT_FALSE(DecodeColumnWidths(huge, 0x3FFFFFFF));

  Profile profile;
  // Three letters are no whole number of bytes. The result has to be absent even for an expected
  // count of 0, not an empty list.
  profile.LoadFromText("[ListCtrls]\n1000=AAP\n");
  EXPECT_FALSE(ReadColumnWidths(profile, 1000, 0));
}

TEST(BarState, SectionNameAndKeys) {
  EXPECT_EQ(BarSectionName(kResultBarPrefix, kResultBarId), "BarSetting\\BarResult-SCBar-130");
  EXPECT_EQ(BarSectionName(kFileListBarPrefix, kFileListBarId), "BarSetting\\BarFilelist-SCBar-145");
  Profile profile;
  const BarSizes sizes{{220, 400}, {150, 500}, {300, 200}};
  SaveBarState(profile, kResultBarPrefix, kResultBarId, sizes);
  EXPECT_EQ(profile.Serialize(),
            "[BarSetting\\BarResult-SCBar-130]\nsizeHorzCX=220\nsizeHorzCY=400\nsizeVertCX=150\n"
            "sizeVertCY=500\nsizeFloatCX=300\nsizeFloatCY=200\n");
  EXPECT_EQ(LoadBarState(profile, kResultBarPrefix, kResultBarId, BarSizes{{220, 150}, {220, 150}, {220, 150}}), sizes);
}

TEST(BarState, MissingValuesKeepTheCurrentSizeAndSmallOnesRiseToTheMinimum) {
  Profile profile;
  profile.LoadFromText(
      "[BarSetting\\BarResult-SCBar-130]\nsizeHorzCY=10\nsizeVertCX=-5\nsizeFloatCX=36\nsizeFloatCY=junk\n");
  // The fallback comes first and the minimum second, so a current size is raised as well:
  // sizeVertCY is missing, the current 20 is taken and then becomes 32.
  const BarSizes current{{220, 150}, {20, 20}, {260, 20}};
  const BarSizes loaded = LoadBarState(profile, kResultBarPrefix, kResultBarId, current);
  EXPECT_EQ(loaded.horz, (BarSize{220, 32}));
  EXPECT_EQ(loaded.vert, (BarSize{33, 32}));      // -5 and the current 20 both rise
  EXPECT_EQ(loaded.floating, (BarSize{37, 32}));  // 36 below the floating minimum, junk is the current 20
}

TEST(DockLayout, KeepsTheWindowLayersBytes) {
  Profile profile;
  EXPECT_FALSE(ReadDockLayout(profile));
  const std::vector<uint8_t> layout = {0, 0xFF, 0x10, 0x7F};
  WriteDockLayout(profile, layout);
  // The bytes are stored with no count or header before them: 0x10 gives "AB" and 0x7F gives "PH".
  EXPECT_EQ(profile.ReadText("BarSetting", "DockLayout", ""), "AAPPABPH");
  EXPECT_EQ(ReadDockLayout(profile), layout);
}

TEST(RecentFiles, LoadsSkipsAndSavesSixteen) {
  Profile profile;
  // File2 is empty and is passed over without ending the list, File4 repeats File1, and File17
  // lies past the sixteen keys that are read.
  profile.LoadFromText("[Recent File List]\nFile1=/a\nFile2=\nFile3=/b\nFile4=/a\nFile17=/ignored\n");
  RecentFileList list;
  list.Load(profile);
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/a", "/b"}));

  // New entries go to the front and the oldest drop off, which leaves /f19 down to /f4. Adding
  // /f10 again moves it forward without pushing /f4 out.
  for (int i = 0; i < 20; ++i) list.Add("/f" + std::to_string(i));
  list.Add("/f10");
  ASSERT_EQ(list.entries().size(), kRecentFileCount);
  EXPECT_EQ(list.entries().front(), "/f10");
  EXPECT_EQ(list.entries()[1], "/f19");
  EXPECT_EQ(list.entries().back(), "/f4");
  list.Save(profile);
  RecentFileList reloaded;
  reloaded.Load(profile);
  EXPECT_EQ(reloaded.entries(), list.entries());

  // A shorter list removes the keys of the entries that are gone.
  while (list.entries().size() > 2) list.Remove(2);
  list.Save(profile);
  EXPECT_FALSE(profile.HasKey("Recent File List", "File3"));
  reloaded.Load(profile);
  EXPECT_EQ(reloaded.entries(), (std::vector<std::string>{"/f10", "/f19"}));
}

TEST(EditorKeys, DefaultsAndSharedFindWhat) {
  Profile profile;
  EXPECT_EQ(ReadFindDialogKeys(profile), FindDialogKeys{});
  EXPECT_EQ(ReadReplaceDialogKeys(profile).replaceSelect, kReplaceInWholeFile);
  EXPECT_EQ(ReadPageMargins(profile), (PageMargins{1000, 1000, 1000, 1000}));

  WriteFindDialogKeys(profile, FindDialogKeys{1, 0, "needle"});
  EXPECT_EQ(ReadReplaceDialogKeys(profile).findWhat, "needle") << "FindWhat is shared";
  // Both dialogs use one FindWhat, but the two numbers before it are kept per dialog: the find
  // dialog still reads 1 and 0 after this write.
  WriteReplaceDialogKeys(profile, ReplaceDialogKeys{0, 1, "other", " with spaces ", kReplaceInSelection});
  EXPECT_EQ(ReadFindDialogKeys(profile), (FindDialogKeys{1, 0, "other"}));
  EXPECT_EQ(ReadReplaceDialogKeys(profile), (ReplaceDialogKeys{0, 1, "other", " with spaces ", kReplaceInSelection}));
  // The default 9 is a value the writer did not store, so reading 0 proves that the key is there.
  EXPECT_EQ(profile.ReadInt("Edit\\Replace", "ReplaceSelect", 9), 0);

  profile.LoadFromText("[Edit\\PageSetup]\nLeftMargin=1500\nTopMargin=x\n");
  EXPECT_EQ(ReadPageMargins(profile), (PageMargins{1500, 1000, 1000, 1000}));
  WritePageMargins(profile, PageMargins{2500, 500, 1200, 0});
  // The fields run left, right, top, bottom. A zero margin is a valid value and is not replaced by
  // the default.
  EXPECT_EQ(ReadPageMargins(profile), (PageMargins{2500, 500, 1200, 0}));
  EXPECT_EQ(profile.ReadInt("Edit\\PageSetup", "RightMargin", 9), 500);
}

TEST(EditorKeys, FindAndReplaceHistoriesKeepSixteenNewestFirst) {
  Profile profile;
  // Reading stops at the first missing key. History2 is absent, so History3 is not reached, unlike
  // the recent files, where a gap is skipped.
  profile.LoadFromText("[Edit\\Find]\nHistory0=b\nHistory1=a\nHistory3=skipped\n");
  EXPECT_EQ(ReadEditorHistory(profile, EditorHistory::Find), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(ReadEditorHistory(profile, EditorHistory::Replace).empty());

  AddToEditorHistory(profile, EditorHistory::Find, "a");  // an entry there moves to the front
  AddToEditorHistory(profile, EditorHistory::Find, "");
  EXPECT_EQ(ReadEditorHistory(profile, EditorHistory::Find), (std::vector<std::string>{"a", "b"}));
  for (int i = 0; i < 20; ++i) AddToEditorHistory(profile, EditorHistory::Replace, "r" + std::to_string(i));
  const std::vector<std::string> replaced = ReadEditorHistory(profile, EditorHistory::Replace);
  ASSERT_EQ(replaced.size(), kEditorHistoryCount);
  EXPECT_EQ(replaced.front(), "r19");
  EXPECT_EQ(replaced.back(), "r4");
  EXPECT_EQ(profile.ReadText("Edit\\Replace", "History0", ""), "r19");
  EXPECT_EQ(ReadEditorHistory(profile, EditorHistory::Find).size(), size_t(2)) << "the lists are apart";
}

}  // namespace
}  // namespace qm
