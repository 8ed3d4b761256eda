/*
 * Splits lines into colour blocks and remembers the parse state in which each line ends.
 * SyntaxHolder picks a parser by file extension; ParseLine takes the end state of the line above
 * and returns that of its own line, with the blocks if the caller wants them. ParseStateCache
 * chains these states down the buffer: the first known_ entries hold, and a request parses on from
 * there. When only the state is wanted ParseLine may hand over to ScanEndState, so both must
 * follow the same rules for quotes, comments, directives and a backslash at the end.
 */
#include "editor/model/syntax.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "editor/model/text_buffer.h"
#include "platform/codepage.h"

namespace qm {

namespace {

// Guards values_: an index outside this set is neither read from nor written to the array.
bool IsSettingIndex(int32_t index) { return (index >= 0 && index <= 11) || index == COLORINDEX_MATCHBKGND; }

bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.';
}

// The first byte at or after i that is a slash or a star (and with quotes, a quote), or n.
template <bool kQuotes>
size_t FindSyntaxByte(const char* s, size_t i, size_t n) {
#if defined(__SSE2__)
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i star = _mm_set1_epi8('*');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i apostrophe = _mm_set1_epi8('\'');
  // Only whole groups of 16 bytes are loaded, so nothing past n is read. Of 100 bytes, 96 are
  // tested here and 4 by the loop below.
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(v, slash), _mm_cmpeq_epi8(v, star));
    if constexpr (kQuotes) hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, apostrophe)));
    // Bit k stands for byte i + k, so the lowest set bit is the first hit: bits 0x20 gives i + 5.
    if (const int bits = _mm_movemask_epi8(hits); bits != 0) return i + static_cast<size_t>(__builtin_ctz(bits));
  }
#endif
  for (; i < n; ++i) {
    const char c = s[i];
    if (c == '/' || c == '*' || (kQuotes && (c == '"' || c == '\''))) return i;
  }
  return n;
}

bool HasHighByte(std::string_view text) {
  const char* s = text.data();
  const size_t n = text.size();
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    // The mask collects the top bit of each byte, which is set just for bytes from 0x80 on.
    if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))) != 0) return true;
  }
#endif
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return true;
  }
  return false;
}

// The state at the end of a line by the same steps as SyntaxParser::ParseLine without blocks,
// skipping at once over the bytes that cannot change it. Valid when no byte of an ASCII
// character can be part of a multi-byte one, so the byte before an ASCII byte is the character
// before it: always in UTF-8 and single-byte code pages, in Shift-JIS for a line without bytes
// from 0x80 on.
int32_t ScanEndState(int32_t state, std::string_view text) {
  const char* s = text.data();
  const size_t n = text.size();
  // A directive can begin only where nothing but a block comment was carried over; a line that
  // continues a string or a directive is past its start.
  bool lineStart = (state & ~kStateBlockComment) == 0;
  // Moves i past the quote that ends the text and clears bit, or moves i to n with bit still set
  // when the line has none. A quote after a backslash is passed over; one at position 0 closes, as
  // the line has no byte before it.
  auto closeAt = [&](char quote, int32_t bit, size_t& i) {
    for (;;) {
      const void* hit = std::memchr(s + i, quote, n - i);
      if (hit == nullptr) {
        i = n;
        return;
      }
      const size_t pos = static_cast<size_t>(static_cast<const char*>(hit) - s);
      i = pos + 1;
      if (pos == 0 || s[pos - 1] != '\\') {
        state &= ~bit;
        return;
      }
    }
  };
  size_t i = 0;
  while (i < n) {
    if (state & kStateLineComment) break;
    if (state & kStateString) {
      closeAt('"', kStateString, i);
      continue;
    }
    if (state & kStateChar) {
      closeAt('\'', kStateChar, i);
      continue;
    }
    if (state & kStateBlockComment) {
      for (;;) {
        const void* hit = std::memchr(s + i, '/', n - i);
        if (hit == nullptr) {
          i = n;
          break;
        }
        const size_t pos = static_cast<size_t>(static_cast<const char*>(hit) - s);
        i = pos + 1;
        if (pos > 0 && s[pos - 1] == '*') {
          state &= ~kStateBlockComment;
          break;
        }
      }
      continue;
    }
    // Goes byte by byte while a '#' would still start a directive. The first byte that is neither
    // a space nor handled here ends this phase, and the rest of the line is searched in leaps.
    if (lineStart && !(state & kStateDirective)) {
      const char c = s[i];
      if (i > 0 && c == '/' && s[i - 1] == '/') {
        state |= kStateLineComment;
        break;
      }
      ++i;
      if (c == '"') state |= kStateString;
      else if (c == '\'') state |= kStateChar;
      else if (i > 1 && c == '*' && s[i - 2] == '/') state |= kStateBlockComment;
      else if (c == '#') state |= kStateDirective;
      else if (!IsSpaceByte(static_cast<unsigned char>(c))) lineStart = false;  // no byte from 0x80 on is a space
      continue;
    }
    // Quotes mean nothing inside a directive, so the search passes over them there.
    const bool directive = (state & kStateDirective) != 0;
    const size_t pos = directive ? FindSyntaxByte<false>(s, i, n) : FindSyntaxByte<true>(s, i, n);
    if (pos >= n) break;
    i = pos + 1;
    const char c = s[pos];
    if (c == '/') {
      if (pos > 0 && s[pos - 1] == '/') {
        state |= kStateLineComment;
        break;
      }
    } else if (c == '*') {
      if (pos > 0 && s[pos - 1] == '/') state |= kStateBlockComment;
    } else {
      state |= c == '"' ? kStateString : kStateChar;
    }
  }
  // n is at least 1, since ParseLine returns early for an empty line. A backslash at the end
  // carries the whole state to the next line; otherwise only an open block comment lives on.
  if (s[n - 1] == '\\') return state;
  return state & kStateBlockComment;
}

}  // namespace

