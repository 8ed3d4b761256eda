<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>QmText</name>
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
    <message>
        <source>メタ文字</source>
        <translation>Meta characters</translation>
    </message>
    <message>
        <source>.	改行を除く任意の 1 文字	改行以外のどの 1 文字にもマッチします。検索はバイト単位なので、全角文字 1 文字には「.」が 2 つ以上必要です。
例：「a.c」は「abc」や「a-c」にマッチします。</source>
        <translation>.	Any character but a line break	Matches any one character except a line break. Searching goes by bytes, so one full-width character takes two or more &quot;.&quot;.
Example: &quot;a.c&quot; matches &quot;abc&quot; and &quot;a-c&quot;.</translation>
    </message>
    <message>
        <source>*	0 回以上のパターン繰り返し	直前の文字やグループを 0 回以上繰り返したものにマッチします。
例：「ab*c」は「ac」「abc」「abbbc」にマッチします。</source>
        <translation>*	Pattern repeated 0 or more times	Matches the character or group before it repeated 0 or more times.
Example: &quot;ab*c&quot; matches &quot;ac&quot;, &quot;abc&quot; and &quot;abbbc&quot;.</translation>
    </message>
    <message>
        <source>+	1 回以上のパターン繰り返し	直前の文字やグループを 1 回以上繰り返したものにマッチします。
例：「ab+c」は「abc」「abbc」にマッチし、「ac」にはマッチしません。</source>
        <translation>+	Pattern repeated 1 or more times	Matches the character or group before it repeated 1 or more times.
Example: &quot;ab+c&quot; matches &quot;abc&quot; and &quot;abbc&quot;, not &quot;ac&quot;.</translation>
    </message>
    <message>
        <source>?	0 または 1 回のパターン	直前の文字やグループが 0 回または 1 回現れるものにマッチします。
例：「colou?r」は「color」と「colour」にマッチします。</source>
        <translation>?	Pattern 0 or 1 times	Matches when the character or group before it appears 0 or 1 times.
Example: &quot;colou?r&quot; matches &quot;color&quot; and &quot;colour&quot;.</translation>
    </message>
    <message>
        <source>^	先頭から	行の先頭にマッチします。文字そのものにはマッチしません。
例：「^abc」は「abc」で始まる行にマッチします。</source>
        <translation>^	From the start	Matches at the start of a line, not a character.
Example: &quot;^abc&quot; matches lines that start with &quot;abc&quot;.</translation>
    </message>
    <message>
        <source>$	末尾から	行の末尾（改行の直前）にマッチします。文字そのものにはマッチしません。
例：「abc$」は「abc」で終わる行にマッチします。</source>
        <translation>$	At the end	Matches at the end of a line (just before the line break), not a character.
Example: &quot;abc$&quot; matches lines that end with &quot;abc&quot;.</translation>
    </message>
    <message>
        <source>\	メタ文字クォート	続くメタ文字を普通の文字として扱います。
例：「a\.b」は「a.b」にマッチし、「axb」にはマッチしません。</source>
        <translation>\	Quotes a meta character	Takes the meta character that follows as an ordinary character.
Example: &quot;a\.b&quot; matches &quot;a.b&quot;, not &quot;axb&quot;.</translation>
    </message>
    <message>
        <source>|	パターン論理和	左右どちらかのパターンにマッチします。
例：「cat|dog」は「cat」にも「dog」にもマッチします。</source>
        <translation>|	Either pattern	Matches the pattern on either side.
Example: &quot;cat|dog&quot; matches both &quot;cat&quot; and &quot;dog&quot;.</translation>
    </message>
    <message>
        <source>()	パターングループ	パターンをひとまとめにして、繰り返しや「|」の及ぶ範囲を決めます。グループにマッチした文字列は「\1」のように後から参照できます。
例：「(ab)+」は「ab」や「abab」にマッチします。</source>
        <translation>()	Pattern group	Joins a pattern into one, for repetition and for how far &quot;|&quot; reaches. The text a group matched can be referred to later, as &quot;\1&quot;.
Example: &quot;(ab)+&quot; matches &quot;ab&quot; and &quot;abab&quot;.</translation>
    </message>
    <message>
        <source>[]	文字クラス	括弧の中のどれか 1 文字にマッチします。書き方は「文字クラス」タブを参照してください。
例：「[abc]」は「a」「b」「c」のどれか 1 文字にマッチします。</source>
        <translation>[]	Character class	Matches any one of the characters in the brackets. See the &quot;Character classes&quot; tab.
