// Every command of the program with its fixed number. The numbers are part of the program's
// interface: menus, accelerators, plug-ins (7000 and up) and stored tool-bar layouts use them.
#pragma once

#include <cstdint>
#include <string_view>

#include "plugins/quillmarsh_plugin.h"
#include "platform/ui_text.h"

namespace qm {

// Standard file commands.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
// The numbers skip 57605 here and 57608 after the print command. A gap must not be closed by
// renumbering, because stored layouts and plug-ins hold the raw values.
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// Only the two ends have names. The entry at index n has the number ID_FILE_MRU_FILE1 + n, so
// index 5 is 57621 and index 15 is the last, 57631.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;  // the recent-file list: 16 entries
inline constexpr int ID_FILE_MRU_FILE16 = 57631;

// Standard edit commands.
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_FIND = 57636;
inline constexpr int ID_EDIT_PASTE = 57637;
// This number has no case in CommandPrompt, so its status tip and its tool tip are both empty.
inline constexpr int ID_EDIT_REPEAT = 57640;  // F3: find the next occurrence
inline constexpr int ID_EDIT_REPLACE = 57641;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;

// Standard window commands.
inline constexpr int ID_WINDOW_NEW = 57648;
inline constexpr int ID_WINDOW_ARRANGE = 57649;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
inline constexpr int ID_NEXT_PANE = 57680;  // F6
inline constexpr int ID_PREV_PANE = 57681;  // Shift+F6

// Standard application and view commands.
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// The program's own commands.
inline constexpr int ID_VIEW_FONT = 32771;
// The program's own numbers have holes (32773, 32775 and 32776 among them), so this block cannot
// be walked as a range the way the recent-file entries can.
inline constexpr int ID_WINDOW_CLOSE_ALL = 32772;
inline constexpr int ID_VIEW_SEARCH_RESULT = 32774;
inline constexpr int ID_EDIT_FIND_IN_FILES = 32777;
inline constexpr int ID_SEARCH_AGAIN = 32780;
inline constexpr int ID_SEARCH_PAUSE = 32782;
inline constexpr int ID_SEARCH_STOP = 32783;
inline constexpr int ID_RESULT_COPY_ALL = 32784;
inline constexpr int ID_FILE_COPY_NAME = 32785;
inline constexpr int ID_FILE_COPY_FULL_PATH = 32786;
inline constexpr int ID_TOOLS_OPTIONS = 32787;
inline constexpr int ID_PLUGIN_SETTINGS = 32791;
inline constexpr int ID_VIEW_FILELIST_TAB = 32793;
inline constexpr int ID_EDIT_REPLACE_IN_FILES = 32794;
inline constexpr int ID_RESULT_SAVE = 32820;           // the result list's "結果を保存..."
inline constexpr int ID_RESULT_OPEN_EXTERNAL = 32821;  // Ctrl+E: the row's file in the chosen editor
inline constexpr int ID_VIEW_PREVIEW = 32822;          // the preview bar

// Plug-in commands: one per loaded plug-in, in loading order.
inline constexpr int ID_PLUGIN_FIRST = QM_PLUGIN_COMMAND_FIRST;
// Both ends are taken from the plug-in header instead of being written out again, so the program
// and the plug-ins built with that header agree on the range.
inline constexpr int ID_PLUGIN_LAST = QM_PLUGIN_COMMAND_LAST;

// The editor's key commands (its key table).
inline constexpr int ID_EDIT_DELETE_FORWARD = 37000;  // Delete
inline constexpr int ID_EDIT_DELETE_BACK = 37001;     // Backspace
inline constexpr int ID_EDIT_TAB = 37003;             // Tab: indent or tab
inline constexpr int ID_EDIT_UNTAB = 37004;           // Shift+Tab: unindent or back tab
inline constexpr int ID_EDIT_SWITCH_OVRMODE = 37005;  // Insert
inline constexpr int ID_EDIT_CHAR_LEFT = 37100;  // the movements: plain id, id + 1 extends the selection
// The plain movements have even numbers and the extending ones odd numbers: 37100 moves left,
// 37101 does so while extending. A new movement must take a free even number together with the odd
// one after it.
inline constexpr int ID_EDIT_EXT_CHAR_LEFT = 37101;
inline constexpr int ID_EDIT_CHAR_RIGHT = 37102;
inline constexpr int ID_EDIT_EXT_CHAR_RIGHT = 37103;
inline constexpr int ID_EDIT_WORD_LEFT = 37104;
inline constexpr int ID_EDIT_EXT_WORD_LEFT = 37105;
inline constexpr int ID_EDIT_WORD_RIGHT = 37106;
inline constexpr int ID_EDIT_EXT_WORD_RIGHT = 37107;
inline constexpr int ID_EDIT_LINE_UP = 37108;
inline constexpr int ID_EDIT_EXT_LINE_UP = 37109;
inline constexpr int ID_EDIT_LINE_DOWN = 37110;
inline constexpr int ID_EDIT_EXT_LINE_DOWN = 37111;
// The two scroll commands break the pairing: 37113 scrolls down and is not an extending form of
// 37112. Code that finds the extending command by adding 1, or tests for an odd number, has to
// leave these two out. Together they fill one pair, so the movements from 37114 on are even and
// odd again.
inline constexpr int ID_EDIT_SCROLL_UP = 37112;
inline constexpr int ID_EDIT_SCROLL_DOWN = 37113;
inline constexpr int ID_EDIT_PAGE_UP = 37114;
inline constexpr int ID_EDIT_EXT_PAGE_UP = 37115;
inline constexpr int ID_EDIT_PAGE_DOWN = 37116;
inline constexpr int ID_EDIT_EXT_PAGE_DOWN = 37117;
inline constexpr int ID_EDIT_LINE_END = 37118;
inline constexpr int ID_EDIT_EXT_LINE_END = 37119;
inline constexpr int ID_EDIT_HOME = 37120;
inline constexpr int ID_EDIT_EXT_HOME = 37121;
inline constexpr int ID_EDIT_TEXT_BEGIN = 37122;
inline constexpr int ID_EDIT_EXT_TEXT_BEGIN = 37123;
inline constexpr int ID_EDIT_TEXT_END = 37124;
inline constexpr int ID_EDIT_EXT_TEXT_END = 37125;
// This even number follows the movements directly but is not one of them; 37127 is not its
// extending form.
inline constexpr int ID_EDIT_FIND_PREVIOUS = 37126;  // Shift+F3
// The digit is the distance from the first number: 37203 - 37200 = 3, so 37203 belongs to Ctrl+3.
// The numbers must stay consecutive for this to hold.
inline constexpr int ID_EDIT_TOGGLE_BOOKMARK0 = 37200;  // Ctrl+0 ... Ctrl+9: 37200 ... 37209
inline constexpr int ID_EDIT_TOGGLE_BOOKMARK9 = 37209;
// The same digit lies exactly 10 above its toggle command: bookmark 3 is toggled by 37203 and
// reached by 37213.
inline constexpr int ID_EDIT_GO_BOOKMARK0 = 37210;  // Alt+0 ... Alt+9: 37210 ... 37219
inline constexpr int ID_EDIT_GO_BOOKMARK9 = 37219;
// This one carries no digit and lies outside both runs of ten, so subtracting a range's first
// number from it gives no bookmark index.
inline constexpr int ID_EDIT_TOGGLE_BOOKMARK = 37223;  // Ctrl+F2
inline constexpr int ID_EDIT_GOTO_NEXT_BOOKMARK = 37224;  // F2
inline constexpr int ID_EDIT_GOTO_PREV_BOOKMARK = 37225;  // Shift+F2
inline constexpr int ID_EDIT_CLEAR_ALL_BOOKMARKS = 37226;  // Ctrl+Shift+F2
inline constexpr int ID_EDIT_GO_TO_LINE = 37227;  // Ctrl+G: the go-to-line dialog

// The status-bar prompt of a command, then after "\n" its tool tip; "" for a command without one.
// Texts are UTF-8.
constexpr std::string_view CommandPrompt(int id) {
  // The views point at string literals and stay valid for the whole run. Two constants with the
  // same number would be a duplicate case here and stop the build, but that protects only the
  // commands listed in the switch.
  switch (id) {
    // Both parts stay in one literal because TranslatedText looks up the whole marked text. Here
    // the status tip is "フォントの変更" and the tool tip "フォント"; translating either part alone would not
    // find the entry.
    case ID_VIEW_FONT: return QM_TRANSLATE_NOOP("QmText", "フォントの変更\nフォント");
    // Half-width and full-width katakana are different characters, and the exact text is the key
    // of its translation. Evening out the widths here means changing the translation's source text
    // as well.
    case ID_WINDOW_CLOSE_ALL: return QM_TRANSLATE_NOOP("QmText", "作業中のﾌｧｲﾙを全て閉じる\n全て閉じる");
    case ID_VIEW_SEARCH_RESULT: return QM_TRANSLATE_NOOP("QmText", "検索結果を表示/非表示\n検索結果");
    // The shortcut in brackets is plain text inside the tool tip. It does not follow the
    // accelerator, so whoever changes the key must change this text and its translation too.
    case ID_EDIT_FIND_IN_FILES: return QM_TRANSLATE_NOOP("QmText", "ファイルに文字列を検索\nファイル検索(Ctrl+D)");
    case ID_SEARCH_AGAIN: return QM_TRANSLATE_NOOP("QmText", "前回の検索条件でもう一度検索\nもう一度検索(F5)");
    case ID_SEARCH_PAUSE: return QM_TRANSLATE_NOOP("QmText", "検索を一時停止\n検索を一時停止(Pause)");
    case ID_SEARCH_STOP: return QM_TRANSLATE_NOOP("QmText", "検索を停止\n検索を停止(Esc)");
    case ID_RESULT_SAVE: return QM_TRANSLATE_NOOP("QmText", "結果の一覧をファイルに保存\n結果を保存");
    case ID_RESULT_OPEN_EXTERNAL:
      return QM_TRANSLATE_NOOP("QmText", "該当ファイルを設定したエディタで開く\n外部エディタで開く(Ctrl+E)");
    case ID_VIEW_PREVIEW: return QM_TRANSLATE_NOOP("QmText", "プレビューを表示/非表示\nプレビュー");
    case ID_RESULT_COPY_ALL: return QM_TRANSLATE_NOOP("QmText", "全て検索結果をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n全てコピー");
    case ID_FILE_COPY_NAME: return QM_TRANSLATE_NOOP("QmText", "該当ファイル名をコピーする\nファイル名コピー");
    case ID_FILE_COPY_FULL_PATH: return QM_TRANSLATE_NOOP("QmText", "該当ファイルのフルパスをコピーする\nフルパス名コピー");
    case ID_TOOLS_OPTIONS: return QM_TRANSLATE_NOOP("QmText", "オプションのダイアログを表示します\nオプション");
    case ID_PLUGIN_SETTINGS: return QM_TRANSLATE_NOOP("QmText", "プラグインのフォルダを指定します\nプラグイン設定");
    case ID_VIEW_FILELIST_TAB: return QM_TRANSLATE_NOOP("QmText", "ﾌｧｲﾙﾘｽﾄ ﾊﾞｰの 表示/非表示\nﾌｧｲﾙﾘｽﾄ ﾊﾞｰの表示切り替え");
    case ID_EDIT_REPLACE_IN_FILES: return QM_TRANSLATE_NOOP("QmText", "ファイルに文字列を置換\nファイル置換(Ctrl+R)");
    // Standard commands.
    case ID_FILE_NEW: return QM_TRANSLATE_NOOP("QmText", "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ");
    case ID_FILE_OPEN: return QM_TRANSLATE_NOOP("QmText", "既存のﾌｧｲﾙを開く\n開く");
    case ID_FILE_CLOSE: return QM_TRANSLATE_NOOP("QmText", "作業中のﾌｧｲﾙを閉じる\n閉じる");
    case ID_FILE_SAVE: return QM_TRANSLATE_NOOP("QmText", "作業中のﾌｧｲﾙを上書きして保存\n上書き保存");
    case ID_FILE_SAVE_AS: return QM_TRANSLATE_NOOP("QmText", "作業中のﾌｧｲﾙを新しい名前で保存\n名前を付けて保存");
    case ID_FILE_PRINT_SETUP: return QM_TRANSLATE_NOOP("QmText", "ﾌﾟﾘﾝﾀおよびﾌﾟﾘﾝﾀ接続の設定を変更\nﾌﾟﾘﾝﾀの設定");
    case ID_FILE_PRINT: return QM_TRANSLATE_NOOP("QmText", "作業中のﾌｧｲﾙを印刷\n印刷");
    case ID_FILE_PRINT_PREVIEW: return QM_TRANSLATE_NOOP("QmText", "印刷ｲﾒｰｼﾞを表示\n印刷ﾌﾟﾚﾋﾞｭｰ");
    case ID_APP_ABOUT: return QM_TRANSLATE_NOOP("QmText", "ﾌﾟﾛｸﾞﾗﾑ情報、ﾊﾞｰｼﾞｮﾝ、著作権を表示\nﾊﾞｰｼﾞｮﾝ情報");
    case ID_APP_EXIT: return QM_TRANSLATE_NOOP("QmText", "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了");
    case ID_EDIT_COPY: return QM_TRANSLATE_NOOP("QmText", "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟｰ");
    case ID_EDIT_CUT: return QM_TRANSLATE_NOOP("QmText", "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り");
    case ID_EDIT_FIND: return QM_TRANSLATE_NOOP("QmText", "指定した文字列の検索\n検索");
    case ID_EDIT_PASTE: return QM_TRANSLATE_NOOP("QmText", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を挿入\n貼り付け");
    case ID_EDIT_REPLACE: return QM_TRANSLATE_NOOP("QmText", "指定した文字列を他の文字列で置換\n置換");
    case ID_EDIT_SELECT_ALL: return QM_TRANSLATE_NOOP("QmText", "ﾌｧｲﾙ内のすべてを選択\nすべて選択");
    case ID_EDIT_UNDO: return QM_TRANSLATE_NOOP("QmText", "直前に行った動作を元に戻す\n元に戻す");
    case ID_EDIT_REDO: return QM_TRANSLATE_NOOP("QmText", "取り消した操作をやり直す\nやり直し");
    case ID_WINDOW_NEW: return QM_TRANSLATE_NOOP("QmText", "作業中のｳｨﾝﾄﾞｳを複写して表示\n新しいｳｨﾝﾄﾞｳ");
    case ID_WINDOW_ARRANGE: return QM_TRANSLATE_NOOP("QmText", "ｳｨﾝﾄﾞｳの下にｱｲｺﾝを整列\nｱｲｺﾝの整列");
    case ID_WINDOW_CASCADE: return QM_TRANSLATE_NOOP("QmText", "ｳｨﾝﾄﾞｳを重ねて表示\n重ねて表示");
    case ID_WINDOW_TILE_HORZ: return QM_TRANSLATE_NOOP("QmText", "ｳｨﾝﾄﾞｳを並べて表示\n並べて表示");
    case ID_VIEW_TOOLBAR: return QM_TRANSLATE_NOOP("QmText", "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え");
    case ID_VIEW_STATUS_BAR: return QM_TRANSLATE_NOOP("QmText", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え");
    // Recent files, panes, find-next and the editor's key commands from 37000 on have no case and
    // end here. The empty view goes through both functions below without a special case.
    default: return {};
  }
}

// The prompt part and the tool-tip part of CommandPrompt.
constexpr std::string_view CommandStatusTip(int id) {
  // The first line break ends the status tip. A text without one is returned whole, because find
  // then gives npos and substr cuts the count to the length; an empty text stays empty.
  std::string_view text = CommandPrompt(id);
  return text.substr(0, text.find('\n'));
}
// This returns the untranslated Japanese part. Text for display goes through TranslatedToolTip
// with the whole prompt, since a part is no translation key.
constexpr std::string_view CommandToolTip(int id) {
  std::string_view text = CommandPrompt(id);
  size_t cut = text.find('\n');
  // The test for npos is needed: npos + 1 wraps round to 0, and substr(0) would return the
  // complete status tip as the tool tip. For ID_FILE_OPEN the part after the break is "開く".
  return cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
}

}  // namespace qm