const char* ColourSettingKey(int32_t index) {
  switch (index) {
    case 0:
    case 1: return "ColorBkgnd";
    case 2: return "ColorText";
    case 3: return "ColorSelMargin";
    case 4: return "ColorSelBkgnd";
    case 5: return "ColorSelText";
    case 6: return "ColorKeyword";
    case 7: return "ColorComment";
    case 8: return "ColorNumber";
    case 9: return "ColorOperator";
    case 10: return "ColorString";
    case 11: return "ColorProcessor";
    case 19: return "ColorMatchBK";
    default: return nullptr;
  }
}

uint32_t DefaultColour(int32_t index, const SystemColours& system) {
  switch (index) {
    case 0:
    case 1: return system.window;
    case 2: return system.windowText;
    case 3: return system.scrollBar;
    case 4: return Rgb(0, 0, 0);
    case 5: return Rgb(255, 255, 255);
    case 6: return Rgb(0, 0, 255);
    case 7: return Rgb(0, 128, 0);
    case 8: return Rgb(128, 0, 0);
    case 9: return Rgb(0, 255, 0);
    case 10: return Rgb(255, 0, 0);
    case 11: return Rgb(0, 128, 192);
    case 18: return Rgb(0, 0, 0);
    case 19: return Rgb(255, 255, 0);
    default: return Rgb(255, 0, 0);
  }
}

EditorColours::EditorColours(const SystemColours& system) {
  for (int32_t index : kColourSettingIndices) values_[index] = DefaultColour(index, system);
}

uint32_t EditorColours::ColourOf(int32_t index) const {
  if (IsSettingIndex(index)) return values_[index];
  // Indexes without a setting have fixed colours: black for 18, red for the others.
  return index == 18 ? Rgb(0, 0, 0) : Rgb(255, 0, 0);
}

void EditorColours::SetColour(int32_t index, uint32_t colour) {
  if (!IsSettingIndex(index)) return;
  // Indexes 0 and 1 share the key ColorBkgnd, so both are written whichever is given.
  if (index <= 1) values_[0] = values_[1] = colour;
  else values_[index] = colour;
}

bool SyntaxParser::IsKeywordToken(const char*, int32_t) const { return false; }
bool SyntaxParser::IsNumberToken(const char*, int32_t) const { return false; }
bool CppSyntaxParser::IsKeywordToken(const char*, int32_t) const { return true; }

