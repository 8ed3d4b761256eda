/*
 * Turns search results into text as grep-style lines, tab-separated rows or one JSON object per
 * line, always appending to the caller's string. Lines takes a whole result and merges its hits
 * and context lines into calls of Line, while File writes a file without any lines. Both go
 * through BeginFile, which sets the folder, name and path that the later output uses, so it must
 * run before Line. What was printed last is remembered between calls, and the group separators and
 * the blank name columns of rows depend on it.
 */
#include "engine/result_format.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/text_util.h"
#include "platform/codepage.h"

namespace qm {
namespace {

// grep's default colours (GREP_COLORS ms=01;31:fn=35:ln=32:se=36).
constexpr const char* kMatchColor = "01;31";
constexpr const char* kPathColor = "35";
constexpr const char* kLineColor = "32";
constexpr const char* kSeparatorColor = "36";

}  // namespace

std::string JsonString(std::string_view bytes) {
  const std::string utf8 = ToUtf8(bytes);
  std::string out = "\"";
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) out += Format("\\u%04x", u);
        else out += c;
    }
  }
  out += '"';
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes fill 24 bits, cut into four digits of 6 bits. Missing bytes count as zero and
    // their digits become '=': the single byte 0x4D splits into 19 and 16 and gives TQ==.
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

std::string JsonField(const char* name, std::string_view bytes) {
  std::string field = Format("\"%s\":", name) + JsonString(bytes);
  // Text that does not survive the trip to UTF-8 and back would be lost to the reader, so its
  // exact bytes follow in a second field, such as name_bytes beside name.
  if (FromUtf8(ToUtf8(bytes)) != bytes) field += Format(",\"%s_bytes\":\"", name) + Base64(bytes) + "\"";
  return field;
}

ResultFormatter::ResultFormatter(OutputFormat format, bool separators, bool color)
    : format_(format), separators_(separators && format == OutputFormat::Grep), color_(color && format == OutputFormat::Grep) {}

void ResultFormatter::Mark(const char* color, std::string_view text, std::string& out) const {
  if (!color_) {
    out += text;
    return;
  }
  out += "\x1b[";
  out += color;
  // ESC[K clears the rest of the line in the colours in force, here and again after the reset.
  out += "m\x1b[K";
  out += text;
  out += "\x1b[m\x1b[K";
}

void ResultFormatter::Path(std::string& out) const { Mark(kPathColor, path_, out); }

void ResultFormatter::File(std::string_view folder, std::string_view name, std::string& out) {
  BeginFile(folder, name);
  switch (format_) {
    case OutputFormat::Grep:
      Path(out);
      out += '\n';
      break;
    case OutputFormat::Rows:
      out += folder;
      out += '\t';
      out += name;
      // The line number and text columns stay empty, so the row has the same four columns as those
      // of Line.
      out += "\t\t\n";
      break;
    case OutputFormat::Json:
      out += "{" + JsonField("folder", folder) + "," + JsonField("name", name) + "}\n";
      break;
  }
  printedAny_ = true;
}

void ResultFormatter::BeginFile(std::string_view folder, std::string_view name) {
  folder_.assign(folder);
  name_.assign(name);
  path_ = JoinPath(folder, name);
  namesFile_ = true;
  lastLine_ = -2;
}

void ResultFormatter::MarkedText(std::string_view text, std::span<const MatchSpan> spans, std::string& out) const {
  if (!color_ || spans.empty()) {
    out += text;
    return;
  }
  std::vector<MatchSpan> sorted(spans.begin(), spans.end());
  std::sort(sorted.begin(), sorted.end(), [](const MatchSpan& a, const MatchSpan& b) { return a.offset < b.offset; });
  size_t done = 0;
  for (const MatchSpan& span : sorted) {
    if (span.offset < 0 || span.length <= 0) continue;
    // Starting no earlier than done keeps overlapping spans from writing bytes twice: after 0 to
    // 5, a span from 3 to 7 marks only 5 to 7.
    const size_t begin = std::max(done, std::min(static_cast<size_t>(span.offset), text.size()));
    const size_t end = std::min(static_cast<size_t>(span.offset) + static_cast<size_t>(span.length), text.size());
    if (end <= begin) continue;
    out += text.substr(done, begin - done);
    Mark(kMatchColor, text.substr(begin, end - begin), out);
    done = end;
  }
  out += text.substr(done);
}

void ResultFormatter::Line(int32_t line, std::string_view text, std::span<const MatchSpan> spans, bool context,
                           std::string& out) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", line + 1);
  const std::string_view number(digits, static_cast<size_t>(std::max(length, 0)));
  switch (format_) {
    case OutputFormat::Grep: {
      if (separators_ && printedAny_ && line != lastLine_ + 1) {
        Mark(kSeparatorColor, "--", out);
        out += '\n';
      }
      const char* mark = context ? "-" : ":";
      Path(out);
      Mark(kSeparatorColor, mark, out);
      Mark(kLineColor, number, out);
      Mark(kSeparatorColor, mark, out);
      MarkedText(text, context ? std::span<const MatchSpan>() : spans, out);
      out += '\n';
      break;
    }
    case OutputFormat::Rows:
      // Only the first row after BeginFile names the file; later rows leave both columns blank, so
      // a reader has to carry the names forward.
      if (namesFile_) {
        out += folder_;
        out += '\t';
        out += name_;
      } else {
        out += '\t';
      }
      out += '\t';
      out += number;
      out += '\t';
      out += text;
      out += '\n';
      break;
    case OutputFormat::Json:
      if (context) {
        out += "{\"kind\":\"context\"," + JsonField("folder", folder_) + "," + JsonField("name", name_) +
               ",\"line\":" + std::string(number) + "," + JsonField("text", text) + "}\n";
        break;
      }
      out += "{" + JsonField("folder", folder_) + "," + JsonField("name", name_) + ",\"line\":" + std::string(number) +
             "," + JsonField("text", text) + ",\"spans\":[";
      for (size_t i = 0; i < spans.size(); ++i) {
        if (i > 0) out += ',';
        // Spans go out in the order and with the values given, without the sorting and clamping of
        // MarkedText.
        out += Format("{\"offset\":%d,\"length\":%d}", spans[i].offset, spans[i].length);
      }
      out += "]}\n";
      break;
  }
  namesFile_ = false;
  printedAny_ = true;
  lastLine_ = line;
}

void ResultFormatter::Lines(const FileResult& file, size_t firstHit, std::string& out) {
  // Each call starts the file afresh, even when it only adds hits to one already shown: rows name
  // it again.
  BeginFile(file.folder, file.name);
  const HitLines* context = file.hits.context();
  const size_t contextCount = context != nullptr ? context->size() : 0;
  size_t c = 0;
  if (firstHit > 0 && firstHit <= file.hits.size()) {
    // The context of the hits before the new ones went with them.
    const int32_t shownUpTo = file.hits[firstHit - 1].line;
    while (c < contextCount && (*context)[c].line <= shownUpTo) ++c;
  }
  for (size_t k = firstHit; k < file.hits.size(); ++k) {
    const LineHitView hit = file.hits[k];
    for (; c < contextCount && (*context)[c].line < hit.line; ++c) {
      const LineHitView line = (*context)[c];
      Line(line.line, line.text, {}, true, out);
    }
    Line(hit.line, hit.text, hit.spans, false, out);
  }
  for (; c < contextCount; ++c) {  // what follows the last hit
    const LineHitView line = (*context)[c];
    Line(line.line, line.text, {}, true, out);
  }
}

}  // namespace qm