Example: &quot;[abc]&quot; matches one of &quot;a&quot;, &quot;b&quot; and &quot;c&quot;.</translation>
    </message>
    <message>
        <source>{}	量指定子	「量指定子」タブを参照。</source>
        <translation>{}	Quantifier	See the &quot;Quantifiers&quot; tab.</translation>
    </message>
    <message>
        <source>\n	改行	改行文字（LF、16 進数 0A）にマッチします。行は末尾の改行まで含めて検索されます。
例：「abc\n」は「abc」の直後に LF がある行にマッチします。</source>
        <translation>\n	Line feed	Matches the line feed (LF, hex 0A). Lines are searched with the line break at their end.
Example: &quot;abc\n&quot; matches a line with LF right after &quot;abc&quot;.</translation>
    </message>
    <message>
        <source>\r	キャリッジリターン	キャリッジリターン（CR、16 進数 0D）にマッチします。CR LF 改行のファイルでは行末の改行の前にあります。
例：「abc\r」は CR LF で改行している「abc」で終わる行にマッチします。</source>
        <translation>\r	Carriage return	Matches the carriage return (CR, hex 0D). In files with CR LF breaks it stands before the line break.
Example: &quot;abc\r&quot; matches a line ending in &quot;abc&quot; with a CR LF break.</translation>
    </message>
    <message>
        <source>\f	ラインフィード	改ページ文字（フォームフィード、16 進数 0C）にマッチします。
例：「^\f」は改ページ文字で始まる行にマッチします。</source>
        <translation>\f	Form feed	Matches the page break (form feed, hex 0C).
Example: &quot;^\f&quot; matches lines that start with a form feed.</translation>
    </message>
    <message>
        <source>\t	タブ	タブ文字（16 進数 09）にマッチします。
例：「a\tb」は「a」と「b」の間にタブがある文字列にマッチします。</source>
        <translation>\t	Tab	Matches the tab character (hex 09).
Example: &quot;a\tb&quot; matches a text with a tab between &quot;a&quot; and &quot;b&quot;.</translation>
    </message>
    <message>
        <source>\d	数字 [0-9]	数字 1 文字（0 から 9）にマッチします。「[0-9]」と同じです。
例：「\d\d」は「42」にマッチします。</source>
        <translation>\d	Digit [0-9]	Matches one digit (0 to 9), as &quot;[0-9]&quot; does.
Example: &quot;\d\d&quot; matches &quot;42&quot;.</translation>
    </message>
    <message>
        <source>\D	数字以外 [^0-9]	数字以外の 1 文字にマッチします。「[^0-9]」と同じです。
例：「a\Dc」は「abc」にマッチし、「a1c」にはマッチしません。</source>
        <translation>\D	Not a digit [^0-9]	Matches one character that is not a digit, as &quot;[^0-9]&quot; does.
Example: &quot;a\Dc&quot; matches &quot;abc&quot;, not &quot;a1c&quot;.</translation>
    </message>
    <message>
        <source>\w	英数字単語	半角の英字、数字、アンダースコアのどれか 1 文字にマッチします。
例：「\w+」は「foo_bar1」全体にマッチします。</source>
        <translation>\w	Word character	Matches one ASCII letter, digit or underscore.
Example: &quot;\w+&quot; matches all of &quot;foo_bar1&quot;.</translation>
    </message>
    <message>
        <source>\W	英数字単語以外	半角の英字、数字、アンダースコア以外の 1 文字にマッチします。
例：「a\Wb」は「a-b」や「a b」にマッチします。</source>
        <translation>\W	Not a word character	Matches one character that is not an ASCII letter, digit or underscore.
Example: &quot;a\Wb&quot; matches &quot;a-b&quot; and &quot;a b&quot;.</translation>
    </message>
    <message>
        <source>\s	空白	空白文字（スペース、タブ、改行など）1 文字にマッチします。
例：「a\sb」は「a b」にマッチします。</source>
        <translation>\s	White space	Matches one white-space character (space, tab, line break and so on).
Example: &quot;a\sb&quot; matches &quot;a b&quot;.</translation>
    </message>
    <message>
        <source>\S	空白以外	空白文字以外の 1 文字にマッチします。
例：「\S+」は「abc def」の「abc」と「def」にマッチします。</source>
        <translation>\S	Not white space	Matches one character that is not white space.
