#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/matcher.h"

#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "engine/required_literal.h"
#include "platform/text_util.h"
#include "platform/case_fold.h"
#include "platform/codepage.h"
#include "platform/ui_text.h"

namespace qm {

namespace {

std::string ErrorText(int errorCode, size_t errorOffset) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(errorCode, buffer, sizeof buffer);
  std::string text = length > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length)) : "";
  return text + Format(" (offset %zu)", errorOffset);
}

// Whether text is UTF-8 as PCRE2 takes it: no overlong forms, surrogates or code points past
// U+10FFFF, no character cut short.
bool IsWholeUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const unsigned char c = *p;
    const int trail = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (trail < 0 || c > 0xF4 || end - p <= trail) return false;
    for (int i = 1; i <= trail; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0) || (c == 0xF0 && p[1] < 0x90) ||
        (c == 0xF4 && p[1] >= 0x90))
      return false;
    p += trail + 1;
  }
  return true;
}

// Compiles with JIT; null, with the engine's message in error, when the pattern is refused.
pcre2_code* CompileCode(std::string_view pattern, PatternCase caseMode, uint32_t options, std::string* error) {
  if (caseMode == PatternCase::Insensitive) options |= PCRE2_CASELESS;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                   &errorCode, &errorOffset, nullptr);
  if (code == nullptr) {
    if (error != nullptr) *error = ErrorText(errorCode, static_cast<size_t>(errorOffset));
    return nullptr;
  }
  // Without JIT (an unusual build or no executable memory) the interpreter runs the pattern.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return code;
}

}  // namespace

std::shared_ptr<const CompiledPattern> CompiledPattern::Compile(std::string_view pattern, PatternCase caseMode,
                                                                std::string* error, uint32_t extraOptions) {
  pcre2_code* code = CompileCode(pattern, caseMode, extraOptions, error);
  if (code == nullptr) return nullptr;
  return std::shared_ptr<const CompiledPattern>(new CompiledPattern(code, false, SystemCodePage(), {}));
}

std::shared_ptr<const CompiledPattern> CompiledPattern::CompileUtf(std::string_view pattern, PatternCase caseMode,
                                                                   CodePage codePage, std::string* error,
                                                                   ScanFilter filter, uint32_t extraOptions) {
  // \C could end a match inside a character. A pattern that starts with .* is otherwise tried
  // only at the starts of lines, and misses the text after a byte that is no UTF-8.
  const uint32_t options = extraOptions | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP |
                           PCRE2_NEVER_BACKSLASH_C | PCRE2_USE_OFFSET_LIMIT | PCRE2_NO_DOTSTAR_ANCHOR;
  pcre2_code* code = CompileCode(pattern, caseMode, options, error);
  if (code == nullptr) return nullptr;
  auto compiled = std::shared_ptr<CompiledPattern>(new CompiledPattern(code, true, codePage, std::move(filter)));
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '\\') continue;
    if (pattern[i + 1] == 'G') compiled->usesSearchStart_ = true;
    ++i;  // the escaped character
  }
  return compiled;
}

CompiledPattern::CompiledPattern(pcre2_code* code, bool utf, CodePage codePage, ScanFilter filter)
    : code_(code), utf_(utf), codePage_(codePage), filter_(std::move(filter)) {
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captureCount_);
  uint32_t options = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_ARGOPTIONS, &options);
  limitsOffset_ = (options & PCRE2_USE_OFFSET_LIMIT) != 0;
}

CompiledPattern::~CompiledPattern() { pcre2_code_free(code_); }

PatternRunner::PatternRunner() {
  context_ = pcre2_match_context_create(nullptr);
  jitStack_ = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
  if (context_ != nullptr && jitStack_ != nullptr) pcre2_jit_stack_assign(context_, nullptr, jitStack_);
  if (context_ != nullptr) {
    pcre2_set_match_limit(context_, kMatchLimit);
    pcre2_set_depth_limit(context_, kDepthLimit);
    pcre2_set_heap_limit(context_, kHeapLimitKb);
  }
}

