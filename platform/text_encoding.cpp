/*
 * Maps byte-order marks and names to encodings and converts text between a marked encoding and the
 * code page with ICU. A StreamConverter opens one ICU converter for each side, and Convert sends
 * bytes through a UTF-16 pivot buffer that lives as long as the object. Pieces must therefore
 * arrive in order, the final one with last set. DecodeText and EncodeText run a whole text through
 * a temporary converter in one call.
 */
#include "platform/text_encoding.h"

#include <unicode/ucnv.h>

#include <array>

namespace qm {
namespace {

// Null for CodePage tells the StreamConverter constructor to take the name from the code page
// instead.
const char* IcuName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8Bom: return "UTF-8";
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    case TextEncoding::CodePage: break;
  }
  return nullptr;
}

const char* IcuName(CodePage codePage) {
  switch (codePage) {
    case CodePage::ShiftJis: return "windows-31j";
    case CodePage::Western: return "windows-1252";
    case CodePage::Utf8: break;
  }
  return "UTF-8";
}

constexpr char kSubstitute = '\x1A';

}  // namespace

// substr clamps to the length of head, so an empty or one-byte head matches no mark and gives
// CodePage.
TextEncoding DetectByteOrderMark(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return TextEncoding::Utf8Bom;
  if (head.substr(0, 2) == "\xFF\xFE") return TextEncoding::Utf16Le;
  if (head.substr(0, 2) == "\xFE\xFF") return TextEncoding::Utf16Be;
  return TextEncoding::CodePage;
}

std::string_view ByteOrderMark(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8Bom: return "\xEF\xBB\xBF";
    case TextEncoding::Utf16Le: return "\xFF\xFE";
    case TextEncoding::Utf16Be: return "\xFE\xFF";
    case TextEncoding::CodePage: break;
  }
  return {};
}

size_t ByteOrderMarkLength(TextEncoding encoding) { return ByteOrderMark(encoding).size(); }

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8Bom: return "UTF-8 BOM";
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    case TextEncoding::CodePage: break;
  }
  return "";
}

const char* EncodingRuleName(EncodingRule rule) { return rule == EncodingRule::Auto ? "auto" : "none"; }

// The match is exact and case-sensitive; an unknown name leaves out unchanged.
bool EncodingRuleFromName(std::string_view name, EncodingRule& out) {
  if (name == "auto") out = EncodingRule::Auto;
  else if (name == "none") out = EncodingRule::None;
  else return false;
  return true;
}

struct StreamConverter::State {
  UConverter* from = nullptr;
  UConverter* to = nullptr;
  std::array<UChar, 4096> pivot{};
  // Both pointers point into this object's own pivot array, so a State must stay at one address.
  // Between calls they delimit the UTF-16 units read but not yet written.
  UChar* pivotSource = pivot.data();
  UChar* pivotTarget = pivot.data();
  bool first = true;
  // Either pointer can still be null here, because the constructor returns early when a converter
  // fails to open.
  ~State() {
    if (from != nullptr) ucnv_close(from);
    if (to != nullptr) ucnv_close(to);
  }
};

StreamConverter::StreamConverter(TextEncoding encoding, CodePage codePage, bool toCodePage)
    : state_(std::make_unique<State>()) {
  // With Utf16Le, ShiftJis and toCodePage true, this opens "UTF-16LE" as source and "windows-31j"
  // as target; false swaps them.
  const char* fileName = IcuName(encoding);
  if (fileName == nullptr) fileName = IcuName(codePage);
  const char* pageName = IcuName(codePage);
  UErrorCode error = U_ZERO_ERROR;
  state_->from = ucnv_open(toCodePage ? fileName : pageName, &error);
  if (U_FAILURE(error)) return;
  state_->to = ucnv_open(toCodePage ? pageName : fileName, &error);
  if (U_FAILURE(error)) return;
  // UTF targets hold every character; a single-byte or Shift-JIS one takes SUB for the rest
  // (a UTF-16 target refuses a one-byte substitute, and needs none).
  UErrorCode substError = U_ZERO_ERROR;
  ucnv_setSubstChars(state_->to, &kSubstitute, 1, &substError);
}

StreamConverter::~StreamConverter() = default;

bool StreamConverter::ok() const { return state_->from != nullptr && state_->to != nullptr; }

void StreamConverter::Convert(std::string_view input, bool last, std::string& out) {
  if (!ok()) {
    // Without both converters the input is passed on unconverted.
    out.append(input);
    return;
  }
  State& s = *state_;
  const char* source = input.data();
  const char* sourceLimit = source + input.size();
  const size_t start = out.size();
  // A first guess that the loop corrects: 10 input bytes get 36 bytes of room, then 72 more if
  // those fill up.
  size_t room = input.size() * 2 + 16;
  size_t used = start;
  for (;;) {
    out.resize(used + room);
    // Recomputed on each pass, since resize may move the string's buffer.
    char* target = out.data() + used;
    char* const targetLimit = out.data() + out.size();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_convertEx(s.to, s.from, &target, targetLimit, &source, sourceLimit, s.pivot.data(), &s.pivotSource,
                   &s.pivotTarget, s.pivot.data() + s.pivot.size(), s.first, last, &error);
    // Only the first call resets the converters and pivot; a later reset would lose a character
    // cut between pieces.
    s.first = false;
    used = static_cast<size_t>(target - out.data());
    // source and the pivot pointers have already advanced, so the next pass resumes where this one
    // stopped.
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      room *= 2;
      continue;
    }
    break;
  }
  // Cuts off the room that was not filled.
  out.resize(used);
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding, CodePage codePage) {
  std::string out;
  StreamConverter(encoding, codePage, true).Convert(bytes, true, out);
  return out;
}

std::string EncodeText(std::string_view text, TextEncoding encoding, CodePage codePage) {
  std::string out;
  StreamConverter(encoding, codePage, false).Convert(text, true, out);
  return out;
}

}  // namespace qm
