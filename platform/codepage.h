// Character stepping in the system's multibyte code page. All texts of the core are bytes of
// this code page; positions and lengths are byte counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class CodePage : int32_t {
  Utf8 = 65001,
  ShiftJis = 932,
  Western = 1252,  // one byte per character
};

// The number as the settings file and --code-page write it; false for numbers we do not know.
bool CodePageFromNumber(int32_t number, CodePage& out);

// The code page of the C locale's codeset after setlocale(LC_ALL, ""): UTF-8 unless the codeset
// is a Shift-JIS one or a single-byte one.
CodePage CodePageFromLocale();

// The process-wide code page, chosen once at start-up (UTF-8 until then).
CodePage SystemCodePage();
void SetSystemCodePage(CodePage codePage);

// Sets the code page for the lifetime of the object; tests use it.
class ScopedCodePage {
 public:
  explicit ScopedCodePage(CodePage codePage) : saved_(SystemCodePage()) { SetSystemCodePage(codePage); }
  ~ScopedCodePage() { SetSystemCodePage(saved_); }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;

 private:
  CodePage saved_;
};

// The single-byte white space: space and the controls tab ... CR.
inline bool IsSpaceByte(unsigned char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

// Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
inline bool IsShiftJisLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes of the character that starts at pos (at least 1, never past the end). In UTF-8 a byte
// that starts no valid sequence is a character of its own; in 932 a lead byte takes the next byte
// along (unless the text ends there).
size_t CharLength(std::string_view text, size_t pos, CodePage codePage);
inline size_t CharLength(std::string_view text, size_t pos) { return CharLength(text, pos, SystemCodePage()); }

// Start of the next character (text.size() at most) and of the previous one (0 at least).
inline size_t CharNext(std::string_view text, size_t pos) {
  return pos >= text.size() ? text.size() : pos + CharLength(text, pos);
}
size_t CharPrev(std::string_view text, size_t pos, CodePage codePage);
inline size_t CharPrev(std::string_view text, size_t pos) { return CharPrev(text, pos, SystemCodePage()); }

// Moves pos back to the start of the character that contains it.
size_t SnapToCharStart(std::string_view text, size_t pos);

// Display columns of the character at pos: 2 for a multi-byte character in 932, the East Asian
// width in UTF-8 (2 for wide and fullwidth characters), 1 otherwise. Tabs are the caller's.
int CharColumns(std::string_view text, size_t pos);

// Letter case of a one-byte character as a search without match case knows it, in the search
// engine (PCRE2 caseless in byte mode, with its built-in tables) and in the editor alike: only the
// ASCII letters fold, in every code page. Multi-byte characters fold as platform/case_fold.h says.
// Gives the lower-case byte.
constexpr unsigned char FoldCaseByte(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Multibyte comparison without regard to case: ASCII letters of single-byte characters fold,
// multi-byte characters compare whole, byte by byte. Result <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

// Code-page bytes to UTF-8 and back. Bytes that do not convert become U+FFFD going to UTF-8;
// characters that do not convert become '?' going back.
// Appends the UTF-8 bytes of one code point.
void AppendUtf8(uint32_t codePoint, std::string& out);
std::string ToUtf8(std::string_view text, CodePage codePage);
inline std::string ToUtf8(std::string_view text) { return ToUtf8(text, SystemCodePage()); }
std::string FromUtf8(std::string_view utf8, CodePage codePage);
inline std::string FromUtf8(std::string_view utf8) { return FromUtf8(utf8, SystemCodePage()); }

// A text of a code page other than UTF-8 as the UTF-8 that patterns are matched against: every
// character converted, and a byte or pair that is no character of the code page written as the
// byte 0xFF, which is no character of UTF-8 either and so never matches. origin gets one entry
// per byte of out and one for its end: the offset in text of the character the byte belongs to.
void DecodeForMatch(std::string_view text, CodePage codePage, std::string& out, std::vector<uint32_t>& origin);

// The bytes that stand for the UTF-8 character ch in the code page, when exactly one sequence of
// the code page decodes to it (in 932 some characters have two codes); false otherwise.
bool EncodeUnique(std::string_view ch, CodePage codePage, std::string& out);

// The first character start of UTF-8 text at or after pos (a byte that starts no valid sequence
// is a character of its own).
size_t Utf8CharStartFrom(std::string_view text, size_t pos);

}  // namespace qm