PatternRunner::~PatternRunner() {
  pcre2_match_data_free(matchData_);
  pcre2_jit_stack_free(jitStack_);
  pcre2_match_context_free(context_);
}

void PatternRunner::SetMatchLimit(uint32_t limit) {
  if (context_ != nullptr) pcre2_set_match_limit(context_, limit == 0 ? kMatchLimit : limit);
}

void PatternRunner::EnsureCapacity(const CompiledPattern& pattern) {
  const uint32_t pairs = pattern.captureCount() + 1;
  if (matchData_ != nullptr && matchDataPairs_ >= pairs) return;
  pcre2_match_data_free(matchData_);
  matchData_ = pcre2_match_data_create(pairs, nullptr);
  matchDataPairs_ = pairs;
}

PatternRunner::Outcome PatternRunner::Find(const CompiledPattern& pattern, std::string_view subject,
                                           size_t startOffset, uint32_t options, size_t offsetLimit) {
  EnsureCapacity(pattern);
  if (matchData_ == nullptr) return Outcome::Error;
  if (offsetLimit != std::string_view::npos) {
    pcre2_set_offset_limit(context_, offsetLimit);
    const Outcome outcome = Find(pattern, subject, startOffset, options);
    pcre2_set_offset_limit(context_, PCRE2_UNSET);
    return outcome;
  }
  const auto* data = reinterpret_cast<PCRE2_SPTR>(subject.data());
  int rc = pcre2_match(pattern.code(), data, subject.size(), startOffset, options, matchData_, context_);
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    // The interpreter keeps its backtracking on the heap and gets further.
    rc = pcre2_match(pattern.code(), data, subject.size(), startOffset, options | PCRE2_NO_JIT, matchData_,
                     context_);
  }
  if (rc >= 0) return Outcome::Match;
  return rc == PCRE2_ERROR_NOMATCH ? Outcome::NoMatch : Outcome::Error;
}

const size_t* PatternRunner::ovector() const { return pcre2_get_ovector_pointer(matchData_); }

uint32_t PatternRunner::pairCount() const { return pcre2_get_ovector_count(matchData_); }

size_t PatternRunner::startChar() const { return pcre2_get_startchar(matchData_); }

std::string WildcardToRegex(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharLength(text, pos);
    if (length > 1) {
      out.append(text.substr(pos, length));
    } else {
      const char c = text[pos];
      switch (c) {
        case '\\': case '$': case '(': case ')': case '+': case '.': case '[': case ']':
        case '^': case '{': case '}': case '|': case '/':
          out += '\\';
          out += c;
          break;
        case '*': out += ".*"; break;
        case '?': out += '.'; break;
        default: out += c; break;
      }
    }
    pos += length;
  }
  return out;
}

namespace {

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// What a word is made of for the whole-word check: letters and digits of every script, and "_".
constexpr const char* kWordClass = "[\\p{L}\\p{N}_]";

// Writes a pattern of the code page as the UTF-8 pattern that PCRE2 compiles in UTF mode: every
// character converted (in 932 a trail byte that looks like "\" or "[" is part of its character),
// a byte that is no character as something that never matches. Given a case mode, a character
// written as itself outside a class, where case is ignored (by the mode or an inline (?i)), is
// written to match as platform/case_fold.h says where PCRE2's Unicode folding would say
// otherwise: (?-i:k|K) under UTF-8 (no Kelvin sign), (?-i:Ａ) in 932. Within \Q...\E such a
// character is written between \E and \Q.
class PatternWriter {
 public:
  PatternWriter(std::string_view text, CodePage codePage, std::optional<PatternCase> caseMode)
      : text_(text), codePage_(codePage), caseRule_(caseMode.has_value()) {
    scope_.caseless = caseMode == PatternCase::Insensitive;
  }