Example: &quot;\S+&quot; matches &quot;abc&quot; and &quot;def&quot; in &quot;abc def&quot;.</translation>
    </message>
    <message>
        <source>\b	単語境界（\w、\W の間）	単語の境界、つまり \w と \W の間や行の先頭・末尾の位置にマッチします。文字そのものにはマッチしません。
例：「\bcat\b」は「the cat sat」の「cat」にマッチし、「concatenate」にはマッチしません。</source>
        <translation>\b	Word boundary (between \w and \W)	Matches at a word boundary: between \w and \W, or at the start or end of a line; not a character.
Example: &quot;\bcat\b&quot; matches &quot;cat&quot; in &quot;the cat sat&quot;, not in &quot;concatenate&quot;.</translation>
    </message>
    <message>
        <source>\B	単語境界以外	単語の境界ではない位置にマッチします。
例：「\Bcat」は「concat」の「cat」にマッチし、単語の頭の「cat」にはマッチしません。</source>
        <translation>\B	Not a word boundary	Matches where there is no word boundary.
Example: &quot;\Bcat&quot; matches the &quot;cat&quot; of &quot;concat&quot;, not a &quot;cat&quot; at the start of a word.</translation>
    </message>
    <message>
        <source>\x??	16 進数</source>
        <translation>\x??	Hexadecimal</translation>
    </message>
    <message>
        <source>文字クラス</source>
        <translation>Character classes</translation>
    </message>
    <message>
        <source>-	範囲	文字クラスの中で 2 つの文字の間に置くと、その範囲のすべての文字を表します。
例：「[a-z]」は小文字の英字 1 文字に、「[0-9A-F]」は 16 進数の数字 1 文字にマッチします。</source>
        <translation>-	Range	Between two characters in a class, stands for every character in that range.
Example: &quot;[a-z]&quot; matches one lower-case letter, &quot;[0-9A-F]&quot; one hexadecimal digit.</translation>
    </message>
    <message>
        <source>^	先頭に置くと以外にマッチ	文字クラスの先頭に置くと、括弧の中に挙げた文字以外の 1 文字にマッチします。
例：「[^0-9]」は数字以外の 1 文字にマッチします。</source>
        <translation>^	Not these, when first	First in a class, matches one character that is none of those in the brackets.
Example: &quot;[^0-9]&quot; matches one character that is not a digit.</translation>
    </message>
    <message>
        <source>量指定子</source>
        <translation>Quantifiers</translation>
    </message>
    <message>
        <source>*	0 回以上のパターン繰り返し	直前の要素を 0 回以上、できるだけ多く繰り返します。
例：「ba*」は「b」や「baaa」にマッチします。</source>
        <translation>*	Pattern repeated 0 or more times	Repeats the element before it 0 or more times, as many as it can.
Example: &quot;ba*&quot; matches &quot;b&quot; and &quot;baaa&quot;.</translation>
    </message>
    <message>
        <source>+	1 回以上のパターン繰り返し	直前の要素を 1 回以上、できるだけ多く繰り返します。
例：「\d+」は「2024」全体にマッチします。</source>
        <translation>+	Pattern repeated 1 or more times	Repeats the element before it 1 or more times, as many as it can.
Example: &quot;\d+&quot; matches all of &quot;2024&quot;.</translation>
    </message>
    <message>
        <source>?	0 または1 回のパターン	直前の要素を省略できるようにします（0 回または 1 回）。ほかの量指定子の後に付けると、できるだけ少なく繰り返す指定になります。
例：「https?」は「http」と「https」にマッチします。</source>
        <translation>?	Pattern 0 or 1 times	Makes the element before it optional (0 or 1 times). After another quantifier it makes that one repeat as few times as it can.
Example: &quot;https?&quot; matches &quot;http&quot; and &quot;https&quot;.</translation>
    </message>
    <message>
        <source>{n}	n 回繰り返しマッチ	直前の要素をちょうど n 回繰り返したものにマッチします。
例：「\d{3}」は「123」にマッチし、「12」にはマッチしません。</source>
        <translation>{n}	Exactly n times	Matches the element before it repeated exactly n times.
Example: &quot;\d{3}&quot; matches &quot;123&quot;, not &quot;12&quot;.</translation>
    </message>
    <message>
        <source>{m,n}	mからn回繰り返し多くマッチ	直前の要素を m 回から n 回まで、できるだけ多く繰り返します。n を省いた「{m,}」は m 回以上です。
