/*
 * Decides whether a character separates words: byte ranges settle the single-byte ones, a table
 * lookup the double-byte ones. The delimiters are written in UTF-8 and converted on the first
 * lookup into one table for each of three code pages. A lookup then compares the character's bytes
 * with the table of the system code page, where a page other than UTF-8 or Shift-JIS takes the
 * Western one.
 */
#include "editor/model/word_delimiters.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace qm {
namespace {

// The 47 double-byte delimiters, as UTF-8.
constexpr const char* kDoubleByteDelimiters[] = {
    "！", "”", "＃", "＄", "％", "＆", "’", "（", "）", "＊", "＋", "、", "，", "－", "。", "．",
    "／", "：", "；", "＜", "＝", "＞", "？", "＠", "「", "【", "『", "〔", "〈", "《", "≪", "￥",
    "」", "】", "』", "〕", "〉", "》", "≫", "＾", "～", "‘", "’", "｛", "｜", "｝", "　",
};

}  // namespace

bool IsSingleByteDelimiter(unsigned char byte) {
  if (byte == '_') return false;
  return (byte >= 0x21 && byte <= 0x2F) || (byte >= 0x3A && byte <= 0x40) || (byte >= 0x5B && byte <= 0x5E) ||
         byte == 0x60 || (byte >= 0x7B && byte <= 0x7E) || byte == ' ' || byte == '\t';
}

bool IsDoubleByteDelimiter(std::string_view character) {
  if (character.size() < 2) return false;
  // The table in the code page in force, made once per code page.
  static const auto tables = [] {
    std::array<std::vector<std::string>, 3> t;
    const CodePage pages[] = {CodePage::Utf8, CodePage::ShiftJis, CodePage::Western};
    for (size_t i = 0; i < 3; ++i)
      for (const char* d : kDoubleByteDelimiters) {
        std::string bytes = FromUtf8(d, pages[i]);
        // A delimiter that shrinks to one byte or converts to something with a '?' is left out of
        // that page's table.
        if (bytes.size() >= 2 && bytes.find('?') == std::string::npos) t[i].push_back(std::move(bytes));
      }
    return t;
  }();
  const CodePage page = SystemCodePage();
  const auto& table = tables[page == CodePage::Utf8 ? 0 : page == CodePage::ShiftJis ? 1 : 2];
  return std::find(table.begin(), table.end(), character) != table.end();
}

}  // namespace qm