  std::string Write() {
    out_.reserve(text_.size() * 2);
    for (pos_ = 0; pos_ < text_.size();) {
      if (!IsAscii(At(pos_))) {
        const size_t length = CharLength(text_, pos_, codePage_);
        WriteCharacter(pos_, length, !inClass_);
        pos_ += length;
      } else if (quoted_) {
        if (At(pos_) == '\\' && At(pos_ + 1) == 'E') {
          quoted_ = false;
          Copy(2);
        } else {
          WriteAscii(true);
        }
      } else if (At(pos_) == '\\') {
        WriteEscape();
      } else if (inClass_) {
        WriteInClass();
      } else {
        WriteOutsideClass();
      }
    }
    return std::move(out_);
  }

  // Extended mode is on at the end of the text: a "#" comment may run to its end.
  bool endsExtended() const { return scope_.extended; }

 private:
  struct Scope {
    bool caseless = false;
    bool extended = false;
  };

  char At(size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }

  void Copy(size_t bytes) {
    bytes = std::min(bytes, text_.size() - pos_);
    out_.append(text_.substr(pos_, bytes));
    pos_ += bytes;
  }

  // The character as UTF-8; empty for a byte or pair that is no character.
  void Decode(size_t pos, size_t length) {
    utf8_.clear();
    if (codePage_ == CodePage::Utf8) {
      if (length > 1 || IsAscii(At(pos))) utf8_.assign(text_.substr(pos, length));
      return;
    }
    DecodeForMatch(text_.substr(pos, length), codePage_, utf8_, origin_);
    if (utf8_ == "\xFF") utf8_.clear();
  }

  // ch (UTF-8) as the rule of case says, or as itself.
  void WriteCased(std::string_view ch, bool literal) {
    if (!(caseRule_ && literal && scope_.caseless) || FoldsAsUnicode(ch, codePage_)) {
      out_.append(ch);
      return;
    }
    if (quoted_) out_ += "\\E";
    out_ += "(?-i:";
    if (codePage_ == CodePage::Utf8 || IsAscii(ch[0])) {
      CaseForms(ch, 0, ch.size(), CodePage::Utf8, forms_);
      for (size_t i = 0; i < forms_.size(); ++i) {
        if (i > 0) out_ += '|';
        out_ += forms_[i];
      }
    } else {
      out_.append(ch);  // in 932 and 1252 such a character is the same only as itself
    }
    out_ += ')';
    if (quoted_) out_ += "\\Q";
  }

  // literal: the character stands for itself outside a class, comment or verb.
  void WriteCharacter(size_t pos, size_t length, bool literal) {
    Decode(pos, length);
    if (utf8_.empty()) {
      if (quoted_) out_ += "\\E";
      // No character: nothing matches it (a class gets a member nothing holds).
      out_ += inClass_ ? "\\x{FFFF}" : "(?!)";
      if (quoted_) out_ += "\\Q";
      return;
    }
    WriteCased(utf8_, literal);
  }

  // One ASCII character that stands for itself.
  void WriteAscii(bool literal) {
    const char c = At(pos_);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter && codePage_ == CodePage::Utf8) WriteCased(text_.substr(pos_, 1), literal);
    else out_ += c;
    ++pos_;
  }

  // Copies up to and including the byte `last`, converting what is not ASCII.
  void CopyThrough(char last) {
    while (pos_ < text_.size()) {
      if (!IsAscii(At(pos_))) {
        const size_t length = CharLength(text_, pos_, codePage_);
        const bool wasClass = inClass_;
        inClass_ = false;
        WriteCharacter(pos_, length, false);
        inClass_ = wasClass;
        pos_ += length;
        continue;
      }
      const char c = At(pos_);
      Copy(1);
      if (c == last) return;
    }
  }

