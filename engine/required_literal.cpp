#include "engine/required_literal.h"

#include <array>
#include <cstring>

#include "platform/case_fold.h"
#include "platform/codepage.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define QM_HAVE_X86 1
#endif

namespace qm {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// \t \n \r \f \e \a and the bytes they stand for.
constexpr char kControlEscapes[] = "tnrfea";
constexpr char kControlBytes[] = "\t\n\r\f\x1B\a";

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The pattern is compiled caseless: fold as the engine does.
unsigned char Lower(unsigned char c) { return FoldCaseByte(c); }

}  // namespace

size_t PosixClassEnd(std::string_view p, size_t pos) {
  if (pos + 1 >= p.size() || p[pos] != '[') return std::string_view::npos;
  const char terminator = p[pos + 1];
  if (terminator != ':' && terminator != '.' && terminator != '=') return std::string_view::npos;
  for (size_t i = pos + 2; i + 1 < p.size(); ++i) {
    if (p[i] == '\\' && (p[i + 1] == ']' || p[i + 1] == '\\')) {
      ++i;
    } else if ((p[i] == '[' && p[i + 1] == terminator) || p[i] == ']') {
      return std::string_view::npos;
    } else if (p[i] == terminator && p[i + 1] == ']') {
      return i + 2;
    }
  }
  return std::string_view::npos;
}

namespace {

// Skips a character class starting at '[' and returns the position after its ']', or npos.
size_t SkipClass(std::string_view p, size_t i) {
  ++i;
  if (i < p.size() && p[i] == '^') ++i;
  if (i < p.size() && p[i] == ']') ++i;  // a leading ] is a member
  while (i < p.size()) {
    if (p[i] == '\\') {
      i += 2;
      continue;
    }
    if (const size_t end = PosixClassEnd(p, i); end != std::string_view::npos) {
      i = end;
      continue;
    }
    if (p[i] == ']') return i + 1;
    ++i;
  }
  return std::string_view::npos;
}

// Skips a group starting at '(' and returns the position after its ')', or npos.
size_t SkipGroup(std::string_view p, size_t i) {
  int depth = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == '[') {
      i = SkipClass(p, i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return i + 1;
    ++i;
  }
  return std::string_view::npos;
}

// How common a byte is in source code and prose, roughly: higher is more common. The literal
// search looks for its rarest bytes, so that few places need a closer look.
int Commonness(unsigned char c) {
  static const auto ranks = [] {
    // Most common first.
    static constexpr const char kOrder[] =
        " et\nairnsolcdu_\tp(m),;fh=.gb*/>xv-\"ESTRAINCLDOPU0M1F2yG\r&Bk#w[]{}:'HX+!3<4w5zVW68Yj97qK|%QJZ\\@?~^$`";
    std::array<int, 256> table{};
    const size_t count = sizeof kOrder - 1;
    for (size_t i = 0; i < count; ++i) {
      int& rank = table[static_cast<unsigned char>(kOrder[i])];
      if (rank == 0) rank = static_cast<int>(count - i) + 1;
    }
    return table;
  }();
  return ranks[c];  // bytes not listed (controls, bytes of multibyte characters) count as rare
}

}  // namespace

