// Turns a replacement text into a list of pieces, literal runs and group numbers, and builds
// replaced lines from it. Parse checks the group references against the compiled pattern once, so
// Expand has no error to report while matches are replaced. LineReplacer walks a line's matches,
// copies the text between them and lets Expand write what the matches become; PreviewReplacement
// sends one line down the same path. For a regular expression the condition must already hold its
// compiled pattern when Parse runs, or no group but 0 is accepted.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "replace/replacement.h"

#include <pcre2.h>

#include <algorithm>
#include <climits>

#include "platform/codepage.h"
#include "platform/text_util.h"
#include "platform/ui_text.h"

namespace qm {

std::optional<Replacement> Replacement::Parse(std::string_view text, const SearchCondition& condition,
                                              std::string* error) {
  Replacement result;
  auto literal = [&result](std::string_view bytes) {
    // Neighbouring literals join into one piece, so a$$b ends as the single run a$b; a new piece
    // starts when the list is empty or ends in a group.
    if (result.pieces_.empty() || result.pieces_.back().group >= 0) result.pieces_.push_back({});
    result.pieces_.back().text.append(bytes);
  };
  if (!condition.RegEx) {
    if (!text.empty()) literal(text);
    return result;
  }
  const CompiledPattern* pattern = condition.searchPattern.get();
  const uint32_t groups = pattern != nullptr ? pattern->captureCount() : 0;
  auto fail = [error](const std::string& what) {
    if (error != nullptr) *error = UiText(QM_TRANSLATE_NOOP("QmText", "置換文字列に誤りがあります：\n")) + what;
    return std::nullopt;
  };
  for (size_t pos = 0; pos < text.size();) {
    const size_t next = CharNext(text, pos);
    if (text[pos] != '$' || next >= text.size()) {
      literal(text.substr(pos, next - pos));
      pos = next;
      continue;
    }
    const char after = text[next];
    if (after == '$') {
      literal("$");
      pos = next + 1;
      continue;
    }
    int32_t group = -1;
    size_t end = next + 1;
    if (after >= '0' && after <= '9') {
      // Without braces one digit is taken: $12 is group 1 followed by the text 2, and group 12
      // needs ${12}.
      group = after - '0';
    } else if (after == '{') {
      // In code page 932 the second byte of a character can equal "}", so the scan moves by
      // CharNext and not byte by byte.
      size_t close = next + 1;
      while (close < text.size() && text[close] != '}') close = CharNext(text, close);
      if (close >= text.size()) return fail(UiText(QM_TRANSLATE_NOOP("QmText", "\"}\" がありません")));
      const std::string name(text.substr(next + 1, close - next - 1));
      end = close + 1;
      if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
        // std::stoi throws on a number too large for int, so more than five digits become
        // INT32_MAX, which the check against groups below refuses.
        group = name.size() > 5 ? INT32_MAX : std::stoi(name);
      } else {
        const int number = pattern == nullptr ? -1
                                              : pcre2_substring_number_from_name(
                                                    pattern->code(), reinterpret_cast<PCRE2_SPTR>(name.c_str()));
        if (number < 0) return fail(Format(UiText(QM_TRANSLATE_NOOP("QmText", "グループ %s がありません")).c_str(), name.c_str()));
        group = number;
      }
    } else {
      literal("$");
      pos = next;
      continue;
    }
    if (static_cast<uint32_t>(group) > groups) return fail(Format(UiText(QM_TRANSLATE_NOOP("QmText", "グループ %s がありません")).c_str(), std::to_string(group).c_str()));
    result.pieces_.push_back({std::string(), group});
    pos = end;
  }
  return result;
}

void Replacement::Expand(std::string_view subject, const size_t* ovector, uint32_t pairs, std::string& out) const {
  for (const Piece& piece : pieces_) {
    if (piece.group < 0) {
      out.append(piece.text);
      continue;
    }
    const auto g = static_cast<uint32_t>(piece.group);
    if (g >= pairs) continue;
    const size_t from = ovector[2 * g];
    const size_t to = std::min(ovector[2 * g + 1], subject.size());  // a group reaching past the subject is cut
    // A group may start past the subject: with from 5 and to cut to 3 it is dropped here, before
    // substr, which throws when from exceeds the size.
    if (from == PCRE2_UNSET || to <= from) continue;
    out.append(subject.substr(from, to - from));
  }
}

// The condition and the replacement are kept as references, so both must outlive the replacer.
LineReplacer::LineReplacer(const SearchCondition& condition, const Replacement& replacement)
    : condition_(condition), replacement_(replacement), matcher_(condition) {}

int32_t LineReplacer::ReplaceLine(std::string_view line, std::string& out) {
  const CompiledPattern* pattern = condition_.searchPattern.get();
  // Reset first, so the early return below does not leave the previous line's outcome behind.
  outcome_ = MatchWalker::Outcome::Complete;
  if (pattern == nullptr || line.empty()) {
    out.append(line);
    return 0;
  }
  // The matches are those of the line without its break, which stays as it is.
  const std::string_view text = WithoutLineEnd(line);
  std::optional<size_t> comment;
  if (condition_.NoLineCmt) comment = CommentPosition(condition_, text);
  int32_t replaced = 0;
  size_t copied = 0;  // bytes of the text already in out
  outcome_ = matcher_.walker().Walk(*pattern, text, 0, [&](const size_t* ov, uint32_t pairs) {
    const size_t matchStart = ov[0], matchEnd = ov[1];
    // Every match, empty ones too (as Perl's s///g), but none that \K turned backwards.
    if (matchEnd < matchStart || matchStart < copied) return true;
    // The start alone decides: a match that begins before the comment and runs into it is still
    // replaced whole.
    if (comment && matchStart >= *comment) return true;
    // For x* over axxb with "-": the empty match at 0 gives "-", the match 1 to 3 adds "a-", the
    // empty one at 3 adds "-", and the one at 4 adds "b-".
    out.append(text.substr(copied, matchStart - copied));
    replacement_.Expand(text, ov, pairs, out);
    copied = matchEnd;
    ++replaced;
    return true;
  });
  // Taken from line, not text, so the line break follows the rest; text is a prefix of line, so
  // copied fits both.
  out.append(line.substr(copied));
  return replaced;
}

std::string PreviewReplacement(const SearchCondition& condition, const Replacement& replacement,
                               std::string_view lineText) {
  LineReplacer replacer(condition, replacement);
  std::string out;
  replacer.ReplaceLine(lineText, out);
  return out;
}

}  // namespace qm