  void WriteEscape() {
    if (pos_ + 1 >= text_.size()) return Copy(1);
    const char e = At(pos_ + 1);
    if (!IsAscii(e)) {
      // A backslash before a character that is not ASCII makes it literal: the character itself.
      const size_t length = CharLength(text_, pos_ + 1, codePage_);
      WriteCharacter(pos_ + 1, length, !inClass_);
      pos_ += 1 + length;
      return;
    }
    if (e == 'Q') quoted_ = true;
    // \c takes the next character as its own.
    if (e == 'c') return Copy(IsAscii(At(pos_ + 2)) ? 3 : 2);
    Copy(2);
    // Names and numbers in brackets after \p, \x, \k, \g, \N, \o; \pL takes one letter.
    const char open = At(pos_);
    if (std::strchr("pPxkgNo", e) == nullptr || e == '\0') return;
    if (open == '{') return CopyThrough('}');
    if ((e == 'k' || e == 'g') && open == '<') return CopyThrough('>');
    if ((e == 'k' || e == 'g') && open == '\'') {
      Copy(1);
      return CopyThrough('\'');
    }
    if ((e == 'p' || e == 'P') && IsAscii(open) && open != '\0') Copy(1);
  }

  void WriteInClass() {
    const char c = At(pos_);
    if (c == ']') inClass_ = false;
    // A POSIX class such as [:alpha:] ends with its own "]".
    if (const size_t end = PosixClassEnd(text_, pos_); end != std::string_view::npos) return Copy(end - pos_);
    Copy(1);
  }

  void WriteOutsideClass() {
    const char c = At(pos_);
    if (c == '[') {
      inClass_ = true;
      Copy(1);
      // A "]" first in the class (after a "^") is a member, not its end.
      if (At(pos_) == '^') Copy(1);
      if (At(pos_) == ']') Copy(1);
      return;
    }
    if (c == '#' && scope_.extended) return CopyThrough('\n');
    if (c == ')') {
      if (!scopes_.empty()) {
        scope_ = scopes_.back();
        scopes_.pop_back();
      }
      return Copy(1);
    }
    if (c != '(') return WriteAscii(true);
    const char next = At(pos_ + 1);
    if (next == '*' || (next == '?' && (At(pos_ + 2) == '#' || At(pos_ + 2) == 'C'))) return CopyThrough(')');
    if (next == '?') {
      const char kind = At(pos_ + 2);
      // Group names and references: (?<name>, (?'name', (?P<name>, (?P=name), (?P>name), (?&name).
      const bool named = (kind == '<' && At(pos_ + 3) != '=' && At(pos_ + 3) != '!' && At(pos_ + 3) != '*') ||
                         kind == '\'' || kind == 'P' || kind == '&';
      if (named || kind == '(') {
        Copy(3);
        if (kind == 'P') Copy(1);
        const char mark = At(pos_ - 1);
        // A reference, (?P=name) or (?&name), is no group; a name ends with its quote or ">",
        // a condition with ")".
        const bool reference = kind == '&' || (kind == 'P' && mark != '<');
        if (!reference) scopes_.push_back(scope_);
        CopyThrough(mark == '\'' ? '\'' : mark == '<' ? '>' : ')');
        return;
      }
      // Option letters, then ")" for the rest of the group or ":" for a group of their own.
      Scope nextScope = scope_;
      bool on = true;
      size_t j = pos_ + 2;
      for (; j < text_.size() && text_[j] != '\0' && std::strchr("imnsxJU^-", text_[j]) != nullptr; ++j) {
        const char option = text_[j];
        if (option == '-') on = false;
        else if (option == '^') nextScope = Scope{};
        else if (option == 'i') nextScope.caseless = on;
        else if (option == 'x') nextScope.extended = on;
      }
      if (At(j) == ')' || At(j) == ':') {
        if (At(j) == ':') scopes_.push_back(scope_);
        scope_ = nextScope;
        return Copy(j + 1 - pos_);
      }
    }
    scopes_.push_back(scope_);
    Copy(1);
  }

  std::string_view text_;
  CodePage codePage_;
  bool caseRule_;
  std::string out_;
  size_t pos_ = 0;
  bool inClass_ = false, quoted_ = false;
  Scope scope_;
  std::vector<Scope> scopes_;
  std::vector<std::string> forms_;
  std::string utf8_;
  std::vector<uint32_t> origin_;
};

