#include "engine/search_summary.h"

#include "engine/search_job.h"
#include "engine/text_util.h"

namespace qm {

std::string SearchSummaryText(int32_t endFlags, bool fileList, int32_t filesExamined, HitCounts found,
                              int32_t skippedBinary) {
  const char* word = (endFlags & kEndCompleted) ? "検索完了" : "検索がｷｬﾝｾﾙされた";
  const bool nothing = (endFlags & kEndNothingFound) != 0;
  if (!fileList) {
    const std::string skipped = skippedBinary > 0 ? Format(" ﾊﾞｲﾅﾘ ﾌｧｲﾙ %d 個をｽｷｯﾌﾟ", skippedBinary) : "";
    if (nothing) return Format("%s(検索ﾌｧｲﾙ数：%d) 文字列が見つからなかった", word, filesExamined) + skipped;
    return Format("%s(検索ﾌｧｲﾙ数：%d, 発見ﾌｧｲﾙ/行数：%d/%d)", word, filesExamined, found.files, found.lines) +
           skipped;
  }
  if (nothing) return Format("%s ファイルが見つからなかった", word);
  return Format("%s(発見ﾌｧｲﾙ数：%d)", word, filesExamined);
}

std::string SkippedFoldersText(const std::vector<SkippedFolder>& skipped) {
  std::string missing, unreadable;
  for (const SkippedFolder& folder : skipped) {
    std::string& list = folder.reason == SkippedFolder::Reason::Unreadable ? unreadable : missing;
    if (!list.empty()) list += ';';
    list += folder.folder;
  }
  std::string text;
  if (!missing.empty()) text = "ﾌｫﾙﾀﾞが見つからなかった：" + missing;
  if (!unreadable.empty()) text += (text.empty() ? "" : " ") + ("ﾌｫﾙﾀﾞを読めなかった：" + unreadable);
  return text;
}

std::string ElapsedPaneText(int32_t seconds) { return "時間： " + ElapsedTimeText(seconds); }

}  // namespace qm