// Walks the line character by character with the state as a set of bits. Blocks are added as the
// state changes, each giving the position where a colour starts.
int32_t SyntaxParser::ParseLine(int32_t state, std::string_view text, std::vector<ColourBlock>* blocks) const {
  const int32_t n = static_cast<int32_t>(text.size());
  if (n < 1) return state & kStateBlockComment;
  const CodePage codePage = SystemCodePage();
  // The state alone is what a jump far into the text waits for, line after line.
  if (blocks == nullptr && (codePage != CodePage::ShiftJis || !HasHighByte(text))) return ScanEndState(state, text);
  auto add = [blocks](int32_t pos, int32_t colour) {
    if (blocks != nullptr && (blocks->empty() || blocks->back().pos <= pos)) blocks->push_back({pos, colour});
  };
  auto addWord = [&](int32_t from, int32_t to) {
    const char* word = text.data() + from;
    if (IsKeywordToken(word, to - from)) add(from, COLORINDEX_KEYWORD);
    else if (IsNumberToken(word, to - from)) add(from, COLORINDEX_NUMBER);
  };

  bool lineStart = (state & ~kStateBlockComment) == 0;
  bool redefine = true;
  bool back = false;
  int32_t word = -1;
  // Characters, not bytes: a multi-byte character is never a quote, slash or word byte.
  int32_t prev = -1;          // start of the previous character
  unsigned char before = 0;   // the previous character when it is a single byte, else 0
  int32_t i = 0;
  int32_t length = 1;
  for (;; prev = i, i += length) {
    if (i > 0) {
      const int32_t p = prev;
      before = (i - p == 1) ? static_cast<unsigned char>(text[static_cast<size_t>(p)]) : 0;
    }
    // A colour that ended is replaced one pass later. A closing quote or slash so keeps its colour
    // and the new block starts at i; after a word, back moves the start to prev, the character
    // that ended it. In "ab c" the word ends at 2, noticed there and added when i is 3.
    if (redefine) {
      int32_t colour = COLORINDEX_NORMALTEXT;
      // The order counts: a comment inside a directive has both bits set and is coloured as a
      // comment, and the directive's colour returns when it closes.
      if (state & (kStateLineComment | kStateBlockComment)) colour = COLORINDEX_COMMENT;
      else if (state & (kStateString | kStateChar)) colour = COLORINDEX_STRING;
      else if (state & kStateDirective) colour = COLORINDEX_PREPROCESSOR;
      add(back ? prev : i, colour);
      redefine = back = false;
    }
    // Tested after the block above, so a string that closes on the last character still gets its
    // following block, at position n.
    if (i >= n) break;
    if (state & kStateLineComment) break;
    length = static_cast<int32_t>(CharLength(text, static_cast<size_t>(i), codePage));
    const unsigned char c = length == 1 ? static_cast<unsigned char>(text[static_cast<size_t>(i)]) : 0;

    if (state & kStateString) {
      if (c == '"' && (i == 0 || before != '\\')) {
        state &= ~kStateString;
        redefine = true;
      }
      continue;
    }
    if (state & kStateChar) {
      if (c == '\'' && (i == 0 || before != '\\')) {
        state &= ~kStateChar;
        redefine = true;
      }
      continue;
    }
    if (state & kStateBlockComment) {
      if (i > 0 && c == '/' && before == '*') {
        state &= ~kStateBlockComment;
        redefine = true;
      }
      continue;
    }
    if (i > 0 && c == '/' && before == '/') {
      // The comment starts at the first of its two characters, which has already been passed.
      add(prev, COLORINDEX_COMMENT);
      state |= kStateLineComment;
      break;
    }
    if (state & kStateDirective) {
      if (i > 0 && c == '*' && before == '/') {
        add(prev, COLORINDEX_COMMENT);
        state |= kStateBlockComment;
      }
      continue;
    }
    if (c == '"') {
      add(i, COLORINDEX_STRING);
      state |= kStateString;
      continue;
    }
    if (c == '\'') {
      add(i, COLORINDEX_STRING);
      state |= kStateChar;
      continue;
    }
    if (i > 0 && c == '*' && before == '/') {
      add(prev, COLORINDEX_COMMENT);
      state |= kStateBlockComment;
      continue;
    }
    if (lineStart) {
      if (c == '#') {
        add(i, COLORINDEX_PREPROCESSOR);
        state |= kStateDirective;
        continue;
      }
      // c is 0 for a multi-byte character, so its length is tested as well.
      if (!IsSpaceByte(c) || length != 1) lineStart = false;
    }
    // Words affect colours only, never the state.
    if (blocks == nullptr) continue;
    if (length == 1 && IsWordByte(c)) {
      if (word < 0) word = i;
      continue;
    }
    if (word >= 0) {
      addWord(word, i);
      redefine = back = true;
      word = -1;
    }
  }
  // A word that runs to the end of the line has no character after it to finish it in the loop.
  if (blocks != nullptr && word >= 0) addWord(word, n);

  // Steps back by a whole character: in Shift-JIS the second byte of a character can be 0x5C,
  // which must not count as a backslash.
  const size_t last = CharPrev(text, text.size(), codePage);
  if (text.size() - last == 1 && text[last] == '\\') return state;
  return state & kStateBlockComment;
}