// The pattern with the whole-word check around it. Start-of-pattern items such as (*CR) stay first.
std::string WholeWordPattern(std::string_view written, bool endsExtended) {
  size_t head = 0;
  while (written.substr(head, 2) == "(*") {
    const size_t close = written.find(')', head);
    if (close == std::string_view::npos) break;
    const std::string_view name = written.substr(head + 2, close - head - 2);
    if (name.empty() || name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_=0123456789") != std::string_view::npos) break;
    head = close + 1;
  }
  std::string out(written.substr(0, head));
  out += Format("(?<!%s)(?:", kWordClass);
  out.append(written.substr(head));
  if (endsExtended) out += '\n';  // ends a trailing comment
  out += Format(")(?!%s)", kWordClass);
  return out;
}

// The longest run of code-page bytes out of the literal every match holds.
std::string LiteralOf(std::string_view written, bool caseless, CodePage codePage) {
  const std::optional<std::string> literal = RequiredLiteral(written, caseless);
  if (!literal) return {};
  if (codePage == CodePage::Utf8) return *literal;
  std::string best, run, bytes;
  for (size_t pos = 0; pos < literal->size();) {
    const size_t length = CharLength(*literal, pos, CodePage::Utf8);
    if (EncodeUnique(std::string_view(*literal).substr(pos, length), codePage, bytes)) {
      run += bytes;
    } else {
      if (run.size() > best.size()) best = run;
      run.clear();
    }
    pos += length;
  }
  return run.size() > best.size() ? run : best;
}

}  // namespace

std::shared_ptr<const CompiledPattern> CompileExpression(std::string_view text, PatternCase caseMode, bool wholeWord,
                                                         std::string* error) {
  const CodePage codePage = SystemCodePage();
  // The text as written is compiled first, so that an error names the user's own pattern.
  const std::string plain = PatternWriter(text, codePage, std::nullopt).Write();
  auto compiled = CompiledPattern::CompileUtf(plain, caseMode, codePage, error);
  if (!compiled) return nullptr;
  PatternWriter writer(text, codePage, caseMode);
  ScanFilter filter;
  filter.expression = writer.Write();
  filter.literal = LiteralOf(filter.expression, caseMode == PatternCase::Insensitive, codePage);
  const std::string line = wholeWord ? WholeWordPattern(filter.expression, writer.endsExtended()) : filter.expression;
  return CompiledPattern::CompileUtf(line, caseMode, codePage, error, std::move(filter));
}

std::string EscapeDoubleBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  bool quoted = false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharLength(text, pos);
    if (length > 1) {
      if (quoted) out += "\\E";
      for (size_t i = 0; i < length; ++i) out += Format("\\x%02X", static_cast<unsigned char>(text[pos + i]));
      if (quoted) out += "\\Q";
      pos += length;
      continue;
    }
    const char c = text[pos];
    const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    if (quoted) {
      if (c == '\\' && next == 'E') quoted = false;
      out.append(text.substr(pos, quoted ? 1 : 2));
      pos += quoted ? 1 : 2;
      continue;
    }
    if (c == '\\' && pos + 1 < text.size()) {
      // A backslash before a multi-byte character: its escaped bytes are literal anyway.
      if (CharLength(text, pos + 1) > 1) {
        ++pos;
        continue;
      }
      if (next == 'Q') quoted = true;
      out.append(text.substr(pos, 2));
      pos += 2;
      continue;
    }
    out += c;
    ++pos;
  }
  return out;
}

BuildResult BuildSearchPattern(SearchCondition& condition) {
  if (condition.Strings.empty()) return {};
  const std::string& typed = condition.Strings.front();
  condition.patternText = condition.RegEx ? typed : WildcardToRegex(typed);
  const PatternCase caseMode = condition.MachCase ? PatternCase::Sensitive : PatternCase::Insensitive;
  std::string error;
  auto compiled = CompileExpression(condition.patternText, caseMode, condition.WholeWord != 0, &error);
  if (!compiled) return {false, UiText(QM_TRANSLATE_NOOP("QmText", "正規表現不正：\n")) + error};
  condition.searchPattern = std::move(compiled);
  return {};
}