例：「a{2,3}」は「aaaa」の先頭の「aaa」にマッチします。</source>
        <translation>{m,n}	m to n times, as many as can be	Repeats the element before it m to n times, as many as it can. Without n, &quot;{m,}&quot; means m times or more.
Example: &quot;a{2,3}&quot; matches the first &quot;aaa&quot; of &quot;aaaa&quot;.</translation>
    </message>
    <message>
        <source>{m,n}?	mからn回繰り返し少なくマッチ	直前の要素を m 回から n 回まで、できるだけ少なく繰り返します。
例：「a{2,3}?」は「aaaa」の先頭の「aa」にマッチします。</source>
        <translation>{m,n}?	m to n times, as few as can be	Repeats the element before it m to n times, as few as it can.
Example: &quot;a{2,3}?&quot; matches the first &quot;aa&quot; of &quot;aaaa&quot;.</translation>
    </message>
    <message>
        <source>サンプル</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>(abc)|(bca)	abc、bcaにマッチ</source>
        <translation>(abc)|(bca)	Matches abc and bca</translation>
    </message>
    <message>
        <source>a(bb|b1|b2)c	abbc、ab1c、ab2c にマッチ</source>
        <translation>a(bb|b1|b2)c	Matches abbc, ab1c and ab2c</translation>
    </message>
    <message>
        <source>ab?c	ac、abc にマッチ</source>
        <translation>ab?c	Matches ac and abc</translation>
    </message>
    <message>
        <source>^abc	abc で始まるとマッチ</source>
        <translation>^abc	Matches when it starts with abc</translation>
    </message>
    <message>
        <source>abc$	abc で終わるとマッチ</source>
        <translation>abc$	Matches when it ends with abc</translation>
    </message>
    <message>
        <source>^$	空行とマッチ</source>
        <translation>^$	Matches an empty line</translation>
    </message>
    <message>
        <source>[0-9]{1,2}	0 ～ 99 にマッチ</source>
        <translation>[0-9]{1,2}	Matches 0 to 99</translation>
    </message>
    <message>
        <source>[a-zA-Z]{8,}	英字 8 文字以上にマッチ</source>
        <translation>[a-zA-Z]{8,}	Matches 8 or more letters</translation>
    </message>
    <message>
        <source>あいうえお	「あいうえおお」にマッチ</source>
        <translation>あいうえお	Matches the first five kana of the same six</translation>
    </message>
    <message>
        <source>(あいうえお){2}	「あいうえおあいうえお」にマッチ</source>
        <translation>(あいうえお){2}	Matches the five kana twice in a row</translation>
    </message>
    <message>
        <source>\d+	数字にマッチ</source>
        <translation>\d+	Matches numbers</translation>
    </message>
    <message>
        <source>\ba\w*\b	頭がaの単語にマッチ</source>
        <translation>\ba\w*\b	Matches words that start with a</translation>
    </message>
    <message>
        <source>\b\w{6}\b	六桁文字にマッチ</source>
        <translation>\b\w{6}\b	Matches six-character words</translation>
    </message>
    <message>
        <source>\b\w{5,6}\b	五桁もしくは六桁文字にマッチ</source>
        <translation>\b\w{5,6}\b	Matches five- or six-character words</translation>
    </message>
    <message>
        <source>\b(\w+)\b\s*\1\b	重複する単語にマッチ</source>
        <translation>\b(\w+)\b\s*\1\b	Matches a repeated word</translation>
    </message>
    <message>
        <source>(?&lt;![\&apos; ])\w{7}	前にシングルコート、スペースと隣接していない七桁単語にマッチ</source>
        <translation>(?&lt;![\&apos; ])\w{7}	Matches seven-character words with no single quote or space before them</translation>
    </message>
    <message>
        <source>\x20\x5C	１６進数で&quot;\&quot;を探す</source>
        <translation>\x20\x5C	Finds &quot; \&quot; by its hexadecimal codes</translation>
    </message>
    <message>
        <source>\b\d\d\d-\d\d\d\d	郵便番号にマッチ</source>
        <translation>\b\d\d\d-\d\d\d\d	Matches a postal code</translation>
    </message>
    <message>
        <source>\b\d{3}-\d{4}	郵便番号にマッチ（２）</source>
        <translation>\b\d{3}-\d{4}	Matches a postal code (2)</translation>
    </message>
    <message>
        <source>\b\d{2,3}\(\d{3,4}\)\d{4}	電話番号を探す</source>
        <translation>\b\d{2,3}\(\d{3,4}\)\d{4}	Finds a telephone number</translation>
    </message>
    <message>
        <source>(\d{1,3}\.){3}\d{1,3}	簡単なIPアドレスを探す方法</source>
        <translation>(\d{1,3}\.){3}\d{1,3}	A simple way to find an IP address</translation>
    </message>
    <message>
        <source>((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?)	正確的なIPアドレスを探す方法</source>
        <translation>((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?)	An exact way to find an IP address</translation>
    </message>
    <message>
        <source>\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*	メールアドレスにマッチ</source>
        <translation>\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*	Matches an e-mail address</translation>
    </message>
    <message>
        <source>https?://([\w-]+\.)+[\w-]+(/[\w ./?%&amp;=-]*)?	URLアドレスにマッチ</source>
        <translation>https?://([\w-]+\.)+[\w-]+(/[\w ./?%&amp;=-]*)?	Matches a URL</translation>
    </message>
    <message>
        <source>&lt;(\w+)&gt;\K.*(?=&lt;\/\1&gt;)	HTMLタグの間の文字列にマッチ</source>
        <translation>&lt;(\w+)&gt;\K.*(?=&lt;\/\1&gt;)	Matches the text between HTML tags</translation>
    </message>
    <message>
        <source>(?-i:Abc)Dba	グループ内(括弧内)には大文字／小文字を区別でAbcと区別しないでDbaを探す</source>
        <translation>(?-i:Abc)Dba	Finds Abc with match case inside the group (the brackets) and Dba without</translation>
    </message>
    <message>
        <source>(?-i)Abc Dba	大文字／小文字を区別でAbcとDbaを探す</source>
        <translation>(?-i)Abc Dba	Finds Abc and Dba with match case</translation>
    </message>
    <message>
        <source>エラーが発生しました:
</source>
        <translation>An error occurred:
</translation>
    </message>
    <message>
        <source>%1 への変更を保存しますか?</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>%1 を開けません</source>
        <translation>Cannot open %1</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>%1
このファイルは削除されたか移動されました。
編集中の内容はそのまま残ります。</source>
        <translation>%1
This file has been deleted or moved.
The text being edited stays as it is.</translation>
    </message>
    <message>
        <source>%1
このファイルは他のプログラムによって変更されました。
再読み込みしますか?</source>
        <translation>%1
This file has been changed by another program.
Reload it?</translation>
    </message>
    <message>
        <source>
(編集中の変更は失われます)</source>
        <translation>
(The changes being edited will be lost)</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>%1 は検索の後で変更されました: %2 行目がありません</source>
        <translation>%1 has changed since the search: it has no line %2</translation>
    </message>
    <message>
        <source>ファイル名コピー</source>
        <translation>Copy File Name</translation>
    </message>
    <message>
        <source>フルパス名コピー</source>
        <translation>Copy Full Path</translation>
    </message>
    <message>
        <source>	一致した全体</source>
        <translation>	the whole match</translation>
    </message>
    <message>
        <source>	グループ %1</source>
        <translation>	group %1</translation>
    </message>
    <message>
        <source>${名前}	名前付きグループ</source>
        <translation>${name}	named group</translation>
    </message>
    <message>
        <source>$$	$ そのもの</source>
        <translation>$$	a $ itself</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>置換：%1 → %2</source>
        <translation>Replace: %1 → %2</translation>
    </message>
    <message>
        <source>前：</source>
        <translation>Before: </translation>
    </message>
    <message>
        <source>後：</source>
        <translation>After: </translation>
    </message>
    <message>
        <source>%1 個のファイルの %2 行を置換します。よろしいですか？</source>
        <translation>Replace %2 lines in %1 files?</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>読めなかったﾌｧｲﾙ/ﾌｫﾙﾀﾞ：%d</source>
        <translation>unreadable files/folders: %d</translation>
    </message>
    <message>
        <source>64MBを超えて飛ばした行：%d</source>
        <translation>lines over 64 MB skipped: %d</translation>
    </message>
    <message>
        <source>照合を打ち切った行：%d</source>
        <translation>lines where matching gave up: %d</translation>
    </message>
    <message>
        <source>読み取り専用です</source>
        <translation>it is read-only</translation>
    </message>
    <message>
        <source>検索の後で変更されています</source>
        <translation>it was changed after the search</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>ほかの名前で置換済みです</source>
        <translation>already replaced under another name</translation>
    </message>
    <message>
        <source>バックアップを作れません：</source>
        <translation>cannot make the backup: </translation>
    </message>
    <message>
        <source>開けません：</source>
        <translation>cannot open: </translation>
    </message>
    <message>
        <source>読めません：</source>
        <translation>cannot read: </translation>
    </message>
    <message>
        <source>置換完了(置換ﾌｧｲﾙ/行数：%d/%d, ｽｷｯﾌﾟ：%d)</source>
        <translation>Replaced (files/lines replaced: %d/%d, skipped: %d)</translation>
    </message>
    <message>
        <source>書き込めません：</source>
        <translation>cannot write: </translation>
    </message>
    <message>
        <source>保存されていないドキュメントです</source>
        <translation>the document has not been saved</translation>
    </message>
    <message>
        <source>置換の後で変更されています</source>
        <translation>it was changed after the replace</translation>
    </message>
    <message>
        <source>バックアップ %s が変更されています</source>
        <translation>the backup %s was changed</translation>
    </message>
    <message>
        <source>元に戻しました(ﾌｧｲﾙ数：%d, 戻せなかったﾌｧｲﾙ数：%d)</source>
        <translation>Undone (files: %d, files that could not be put back: %d)</translation>
    </message>
    <message>
        <source>置換文字列に誤りがあります：
</source>
        <translation>The replacement text is wrong:
</translation>
    </message>
    <message>
        <source>&quot;}&quot; がありません</source>
        <translation>&quot;}&quot; is missing</translation>
    </message>
    <message>
        <source>グループ %s がありません</source>
        <translation>there is no group %s</translation>
    </message>
    <message>
        <source>結果の一覧をファイルに保存