void SyntaxHolder::ChooseSyntax(std::string_view fileName) {
  // The folders are cut off first, so that a dot in a folder name is not taken for the extension:
  // "a.h/notes" counts as "txt".
  const size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const size_t dot = fileName.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? "txt" : fileName.substr(dot + 1);
  if (EqualsNoCase(extension, "CPP") || EqualsNoCase(extension, "H")) {
    parser_ = std::make_unique<CppSyntaxParser>();
  } else {
    parser_ = std::make_unique<SyntaxParser>();
  }
}

int32_t SyntaxHolder::ParseLine(int32_t state, std::string_view text, std::vector<ColourBlock>* blocks) {
  if (!parser_) parser_ = std::make_unique<SyntaxParser>();
  return parser_->ParseLine(state, text, blocks);
}

// Line -1 gives 0, the state before the first line, and a line past the end counts as the last.
// Lines from known_ down to the one asked for are parsed on the way, each from the state above it.
int32_t ParseStateCache::LineEndState(int32_t line, const CTextBuffer& buffer, SyntaxHolder& syntax) {
  if (line < 0) return 0;
  const int32_t count = buffer.LineCount();
  if (count == 0) return 0;
  if (static_cast<int32_t>(states_.size()) != count) Resize(count, count);
  line = std::min(line, count - 1);
  while (known_ <= line) {
    const int32_t state = known_ > 0 ? states_[static_cast<size_t>(known_ - 1)] : 0;
    Settle(known_, syntax.ParseLine(state, buffer.LineView(known_), nullptr));
  }
  return states_[static_cast<size_t>(line)];
}

bool ParseStateCache::FillAhead(int32_t lines, const CTextBuffer& buffer, SyntaxHolder& syntax) {
  const int32_t count = buffer.LineCount();
  if (count == 0) return false;
  if (static_cast<int32_t>(states_.size()) != count) Resize(count, count);
  if (known_ >= count) return false;
  LineEndState(std::min(count - 1, known_ + std::max(lines, 1) - 1), buffer, syntax);
  return known_ < count;
}

// Records the state of line known_ and moves known_ on. If this is the edited line and it ends in
// the same state as before, the lines below cannot have changed either, and known_ jumps to
// keptEnd_.
void ParseStateCache::Settle(int32_t line, int32_t state) {
  int32_t& stored = states_[static_cast<size_t>(line)];
  const bool keep = line == changedLine_ && stored == state;
  stored = state;
  known_ = line + 1;
  if (line == changedLine_) {
    if (keep) known_ = std::max(known_, keptEnd_);
    changedLine_ = -1;
  }
}

void ParseStateCache::Store(int32_t line, int32_t state) {
  // A line beyond known_ is refused, since the states between would be unknown.
  if (line < 0 || line >= static_cast<int32_t>(states_.size()) || line > known_) return;
  if (line == known_) Settle(line, state);
  else states_[static_cast<size_t>(line)] = state;
}

void ParseStateCache::LineChanged(int32_t line) {
  line = std::max(line, 0);
  if (line >= known_) {
    // Only a change below a line that is waiting to be parsed again shortens what it keeps.
    if (changedLine_ >= 0 && line > changedLine_) keptEnd_ = std::min(keptEnd_, line);
    return;
  }
  changedLine_ = line;
  keptEnd_ = known_;
  known_ = line;
}

// Unlike LineChanged, this gives up the states from line on for good, including those kept for a
// waiting line.
void ParseStateCache::InvalidateFrom(int32_t line) {
  line = std::max(line, 0);
  known_ = std::min(known_, line);
  keptEnd_ = std::min(keptEnd_, line);
  if (changedLine_ >= line) changedLine_ = -1;
}

void ParseStateCache::Resize(int32_t count, int32_t line) {
  changedLine_ = -1;  // the lines below moved
  // The -1 in new entries is only a filler: known_ stops before them, so they are parsed before
  // they are returned.
  states_.resize(static_cast<size_t>(std::max(count, 0)), -1);
  known_ = std::min({known_, std::max(line, 0), static_cast<int32_t>(states_.size())});
}

void ParseStateCache::Reset() {
  states_.clear();
  states_.shrink_to_fit();
  known_ = 0;
  changedLine_ = -1;
}

}  // namespace qm
