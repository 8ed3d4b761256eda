// Line arithmetic of the editor view (display columns themselves are editor/model/text_columns.h):
// hit testing, caret snapping, word boundaries and the
// plain-text search within one line. Lines are bytes of the system code page without their line
// break; offsets are byte offsets. Every function steps by whole characters, so no result ever
// lies inside a multi-byte character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

class CompiledPattern;
class MatchWalker;

// The editor's tab stops are always 4 columns apart.
inline constexpr int32_t kTabSize = 4;

// Display columns taken by the character at pos when it starts at column `column`: a tab runs to
// the next tab stop, a multi-byte character takes the width of the code page.
int32_t CellColumns(std::string_view line, size_t pos, int32_t column);

// The offset of the first character whose cell ends beyond `column`, snapped as a mouse hit is:
// a column on the later cells of a wide character lands after it. The line's length if none.
int32_t OffsetAtColumn(std::string_view line, int32_t column);

// The offset nearest to `column` for vertical caret moves: a column inside a tab goes to the
// nearer side of it, a column inside a wide character goes after it.
int32_t NearestOffsetOf(std::string_view line, int32_t column);

// 0 stays 0, an x beyond the line stays as it is; otherwise x moves to the end of the character
// that holds byte x - 1, so an offset inside a multi-byte character moves after it.
int32_t SnapToCharOf(std::string_view line, int32_t x);

// Start of the character before x (0 at least) and end of the character at x (length at most).
int32_t CharStartBefore(std::string_view line, int32_t x);
int32_t CharEndAt(std::string_view line, int32_t x);

// The editor's word delimiters: the single-byte set for one-byte characters, the double-byte set
// (taken whole) for multi-byte ones.
bool IsDelimiterAt(std::string_view line, size_t pos);

// Word boundaries for caret moves and word selection. A word is a run of characters of the same
// kind without delimiters; a delimiter is a word of its own. The kinds: in 932 one-byte and
// double-byte characters; under UTF-8 narrow characters (a letter whatever its byte length) and
// wide ones.
int32_t WordEndOf(std::string_view line, int32_t x);
int32_t WordStartOf(std::string_view line, int32_t x);

// First occurrence of the plain text pattern in line that starts at or after `from`, matched as
// the search engine matches it (engine/matcher.h): over whole characters; with wholeWord neither
// preceded nor followed by a letter, digit or "_" of any script (the characters before `from`
// count as context); without matchCase, characters are the same as platform/case_fold.h says, and
// the match may then differ in length from the pattern. An empty pattern is never found. Answers
// the offset in the line, or -1, and the match's length in matchLength.
int32_t FindInLine(std::string_view line, int32_t from, std::string_view pattern, bool matchCase, bool wholeWord,
                   int32_t* matchLength = nullptr);

// The same with a compiled pattern (a regular expression, say): the first non-empty match.
int32_t FindMatchInLine(std::string_view line, int32_t from, const CompiledPattern& pattern, MatchWalker& walker,
                        int32_t* matchLength = nullptr);

// The line's text with every tab expanded to spaces up to the next tab stop, columns counted from
// `startColumn` (the column at which the text begins in its line).
std::string ExpandTabs(std::string_view text, int32_t startColumn = 0);
void ExpandTabsInto(std::string_view text, int32_t startColumn, std::string& out);

// Number of decimal digits of a non-negative number (1 for 0).
int32_t DecimalDigits(int32_t number);

}  // namespace qm
