<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>QmText</name>
    <message>
        <source>%1 への変更を保存しますか?</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>%1 を開けません</source>
        <translation>Cannot open %1</translation>
    </message>
    <message>
        <source>Quillmarshのﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About Quillmarsh</translation>
    </message>
    <message>
        <source>検索文字列は見つかりません&quot;</source>
        <translation>Cannot find the string &quot;</translation>
    </message>
    <message>
        <source>%d 個を置換しました</source>
        <translation>%d replaced</translation>
    </message>
    <message>
        <source>文字列の検索</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>単語の検索</source>
        <translation>Match whole word only</translation>
    </message>
    <message>
        <source>大文字/小文字の区別</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>検索する方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>上へ</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下へ</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>次を検索</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>検索文字列：</source>
        <translation>Find what:</translation>
    </message>
    <message>
        <source>置換</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>選択範囲</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ全体</source>
        <translation>Whole file</translation>
    </message>
    <message>
        <source>全て置換</source>
        <translation>Replace All</translation>
    </message>
    <message>
        <source>置換文字列：</source>
        <translation>Replace with:</translation>
    </message>
    <message>
        <source>指定行へ移動</source>
        <translation>Go To Line</translation>
    </message>
    <message>
        <source>行番号 (1 - %1)：</source>
        <translation>Line number (1 - %1):</translation>
    </message>
    <message>
        <source>印刷できません</source>
        <translation>Cannot print</translation>
    </message>
    <message>
        <source>ファイル文字列に構文が誤っています</source>
        <translation>The file masks have a syntax error</translation>
    </message>
    <message>
        <source>正規表現不正：
</source>
        <translation>Invalid regular expression:
</translation>
    </message>
    <message>
        <source>検索完了</source>
        <translation>Search complete</translation>
    </message>
    <message>
        <source>検索がｷｬﾝｾﾙされた</source>
        <translation>Search cancelled</translation>
    </message>
    <message>
        <source> ﾊﾞｲﾅﾘ ﾌｧｲﾙ %d 個をｽｷｯﾌﾟ</source>
        <translation> %d binary files skipped</translation>
    </message>
    <message>
        <source>%s(検索ﾌｧｲﾙ数：%d) 文字列が見つからなかった</source>
        <translation>%s (files searched: %d) text not found</translation>
    </message>
    <message>
        <source>%s(検索ﾌｧｲﾙ数：%d, 発見ﾌｧｲﾙ/行数：%d/%d)</source>
        <translation>%s (files searched: %d, files/lines found: %d/%d)</translation>
    </message>
    <message>
        <source>%s ファイルが見つからなかった</source>
        <translation>%s no files found</translation>
    </message>
    <message>
        <source>%s(発見ﾌｧｲﾙ数：%d)</source>
        <translation>%s (files found: %d)</translation>
    </message>
    <message>
        <source>ﾌｫﾙﾀﾞが見つからなかった：</source>
        <translation>Folders not found: </translation>
    </message>
    <message>
        <source>ﾌｫﾙﾀﾞを読めなかった：</source>
        <translation>Folders not readable: </translation>
    </message>
    <message>
        <source>時間： </source>
        <translation>Time: </translation>
    </message>
    <message>
        <source>スレッド開始できません</source>
        <translation>Cannot start the search thread</translation>
    </message>
    <message>
        <source>保存できません：
</source>
        <translation>Cannot save:
</translation>
    </message>
    <message>
        <source>
元の内容は次のファイルに残っています：
</source>
        <translation>
The previous content is kept in this file:
</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ビルドウィザード</source>
        <translation>Build Wizard</translation>
    </message>
    <message>
        <source>文字,52;説明,420;詳細,0</source>
        <translation>Char,52;Description,420;Details,0</translation>
    </message>
    <message>
        <source>詳細</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>フォントの変更
フォント</source>
        <translation>Change the font
Font</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを全て閉じる
全て閉じる</source>
        <translation>Close all open files
Close All</translation>
    </message>
    <message>
        <source>検索結果を表示/非表示
検索結果</source>
        <translation>Show or hide the search results
Search Results</translation>
    </message>
    <message>
        <source>ファイルに文字列を検索
ファイル検索(Ctrl+D)</source>
        <translation>Find a text in files
Find in Files (Ctrl+D)</translation>
    </message>
    <message>
        <source>前回の検索条件でもう一度検索
もう一度検索(F5)</source>
        <translation>Search again with the last search
Search Again (F5)</translation>
    </message>
    <message>
        <source>検索を一時停止
検索を一時停止(Pause)</source>
        <translation>Pause the search
Pause Search (Pause)</translation>
    </message>
    <message>
        <source>検索を停止
