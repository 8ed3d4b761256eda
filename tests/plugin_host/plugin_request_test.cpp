/*
 * Feeds plug-in search requests to ApplyPluginRequest and checks what they leave in a
 * SearchCondition. The tests start from Request(), change a few fields and read the condition
 * afterwards; the last one also runs PassesFileFilters on a real file in a scratch folder.
 * Applying two requests to one condition shows what carries over: ranges whose flag is clear, and
 * the compiled pattern when a new text fails to compile.
 */
#include "app/plugin_host/plugin_request.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/file_filter.h"
#include "platform/file_system.h"
#include "tests/support/scratch_folder.h"

namespace qm {
namespace {

// The braces value-initialise the request, so whatever isn't set here is null or 0. The check that
// a null BlockComment1 becomes an empty text depends on that.
PluginSearchRequest Request() {
  PluginSearchRequest request{};
  request.searchText = "a+b";
  request.fileMasks = "*.c;*.h";
  request.folders = "/src";
  request.RegEx = 1;
  request.MachCase = 1;
  request.SubDir = 0;
  request.Sphere = 0;
  request.LineComment = "#";
  return request;
}

TEST(PluginRequest, ReplacesTextsAndSwitchesAndTheHistories) {
  SearchCondition condition;
  // These values differ from what the request gives, so a field that was merely left alone would
  // fail the checks below.
  condition.FileList = 1;
  condition.Vague = 1;
  condition.Strings = {"old", "older"};
  condition.Replaces = {"r"};
  condition.Folders = {"/old"};
  ApplyPluginRequest(Request(), condition);
  EXPECT_EQ(condition.FileList, 0);
  EXPECT_EQ(condition.Vague, 0);
  EXPECT_EQ(condition.Strings, HistoryList{"a+b"});
  EXPECT_TRUE(condition.Replaces.empty());
  EXPECT_EQ(condition.Files, HistoryList{"*.c;*.h"});
  EXPECT_EQ(condition.Folders, HistoryList{"/src"});
  // The mask text splits at the semicolon: "*.c;*.h" gives two patterns.
  EXPECT_EQ(condition.namePatterns.size(), 2u);
  EXPECT_NE(condition.searchPattern, nullptr);
  EXPECT_EQ(condition.LineComment, "#");
  EXPECT_EQ(condition.BlockComment1, "");  // a null text is empty
  EXPECT_EQ(condition.SubDir, 0);
  EXPECT_EQ(condition.RegEx, 1);
  // Bytes, every file: the reading a plug-in's search has always had.
  EXPECT_EQ(condition.Encoding, EncodingRule::None);
  EXPECT_EQ(condition.SkipBinary, 0);
  EXPECT_EQ(condition.GitIgnore, 0);
}

TEST(PluginRequest, RangesWithTheirFlagClearKeepEarlierValues) {
  SearchCondition condition;
  PluginSearchRequest first = Request();
  first.Size = 1;
  first.SizeMin = 2;
  first.SizeMax = 9;
  first.UpdateTime = 1;
  first.UpdateFrom = 100;
  first.UpdateTo = 200;
  ApplyPluginRequest(first, condition);
  PluginSearchRequest second = Request();
  // Size and UpdateTime stay 0 in this request, so 77 and 7 must not arrive; the first request's 2
  // and 100 remain.
  second.SizeMin = 77;
  second.UpdateFrom = 7;
  ApplyPluginRequest(second, condition);
  EXPECT_EQ(condition.Size, 0);
  EXPECT_EQ(condition.SizeMin, 2u);
  EXPECT_EQ(condition.SizeMax, 9u);
  EXPECT_EQ(condition.UpdateTime, 0);
  EXPECT_EQ(condition.UpdateFrom, 100);
  EXPECT_EQ(condition.UpdateTo, 200);
}

TEST(PluginRequest, ATextThatDoesNotCompileKeepsThePreviousPattern) {
  SearchCondition condition;
  ApplyPluginRequest(Request(), condition);
  const auto previous = condition.searchPattern;
  PluginSearchRequest bad = Request();
  // The group is never closed, so with RegEx at 1 the text cannot compile. It still enters the
  // history.
  bad.searchText = "a(";
  ApplyPluginRequest(bad, condition);
  EXPECT_EQ(condition.Strings, HistoryList{"a("});
  EXPECT_EQ(condition.searchPattern, previous);
}

// The dialog's to-day includes that whole day; a plug-in's to-time is the instant it gives.
TEST(PluginRequest, DateRangesAreInstants) {
  const test::ScratchFolder folder("qm-plugin-request");
  const std::string path = folder.File("dates.txt");
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  FileInfo info;
  ASSERT_TRUE(GetFileInfo(path, info));

  SearchCondition condition;
  PluginSearchRequest request = Request();
  request.UpdateTime = 1;
  // Ten units make a microsecond, so this lower bound lies one second before the write.
  request.UpdateFrom = info.lastWrite - 10'000'000;
  request.UpdateTo = info.lastWrite - 10;  // a microsecond before the file was written
  ApplyPluginRequest(request, condition);
  EXPECT_FALSE(PassesFileFilters(condition, path));
  // The bound now equals the write time and the file passes, so the end of the range is inclusive.
  request.UpdateTo = info.lastWrite;
  ApplyPluginRequest(request, condition);
  EXPECT_TRUE(PassesFileFilters(condition, path));
}

}  // namespace
}  // namespace qm