結果を保存</source>
        <translation>Save the result list to a file
Save results</translation>
    </message>
    <message>
        <source>該当ファイルを設定したエディタで開く
外部エディタで開く(Ctrl+E)</source>
        <translation>Open the file in the editor of the settings
Open in external editor (Ctrl+E)</translation>
    </message>
    <message>
        <source>プレビューを表示/非表示
プレビュー</source>
        <translation>Show or hide the preview
Preview</translation>
    </message>
    <message>
        <source>絞り込み（パスまたは行内容）</source>
        <translation>Filter (path or line text)</translation>
    </message>
    <message>
        <source>grep 形式 (*.txt)</source>
        <translation>grep format (*.txt)</translation>
    </message>
    <message>
        <source>タブ区切り (*.tsv)</source>
        <translation>Tab-separated (*.tsv)</translation>
    </message>
    <message>
        <source>JSON 行 (*.jsonl)</source>
        <translation>JSON lines (*.jsonl)</translation>
    </message>
    <message>
        <source>結果を保存</source>
        <translation>Save results</translation>
    </message>
    <message>
        <source>外部エディタで開く	Ctrl+E</source>
        <translation>Open in external editor	Ctrl+E</translation>
    </message>
    <message>
        <source>結果を保存...</source>
        <translation>Save results...</translation>
    </message>
    <message>
        <source>前後の行数：</source>
        <translation>Lines of context:</translation>
    </message>
    <message>
        <source>プレビュー(&amp;P)</source>
        <translation>&amp;Preview</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>エディタを起動できません：%1</source>
        <translation>Cannot start the editor: %1</translation>
    </message>
    <message>
        <source>検索で見つかった行の前後に表示する行の数</source>
        <translation>How many lines to show over and under each line found</translation>
    </message>
    <message>
        <source>%f はファイルのパス、%l は行番号、%c は桁に置き換わります。空欄は内蔵エディタです</source>
        <translation>%f stands for the file&apos;s path, %l for the line number, %c for the column. Empty: the built-in editor</translation>
    </message>
    <message>
        <source>前後の行数(&amp;N)：</source>
        <translation>Lines of co&amp;ntext:</translation>
    </message>
    <message>
        <source>外部エディタ(&amp;E)：</source>
        <translation>External &amp;editor:</translation>
    </message>
    <message>
        <source>結果表示</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>このファイルを読めません</source>
        <translation>This file cannot be read</translation>
    </message>
    <message>
        <source>このファイルは検索の後で変更されています</source>
        <translation>This file has changed since the search</translation>
    </message>
    <message>
        <source>置換を中止しました(残りのﾌｧｲﾙ数：%d)</source>
        <translation>Replace stopped (files left: %d)</translation>
    </message>
    <message>
        <source>フォルダに書き込めません：</source>
        <translation>The folder cannot be written to: </translation>
    </message>
    <message>
        <source>読んだ後で変更されています</source>
        <translation>changed since it was read</translation>
    </message>
    <message>
        <source>書き込みの途中で終わったファイルを元に戻しました：</source>
        <translation>A file whose writing was cut short has its old content back:</translation>
    </message>
    <message>
        <source>書き込みの途中で終わったファイルはその後変更されています：</source>
        <translation>A file whose writing was cut short has been changed since; it is left as it is:</translation>
    </message>
    <message>
        <source>元の内容は次のファイルに残っています：</source>
        <translation>Its old content is kept in:</translation>
    </message>
    <message>
        <source>設定ファイルではないため、このファイルには書き込みません(設定は保存されません)：</source>
        <translation>This is not a settings file: it is read but never written (the settings are not saved):</translation>
    </message>
    <message>
        <source>大きさのないﾌｧｲﾙで64MBまでしか読まなかったもの：%d</source>
        <translation>files of no stated size read to 64 MB only: %d</translation>
    </message>
    <message>
        <source>%1