検索を停止(Esc)</source>
        <translation>Stop the search
Stop Search (Esc)</translation>
    </message>
    <message>
        <source>全て検索結果をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存
全てコピー</source>
        <translation>Copy all search results to the clipboard
Copy All</translation>
    </message>
    <message>
        <source>該当ファイル名をコピーする
ファイル名コピー</source>
        <translation>Copy the file name
Copy File Name</translation>
    </message>
    <message>
        <source>該当ファイルのフルパスをコピーする
フルパス名コピー</source>
        <translation>Copy the full path of the file
Copy Full Path</translation>
    </message>
    <message>
        <source>オプションのダイアログを表示します
オプション</source>
        <translation>Show the options dialog
Options</translation>
    </message>
    <message>
        <source>プラグインのフォルダを指定します
プラグイン設定</source>
        <translation>Choose the plug-in folder
Plug-in Settings</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙﾘｽﾄ ﾊﾞｰの 表示/非表示
ﾌｧｲﾙﾘｽﾄ ﾊﾞｰの表示切り替え</source>
        <translation>Show or hide the file list bar
Toggle File List Bar</translation>
    </message>
    <message>
        <source>ファイルに文字列を置換
ファイル置換(Ctrl+R)</source>
        <translation>Replace a text in files
Replace in Files (Ctrl+R)</translation>
    </message>
    <message>
        <source>新規にﾌｧｲﾙを作成
新規ﾌｧｲﾙ</source>
        <translation>Create a new file
New File</translation>
    </message>
    <message>
        <source>既存のﾌｧｲﾙを開く
開く</source>
        <translation>Open an existing file
Open</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを閉じる
閉じる</source>
        <translation>Close the active file
Close</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを上書きして保存
上書き保存</source>
        <translation>Save the active file
Save</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを新しい名前で保存
名前を付けて保存</source>
        <translation>Save the active file under a new name
Save As</translation>
    </message>
    <message>
        <source>ﾌﾟﾘﾝﾀおよびﾌﾟﾘﾝﾀ接続の設定を変更
ﾌﾟﾘﾝﾀの設定</source>
        <translation>Change the printer and printing options
Print Setup</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを印刷
印刷</source>
        <translation>Print the active file
Print</translation>
    </message>
    <message>
        <source>印刷ｲﾒｰｼﾞを表示
印刷ﾌﾟﾚﾋﾞｭｰ</source>
        <translation>Show how the page will print
Print Preview</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｸﾞﾗﾑ情報、ﾊﾞｰｼﾞｮﾝ、著作権を表示
ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>Show the program information, version and copyright
About</translation>
    </message>
    <message>
        <source>ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示
終了</source>
        <translation>Quit the application; asks to save files
Exit</translation>
    </message>
    <message>
        <source>選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存
ｺﾋﾟｰ</source>
        <translation>Copy the selection to the clipboard
Copy</translation>
    </message>
    <message>
        <source>選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存
切り取り</source>
        <translation>Cut the selection to the clipboard
Cut</translation>
    </message>
    <message>
        <source>指定した文字列の検索
検索</source>
        <translation>Find a text
Find</translation>
    </message>
    <message>
        <source>ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を挿入
貼り付け</source>
        <translation>Insert the clipboard contents
Paste</translation>
    </message>
    <message>
        <source>指定した文字列を他の文字列で置換
置換</source>
        <translation>Replace a text with another
Replace</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ内のすべてを選択
すべて選択</source>
        <translation>Select the whole file
Select All</translation>
    </message>
    <message>
        <source>直前に行った動作を元に戻す
元に戻す</source>
        <translation>Undo the last action
Undo</translation>
    </message>
    <message>
        <source>取り消した操作をやり直す
やり直し</source>
        <translation>Redo the undone action
Redo</translation>
    </message>
    <message>
        <source>作業中のｳｨﾝﾄﾞｳを複写して表示
新しいｳｨﾝﾄﾞｳ</source>
        <translation>Open another window for the active file
New Window</translation>
    </message>
    <message>
        <source>ｳｨﾝﾄﾞｳの下にｱｲｺﾝを整列
ｱｲｺﾝの整列</source>
        <translation>Arrange icons at the bottom of the window
Arrange Icons</translation>
    </message>
    <message>
        <source>ｳｨﾝﾄﾞｳを重ねて表示
重ねて表示</source>
        <translation>Arrange windows so they overlap
Cascade</translation>
    </message>
    <message>
        <source>ｳｨﾝﾄﾞｳを並べて表示
並べて表示</source>
        <translation>Arrange windows side by side
Tile</translation>
    </message>
    <message>
        <source>ﾂｰﾙ ﾊﾞｰの表示/非表示
