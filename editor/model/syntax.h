// Syntax colouring: the editor's colour indices and defaults, the line parser that cuts a line
// into coloured runs, the choice of parser by file name, and the per-line end-state cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class CTextBuffer;

// Colours are 0x00BBGGRR values.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

enum ColourIndex : int32_t {
  COLORINDEX_WHITESPACE = 0,  // empty area right of the text and below the last line
  COLORINDEX_BKGND = 1,       // background behind text
  COLORINDEX_NORMALTEXT = 2,
  COLORINDEX_SELMARGIN = 3,  // line-number margin background
  COLORINDEX_SELBKGND = 4,
  COLORINDEX_SELTEXT = 5,
  COLORINDEX_KEYWORD = 6,
  COLORINDEX_COMMENT = 7,
  COLORINDEX_NUMBER = 8,
  COLORINDEX_OPERATOR = 9,
  COLORINDEX_STRING = 10,
  COLORINDEX_PREPROCESSOR = 11,
  COLORINDEX_MATCHBKGND = 19,  // background of search matches
};

// The indices that are settings, in order: 0 ... 11 and 19.
constexpr int32_t kColourSettingIndices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19};

// The platform colours that some defaults follow (the Qt layer takes them from the palette).
struct SystemColours {
  uint32_t window = Rgb(255, 255, 255);
  uint32_t windowText = Rgb(0, 0, 0);
  uint32_t scrollBar = Rgb(200, 200, 200);
};

// The key in section "setting\editor" ("ColorBkgnd" for both 0 and 1); null for other indices.
const char* ColourSettingKey(int32_t index);
// The default of a setting index; for any other index what ColourOf answers for it.
uint32_t DefaultColour(int32_t index, const SystemColours& system);

// The process-wide editor colours. ColourOf answers black for 18 and red for indices that are no
// setting; 0 and 1 are one setting.
class EditorColours {
 public:
  explicit EditorColours(const SystemColours& system = {});
  uint32_t ColourOf(int32_t index) const;
  // Sets a setting index (0 and 1 set each other); other indices are ignored.
  void SetColour(int32_t index, uint32_t colour);

 private:
  uint32_t values_[20] = {};
};

// State carried from the end of one line to the start of the next.
enum ParseState : int32_t {
  kStateLineComment = 0x01,
  kStateDirective = 0x02,
  kStateBlockComment = 0x04,
  kStateString = 0x08,
  kStateChar = 0x10,
};

// A run of one colour from pos to the next block's pos (or the line's end).
struct ColourBlock {
  int32_t pos = 0;
  int32_t colour = COLORINDEX_NORMALTEXT;
  bool operator==(const ColourBlock&) const = default;
};

// The plain parser: comments, strings, character literals and directives; words are asked about
// through the two virtual tests. Characters step with the system code page, so a trail byte is
// never taken for a quote, a slash or a backslash and no block starts inside a character.
class SyntaxParser {
 public:
  virtual ~SyntaxParser() = default;
  virtual bool IsKeywordToken(const char* bytes, int32_t length) const;  // false
  virtual bool IsNumberToken(const char* bytes, int32_t length) const;   // false

  // Parses one line that starts in state, appending its blocks when blocks is given (a block
  // before the last one's position is refused). Returns the state at the line's end.
  int32_t ParseLine(int32_t state, std::string_view text, std::vector<ColourBlock>* blocks) const;
};

// C and C++: every word is a keyword.
class CppSyntaxParser final : public SyntaxParser {
 public:
  bool IsKeywordToken(const char* bytes, int32_t length) const override;
};

// Each view owns one; it holds at most one parser.
class SyntaxHolder {
 public:
  // The extension after the last "." of the file name ("txt" without one): CPP or H in any case
  // choose the C and C++ parser, anything else the plain one.
  void ChooseSyntax(std::string_view fileName);
  // Uses a plain parser when none was chosen.
  int32_t ParseLine(int32_t state, std::string_view text, std::vector<ColourBlock>* blocks);
  const SyntaxParser* Parser() const { return parser_.get(); }

 private:
  std::unique_ptr<SyntaxParser> parser_;
};

// The end-of-line parse state of every line, computed on demand. The known states always form a
// prefix of the lines, so invalidating from a line is one assignment and costs the same in line 1
// as in line 1 000 000. A change inside one line keeps the states below it aside: they hold again
// as soon as that line, parsed anew, ends in the state it ended in before.
class ParseStateCache {
 public:
  // State at the end of line (0 for a negative line): parses forward from the last known line.
  int32_t LineEndState(int32_t line, const CTextBuffer& buffer, SyntaxHolder& syntax);
  // Parses forward from the last known line for at most lines lines; false once every line is known.
  bool FillAhead(int32_t lines, const CTextBuffer& buffer, SyntaxHolder& syntax);
  // Stores the state a drawn line ended in; the state of the line above must be known.
  void Store(int32_t line, int32_t state);
  // The text of line changed and no line was inserted or removed.
  void LineChanged(int32_t line);
  // The text of line and below changed.
  void InvalidateFrom(int32_t line);
  // The line count became count; the states before line are kept.
  void Resize(int32_t count, int32_t line);
  void Reset();  // forget everything
  int32_t KnownLines() const { return known_; }

 private:
  // The state of line was computed anew: keep it, and take the kept states back when it is the old one.
  void Settle(int32_t line, int32_t state);

  std::vector<int32_t> states_;
  int32_t known_ = 0;  // states_[0 ... known_ - 1] are computed
  // After a change of line changedLine_ alone, states_[changedLine_] is its old end state and
  // states_[changedLine_ + 1 ... keptEnd_ - 1] are right again once the line ends in it anew.
  int32_t changedLine_ = -1;
  int32_t keptEnd_ = 0;
};

}  // namespace qm