std::optional<std::string> RequiredLiteral(std::string_view p, bool caseless) {
  std::string best, run;
  auto endRun = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
  };
  for (size_t i = 0; i < p.size();) {
    const char c = p[i];
    // One atom: a literal character (lit set) or something else.
    std::optional<std::string> lit;
    size_t next = i + 1;
    if (static_cast<unsigned char>(c) >= 0x80) {
      // A character of several bytes is one atom; a quantifier after it repeats it whole.
      next = i + CharLength(p, i, CodePage::Utf8);
      const std::string_view ch = p.substr(i, next - i);
      if (next - i > 1 && !(caseless && HasOtherCase(ch))) lit = std::string(ch);
    } else switch (c) {
      case '|': return std::nullopt;  // alternatives at the top: nothing is required for sure
      case ')': return std::nullopt;
      case '(':
        if (i + 1 < p.size() && (p[i + 1] == '*' || p[i + 1] == '?')) {
          // Option settings could change the case; anything but plain groups ends the analysis.
          if (p[i + 1] == '*') return std::nullopt;
          // (?-i:s|S), which the case rule writes for a letter that PCRE2 would fold beyond ASCII,
          // is that letter to a search that folds ASCII letters.
          if (caseless && p.substr(i, 5) == "(?-i:" && i + 9 <= p.size() && p.substr(i + 6, 1) == "|" &&
              p.substr(i + 8, 1) == ")" && IsAsciiAlnum(p[i + 5]) && p[i + 5] != p[i + 7] &&
              Lower(static_cast<unsigned char>(p[i + 5])) == Lower(static_cast<unsigned char>(p[i + 7]))) {
            lit = std::string(1, p[i + 5]);
            next = i + 9;
            break;
          }
          // Options of a group of their own, (?-i:...), change nothing outside it.
          size_t letters = i + 2;
          while (letters < p.size() && std::strchr("imnsxJU^-", p[letters]) != nullptr && p[letters] != '\0') ++letters;
          if (letters > i + 2 && letters < p.size() && p[letters] == ':') {
            next = SkipGroup(p, i);
            if (next == std::string_view::npos) return std::nullopt;
            break;
          }
          if (i + 2 < p.size() && p[i + 2] != ':' && p[i + 2] != '=' && p[i + 2] != '!' && p[i + 2] != '<' &&
              p[i + 2] != '>')
            return std::nullopt;
          if (p.substr(i + 2, 2) == "<=" || p.substr(i + 2, 2) == "<!") {
            // a look-behind consumes nothing: skip it like an assertion
          } else if (p[i + 2] == '<') {
            return std::nullopt;  // named groups: keep it simple
          }
        }
        next = SkipGroup(p, i);
        if (next == std::string_view::npos) return std::nullopt;
        break;
      case '[':
        next = SkipClass(p, i);
        if (next == std::string_view::npos) return std::nullopt;
        break;
      case '.': case '^': case '$': break;
      case '*': case '+': case '?': case '{': return std::nullopt;  // a quantifier with nothing before it
      case '\\': {
        if (i + 1 >= p.size()) return std::nullopt;
        const char e = p[i + 1];
        next = i + 2;
        if (static_cast<unsigned char>(e) >= 0x80) return std::nullopt;
        if (e == 'x') {
          // \xHH and \x{H...} stand for the character of that code point.
          uint32_t value = 0;
          if (i + 3 < p.size() && HexValue(p[i + 2]) >= 0 && HexValue(p[i + 3]) >= 0) {
            value = static_cast<uint32_t>(HexValue(p[i + 2]) * 16 + HexValue(p[i + 3]));
            next = i + 4;
          } else if (i + 2 < p.size() && p[i + 2] == '{') {
            size_t j = i + 3;
            while (j < p.size() && HexValue(p[j]) >= 0 && j < i + 11) value = value * 16 + static_cast<uint32_t>(HexValue(p[j++]));
            if (j == i + 3 || j >= p.size() || p[j] != '}' || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
              return std::nullopt;
            next = j + 1;
          } else {
            return std::nullopt;
          }
          std::string ch;
          AppendUtf8(value, ch);
          if (!(caseless && value >= 0x80 && HasOtherCase(ch))) lit = std::move(ch);
        } else if (e == 'Q' || e == 'E' || e == 'c' || e == 'o' || e == 'N' || e == 'g' || e == 'k' ||
                   e == 'p' || e == 'P' || (e >= '0' && e <= '9')) {
          return std::nullopt;
        } else if (const char* control = std::strchr(kControlEscapes, e); control != nullptr && e != '\0') {
          lit = std::string(1, kControlBytes[control - kControlEscapes]);
        } else if (IsAsciiAlnum(e)) {
          // \d \w \s \b \A \K and the like: a class or an assertion
        } else {
          lit = std::string(1, e);  // an escaped punctuation character stands for itself
        }
        break;
      }
      default: lit = std::string(1, c); break;
    }
    // A quantifier after the atom.
    bool optional = false, repeated = false;
    if (next < p.size()) {
      const char q = p[next];
      if (q == '*' || q == '?') {
        optional = true;
        ++next;
      } else if (q == '+') {
        repeated = true;
        ++next;
      } else if (q == '{') {
        const size_t close = p.find('}', next);
        const std::string_view body = close == std::string_view::npos ? "" : p.substr(next + 1, close - next - 1);
        if (!body.empty() && body.find_first_not_of("0123456789,") == std::string_view::npos && body[0] != ',') {
          optional = body[0] == '0' && (body.size() == 1 || body[1] == ',');
          repeated = true;
          next = close + 1;
        }  // otherwise the brace is a literal of its own, left for the next atom
      }
      if (next < p.size() && (p[next] == '?' || p[next] == '+') && (optional || repeated)) ++next;
    }
    if (lit && !optional) {
      run += *lit;
      if (repeated) endRun();
    } else if (!lit && (c == '^' || c == '$' || (c == '\\' && std::strchr("bBAzZGK", p[i + 1]) != nullptr))) {
      endRun();  // zero-width: the bytes on either side need not be adjacent in what we keep
    } else {
      endRun();
    }
    i = next;
  }
  endRun();
  if (best.empty()) return std::nullopt;
  return best;
}

