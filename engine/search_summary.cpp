/*
 * Builds the display texts that sum up a finished search from its end flags and counts. Each text
 * function works from its arguments alone and returns a new string; the optional notes come back
 * empty when there is nothing to tell, so a caller can append them without a test. ShortfallCounts
 * is the one running state here: Add must have taken in the shortfalls before ShortfallSummaryText
 * turns the totals into a note.
 */
#include "engine/search_summary.h"

#include "engine/search_job.h"
#include "platform/text_util.h"
#include "platform/codepage.h"
#include "platform/ui_text.h"

namespace qm {

// Each fixed text is translated on its own (UiText) and keeps its place holders.
std::string SearchSummaryText(int32_t endFlags, bool fileList, int32_t filesExamined, HitCounts found,
                              int32_t skippedBinary) {
  const std::string word = UiText((endFlags & kEndCompleted) ? QM_TRANSLATE_NOOP("QmText", "検索完了")
                                                             : QM_TRANSLATE_NOOP("QmText", "検索がｷｬﾝｾﾙされた"));
  const bool nothing = (endFlags & kEndNothingFound) != 0;
  auto text = [](const char* marked) { return UiText(marked); };
  if (!fileList) {
    const std::string skipped =
        skippedBinary > 0 ? Format(text(QM_TRANSLATE_NOOP("QmText", " ﾊﾞｲﾅﾘ ﾌｧｲﾙ %d 個をｽｷｯﾌﾟ")).c_str(), skippedBinary) : "";
    if (nothing) {
      return Format(text(QM_TRANSLATE_NOOP("QmText", "%s(検索ﾌｧｲﾙ数：%d) 文字列が見つからなかった")).c_str(), word.c_str(),
                    filesExamined) +
             skipped;
    }
    return Format(text(QM_TRANSLATE_NOOP("QmText", "%s(検索ﾌｧｲﾙ数：%d, 発見ﾌｧｲﾙ/行数：%d/%d)")).c_str(), word.c_str(),
                  filesExamined, found.files, found.lines) +
           skipped;
  }
  if (nothing) return Format(text(QM_TRANSLATE_NOOP("QmText", "%s ファイルが見つからなかった")).c_str(), word.c_str());
  // A file list has no hit lines to count, so the entries in the store are themselves the finds:
  // filesExamined is printed as the found count, while found and skippedBinary go unused.
  return Format(text(QM_TRANSLATE_NOOP("QmText", "%s(発見ﾌｧｲﾙ数：%d)")).c_str(), word.c_str(), filesExamined);
}

// One shortfall can raise several counters, since its fields are looked at independently: an error
// code together with two long lines adds 1 to unreadable and 2 to longLines.
void ShortfallCounts::Add(const ScanShortfall& shortfall) {
  if (shortfall.errorCode != 0) ++unreadable;
  longLines += shortfall.longLines;
  gaveUpLines += shortfall.gaveUpLines;
  if (shortfall.cutAtLimit) ++cutFiles;
  switch (shortfall.trouble) {
    case InnerTrouble::None: break;
    case InnerTrouble::TooLarge: ++tooLarge; break;
    case InnerTrouble::Encrypted: ++encrypted; break;
    case InnerTrouble::Damaged: ++damaged; break;
  }
}

std::string ArchiveSummaryText(int32_t archives, int32_t members) {
  if (archives <= 0) return "";
  return Format(UiText(QM_TRANSLATE_NOOP("QmText", "(書庫：%d, 書庫内ﾌｧｲﾙ：%d)")).c_str(), archives, members);
}


std::string ShortfallSummaryText(const ShortfallCounts& counts) {
  if (!counts.any()) return "";
  std::string parts;
  // Each label is translated with its count, colon included.
  auto add = [&](int32_t count, const char* label) {
    if (count == 0) return;
    if (!parts.empty()) parts += ", ";
    // The translated label is itself the format string, so a label and its translation must each
    // hold exactly one %d for the count.
    parts += Format(UiText(label).c_str(), count);
  };
  add(counts.unreadable, QM_TRANSLATE_NOOP("QmText", "読めなかったﾌｧｲﾙ/ﾌｫﾙﾀﾞ：%d"));
  add(counts.longLines, QM_TRANSLATE_NOOP("QmText", "64MBを超えて飛ばした行：%d"));
  add(counts.gaveUpLines, QM_TRANSLATE_NOOP("QmText", "照合を打ち切った行：%d"));
  add(counts.cutFiles, QM_TRANSLATE_NOOP("QmText", "大きさのないﾌｧｲﾙで64MBまでしか読まなかったもの：%d"));
  add(counts.tooLarge, QM_TRANSLATE_NOOP("QmText", "大きすぎて展開しなかった書庫内ﾌｧｲﾙ：%d"));
  add(counts.encrypted, QM_TRANSLATE_NOOP("QmText", "暗号化された書庫/文書：%d"));
  add(counts.damaged, QM_TRANSLATE_NOOP("QmText", "壊れた書庫/文書：%d"));
  return "(" + parts + ")";
}

std::string SkippedFoldersText(const std::vector<SkippedFolder>& skipped) {
  std::string missing, unreadable;
  for (const SkippedFolder& folder : skipped) {
    // Two lists are filled in one pass, which keeps the order within each group; a reason other
    // than Unreadable lands in missing.
    std::string& list = folder.reason == SkippedFolder::Reason::Unreadable ? unreadable : missing;
    if (!list.empty()) list += ';';
    list += ToUtf8(folder.folder);  // the folder is in the code page, the text in UTF-8
  }
  std::string text;
  if (!missing.empty()) text = UiText(QM_TRANSLATE_NOOP("QmText", "ﾌｫﾙﾀﾞが見つからなかった：")) + missing;
  // The blank is put in only when the missing group came first, so a lone unreadable group starts
  // without one.
  if (!unreadable.empty()) text += (text.empty() ? "" : " ") + (UiText(QM_TRANSLATE_NOOP("QmText", "ﾌｫﾙﾀﾞを読めなかった：")) + unreadable);
  return text;
}

std::string ElapsedPaneText(int32_t seconds) { return UiText(QM_TRANSLATE_NOOP("QmText", "時間： ")) + ElapsedTimeText(seconds); }

}  // namespace qm
