/*
 * Splits text into characters, measures and compares them, and converts between UTF-8, 932 and
 * 1252. Utf8Length decides what a valid UTF-8 character is, and the stepping functions build on
 * it, so a byte that starts no valid sequence counts as a character of its own. Whole texts are
 * converted by iconv in Convert, while DecodeForMatch and EncodeUnique look characters up in
 * tables built once on first use. Functions without a code page parameter, such as CompareNoCase,
 * follow the process-wide g_codePage.
 */
#include "platform/codepage.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace qm {
namespace {

// Accessed with relaxed order: the value stands alone and no other data is published through it.
std::atomic<CodePage> g_codePage{CodePage::Utf8};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at pos, or 1 when none starts there.
size_t Utf8Length(std::string_view text, size_t pos) {
  // pos must lie inside the text, since the lead byte is read without a check.
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  const size_t left = text.size() - pos;
  const unsigned char lead = s[0];
  if (lead < 0x80) return 1;
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only begin overlong forms, and F5 and above would pass U+10FFFF, so neither
  // counts as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    // The narrowed second byte shuts out overlong forms after E0 and F0, surrogates after ED and
    // values past U+10FFFF after F4. ED A0 80, for one, is three single bytes and not a character.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  // A sequence cut off by the end of the text counts as single bytes.
  if (left < need) return 1;
  if (s[1] < lo || s[1] > hi) return 1;
  for (size_t i = 2; i < need; ++i)
    if (!IsContinuation(s[i])) return 1;
  return need;
}

// Checks nothing: length has to come from Utf8Length. E3 81 82 gives 3 << 12 | 1 << 6 | 2, which
// is U+3042.
uint32_t DecodeUtf8(const unsigned char* s, size_t length) {
  switch (length) {
    case 2: return ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    case 3: return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
    case 4: return ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
    default: return s[0];
  }
}

// East Asian wide and fullwidth ranges.
bool IsWide(uint32_t c) {
  // The binary search below needs these ranges in ascending order and without overlap; a new one
  // has to go in at its place.
  static constexpr struct { uint32_t first, last; } kWide[] = {
      {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0},
      {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F},
      {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
      {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
      {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728},
      {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
      {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
      {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},
      {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F},
      {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
      {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
      {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
      {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  // The candidates are the half-open range from lo to hi, so the search ends with false once the
  // two meet.
  size_t lo = 0, hi = std::size(kWide);
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (c < kWide[mid].first) hi = mid;
    else if (c > kWide[mid].last) lo = mid + 1;
    else return true;
  }
  return false;
}

const char* IconvName(CodePage codePage) {
  switch (codePage) {
    case CodePage::ShiftJis: return "CP932";
    case CodePage::Western: return "CP1252";
    case CodePage::Utf8: break;
  }
  return "UTF-8";
}

// Converts with iconv, replacing what does not convert with `replacement` and going on.
std::string Convert(std::string_view text, const char* from, const char* to, std::string_view replacement,
                    CodePage sourceCodePage) {
  iconv_t cd = iconv_open(to, from);
  // Without a converter the text comes back unchanged, still in its source encoding.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  char buffer[4096];
  size_t pos = 0;
  while (pos < text.size()) {
    char* in = const_cast<char*>(text.data() + pos);
    size_t inLeft = text.size() - pos;
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // iconv moves in and outPtr as far as it got, even when it fails, so the output is kept and
    // pos advanced before the result is looked at.
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    pos = static_cast<size_t>(in - text.data());
    if (rc == static_cast<size_t>(-1)) {
      // A full buffer is no error: the next round goes on from pos with an empty one.
      if (errno == E2BIG) continue;
      // One character that does not convert: replace it and go on after it.
      out.append(replacement);
      // CharLength is at least 1 here, so the loop always advances. A double-byte character that
      // does not convert yields one replacement, not two.
      pos += CharLength(text, pos, sourceCodePage);
      // Puts the descriptor back into its initial state, so that nothing of the failed character
      // affects the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

// An unknown number leaves out untouched.
bool CodePageFromNumber(int32_t number, CodePage& out) {
  switch (number) {
    case 65001: out = CodePage::Utf8; return true;
    case 932: out = CodePage::ShiftJis; return true;
    case 1252: out = CodePage::Western; return true;
    default: return false;
  }
}

CodePage CodePageFromLocale() {
  // nl_langinfo reports the codeset of the locale set here. The call changes the locale of the
  // whole process, which std::tolower in CompareNoCase also follows.
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr) return CodePage::Utf8;
  std::string name;
  // Dropping punctuation and case lets one spelling cover the variants: "Shift_JIS" and
  // "shift-jis" both become SHIFTJIS.
  for (const char* p = codeset; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (name == "SHIFTJIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS31J" || name == "MSKANJI")
    return CodePage::ShiftJis;
  if (name == "ISO88591" || name == "CP1252" || name == "WINDOWS1252" || name == "ISO885915") return CodePage::Western;
  // Every other codeset is taken as UTF-8, also the plain ASCII one of the C locale.
  return CodePage::Utf8;
}

CodePage SystemCodePage() { return g_codePage.load(std::memory_order_relaxed); }
void SetSystemCodePage(CodePage codePage) { g_codePage.store(codePage, std::memory_order_relaxed); }

size_t CharLength(std::string_view text, size_t pos, CodePage codePage) {
  // The result is 0 only at or past the end, so a loop that steps by it has to test its bound.
  if (pos >= text.size()) return 0;
  switch (codePage) {
    case CodePage::Utf8: return Utf8Length(text, pos);
    case CodePage::ShiftJis:
      // A lead byte pairs with whatever byte follows; as the last byte of the text it stands
      // alone.
      return IsShiftJisLead(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
    case CodePage::Western: return 1;
  }
  return 1;
}

size_t CharPrev(std::string_view text, size_t pos, CodePage codePage) {
  if (pos == 0) return 0;
  if (pos > text.size()) pos = text.size();
  switch (codePage) {
    case CodePage::Western: return pos - 1;
    case CodePage::Utf8: {
      // The start of the character that holds the byte before pos: a lead byte whose valid
      // sequence reaches that byte, or the byte itself. From inside a character that is its start.
      const size_t last = pos - 1;
      // A lead byte is at most three bytes before the last byte of its character. In 61 E3 81 82
      // with pos 4, last is 3; at back 2 the sequence from offset 1 is 3 long and reaches it, so
      // the result is 1.
      for (size_t back = 3; back >= 1; --back) {
        if (last >= back && Utf8Length(text, last - back) > back) return last - back;
      }
      return last;
    }
    case CodePage::ShiftJis: {
      // A byte that cannot be a lead byte ends a character, so characters are known to start
      // after it; the lead-capable bytes between pair up from there.
      size_t i = pos - 1;
      while (i > 0 && IsShiftJisLead(static_cast<unsigned char>(text[i - 1]))) --i;
      // An odd number of lead-capable bytes before the last byte makes that byte a trail. In 41 83
      // 41 from pos 3 there is one, so the result is 1; in 41 83 83 41 from pos 4 there are two,
      // which pair up, and the result is 3.
      return ((pos - 1 - i) % 2 == 1) ? pos - 2 : pos - 1;
    }
  }
  return pos - 1;
}

size_t SnapToCharStart(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  switch (SystemCodePage()) {
    case CodePage::Western: return pos;
    // The character before pos + 1 is the one that holds the byte at pos.
    case CodePage::ShiftJis: return CharPrev(text, pos + 1, CodePage::ShiftJis);
    case CodePage::Utf8:
      // The same look back as in CharPrev, with pos itself as the byte to be reached.
      for (size_t back = 3; back >= 1; --back) {
        if (pos >= back && Utf8Length(text, pos - back) > back) return pos - back;
      }
      return pos;
  }
  return pos;
}

int CharColumns(std::string_view text, size_t pos) {
  const size_t length = CharLength(text, pos);
  // Invalid bytes and a pos past the end also count as one column.
  if (length <= 1) return 1;
  // In 932 the byte length alone decides, without a look at the width table.
  if (SystemCodePage() == CodePage::ShiftJis) return 2;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  return IsWide(DecodeUtf8(s, length)) ? 2 : 1;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const CodePage codePage = SystemCodePage();
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {
      // ASCII is a character of its own in every code page we know.
      const int la = ca >= 'A' && ca <= 'Z' ? ca + 32 : ca;
      const int lb = cb >= 'A' && cb <= 'Z' ? cb + 32 : cb;
      if (la != lb) return la < lb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    const size_t na = CharLength(a, i, codePage);
    const size_t nb = CharLength(b, j, codePage);
    if (na == 1 && nb == 1) {
      // One-byte characters beyond ASCII fold as the C locale says, so the order of such names
      // depends on it.
      const int la = std::tolower(ca);
      const int lb = std::tolower(cb);
      if (la != lb) return la < lb ? -1 : 1;
    } else {
      // Multi-byte characters compare by their bytes without folding: under UTF-8, É (C3 89) and é
      // (C3 A9) differ here, though CaseKey gives them the same key.
      const int c = a.substr(i, na).compare(b.substr(j, nb));
      if (c != 0) return c < 0 ? -1 : 1;
    }
    i += na;
    j += nb;
  }
  // With one text a prefix of the other, the shorter sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string ToUtf8(std::string_view text, CodePage codePage) {
  if (codePage == CodePage::Utf8) {
    // Keep valid sequences, replace the bytes that start none.
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
      const size_t length = Utf8Length(text, pos);
      // Length 1 with the high bit set marks a byte that belongs to no valid sequence. Each gets
      // its own U+FFFD, so a cut-off E3 81 turns into two of them.
      if (length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) out += "\xEF\xBF\xBD";
      else out.append(text.substr(pos, length));
      pos += length;
    }
    return out;
  }
  return Convert(text, IconvName(codePage), "UTF-8", "\xEF\xBF\xBD", codePage);
}

std::string FromUtf8(std::string_view utf8, CodePage codePage) {
  // UTF-8 passes through as it is, without the replacing of invalid bytes that ToUtf8 does.
  if (codePage == CodePage::Utf8) return std::string(utf8);
  return Convert(utf8, "UTF-8", IconvName(codePage), "?", CodePage::Utf8);
}

namespace {

// Lies beyond U+10FFFF, so it cannot clash with a decoded character.
constexpr uint32_t kNoCharacter = 0xFFFFFFFFu;

// What each byte and each lead-trail pair of a code page decodes to, from iconv once, and how
// many codes decode to each character.
struct DecodeTable {
  // In 932 the entries of lead bytes hold kNoCharacter, since such a byte means nothing alone.
  uint32_t single[256];
  std::vector<uint32_t> pairs;  // lead << 8 | trail, only in 932
  std::unordered_map<uint32_t, uint32_t> codes;
};

uint32_t DecodeOne(iconv_t cd, const char* bytes, size_t length) {
  // Clears what an earlier failed call may have left in the shared descriptor.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes);
  size_t inLeft = length;
  // Room for two characters, so that a code which decodes to two is noticed by the space left and
  // refused.
  uint32_t out[2] = {0, 0};
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return kNoCharacter;
  if (outLeft != sizeof out - sizeof(uint32_t)) return kNoCharacter;  // one character exactly
  return out[0];
}

std::unique_ptr<DecodeTable> BuildDecodeTable(CodePage codePage) {
  auto table = std::make_unique<DecodeTable>();
  // UTF-32LE writes no byte order mark, so one character is exactly four bytes. If the open fails,
  // the table still gets its ASCII entries below.
  iconv_t cd = iconv_open("UTF-32LE", IconvName(codePage));
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const bool lead = codePage == CodePage::ShiftJis && IsShiftJisLead(static_cast<unsigned char>(b));
    table->single[b] = cd == reinterpret_cast<iconv_t>(-1) || lead ? kNoCharacter : DecodeOne(cd, &byte, 1);
    if (b < 0x80 && table->single[b] == kNoCharacter && !lead) table->single[b] = static_cast<uint32_t>(b);
    if (table->single[b] != kNoCharacter) ++table->codes[table->single[b]];
  }
  if (codePage == CodePage::ShiftJis) {
    // Indexed by the two bytes put together, so the size covers every pair and a lookup needs no
    // bounds check.
    table->pairs.assign(65536, kNoCharacter);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsShiftJisLead(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0; trail < 256; ++trail) {
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const uint32_t c = cd == reinterpret_cast<iconv_t>(-1) ? kNoCharacter : DecodeOne(cd, bytes, 2);
        table->pairs[static_cast<size_t>(lead << 8 | trail)] = c;
        if (c != kNoCharacter) ++table->codes[c];
      }
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return table;
}

const DecodeTable& TableOf(CodePage codePage) {
  // The first call builds both tables, whichever is asked for, and the initialisation of statics
  // lets threads call this at the same time. UTF-8 has no table of its own.
  static const std::unique_ptr<DecodeTable> shiftJis = BuildDecodeTable(CodePage::ShiftJis);
  static const std::unique_ptr<DecodeTable> western = BuildDecodeTable(CodePage::Western);
  return codePage == CodePage::ShiftJis ? *shiftJis : *western;
}

}  // namespace

// Meant for 932 and 1252 only. Each byte of out has in origin the offset of its source character:
// 41 82 A0 in 932 becomes 41 E3 81 82 with origin 0 1 1 1 3. Offsets are 32-bit, which bounds the
// length of the text.
void DecodeForMatch(std::string_view text, CodePage codePage, std::string& out, std::vector<uint32_t>& origin) {
  out.clear();
  origin.clear();
  const DecodeTable& table = TableOf(codePage);
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharLength(text, pos, codePage);
    uint32_t c = length == 2 ? table.pairs[static_cast<size_t>(s[pos] << 8 | s[pos + 1])] : table.single[s[pos]];
    const size_t before = out.size();
    // FF occurs in no valid UTF-8, so an undecodable code cannot pass for a character, yet keeps
    // its place in origin.
    if (c == kNoCharacter) out += '\xFF';
    else AppendUtf8(c, out);
    origin.insert(origin.end(), out.size() - before, static_cast<uint32_t>(pos));
    pos += length;
  }
  // The extra entry maps a match end at out.size() to the end of the source.
  origin.push_back(static_cast<uint32_t>(text.size()));
}

bool EncodeUnique(std::string_view ch, CodePage codePage, std::string& out) {
  out.clear();
  // ch has to be one character: an empty text or "ab" gives false.
  if (ch.empty() || Utf8Length(ch, 0) != ch.size()) return false;
  if (codePage == CodePage::Utf8) {
    out.assign(ch);
    return true;
  }
  const uint32_t c = DecodeUtf8(reinterpret_cast<const unsigned char*>(ch.data()), ch.size());
  const DecodeTable& table = TableOf(codePage);
  const auto count = table.codes.find(c);
  // A character with several codes is refused, because no single byte form would stand for all of
  // its occurrences.
  if (count == table.codes.end() || count->second != 1) return false;
  for (int b = 0; b < 256; ++b) {
    if (table.single[b] == c) {
      out.assign(1, static_cast<char>(b));
      return true;
    }
  }
  // With a count of 1 the first code found is the only one. For 1252 pairs is empty and this loop
  // does not run.
  for (size_t code = 0; code < table.pairs.size(); ++code) {
    if (table.pairs[code] == c) {
      out = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      return true;
    }
  }
  return false;
}

// Moves forward where SnapToCharStart moves back. In E3 81 82 62, pos 1 lies inside the first
// character and becomes 3.
size_t Utf8CharStartFrom(std::string_view text, size_t pos) {
  if (pos == 0 || pos >= text.size()) return std::min(pos, text.size());
  if (!IsContinuation(static_cast<unsigned char>(text[pos]))) return pos;
  for (size_t back = 1; back <= 3 && back <= pos; ++back) {
    const size_t lead = pos - back;
    // The nearest byte that is no continuation decides. If its sequence ends at or before pos, the
    // byte at pos is a stray one and pos stays.
    if (!IsContinuation(static_cast<unsigned char>(text[lead]))) {
      const size_t length = Utf8Length(text, lead);
      return lead + length > pos ? lead + length : pos;
    }
  }
  return pos;
}

// Encodes without checking for surrogates or values past U+10FFFF. For U+3042 the three-byte
// branch gives E0 | 3, 80 | 1 and 80 | 2, that is E3 81 82.
void AppendUtf8(uint32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace qm