std::shared_ptr<const CompiledPattern> CompilePlainText(std::string_view text, PatternCase caseMode, bool wholeWord) {
  // Every ASCII character that is not a letter or digit escaped; the others stand for themselves.
  std::string pattern;
  pattern.reserve(text.size() * 2);
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharLength(text, pos);
    const char c = text[pos];
    if (length == 1 && IsAscii(c) && !std::isalnum(static_cast<unsigned char>(c))) {
      if (c == '\0') pattern += "\\x00";
      else if (c == '\n') pattern += "\\n";
      else (pattern += '\\') += c;
    } else {
      pattern.append(text.substr(pos, length));
    }
    pos += length;
  }
  return CompileExpression(pattern, caseMode, wholeWord, nullptr);
}

std::optional<size_t> CommentPosition(const SearchCondition& condition, std::string_view line) {
  const std::string& marker = condition.LineComment;
  if (marker.empty()) return 0;
  for (size_t pos = 0; pos + marker.size() <= line.size(); pos = CharNext(line, pos)) {
    if (line.compare(pos, marker.size(), marker) == 0) return pos;
  }
  return std::nullopt;
}

bool IsCharBoundary(std::string_view text, size_t pos) {
  if (pos == 0 || pos >= text.size()) return true;
  switch (SystemCodePage()) {
    case CodePage::Western:
      return true;
    case CodePage::Utf8:
      // No valid sequence holds anything but continuation bytes after its first byte.
      if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return true;
      break;
    case CodePage::ShiftJis:
      // A byte that cannot lead ends a character.
      if (!IsShiftJisLead(static_cast<unsigned char>(text[pos - 1]))) return true;
      break;
  }
  return SnapToCharStart(text, pos) == pos;
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return line;
}