LiteralFinder::LiteralFinder(std::string literal, bool ignoreCase)
    : literal_(std::move(literal)), folded_(literal_), ignoreCase_(ignoreCase) {
  if (ignoreCase_)
    for (char& c : folded_) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
  // The rarest byte, then the rarest other position.
  for (size_t i = 0; i < folded_.size(); ++i)
    if (Commonness(static_cast<unsigned char>(folded_[i])) < Commonness(static_cast<unsigned char>(folded_[first_])))
      first_ = i;
#ifdef QM_HAVE_X86
  avx2_ = __builtin_cpu_supports("avx2");
#endif
  second_ = first_ == 0 && folded_.size() > 1 ? 1 : 0;
  for (size_t i = 0; i < folded_.size(); ++i)
    if (i != first_ && folded_[i] != folded_[first_] &&
        Commonness(static_cast<unsigned char>(folded_[i])) < Commonness(static_cast<unsigned char>(folded_[second_])))
      second_ = i;
}

bool LiteralFinder::MatchesAt(const char* at) const {
  if (!ignoreCase_) return std::memcmp(at, literal_.data(), literal_.size()) == 0;
  for (size_t i = 0; i < folded_.size(); ++i)
    if (Lower(static_cast<unsigned char>(at[i])) != static_cast<unsigned char>(folded_[i])) return false;
  return true;
}

// Candidate positions have the two chosen bytes (in either case) at their offsets; each is
// then compared whole.
#ifdef QM_HAVE_X86
size_t LiteralFinder::FindSse2(const char* base, size_t pos, size_t last) const {
  const auto a = static_cast<unsigned char>(folded_[first_]);
  const auto b = static_cast<unsigned char>(folded_[second_]);
  const auto aUpper = static_cast<char>(ignoreCase_ && a >= 'a' && a <= 'z' ? a - 32 : a);
  const auto bUpper = static_cast<char>(ignoreCase_ && b >= 'a' && b <= 'z' ? b - 32 : b);
  const __m128i va = _mm_set1_epi8(static_cast<char>(a)), vA = _mm_set1_epi8(aUpper);
  const __m128i vb = _mm_set1_epi8(static_cast<char>(b)), vB = _mm_set1_epi8(bUpper);
  for (; pos + 16 <= last + 1; pos += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos + first_));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos + second_));
    const __m128i hitA = _mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vA));
    const __m128i hitB = _mm_or_si128(_mm_cmpeq_epi8(y, vb), _mm_cmpeq_epi8(y, vB));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB)));
    while (mask != 0) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (MatchesAt(base + pos + bit)) return pos + bit;
      mask &= mask - 1;
    }
  }
  for (; pos <= last; ++pos)
    if (MatchesAt(base + pos)) return pos;
  return std::string_view::npos;
}