このファイルは読み取り専用です。上書きしますか?</source>
        <translation>%1
This file is read-only. Overwrite it?</translation>
    </message>
    <message>
        <source>%1
このファイルにはコード ページで表せない文字があるため、読み取り専用で開きました。</source>
        <translation>%1
This file holds characters that the code page cannot represent, so it was opened read-only.</translation>
    </message>
    <message>
        <source>直前の検索を繰り返す
次を検索</source>
        <translation>Repeat the last search
Find Next</translation>
    </message>
    <message>
        <source>直前の検索を逆の方向に繰り返す
前を検索</source>
        <translation>Repeat the last search the other way
Find Previous</translation>
    </message>
    <message>
        <source>次を検索	F3</source>
        <translation>Find &amp;Next	F3</translation>
    </message>
    <message>
        <source>前を検索	Shift+F3</source>
        <translation>Find Pre&amp;vious	Shift+F3</translation>
    </message>
    <message>
        <source>%1：%2 行</source>
        <translation>%1: %2 lines</translation>
    </message>
    <message>
        <source>…ほか %1 個のファイル</source>
        <translation>…and %1 more files</translation>
    </message>
    <message>
        <source> [読み取り専用]</source>
        <translation> [read-only]</translation>
    </message>
    <message>
        <source>フォント</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>スタイル(&amp;Y)</source>
        <translation>Font st&amp;yle</translation>
    </message>
    <message>
        <source>サイズ(&amp;S)</source>
        <translation>&amp;Size</translation>
    </message>
    <message>
        <source>%d / %d ページ</source>
        <translation>Page %d/%d</translation>
    </message>
    <message>
        <source>読み取り専用のファイルです。変更できません</source>
        <translation>The file is read-only: it cannot be changed</translation>
    </message>
    <message>
        <source>%1 行, %2 列</source>
        <translation>Ln %1, Col %2</translation>
    </message>
    <message>
        <source>上書き</source>
        <translation>OVR</translation>
    </message>
    <message>
        <source>挿入</source>
        <translation>INS</translation>
    </message>
    <message>
        <source>読み取り専用</source>
        <translation>Read-only</translation>
    </message>
    <message>
        <source>置換文字列の $1 … $9、${名前} はグループ、$$ は $</source>
        <translation>In the replacement $1 … $9 and ${name} stand for the groups, $$ for $</translation>
    </message>
    <message>
        <source>正規表現を使う</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>プラグインを読み込まずに起動しました (--no-plugins)</source>
        <translation>Started without plug-ins (--no-plugins)</translation>
    </message>
    <message>
        <source>他のユーザーが書き込めるため、次のプラグインを読み込みませんでした:
%1</source>
        <translation>These plug-ins were not loaded because another user could write them:
%1</translation>
    </message>
    <message>
        <source>前回の起動では次のプラグインの読み込み中にプログラムが終了したため、読み込みませんでした:
%1</source>
        <translation>The program ended at the last start while it was loading these plug-ins, so they were not loaded:
%1</translation>
    </message>
    <message>
        <source>以前の起動で読み込み中にプログラムを終了させたため、次のプラグインを読み込みませんでした:
%1</source>
        <translation>These plug-ins were not loaded because they ended the program while loading at an earlier start:
%1</translation>
    </message>
    <message>
        <source>もう一度読み込むには、「プラグイン設定...」でそのフォルダを選び直してください。</source>
        <translation>To load them again, choose their folder again with “Plug-in Settings...”.</translation>
    </message>
    <message>
        <source>読み込まなかったプラグイン: %1 個</source>
        <translation>Plug-ins not loaded: %1</translation>
    </message>
    <message>
        <source>Quillmarsh は前回、保存されていない文書を残したまま終了しました。
その文書を復元しますか?</source>
        <translation>Quillmarsh ended last time while documents were not saved.
Restore them?</translation>
    </message>
    <message>
        <source>復元する</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>破棄する</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>次回の起動まで残す</source>
        <translation>Keep until the next start</translation>
    </message>
    <message>
        <source>上のフォルダへ</source>
        <translation>Up One Folder</translation>
    </message>
    <message>
        <source>保存されていない文書の復元用コピーを %1 に書けません。
