/*
 * Holds the main window's commands as fixed tables, from which FrameMenus makes actions, menus and
 * button icons. The tables are tied together by the ids alone: the same id in two of them means
 * one action. The menu rows are read first and give an action its text, the accelerator rows then
 * add keys and the button rows an icon. Each table is built on its first use and stays unchanged
 * until the program ends.
 */
#include "ui/main_frame/frame_commands.h"

#include <QtGlobal>

#include "ui/commands/command_ids.h"

namespace qm {

// The rows stand in the order of the menu bar and of each menu. Without an editor window an item
// shows only if neither it nor its popup is documentOnly: the file menu then has new, open, print
// setup, the recent files and exit with three separators, and the edit menu is left out whole.
const std::vector<MenuPopup>& MenuTable() {
  // The texts are only marked for translation here; FrameMenus translates them as it makes the
  // actions and menus. An id in two menus, such as ID_WINDOW_CLOSE_ALL, gets one action with the
  // text of its first row. Further recent files are inserted after the ID_FILE_MRU_FILE1 row, and
  // ID_WINDOW_NEW marks the menu that gets the window list, so both rows have to stay.
  static const std::vector<MenuPopup> table = {
      {QT_TRANSLATE_NOOP("QmText", "ﾌｧｲﾙ(&F)"),
       false,
       {{ID_FILE_NEW, QT_TRANSLATE_NOOP("QmText", "新規作成(&N)\tCtrl+N"), false},
        {ID_FILE_OPEN, QT_TRANSLATE_NOOP("QmText", "開く(&O)...\tCtrl+O"), false},
        {ID_FILE_CLOSE, QT_TRANSLATE_NOOP("QmText", "閉じる(&C)"), true},
        {ID_WINDOW_CLOSE_ALL, QT_TRANSLATE_NOOP("QmText", "全て閉じる"), true},
        {ID_FILE_SAVE, QT_TRANSLATE_NOOP("QmText", "上書き保存(&S)\tCtrl+S"), true},
        {ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("QmText", "名前を付けて保存(&A)..."), true},
        {0, nullptr, false},
        {ID_FILE_PRINT, QT_TRANSLATE_NOOP("QmText", "印刷(&P)...\tCtrl+P"), true},
        {ID_FILE_PRINT_PREVIEW, QT_TRANSLATE_NOOP("QmText", "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"), true},
        {ID_FILE_PRINT_SETUP, QT_TRANSLATE_NOOP("QmText", "ﾌﾟﾘﾝﾀの設定(&R)..."), false},
        {0, nullptr, false},
        {ID_FILE_MRU_FILE1, QT_TRANSLATE_NOOP("QmText", "最近使ったﾌｧｲﾙ"), false},
        {0, nullptr, false},
        {ID_APP_EXIT, QT_TRANSLATE_NOOP("QmText", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"), false}}},
      {QT_TRANSLATE_NOOP("QmText", "編集(&E)"),
       true,
       {{ID_EDIT_UNDO, QT_TRANSLATE_NOOP("QmText", "元に戻す(&U)\tCtrl+Z"), true},
        {ID_EDIT_REDO, QT_TRANSLATE_NOOP("QmText", "やり直し\tCtrl+Y"), true},
        {0, nullptr, true},
        {ID_EDIT_CUT, QT_TRANSLATE_NOOP("QmText", "切り取り(&T)\tCtrl+X"), true},
        {ID_EDIT_COPY, QT_TRANSLATE_NOOP("QmText", "ｺﾋﾟｰ(&C)\tCtrl+C"), true},
        {ID_EDIT_PASTE, QT_TRANSLATE_NOOP("QmText", "貼り付け(&P)\tCtrl+V"), true},
        {0, nullptr, true},
        {ID_EDIT_FIND, QT_TRANSLATE_NOOP("QmText", "検索\tCtrl+F"), true},
        // The find dialog closes on its first hit: the next ones are here, where users look.
        {ID_EDIT_REPEAT, QT_TRANSLATE_NOOP("QmText", "次を検索\tF3"), true},
        {ID_EDIT_FIND_PREVIOUS, QT_TRANSLATE_NOOP("QmText", "前を検索\tShift+F3"), true},
        {ID_EDIT_REPLACE, QT_TRANSLATE_NOOP("QmText", "置換\tCtrl+H"), true},
        {0, nullptr, true},
        {ID_EDIT_FIND_IN_FILES, QT_TRANSLATE_NOOP("QmText", "ファイル検索\tCtrl+D"), true},
        {ID_EDIT_REPLACE_IN_FILES, QT_TRANSLATE_NOOP("QmText", "ファイル置換\tCtrl+R"), true}}},
      {QT_TRANSLATE_NOOP("QmText", "表示(&V)"),
       false,
       {{ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("QmText", "ﾂｰﾙ ﾊﾞｰ(&T)"), false},
        {ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("QmText", "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"), false},
        // Also without a document: a closed bar must have a way back.
        {ID_VIEW_FILELIST_TAB, QT_TRANSLATE_NOOP("QmText", "ﾌｧｲﾙﾘｽﾄ ﾀﾌﾞ(&F)"), false},
        {ID_VIEW_SEARCH_RESULT, QT_TRANSLATE_NOOP("QmText", "検索結果(&R)"), false},
        {ID_VIEW_PREVIEW, QT_TRANSLATE_NOOP("QmText", "プレビュー(&P)"), false},
        {0, nullptr, true},
        {ID_VIEW_FONT, QT_TRANSLATE_NOOP("QmText", "フォント(&F)"), true}}},
      {QT_TRANSLATE_NOOP("QmText", "ツール(&T)"), false, {{ID_TOOLS_OPTIONS, QT_TRANSLATE_NOOP("QmText", "オプション(&O)"), false}}},
      {QT_TRANSLATE_NOOP("QmText", "プラグイン(&P)"), false, {{ID_PLUGIN_SETTINGS, QT_TRANSLATE_NOOP("QmText", "プラグイン設定..."), false}}},
      {QT_TRANSLATE_NOOP("QmText", "ｳｨﾝﾄﾞｳ(&W)"),
       true,
       {{ID_WINDOW_NEW, QT_TRANSLATE_NOOP("QmText", "新しいｳｨﾝﾄﾞｳを開く(&N)"), true},
        {ID_WINDOW_CASCADE, QT_TRANSLATE_NOOP("QmText", "重ねて表示(&C)"), true},
        {ID_WINDOW_TILE_HORZ, QT_TRANSLATE_NOOP("QmText", "並べて表示(&T)"), true},
        {ID_WINDOW_ARRANGE, QT_TRANSLATE_NOOP("QmText", "ｱｲｺﾝの整列(&A)"), true},
        {0, nullptr, true},
        {ID_WINDOW_CLOSE_ALL, QT_TRANSLATE_NOOP("QmText", "全て閉じる"), true}}},
      {QT_TRANSLATE_NOOP("QmText", "ﾍﾙﾌﾟ(&H)"), false, {{ID_APP_ABOUT, QT_TRANSLATE_NOOP("QmText", "Quillmarsh のﾊﾞｰｼﾞｮﾝ情報(&A)..."), false}}},
  };
  return table;
}


// These rows bind the keys; a key after the tab in a menu text is only drawn. A key may stand in
// one row only, since Qt triggers neither action when a shortcut is ambiguous. While an action is
// disabled, its keys go on to the focused widget.
const std::vector<Accelerator>& AcceleratorTable() {
  // The first key of a row is the action's primary shortcut and the second an alternative, as
  // Ctrl+C and Ctrl+Insert for copy.
  static const std::vector<Accelerator> table = {
      {ID_EDIT_COPY, {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
      {ID_EDIT_CUT, {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
      {ID_EDIT_PASTE, {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
      {ID_EDIT_UNDO, {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
      {ID_FILE_NEW, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
      {ID_FILE_OPEN, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
      {ID_FILE_SAVE, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
      {ID_FILE_PRINT, {QKeySequence(Qt::CTRL | Qt::Key_P)}},
      {ID_EDIT_FIND_IN_FILES, {QKeySequence(Qt::CTRL | Qt::Key_D)}},
      {ID_EDIT_REPLACE_IN_FILES, {QKeySequence(Qt::CTRL | Qt::Key_R)}},
      {ID_SEARCH_AGAIN, {QKeySequence(Qt::Key_F5)}},
      {ID_SEARCH_PAUSE, {QKeySequence(Qt::Key_Pause)}},
      {ID_SEARCH_STOP, {QKeySequence(Qt::Key_Escape)}},
      {ID_NEXT_PANE, {QKeySequence(Qt::Key_F6)}},
      {ID_PREV_PANE, {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
  };
  return table;
}


// Each id other than 0 needs a row in MenuTable or AcceleratorTable: CreateActions looks the
// action up here without making one, and would get a null pointer for an unknown id.
const std::vector<ToolButton>& MainToolBarButtons() {
  // An icon name becomes a resource path: "new" is loaded from :/icons/new.svg.
  static const std::vector<ToolButton> buttons = {
      {ID_FILE_NEW, "new"},        {ID_FILE_OPEN, "open"},
      {ID_FILE_SAVE, "save"},      {0, nullptr},
      {ID_EDIT_CUT, "cut"},        {ID_EDIT_COPY, "copy"},
      {ID_EDIT_PASTE, "paste"},    {0, nullptr},
      {ID_VIEW_FONT, "font"},      {0, nullptr},
      {ID_EDIT_FIND_IN_FILES, "find_in_files"}, {0, nullptr},
      {ID_VIEW_SEARCH_RESULT, "search_result"}, {0, nullptr},
      {ID_TOOLS_OPTIONS, "options"}, {0, nullptr},
      {ID_FILE_PRINT, "print"},    {0, nullptr},
      {ID_APP_ABOUT, "about"},
  };
  return buttons;
}

// CreateActions makes an action for each row without testing for 0, so this table takes no
// separators. These ids have no menu text; their tool tips serve as the text.
const std::vector<ToolButton>& SearchToolBarButtons() {
  static const std::vector<ToolButton> buttons = {
      {ID_SEARCH_AGAIN, "search_again"}, {ID_SEARCH_PAUSE, "search_pause"}, {ID_SEARCH_STOP, "search_stop"}};
  return buttons;
}

}  // namespace qm