namespace {

// Where the first chosen byte stands at its offset and the second at its own, in 32 positions.
__attribute__((target("avx2"), always_inline)) inline __m256i PairHitsAvx2(const char* at, size_t first,
                                                                          size_t second, __m256i va, __m256i vA,
                                                                          __m256i vb, __m256i vB, bool caseless) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + first));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + second));
  __m256i hitA = _mm256_cmpeq_epi8(x, va);
  __m256i hitB = _mm256_cmpeq_epi8(y, vb);
  if (caseless) {
    hitA = _mm256_or_si256(hitA, _mm256_cmpeq_epi8(x, vA));
    hitB = _mm256_or_si256(hitB, _mm256_cmpeq_epi8(y, vB));
  }
  return _mm256_and_si256(hitA, hitB);
}

}  // namespace

__attribute__((target("avx2"))) size_t LiteralFinder::FindAvx2(const char* base, size_t pos, size_t last) const {
  const auto a = static_cast<unsigned char>(folded_[first_]);
  const auto b = static_cast<unsigned char>(folded_[second_]);
  const auto aUpper = static_cast<char>(ignoreCase_ && a >= 'a' && a <= 'z' ? a - 32 : a);
  const auto bUpper = static_cast<char>(ignoreCase_ && b >= 'a' && b <= 'z' ? b - 32 : b);
  const __m256i va = _mm256_set1_epi8(static_cast<char>(a)), vA = _mm256_set1_epi8(aUpper);
  const __m256i vb = _mm256_set1_epi8(static_cast<char>(b)), vB = _mm256_set1_epi8(bUpper);
  const bool caseless = aUpper != static_cast<char>(a) || bUpper != static_cast<char>(b);
  // 64 bytes a step while there is room: most steps find neither byte pair and go on after one test.
  for (; pos + 64 <= last + 1; pos += 64) {
    const __m256i low = PairHitsAvx2(base + pos, first_, second_, va, vA, vb, vB, caseless);
    const __m256i high = PairHitsAvx2(base + pos + 32, first_, second_, va, vA, vb, vB, caseless);
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    uint64_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
                    static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
    while (mask != 0) {
      const auto bit = static_cast<size_t>(__builtin_ctzll(mask));
      if (MatchesAt(base + pos + bit)) return pos + bit;
      mask &= mask - 1;
    }
  }
  for (; pos + 32 <= last + 1; pos += 32) {
    unsigned mask = static_cast<unsigned>(
        _mm256_movemask_epi8(PairHitsAvx2(base + pos, first_, second_, va, vA, vb, vB, caseless)));
    while (mask != 0) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (MatchesAt(base + pos + bit)) return pos + bit;
      mask &= mask - 1;
    }
  }
  return FindSse2(base, pos, last);
}
#endif

size_t LiteralFinder::Find(std::string_view text, size_t from) const {
  const size_t n = literal_.size();
  if (n == 0) return from <= text.size() ? from : std::string_view::npos;
  if (text.size() < n || from > text.size() - n) return std::string_view::npos;
  const size_t last = text.size() - n;  // the last possible start
#ifdef QM_HAVE_X86
  return avx2_ ? FindAvx2(text.data(), from, last) : FindSse2(text.data(), from, last);
#else
  for (size_t pos = from; pos <= last; ++pos)
    if (MatchesAt(text.data() + pos)) return pos;
  return std::string_view::npos;
#endif
}

}  // namespace qm