%2</source>
        <translation>The recovery copies of unsaved documents cannot be written to %1.
%2</translation>
    </message>
    <message>
        <source>除外フォルダ：</source>
        <translation>Skip folders:</translation>
    </message>
    <message>
        <source>除外ファイル：</source>
        <translation>Skip files:</translation>
    </message>
    <message>
        <source>展開すると大きすぎます</source>
        <translation>Too large when unpacked</translation>
    </message>
    <message>
        <source>暗号化されています</source>
        <translation>It is encrypted</translation>
    </message>
    <message>
        <source>見つからないか、壊れています</source>
        <translation>Not found, or damaged</translation>
    </message>
    <message>
        <source>%1 (読み取り専用)</source>
        <translation>%1 (read-only)</translation>
    </message>
    <message>
        <source>(書庫：%d, 書庫内ﾌｧｲﾙ：%d)</source>
        <translation>(archives: %d, members: %d)</translation>
    </message>
    <message>
        <source>大きすぎて展開しなかった書庫内ﾌｧｲﾙ：%d</source>
        <translation>members too large to unpack: %d</translation>
    </message>
    <message>
        <source>暗号化された書庫/文書：%d</source>
        <translation>encrypted archives/documents: %d</translation>
    </message>
    <message>
        <source>壊れた書庫/文書：%d</source>
        <translation>damaged archives/documents: %d</translation>
    </message>
    <message>
        <source>書庫の中のファイルや文書の本文は置換しません</source>
        <translation>files inside archives and the text of documents are not replaced</translation>
    </message>
    <message>
        <source>書庫と圧縮ファイルの中を検索する</source>
        <translation>Search inside archives and compressed files</translation>
    </message>
    <message>
        <source>文書 (Office, OpenDocument, EPUB, PDF) の本文を検索する</source>
        <translation>Search the text of documents (Office, OpenDocument, EPUB, PDF)</translation>
    </message>
    <message>
        <source>zip, tar, tar.gz, 7z, cpio, .gz, .bz2, .xz, .zst, .lz4 の中のファイルをそれぞれ検索する (書庫の中の書庫も)。マスクは中のファイル名に、サイズと日付は書庫に掛かる</source>
        <translation>Searches each file inside zip, tar, tar.gz, 7z, cpio, .gz, .bz2, .xz, .zst and .lz4 files (archives within archives too). The masks apply to the names inside, size and dates to the archive</translation>
    </message>
    <message>
        <source>.docx .xlsx .pptx .odt .ods .odp .epub は段落または行ごと、PDF はテキストの行ごとに検索する</source>
        <translation>Searches .docx .xlsx .pptx .odt .ods .odp .epub by paragraph or row, PDF by line of text</translation>
    </message>
    <message>
        <source>ハード リンクのあるファイルはリンクを切って保存する</source>
        <translation>Break hard links when saving</translation>
    </message>
    <message>
        <source>エディタの保存と置換で、保存した名前だけを新しいファイルにし、ほかの名前 (ハード リンク) は元の内容のまま残す。オフのときはファイルに直接書き、すべての名前が新しい内容になる</source>
        <translation>Saves in the editor and replace in files write a new file under the name saved by; the file&apos;s other names (hard links) keep the old content. Off: the file is written in place and every name sees the new content</translation>
    </message>
    <message>
        <source>%1 を読んでいます</source>
        <translation>Reading %1</translation>
    </message>
</context>
</TS>
