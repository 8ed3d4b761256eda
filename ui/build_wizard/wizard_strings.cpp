#include "ui/build_wizard/wizard_strings.h"

#include <algorithm>
#include <iterator>

#include "platform/ui_text.h"

namespace qm {

namespace {

struct StringEntry {
  int id;
  const char* text;
};

// Elements are written as raw strings so that every backslash stands for itself; the parts after
// them are ordinary literals joined with tabs, and "\n" in an explanation is a line break.
constexpr StringEntry kStrings[] = {
    // Meta characters.
    {61500, QM_TRANSLATE_NOOP("QmText", "メタ文字")},
    {61501, QM_TRANSLATE_NOOP("QmText", R"(.)"
            "\t改行を除く任意の 1 文字"
            "\t改行以外のどの 1 文字にもマッチします。検索はバイト単位なので、全角文字 1 文字には「.」が 2 つ以上必要です。\n"
            "例：「a.c」は「abc」や「a-c」にマッチします。")},
    {61502, QM_TRANSLATE_NOOP("QmText", R"(*)"
            "\t0 回以上のパターン繰り返し"
            "\t直前の文字やグループを 0 回以上繰り返したものにマッチします。\n"
            "例：「ab*c」は「ac」「abc」「abbbc」にマッチします。")},
    {61503, QM_TRANSLATE_NOOP("QmText", R"(+)"
            "\t1 回以上のパターン繰り返し"
            "\t直前の文字やグループを 1 回以上繰り返したものにマッチします。\n"
            "例：「ab+c」は「abc」「abbc」にマッチし、「ac」にはマッチしません。")},
    {61504, QM_TRANSLATE_NOOP("QmText", R"(?)"
            "\t0 または 1 回のパターン"
            "\t直前の文字やグループが 0 回または 1 回現れるものにマッチします。\n"
            "例：「colou?r」は「color」と「colour」にマッチします。")},
    {61505, QM_TRANSLATE_NOOP("QmText", R"(^)"
            "\t先頭から"
            "\t行の先頭にマッチします。文字そのものにはマッチしません。\n"
            "例：「^abc」は「abc」で始まる行にマッチします。")},
    {61506, QM_TRANSLATE_NOOP("QmText", R"($)"
            "\t末尾から"
            "\t行の末尾（改行の直前）にマッチします。文字そのものにはマッチしません。\n"
            "例：「abc$」は「abc」で終わる行にマッチします。")},
    {61507, QM_TRANSLATE_NOOP("QmText", R"(\)"
            "\tメタ文字クォート"
            "\t続くメタ文字を普通の文字として扱います。\n"
            "例：「a\\.b」は「a.b」にマッチし、「axb」にはマッチしません。")},
    {61508, QM_TRANSLATE_NOOP("QmText", R"(|)"
            "\tパターン論理和"
            "\t左右どちらかのパターンにマッチします。\n"
            "例：「cat|dog」は「cat」にも「dog」にもマッチします。")},
    {61509, QM_TRANSLATE_NOOP("QmText", R"(())"
            "\tパターングループ"
            "\tパターンをひとまとめにして、繰り返しや「|」の及ぶ範囲を決めます。グループにマッチした文字列は「\\1」のように後から参照できます。\n"
            "例：「(ab)+」は「ab」や「abab」にマッチします。")},
    {61510, QM_TRANSLATE_NOOP("QmText", R"([])"
            "\t文字クラス"
            "\t括弧の中のどれか 1 文字にマッチします。書き方は「文字クラス」タブを参照してください。\n"
            "例：「[abc]」は「a」「b」「c」のどれか 1 文字にマッチします。")},
    {61511, QM_TRANSLATE_NOOP("QmText", R"({})"
            "\t量指定子"
            "\t「量指定子」タブを参照。")},
    {61512, QM_TRANSLATE_NOOP("QmText", R"(\n)"
            "\t改行"
            "\t改行文字（LF、16 進数 0A）にマッチします。行は末尾の改行まで含めて検索されます。\n"
            "例：「abc\\n」は「abc」の直後に LF がある行にマッチします。")},
    {61513, QM_TRANSLATE_NOOP("QmText", R"(\r)"
            "\tキャリッジリターン"
            "\tキャリッジリターン（CR、16 進数 0D）にマッチします。CR LF 改行のファイルでは行末の改行の前にあります。\n"
            "例：「abc\\r」は CR LF で改行している「abc」で終わる行にマッチします。")},
    {61514, QM_TRANSLATE_NOOP("QmText", R"(\f)"
            "\tラインフィード"
            "\t改ページ文字（フォームフィード、16 進数 0C）にマッチします。\n"
            "例：「^\\f」は改ページ文字で始まる行にマッチします。")},
    {61515, QM_TRANSLATE_NOOP("QmText", R"(\t)"
            "\tタブ"
            "\tタブ文字（16 進数 09）にマッチします。\n"
            "例：「a\\tb」は「a」と「b」の間にタブがある文字列にマッチします。")},
    {61516, QM_TRANSLATE_NOOP("QmText", R"(\d)"
            "\t数字 [0-9]"
            "\t数字 1 文字（0 から 9）にマッチします。「[0-9]」と同じです。\n"
            "例：「\\d\\d」は「42」にマッチします。")},
    {61517, QM_TRANSLATE_NOOP("QmText", R"(\D)"
            "\t数字以外 [^0-9]"
            "\t数字以外の 1 文字にマッチします。「[^0-9]」と同じです。\n"
            "例：「a\\Dc」は「abc」にマッチし、「a1c」にはマッチしません。")},
    {61518, QM_TRANSLATE_NOOP("QmText", R"(\w)"
            "\t英数字単語"
            "\t半角の英字、数字、アンダースコアのどれか 1 文字にマッチします。\n"
            "例：「\\w+」は「foo_bar1」全体にマッチします。")},
    {61519, QM_TRANSLATE_NOOP("QmText", R"(\W)"
            "\t英数字単語以外"
            "\t半角の英字、数字、アンダースコア以外の 1 文字にマッチします。\n"
            "例：「a\\Wb」は「a-b」や「a b」にマッチします。")},
    {61520, QM_TRANSLATE_NOOP("QmText", R"(\s)"
            "\t空白"
            "\t空白文字（スペース、タブ、改行など）1 文字にマッチします。\n"
            "例：「a\\sb」は「a b」にマッチします。")},
    {61521, QM_TRANSLATE_NOOP("QmText", R"(\S)"
            "\t空白以外"
            "\t空白文字以外の 1 文字にマッチします。\n"
            "例：「\\S+」は「abc def」の「abc」と「def」にマッチします。")},
    {61522, QM_TRANSLATE_NOOP("QmText", R"(\b)"
            "\t単語境界（\\w、\\W の間）"
            "\t単語の境界、つまり \\w と \\W の間や行の先頭・末尾の位置にマッチします。文字そのものにはマッチしません。\n"
            "例：「\\bcat\\b」は「the cat sat」の「cat」にマッチし、「concatenate」にはマッチしません。")},
    {61523, QM_TRANSLATE_NOOP("QmText", R"(\B)"
            "\t単語境界以外"
            "\t単語の境界ではない位置にマッチします。\n"
            "例：「\\Bcat」は「concat」の「cat」にマッチし、単語の頭の「cat」にはマッチしません。")},
    {61524, QM_TRANSLATE_NOOP("QmText", R"(\x??)"
            "\t16 進数")},

    // Character classes.
    {61550, QM_TRANSLATE_NOOP("QmText", "文字クラス")},
    {61551, QM_TRANSLATE_NOOP("QmText", R"(-)"
            "\t範囲"
            "\t文字クラスの中で 2 つの文字の間に置くと、その範囲のすべての文字を表します。\n"
            "例：「[a-z]」は小文字の英字 1 文字に、「[0-9A-F]」は 16 進数の数字 1 文字にマッチします。")},
    {61552, QM_TRANSLATE_NOOP("QmText", R"(^)"
            "\t先頭に置くと以外にマッチ"
            "\t文字クラスの先頭に置くと、括弧の中に挙げた文字以外の 1 文字にマッチします。\n"
            "例：「[^0-9]」は数字以外の 1 文字にマッチします。")},

    // Quantifiers.
    {61800, QM_TRANSLATE_NOOP("QmText", "量指定子")},
    {61801, QM_TRANSLATE_NOOP("QmText", R"(*)"
            "\t0 回以上のパターン繰り返し"
            "\t直前の要素を 0 回以上、できるだけ多く繰り返します。\n"
            "例：「ba*」は「b」や「baaa」にマッチします。")},
    {61802, QM_TRANSLATE_NOOP("QmText", R"(+)"
            "\t1 回以上のパターン繰り返し"
            "\t直前の要素を 1 回以上、できるだけ多く繰り返します。\n"
            "例：「\\d+」は「2024」全体にマッチします。")},
    {61803, QM_TRANSLATE_NOOP("QmText", R"(?)"
            "\t0 または1 回のパターン"
            "\t直前の要素を省略できるようにします（0 回または 1 回）。ほかの量指定子の後に付けると、できるだけ少なく繰り返す指定になります。\n"
            "例：「https?」は「http」と「https」にマッチします。")},
    {61804, QM_TRANSLATE_NOOP("QmText", R"({n})"
            "\tn 回繰り返しマッチ"
            "\t直前の要素をちょうど n 回繰り返したものにマッチします。\n"
            "例：「\\d{3}」は「123」にマッチし、「12」にはマッチしません。")},
    {61805, QM_TRANSLATE_NOOP("QmText", R"({m,n})"
            "\tmからn回繰り返し多くマッチ"
            "\t直前の要素を m 回から n 回まで、できるだけ多く繰り返します。n を省いた「{m,}」は m 回以上です。\n"
            "例：「a{2,3}」は「aaaa」の先頭の「aaa」にマッチします。")},
    {61806, QM_TRANSLATE_NOOP("QmText", R"({m,n}?)"
            "\tmからn回繰り返し少なくマッチ"
            "\t直前の要素を m 回から n 回まで、できるだけ少なく繰り返します。\n"
            "例：「a{2,3}?」は「aaaa」の先頭の「aa」にマッチします。")},

    // Samples.
    {62000, QM_TRANSLATE_NOOP("QmText", "サンプル")},
    {62001, QM_TRANSLATE_NOOP("QmText", R"((abc)|(bca))" "\tabc、bcaにマッチ")},
    {62002, QM_TRANSLATE_NOOP("QmText", R"(a(bb|b1|b2)c)" "\tabbc、ab1c、ab2c にマッチ")},
    {62003, QM_TRANSLATE_NOOP("QmText", R"(ab?c)" "\tac、abc にマッチ")},
    {62004, QM_TRANSLATE_NOOP("QmText", R"(^abc)" "\tabc で始まるとマッチ")},
    {62005, QM_TRANSLATE_NOOP("QmText", R"(abc$)" "\tabc で終わるとマッチ")},
    {62006, QM_TRANSLATE_NOOP("QmText", R"(^$)" "\t空行とマッチ")},
    // No space inside the braces: the engine reads "{1, 2}" as literal text.
    {62007, QM_TRANSLATE_NOOP("QmText", R"([0-9]{1,2})" "\t0 ～ 99 にマッチ")},
    {62008, QM_TRANSLATE_NOOP("QmText", R"([a-zA-Z]{8,})" "\t英字 8 文字以上にマッチ")},
    {62009, QM_TRANSLATE_NOOP("QmText", R"(あいうえお)" "\t「あいうえおお」にマッチ")},
    {62010, QM_TRANSLATE_NOOP("QmText", R"((あいうえお){2})" "\t「あいうえおあいうえお」にマッチ")},
    {62011, QM_TRANSLATE_NOOP("QmText", R"(\d+)" "\t数字にマッチ")},
    {62012, QM_TRANSLATE_NOOP("QmText", R"(\ba\w*\b)" "\t頭がaの単語にマッチ")},
    {62013, QM_TRANSLATE_NOOP("QmText", R"(\b\w{6}\b)" "\t六桁文字にマッチ")},
    {62014, QM_TRANSLATE_NOOP("QmText", R"(\b\w{5,6}\b)" "\t五桁もしくは六桁文字にマッチ")},
    {62015, QM_TRANSLATE_NOOP("QmText", R"(\b(\w+)\b\s*\1\b)" "\t重複する単語にマッチ")},
    {62016, QM_TRANSLATE_NOOP("QmText", R"((?<![\' ])\w{7})" "\t前にシングルコート、スペースと隣接していない七桁単語にマッチ")},
    {62017, QM_TRANSLATE_NOOP("QmText", R"(\x20\x5C)" "\t１６進数で\"\\\"を探す")},
    {62018, QM_TRANSLATE_NOOP("QmText", R"(\b\d\d\d-\d\d\d\d)" "\t郵便番号にマッチ")},
    {62019, QM_TRANSLATE_NOOP("QmText", R"(\b\d{3}-\d{4})" "\t郵便番号にマッチ（２）")},
    {62020, QM_TRANSLATE_NOOP("QmText", R"(\b\d{2,3}\(\d{3,4}\)\d{4})" "\t電話番号を探す")},
    {62021, QM_TRANSLATE_NOOP("QmText", R"((\d{1,3}\.){3}\d{1,3})" "\t簡単なIPアドレスを探す方法")},
    {62022, QM_TRANSLATE_NOOP("QmText", R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))" "\t正確的なIPアドレスを探す方法")},
    {62023, QM_TRANSLATE_NOOP("QmText", R"(\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)" "\tメールアドレスにマッチ")},
    // The hyphen stands last in the path class: after \w anywhere else the engine rejects it.
    {62024, QM_TRANSLATE_NOOP("QmText", R"(https?://([\w-]+\.)+[\w-]+(/[\w ./?%&=-]*)?)" "\tURLアドレスにマッチ")},
    // \K instead of a look-behind: the engine takes no look-behind of varying length, and the
    // match is still only the text between the tags.
    {62025, QM_TRANSLATE_NOOP("QmText", R"(<(\w+)>\K.*(?=<\/\1>))" "\tHTMLタグの間の文字列にマッチ")},
    {62026, QM_TRANSLATE_NOOP("QmText", R"((?-i:Abc)Dba)" "\tグループ内(括弧内)には大文字／小文字を区別でAbcと区別しないでDbaを探す")},
    {62027, QM_TRANSLATE_NOOP("QmText", R"((?-i)Abc Dba)" "\t大文字／小文字を区別でAbcとDbaを探す")},
};

constexpr bool IsSorted() {
  for (size_t i = 1; i < std::size(kStrings); ++i)
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  return true;
}
static_assert(IsSorted(), "the string table must be in ascending order of its numbers");

}  // namespace

const char* WizardString(int id) {
  const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                   [](const StringEntry& entry, int value) { return entry.id < value; });
  return it != std::end(kStrings) && it->id == id ? it->text : nullptr;
}

std::vector<std::string_view> WizardPageRows(int titleId) {
  std::vector<std::string_view> rows;
  for (int id = titleId + 1;; ++id) {
    const char* text = WizardString(id);
    if (!text) break;
    rows.emplace_back(text);
  }
  return rows;
}

}  // namespace qm