ﾂｰﾙ ﾊﾞｰの表示切り替え</source>
        <translation>Show or hide the toolbar
Toggle Toolbar</translation>
    </message>
    <message>
        <source>ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示
ｽﾃｰﾀｽ ﾊﾞｰの表示切り替え</source>
        <translation>Show or hide the status bar
Toggle Status Bar</translation>
    </message>
    <message>
        <source>ファイル置換</source>
        <translation>Replace in Files</translation>
    </message>
    <message>
        <source>検索</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>文字列...</source>
        <translation>Text...</translation>
    </message>
    <message>
        <source>置換...</source>
        <translation>Replace...</translation>
    </message>
    <message>
        <source>ファイル...</source>
        <translation>Files...</translation>
    </message>
    <message>
        <source>フォルダ...</source>
        <translation>Folder...</translation>
    </message>
    <message>
        <source>曖昧検索</source>
        <translation>Fuzzy search</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>サブフォルダも検索</source>
        <translation>Search sub-folders</translation>
    </message>
    <message>
        <source>検索範囲</source>
        <translation>Search in</translation>
    </message>
    <message>
        <source>指定したフォルダ</source>
        <translation>These folders</translation>
    </message>
    <message>
        <source>開いているドキュメント</source>
        <translation>Open documents</translation>
    </message>
    <message>
        <source>アクティブ ドキュメント</source>
        <translation>Active document</translation>
    </message>
    <message>
        <source>コメント除く(プログラム関係)</source>
        <translation>Leave out comments (programs)</translation>
    </message>
    <message>
        <source>行コメント：</source>
        <translation>Line comment:</translation>
    </message>
    <message>
        <source>ブロックコメント：</source>
        <translation>Block comment:</translation>
    </message>
    <message>
        <source>正規表現検索</source>
        <translation>Regular expressions</translation>
    </message>
    <message>
        <source>文字列</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>サイズ指定</source>
        <translation>Size range</translation>
    </message>
    <message>
        <source>～</source>
        <translation>-</translation>
    </message>
    <message>
        <source>日付</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>更新日</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>作成日</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>アクセス日</source>
        <translation>Accessed</translation>
    </message>
    <message>
        <source>ファイル一覧</source>
        <translation>File List</translation>
    </message>
    <message>
        <source>ファイル検索</source>
        <translation>Find in Files</translation>
    </message>
    <message>
        <source>0 から 4000000 までの整数を入力してください。</source>
        <translation>Enter a whole number from 0 to 4000000.</translation>
    </message>
    <message>
        <source>★検索ﾌｫﾙﾀﾞに追加★</source>
        <translation>* Add to the search folders *</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新規作成(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>開く(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>全て閉じる</source>
        <translation>Close All</translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>印刷(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>印刷ﾌﾟﾚﾋﾞｭｰ(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>ﾌﾟﾘﾝﾀの設定(&amp;R)...</source>
        <translation>P&amp;rint Setup...</translation>
    </message>
    <message>
        <source>最近使ったﾌｧｲﾙ</source>
        <translation>Recent File</translation>
    </message>
    <message>
        <source>ｱﾌﾟﾘｹｰｼｮﾝの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>やり直し	Ctrl+Y</source>
        <translation>Redo	Ctrl+Y</translation>
    </message>
    <message>
        <source>切り取り(&amp;T)	Ctrl+X</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <source>ｺﾋﾟｰ(&amp;C)	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>貼り付け(&amp;P)	Ctrl+V</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>検索	Ctrl+F</source>
        <translation>Find	Ctrl+F</translation>
    </message>
    <message>
        <source>置換	Ctrl+H</source>
        <translation>Replace	Ctrl+H</translation>
    </message>
    <message>
        <source>ファイル検索	Ctrl+D</source>
        <translation>Find in Files	Ctrl+D</translation>
    </message>
    <message>
        <source>ファイル置換	Ctrl+R</source>
        <translation>Replace in Files	Ctrl+R</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ﾂｰﾙ ﾊﾞｰ(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>ｽﾃｰﾀｽ ﾊﾞｰ(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙﾘｽﾄ ﾀﾌﾞ(&amp;F)</source>
        <translation>&amp;File List Tabs</translation>
    </message>
    <message>
        <source>検索結果(&amp;R)</source>
        <translation>Search &amp;Results</translation>
    </message>
    <message>
        <source>フォント(&amp;F)</source>
        <translation>&amp;Font</translation>
    </message>
    <message>
        <source>ツール(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>オプション(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>プラグイン(&amp;P)</source>
        <translation>&amp;Plug-ins</translation>
    </message>
    <message>
        <source>プラグイン設定...</source>
        <translation>Plug-in Settings...</translation>
    </message>
    <message>
        <source>ｳｨﾝﾄﾞｳ(&amp;W)</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>新しいｳｨﾝﾄﾞｳを開く(&amp;N)</source>
        <translation>&amp;New Window</translation>
    </message>
    <message>
        <source>重ねて表示(&amp;C)</source>
        <translation>&amp;Cascade</translation>
    </message>
    <message>
        <source>並べて表示(&amp;T)</source>
        <translation>&amp;Tile</translation>
    </message>
    <message>
        <source>ｱｲｺﾝの整列(&amp;A)</source>
        <translation>&amp;Arrange Icons</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Quillmarsh のﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <translation>&amp;About Quillmarsh...</translation>
    </message>
    <message>
        <source>プラグイン</source>
        <translation>Plug-ins</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ﾚﾃﾞｨ</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>検索文字：%1</source>
        <translation>Searching for: %1</translation>
    </message>
    <message>
        <source>お待ちください...</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>スレッド生成失敗</source>
        <translation>Cannot create the search thread</translation>
    </message>
    <message>
        <source>―＼｜／</source>
        <translation>-\|/</translation>
    </message>
    <message>
        <source>時間： %1 %2</source>
        <translation>Time: %1 %2</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>テキスト色</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>選択文字背景色</source>
        <translation>Selection background</translation>
    </message>
    <message>
        <source>選択文字色</source>
        <translation>Selected text</translation>
    </message>
    <message>
        <source>行番号背景色</source>
        <translation>Line number background</translation>
    </message>
    <message>
        <source>命令行文字色</source>
        <translation>Directive lines</translation>
    </message>
    <message>
        <source>コメント文字色</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>文字列色</source>
        <translation>Strings</translation>
    </message>
    <message>
        <source>数値色</source>
        <translation>Numbers</translation>
    </message>
    <message>
        <source>キーワード色</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>オペレーター色</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>検索文字背景色</source>
        <translation>Match background</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>行番号</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>行内容</source>
        <translation>Line text</translation>
    </message>
    <message>
        <source>置換されたファイルをバックアップする</source>
        <translation>Back up replaced files</translation>
    </message>
    <message>
        <source>検索結果をコピーする列</source>
        <translation>Columns of the search results to copy</translation>
    </message>
    <message>
        <source>BOM 付きのファイルをその文字コードで読む</source>
        <translation>Read files with a byte-order mark in their encoding</translation>
    </message>
    <message>
        <source>バイナリ ファイルをスキップする</source>
        <translation>Skip binary files</translation>
    </message>
    <message>
        <source>.gitignore に従う</source>
        <translation>Honour .gitignore</translation>
    </message>
    <message>
        <source>UTF-8 と UTF-16 の BOM で始まるファイルを検索の文字コードに変換して検索し、エディタでもその文字コードで開いて保存する</source>
        <translation>Files that start with a UTF-8 or UTF-16 byte-order mark are searched converted to the search&apos;s code page, and the editor opens and saves them in their encoding</translation>
    </message>
    <message>
        <source>先頭 8 KB に NUL バイトを含むファイルを検索しない</source>
        <translation>Files with a NUL byte in their first 8 KB are not searched</translation>
    </message>
    <message>
        <source>git リポジトリの中で git が無視するファイルと .git フォルダを検索しない</source>
        <translation>In a git repository, the files git ignores and the .git folder are not searched</translation>
    </message>
    <message>
        <source>適用(&amp;A)</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>カラー設定</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>結果コピー</source>
        <translation>Result Copy</translation>
    </message>
    <message>
        <source>置換設定</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>ファイルの読み方</source>
        <translation>Reading Files</translation>
    </message>
    <message>
        <source>コピー	Ctrl+C</source>
        <translation>Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>全てコピー</source>
        <translation>Copy All</translation>
    </message>
    <message>
        <source>すべて選択	Ctrl+A</source>
        <translation>Select All	Ctrl+A</translation>
    </message>
    <message>
        <source>検索する文字列を入力してください。</source>
        <translation>Enter the text to search for.</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙﾘｽﾄ</source>
        <translation>File List</translation>
    </message>
    <message>
        <source>検索結果</source>
        <translation>Search Results</translation>
    </message>
    <message>
        <source>一時停止中（F5 で再開）</source>
        <translation>Paused (F5 resumes)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>プラグインﾌｫﾙﾀﾞ設定</source>
        <translation>Plug-in Folder</translation>
    </message>
    <message>
        <source>大/小区別</source>
        <translation>match case</translation>
    </message>
    <message>
        <source>単語</source>
        <translation>whole word</translation>
    </message>
    <message>
        <source>正規表現</source>
        <translation>regular expression</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
</TS>