MatchWalker::Outcome MatchWalker::Walk(const CompiledPattern& pattern, std::string_view text, size_t from,
                                       Visit visit) {
  // In 932 and 1252 the text is matched as UTF-8 and the offsets go back to its own bytes.
  const bool converted = pattern.utf() && pattern.codePage() != CodePage::Utf8;
  std::string_view subject = text;
  size_t start = std::min(from, text.size());
  if (converted) {
    DecodeForMatch(text, pattern.codePage(), converted_, origin_);
    subject = converted_;
    start = static_cast<size_t>(std::lower_bound(origin_.begin(), origin_.end(), static_cast<uint32_t>(start)) -
                                origin_.begin());
  } else if (pattern.utf()) {
    start = Utf8CharStartFrom(text, start);
  }
  // The next character start after pos.
  const auto step = [&](size_t pos) {
    return pattern.utf() ? pos + CharLength(subject, pos, CodePage::Utf8) : pos + 1;
  };
  const uint32_t pairs = pattern.captureCount() + 1;
  if (converted && mapped_.size() < 2 * pairs) mapped_.resize(2 * pairs);
  // A long text is searched window by window for where a match starts: the same matches, with
  // the interrupt asked between the windows. Not a text with bytes that are no UTF-8: PCRE2
  // searches it piece by piece, and where a search starts can change what it finds there.
  const bool windowed = subject.size() > window_ && pattern.limitsOffset() && !pattern.usesSearchStart() &&
                        (!pattern.utf() || IsWholeUtf8(subject));
  // After an empty match, a non-empty one at its place, else the search goes on from the next
  // character. The retry is a search whose matches must start at that place, which JIT runs:
  // anchored instead, it would fall back to the interpreter, which checks the UTF-8 of the rest
  // of the line at every call (quadratic over a long line that x* matches empty everywhere) and
  // takes the end of each piece of UTF-8 between bytes that are none for the end of the text.
  bool retry = false;
  bool first = true;
  while (start <= subject.size()) {
    if (!first && interrupt_ != nullptr && !interrupt_->Continue()) return Outcome::Interrupted;
    first = false;
    size_t windowEnd = std::string_view::npos;
    if (windowed) {
      windowEnd = std::min(start + window_ - 1, subject.size());
      if (pattern.utf()) windowEnd = Utf8CharStartFrom(subject, windowEnd);
    }
    PatternRunner::Outcome outcome;
    if (!retry) {
      outcome = runner_.Find(pattern, subject, start, 0, windowEnd);
    } else if (pattern.limitsOffset()) {
      outcome = runner_.Find(pattern, subject, start, PCRE2_NOTEMPTY_ATSTART, start);
    } else {
      outcome = runner_.Find(pattern, subject, start, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
      // An anchored search that meets bytes that are no UTF-8 may report a match further on
      // (PCRE2 10.42): that is no match at this place.
      if (outcome == PatternRunner::Outcome::Match && runner_.startChar() != start) outcome = PatternRunner::Outcome::NoMatch;
    }
    if (outcome != PatternRunner::Outcome::Match) {
      if (retry && start < subject.size() && outcome == PatternRunner::Outcome::NoMatch) {
        // No non-empty match at an empty match's place: move on by one character.
        retry = false;
        start = step(start);
        continue;
      }
      if (windowed && outcome == PatternRunner::Outcome::NoMatch && windowEnd < subject.size()) {
        start = step(windowEnd);  // no match starts in this window
        continue;
      }
      return outcome == PatternRunner::Outcome::Error ? Outcome::GaveUp : Outcome::Complete;
    }
    const size_t* ov = runner_.ovector();
    const size_t matchStart = ov[0], matchEnd = ov[1];
    const size_t* offsets = ov;
    if (converted) {
      for (uint32_t i = 0; i < 2 * pairs; ++i) mapped_[i] = ov[i] == PCRE2_UNSET ? PCRE2_UNSET : origin_[ov[i]];
      offsets = mapped_.data();
    }
    if (!visit(offsets, pairs)) return Outcome::Complete;
    if (matchEnd == matchStart) {
      // An empty match: look for a non-empty one at the same place before moving on.
      if (matchEnd >= subject.size()) break;
      retry = true;
      start = matchEnd;
    } else {
      // \K can report a start past the end; never go backwards.
      start = matchEnd > start ? matchEnd : step(start);
      retry = false;
    }
  }
  return Outcome::Complete;
}

bool LineMatcher::MatchLine(std::string_view line, SpanList& spans) {
  spans.clear();
  outcome_ = Outcome::Complete;
  if (line.empty()) return false;
  // A plug-in search whose text never compiled has no pattern: nothing matches.
  const CompiledPattern* pattern = condition_.searchPattern.get();
  if (pattern == nullptr) return false;
  const std::string_view text = WithoutLineEnd(line);

  bool matched = false;
  bool commentKnown = false;
  std::optional<size_t> comment;
  int64_t prevOffset = -1, prevLength = -1;
  outcome_ = walker_.Walk(*pattern, text, 0, [&](const size_t* ov, uint32_t pairs) {
    matched = true;
    if (condition_.NoLineCmt && !commentKnown) {
      comment = CommentPosition(condition_, text);
      commentKnown = true;
    }
    for (uint32_t i = 0; i < pairs; ++i) {
      if (ov[2 * i] == PCRE2_UNSET || ov[2 * i + 1] <= ov[2 * i]) continue;
      const int64_t offset = static_cast<int64_t>(ov[2 * i]);
      const int64_t length = static_cast<int64_t>(ov[2 * i + 1] - ov[2 * i]);
      if (offset == prevOffset && length == prevLength) continue;
      if (prevOffset + prevLength >= offset + length) continue;
      prevOffset = offset;
      prevLength = length;
      if (comment && static_cast<size_t>(offset) >= *comment) continue;
      // A span holds 32-bit offsets; one that would not fit is not recorded as a wrong one.
      if (offset + length > INT32_MAX) continue;
      spans.push_back({static_cast<int32_t>(offset), static_cast<int32_t>(length)});
    }
    return true;
  });
  if (!matched) return false;
  return condition_.NoLineCmt ? !spans.empty() : true;
}

bool MatchLine(const SearchCondition& condition, std::string_view line, SpanList& spans) {
  LineMatcher matcher(condition);
  return matcher.MatchLine(line, spans);
}

}  // namespace qm
