#include "platform/case_fold.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace qm {
namespace {

// Keys of multi-byte characters lie apart from those of one-byte characters.
constexpr uint32_t kMultiByte = 0x8000'0000u;

// The code point that a multi-byte UTF-8 character folds to: its simple case folding, unless
// that is a one-byte character.
UChar32 FoldCodePoint(UChar32 c) {
  const UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
  return folded >= 0x80 ? folded : c;
}

UChar32 DecodeUtf8(std::string_view text, size_t pos, size_t length) {
  UChar32 c = 0;
  int32_t i = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data() + pos), i, static_cast<int32_t>(length), c);
  return c;
}

struct Member {
  UChar32 fold;
  UChar32 c;
  bool operator<(const Member& other) const { return fold != other.fold ? fold < other.fold : c < other.c; }
};

// Every multi-byte character that shares its fold with another one, sorted by fold and code point.
const std::vector<Member>& CaseClasses() {
  static const std::vector<Member> members = [] {
    std::vector<Member> list;
    std::vector<UChar32> folds;
    for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
      const UChar32 folded = FoldCodePoint(c);
      if (folded == c) continue;
      list.push_back({folded, c});
      folds.push_back(folded);  // folding a fold gives itself: it is a member of its own class
    }
    std::sort(folds.begin(), folds.end());
    folds.erase(std::unique(folds.begin(), folds.end()), folds.end());
    for (UChar32 folded : folds) list.push_back({folded, folded});
    std::sort(list.begin(), list.end());
    return list;
  }();
  return members;
}

void AppendUtf8(UChar32 c, std::string& out) {
  uint8_t bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

// Whether some character other than c shares its Unicode case fold, and whether one of them is
// a one-byte character while another is not.
struct UnicodeClass {
  bool others = false;
  bool mixed = false;
};

UnicodeClass UnicodeClassOf(UChar32 c) {
  const UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
  // The one-byte letters whose class holds a multi-byte character (k and s, say), by their fold.
  static const std::vector<UChar32> asciiWithOthers = [] {
    std::vector<UChar32> list;
    for (UChar32 x = 0x80; x <= 0x10FFFF; ++x) {
      const UChar32 f = u_foldCase(x, U_FOLD_CASE_DEFAULT);
      if (f < 0x80 && f != x) list.push_back(f);
    }
    std::sort(list.begin(), list.end());
    return list;
  }();
  UnicodeClass result;
  if (folded < 0x80) {
    result.others = folded != c || (c >= 'a' && c <= 'z');
    result.mixed = std::binary_search(asciiWithOthers.begin(), asciiWithOthers.end(), folded);
    result.others = result.others || result.mixed;
    return result;
  }
  if (folded != c) {
    result.others = true;
    return result;
  }
  const std::vector<Member>& members = CaseClasses();
  auto it = std::lower_bound(members.begin(), members.end(), Member{folded, 0});
  result.others = it != members.end() && it->fold == folded;
  return result;
}

}  // namespace

bool FoldsAsUnicode(std::string_view ch, CodePage codePage) {
  const UChar32 c = DecodeUtf8(ch, 0, ch.size());
  const UnicodeClass unicode = UnicodeClassOf(c);
  if (c < 0x80) return codePage != CodePage::Utf8 || !unicode.mixed;
  if (codePage != CodePage::Utf8) return !unicode.others;
  return u_foldCase(c, U_FOLD_CASE_DEFAULT) >= 0x80;
}

bool HasOtherCase(std::string_view ch) { return UnicodeClassOf(DecodeUtf8(ch, 0, ch.size())).others; }

uint32_t CaseKey(std::string_view text, size_t pos, size_t length, CodePage codePage) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  if (length <= 1) return FoldCaseByte(s[0]);
  if (codePage == CodePage::Utf8) return kMultiByte | static_cast<uint32_t>(FoldCodePoint(DecodeUtf8(text, pos, length)));
  uint32_t key = 0;
  for (size_t i = 0; i < length; ++i) key = key << 8 | s[i];
  return kMultiByte | key;
}

void CaseForms(std::string_view text, size_t pos, size_t length, CodePage codePage, std::vector<std::string>& out) {
  out.clear();
  out.emplace_back(text.substr(pos, length));
  if (length <= 1) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const unsigned char lower = FoldCaseByte(byte);
    if (lower != byte) out.emplace_back(1, static_cast<char>(lower));
    else if (byte >= 'a' && byte <= 'z') out.emplace_back(1, static_cast<char>(byte - ('a' - 'A')));
    return;
  }
  if (codePage != CodePage::Utf8) return;
  const UChar32 self = DecodeUtf8(text, pos, length);
  const UChar32 folded = FoldCodePoint(self);
  const std::vector<Member>& members = CaseClasses();
  for (auto it = std::lower_bound(members.begin(), members.end(), Member{folded, 0});
       it != members.end() && it->fold == folded; ++it) {
    if (it->c == self) continue;
    out.emplace_back();
    AppendUtf8(it->c, out.back());
  }
}

}  // namespace qm
