/*
 * Turns office documents, e-books and PDF files into plain lines of text that can be searched. For
 * the zip formats, DocumentText has ReadParts unpack the wanted members into memory, puts them in
 * reading order and runs each through ForEachXml, whose tag and text callbacks live in OfficeText
 * and SheetText. Those callbacks work on an ElementStack, which tells where the text stands, and a
 * LineWriter, which appends lines to the caller's string. A workbook needs its shared strings read
 * before its sheets, since cells refer to them by index. PDF bytes go to a separate module, loaded
 * when the first one is read.
 */
#include "engine/document_text.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/search_control.h"
#include "platform/codepage.h"
#include "platform/text_util.h"

namespace qm {
namespace {

constexpr size_t kNoPos = std::string_view::npos;
// Elements nested deeper than this are read as if they were at this depth.
constexpr size_t kMaxDepth = 512;

// Namespace prefixes are dropped rather than resolved, so "w:p" and "text:p" both become "p",
// whichever prefix a document binds.
std::string_view LocalName(std::string_view name) {
  const size_t colon = name.rfind(':');
  return colon == kNoPos ? name : name.substr(colon + 1);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of an attribute of a tag (by its local name), undecoded; empty when it is not there.
std::string_view Attribute(std::string_view attrs, std::string_view wanted) {
  size_t i = 0;
  while (i < attrs.size()) {
    while (i < attrs.size() && IsSpace(attrs[i])) ++i;
    const size_t nameStart = i;
    while (i < attrs.size() && attrs[i] != '=' && !IsSpace(attrs[i])) ++i;
    const std::string_view name = attrs.substr(nameStart, i - nameStart);
    while (i < attrs.size() && IsSpace(attrs[i])) ++i;
    // A name without "=" has no value; i already stands behind it, so the next round reads the
    // next name.
    if (i >= attrs.size() || attrs[i] != '=') {
      if (i == nameStart) ++i;
      continue;
    }
    ++i;
    while (i < attrs.size() && IsSpace(attrs[i])) ++i;
    // An unquoted value is not taken: in a=b c="1" the b is then read as a name without "=", and c
    // is still found.
    if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\'')) continue;
    const char quote = attrs[i++];
    const size_t end = attrs.find(quote, i);
    // Without the closing quote it is unknown where the next attribute starts, so the search ends
    // here.
    if (end == kNoPos) return {};
    // The first match wins, and prefixes do not count: "r:id" answers to "id" as well.
    if (LocalName(name) == wanted) return attrs.substr(i, end - i);
    i = end + 1;
  }
  return {};
}

// Text with its character references replaced; an unknown or broken reference stays as it is.
void AppendDecoded(std::string_view raw, std::string& out) {
  for (size_t i = 0; i < raw.size();) {
    const size_t amp = raw.find('&', i);
    if (amp == kNoPos) {
      out.append(raw.substr(i));
      return;
    }
    out.append(raw.substr(i, amp - i));
    const size_t semi = raw.find(';', amp);
    // A reference has at most 11 characters between "&" and ";", so a bare "&" does not pair with
    // a semicolon far behind it. An empty name falls through to the unknown case below.
    const std::string_view name = semi == kNoPos || semi - amp > 12 ? std::string_view() : raw.substr(amp + 1, semi - amp - 1);
    bool done = true;
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name == "nbsp") AppendUtf8(0xA0, out);
    else if (name.size() >= 2 && name[0] == '#') {
      // For "&#x41;" the name is "#x41", the digits are "41" and the code is 65, an "A".
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      uint32_t code = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // The digits must be used up to the last one, and the number must be a code point that UTF-8
      // can carry: not 0, not a surrogate, not above 0x10FFFF. A number too large for 32 bits
      // comes back as an error.
      done = error == std::errc() && end == digits.data() + digits.size() && !digits.empty() && code != 0 &&
             code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
      if (done) AppendUtf8(code, out);
    } else {
      done = false;
    }
    if (!done) {
      // Only the "&" is copied, and reading resumes right after it, so a good reference inside the
      // broken one still counts: "&&lt;" gives "&<".
      out += '&';
      i = amp + 1;
    } else {
      i = semi + 1;
    }
  }
}

// Both views point into the text given to ForEachXml and are valid only as long as it is.
struct XmlTag {
  std::string_view name;   // local name
  std::string_view attrs;  // the rest of the tag, undecoded
  bool end = false;        // </name>
  bool empty = false;      // <name/>
};

// Calls onTag for every tag and onText(text, decoded) for the text between them, in order.
// Comments, processing instructions and declarations are passed over; a tag left open at the
// end of the input ends it.
template <class OnTag, class OnText>
void ForEachXml(std::string_view x, OnTag&& onTag, OnText&& onText) {
  const size_t n = x.size();
  size_t i = 0;
  while (i < n) {
    const size_t lt = x.find('<', i);
    if (lt == kNoPos) return onText(x.substr(i), false);
    if (lt > i) onText(x.substr(i, lt - i), false);
    // Comments are searched for their own end, since they may hold ">" and whole tags.
    if (x.compare(lt, 4, "<!--") == 0) {
      const size_t end = x.find("-->", lt + 4);
      if (end == kNoPos) return;
      i = end + 3;
      continue;
    }
    // This test must come before the one for "<!" below, which would stop at the first ">" and
    // lose the text. References in CDATA are literal, hence decoded is true; an unclosed section
    // gives all that is left.
    if (x.compare(lt, 9, "<![CDATA[") == 0) {
      const size_t end = x.find("]]>", lt + 9);
      onText(x.substr(lt + 9, end == kNoPos ? kNoPos : end - lt - 9), true);
      if (end == kNoPos) return;
      i = end + 3;
      continue;
    }
    if (lt + 1 < n && (x[lt + 1] == '?' || x[lt + 1] == '!')) {
      const size_t end = x.find('>', lt);
      if (end == kNoPos) return;
      i = end + 1;
      continue;
    }
    size_t j = lt + 1;
    // A ">" inside a quoted value does not end the tag, as in <a t="x>y">.
    char quote = 0;
    for (; j < n; ++j) {
      const char c = x[j];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (j >= n) return;
    std::string_view body = x.substr(lt + 1, j - lt - 1);
    XmlTag tag;
    // The leading slash goes first, so "</>" is an end tag with an empty name and not an empty
    // element too. "<w:tab/>" has the body "w:tab/", which gives empty and the name "tab".
    tag.end = !body.empty() && body.front() == '/';
    if (tag.end) body.remove_prefix(1);
    tag.empty = !body.empty() && body.back() == '/';
    if (tag.empty) body.remove_suffix(1);
    size_t nameEnd = 0;
    while (nameEnd < body.size() && !IsSpace(body[nameEnd])) ++nameEnd;
    tag.name = LocalName(body.substr(0, nameEnd));
    tag.attrs = body.substr(nameEnd);
    onTag(tag);
    i = j + 1;
  }
}

// The open elements, innermost last.
class ElementStack {
 public:
  // The names are views, so the XML must outlive the stack. Past kMaxDepth an element is only
  // counted, which bounds both the memory and the time Within takes on hostile nesting.
  void Push(std::string_view name) {
    if (names_.size() < kMaxDepth) names_.push_back(name);
    else ++beyond_;
  }
  void Pop(std::string_view name) {
    // Elements past the limit have no stored name, so any end tag takes one off the count before
    // the named ones are touched.
    if (beyond_ > 0) {
      --beyond_;
      return;
    }
    // An end tag without its start closes nothing; one that skips open elements closes them too.
    for (size_t i = names_.size(); i-- > 0;) {
      // With p, r, t open, the end of "r" leaves only p.
      if (names_[i] == name) {
        names_.resize(i);
        return;
      }
    }
  }
  // True for the innermost element as well as for those around it.
  bool Within(std::string_view name) const { return std::find(names_.begin(), names_.end(), name) != names_.end(); }
  std::string_view Parent() const { return names_.empty() ? std::string_view() : names_.back(); }

 private:
  std::vector<std::string_view> names_;
  size_t beyond_ = 0;
};

// Builds lines: text never brings a line break or NUL of its own.
class LineWriter {
 public:
  // What out already holds, such as an earlier slide, lies before lineStart_ and is not trimmed or
  // taken for part of this line.
  explicit LineWriter(std::string& out, bool collapse) : out_(out), collapse_(collapse), lineStart_(out.size()) {}
  void Text(std::string_view raw, bool decoded) {
    decoded_.clear();
    if (decoded) decoded_.assign(raw);
    else AppendDecoded(raw, decoded_);
    for (char c : decoded_) {
      // NUL is replaced too, because the shared strings of a workbook are separated by it.
      if (c == '\n' || c == '\r' || c == '\0' || (collapse_ && c == '\t')) c = ' ';
      // The check looks at what is already written, so runs of spaces also shrink across calls: "a
      // " followed by " b" gives "a b". Spaces at the start of a line are dropped.
      if (collapse_ && c == ' ' && (out_.size() == lineStart_ || out_.back() == ' ')) continue;
      out_ += c;
    }
  }
  void Put(char c) {
    // A line break must go through EndLine, or lineStart_ would still point to the line before.
    if (c == '\n') return EndLine(true);
    out_ += c;
  }
  // Written past the collapsing, for spaces that the document asks for by number.
  void Spaces(size_t count) { out_.append(count, ' '); }
  // evenIfEmpty: a paragraph with no text is a line all the same.
  void EndLine(bool evenIfEmpty) {
    if (collapse_) {
      while (out_.size() > lineStart_ && out_.back() == ' ') out_.pop_back();
    }
    if (out_.size() == lineStart_ && !evenIfEmpty) return;
    out_ += '\n';
    lineStart_ = out_.size();
  }
  // Drops the separators behind the last cell with text; those between cells stay, so columns keep
  // their places.
  void TrimTabs() {
    while (out_.size() > lineStart_ && out_.back() == '\t') out_.pop_back();
  }
  bool LineEmpty() const { return out_.size() == lineStart_; }
  // Closes a line that the XML left open, so that the next part starts on a line of its own.
  void Finish() {
    if (!LineEmpty()) EndLine(true);
  }

 private:
  std::string& out_;
  bool collapse_;
  size_t lineStart_;
  std::string decoded_;
};

// The elements whose end closes a line. Names are compared as written, so only lower case matches.
bool IsHtmlBlock(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {"p",  "div", "h1", "h2",         "h3",      "h4",     "h5",
                                                 "h6", "li",  "tr", "blockquote", "pre",     "dt",     "dd",
                                                 "title", "section", "article", "header", "footer", "table", "figcaption"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

void OfficeText(XmlFlavor flavor, std::string_view xml, std::string& out) {
  const bool collapse = flavor == XmlFlavor::OpenDocument || flavor == XmlFlavor::OpenSheet || flavor == XmlFlavor::Html;
  LineWriter writer(out, collapse);
  ElementStack stack;
  int skipped = 0;       // open elements whose text is left out (html head, script, style)
  bool cellHasText = false;  // ods: the cell has a paragraph already
  // Tells whether text at the current place belongs to the document, which also keeps out the
  // white space between tags. It reads the stack, so its answer depends on being asked before Push
  // or Pop changes it.
  auto textHere = [&]() {
    switch (flavor) {
      case XmlFlavor::Word:
      case XmlFlavor::Slides: return stack.Parent() == "t";
      // The text under rPh also stands in a t, but it is a reading aid and not part of the string.
      case XmlFlavor::SharedStrings: return stack.Parent() == "t" && !stack.Within("rPh");
      case XmlFlavor::OpenDocument: return stack.Within("p") || stack.Within("h");
      case XmlFlavor::OpenSheet: return stack.Within("table-cell") && (stack.Within("p") || stack.Within("h"));
      case XmlFlavor::Html: return skipped == 0 && stack.Within("body");
    }
    return false;
  };
  // The start part runs before Push, so Parent is the element around the tag; the end part runs
  // before Pop, so Within still sees the element that ends. An empty element runs both parts and
  // is not pushed.
  auto onTag = [&](const XmlTag& tag) {
    const std::string_view name = tag.name;
    if (!tag.end) {
      switch (flavor) {
        case XmlFlavor::Word:
          // Only a tab directly in a run is a character; the same name also appears in the
          // definitions of tab stops.
          if (stack.Parent() == "r") {
            if (name == "tab") writer.Put('\t');
            else if (name == "br" || name == "cr") writer.Put('\n');
          }
          break;
        case XmlFlavor::Slides:
          if (name == "br") writer.Put('\n');
          break;
        case XmlFlavor::OpenDocument:
        case XmlFlavor::OpenSheet:
          if (name == "s" && textHere()) {
            // from_chars leaves count alone when it fails, so a missing or broken number means one
            // space. The cap keeps a huge number from filling the memory.
            size_t count = 1;
            const std::string_view c = Attribute(tag.attrs, "c");
            std::from_chars(c.data(), c.data() + c.size(), count);
            writer.Spaces(std::min<size_t>(count, 1000));
          } else if (name == "tab" && textHere()) {
            writer.Put('\t');
          } else if (name == "line-break" && textHere()) {
            // A row of a sheet must stay one line, so a break inside a cell becomes a space.
            writer.Put(flavor == XmlFlavor::OpenSheet ? ' ' : '\n');
          } else if (flavor == XmlFlavor::OpenSheet && (name == "p" || name == "h") && cellHasText) {
            // Joins the paragraphs of one cell: "a" and "b" become "a b".
            writer.Put(' ');
          }
          break;
        case XmlFlavor::Html:
          // A count and not a flag, as these nest: a style in a head makes it 2, and the end of
          // the style must not bring the text of the head back. An empty element is taken off
          // again below.
          if (name == "head" || name == "script" || name == "style") ++skipped;
          if (name == "br" && textHere()) writer.EndLine(true);
          break;
        case XmlFlavor::SharedStrings: break;
      }
      if (!tag.empty) stack.Push(name);
      else if (flavor == XmlFlavor::Html && (name == "head" || name == "script" || name == "style")) --skipped;
      if (!tag.empty) return;
    }
    // The end of an element (or an empty one).
    switch (flavor) {
      case XmlFlavor::Word:
      case XmlFlavor::Slides:
        if (name == "p") writer.EndLine(true);
        break;
      case XmlFlavor::SharedStrings:
        // Each string is closed by a NUL, even an empty one, so that its position stays the index
        // the cells use. Text cannot bring a NUL of its own, since LineWriter replaces it.
        if (name == "si") out += '\0';
        break;
      case XmlFlavor::OpenDocument:
        if (name == "p" || name == "h") writer.EndLine(true);
        break;
      case XmlFlavor::OpenSheet:
        if ((name == "p" || name == "h") && stack.Within("table-cell")) cellHasText = true;
        if (name == "table-cell" || name == "covered-table-cell") {
          // The tab follows every cell, empty and covered ones too, and the end of the row trims
          // the surplus: "a", "", "c" is first "a\t\tc\t", then "a\t\tc".
          writer.Put('\t');
          cellHasText = false;
        }
        if (name == "table-row") {
          writer.TrimTabs();
          writer.EndLine(true);
        }
        break;
      case XmlFlavor::Html:
        // The check for 0 keeps a stray end tag from making the count negative, which would hide
        // all text after it.
        if (tag.end && (name == "head" || name == "script" || name == "style") && skipped > 0) --skipped;
        if ((name == "td" || name == "th") && textHere()) writer.Put('\t');
        else if (IsHtmlBlock(name) && skipped == 0) {
          if (name == "tr") writer.TrimTabs();
          // An empty line is not closed again: <div><p>x</p></div> gives one line, although two
          // blocks end there.
          writer.EndLine(false);
        }
        break;
    }
    if (tag.end) stack.Pop(name);
  };
  auto onText = [&](std::string_view text, bool decoded) {
    if (textHere()) writer.Text(text, decoded);
  };
  ForEachXml(xml, onTag, onText);
  // Finish would add a line break behind the last NUL, and SheetText would read it as one more
  // string.
  if (flavor != XmlFlavor::SharedStrings) writer.Finish();
}

// Members of a zip held in memory, by name.
using Parts = std::map<std::string, std::string, std::less<>>;

// Fills parts with the members that wanted accepts. A member is stored only once it is read whole,
// and those stored before a trouble stay in parts.
template <class Wanted>
InnerTrouble ReadParts(std::string_view bytes, Wanted&& wanted, Parts& parts, const InnerLimits& limits,
                       SearchControl* control) {
  std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), &archive_read_free);
  if (!a) return InnerTrouble::Damaged;
  archive_read_support_format_zip(a.get());
  if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) return InnerTrouble::Damaged;
  archive_entry* entry = nullptr;
  uint64_t total = 0;
  for (;;) {
    // A stopped search is not a trouble of the document: the caller gets None and the parts read
    // so far.
    if (control != nullptr && !control->Checkpoint()) return InnerTrouble::None;
    const int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) return InnerTrouble::None;
    // Warnings lie between ARCHIVE_OK and ARCHIVE_WARN and leave the entry usable; only worse
    // results end the reading.
    if (r < ARCHIVE_WARN) return InnerTrouble::Damaged;
    const char* path = archive_entry_pathname(entry);
    if (path == nullptr || !wanted(std::string_view(path))) continue;
    // Asked after the name, so an encrypted member that nobody wants does not matter.
    if (archive_entry_is_encrypted(entry)) return InnerTrouble::Encrypted;
    std::string data;
    char block[64 * 1024];
    for (;;) {
      if (control != nullptr && !control->Checkpoint()) return InnerTrouble::None;
      const la_ssize_t got = archive_read_data(a.get(), block, sizeof block);
      if (got == 0) break;
      if (got < 0) return InnerTrouble::Damaged;
      data.append(block, static_cast<size_t>(got));
      // total runs over all wanted members, while heldBytes bounds each one alone. The ratio
      // counts only above ratioFrom, so a tiny file that packs very well passes. With a ratio of
      // 100, a zip of 20 bytes may unpack to 2000 once past that floor.
      total += static_cast<uint64_t>(got);
      // The whole document is a few times its packed size at most; XML a hundred times is a bomb.
      if (data.size() > limits.heldBytes || (total > limits.ratioFrom && total > limits.ratio * bytes.size()))
        return InnerTrouble::TooLarge;
    }
    // A second member of the same name replaces the first.
    parts[path] = std::move(data);
  }
}

// The number in a name such as "ppt/slides/slide12.xml" after the prefix, or -1.
long PartNumber(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix || !EndsWithNoCase(name, ".xml")) return -1;
  // The 4 is the length of ".xml". For "ppt/slides/slide12.xml" this leaves "12"; with nothing or
  // other characters left, the result is -1.
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  long number = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && end == digits.data() + digits.size() ? number : -1;
}

// The parts whose names are prefix N .xml, by N.
std::vector<const std::string*> NumberedParts(const Parts& parts, std::string_view prefix) {
  // The map sorts by text, which puts slide10 before slide2, so the parts are sorted again by
  // number. The pointers lead into parts, which must stay unchanged while they are used.
  std::vector<std::pair<long, const std::string*>> numbered;
  for (const auto& [name, data] : parts)
    if (const long number = PartNumber(name, prefix); number >= 0) numbered.emplace_back(number, &data);
  std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const std::string*> out;
  for (const auto& [number, data] : numbered) out.push_back(data);
  return out;
}

std::string UrlDecoded(std::string_view text) {
  std::string out;
  // Character references belong to the XML around the address, so they go first and the percent
  // codes second: "a%20b&amp;c" becomes "a b&c".
  AppendDecoded(text, out);
  std::string decoded;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '%' && i + 2 < out.size()) {
      unsigned value = 0;
      const auto [end, error] = std::from_chars(out.data() + i + 1, out.data() + i + 3, value, 16);
      // Both characters must be hex digits; in "%4g" only one is read, so the "%" stays as it is.
      if (error == std::errc() && end == out.data() + i + 3) {
        decoded += static_cast<char>(value);
        i += 2;
        continue;
      }
    }
    decoded += out[i];
  }
  return decoded;
}

// base folder (ending with "/" or empty) joined with a relative reference, "." and ".." resolved.
std::string JoinReference(std::string_view base, std::string_view reference) {
  // "OEBPS/" with "../text/ch1.xhtml#s2" gives "text/ch1.xhtml", the form in which the zip names
  // its members.
  std::vector<std::string> parts;
  auto add = [&](std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      if (slash == kNoPos) slash = path.size();
      const std::string_view part = path.substr(start, slash - start);
      if (part == "..") {
        // A ".." at the top has nothing to remove and is ignored, so the result does not climb
        // above the root of the zip.
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      start = slash + 1;
    }
  };
  add(base);
  add(reference.substr(0, reference.find('#')));
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
  return out;
}

// The chapters of an e-book in reading order: the spine of its package, or, when that cannot be
// read, every page in the order of the zip.
std::vector<const std::string*> EpubChapters(const Parts& parts) {
  std::vector<const std::string*> chapters;
  std::string opfName;
  if (const auto container = parts.find("META-INF/container.xml"); container != parts.end()) {
    ForEachXml(container->second, [&](const XmlTag& tag) {
      // The first rootfile decides when the container lists several.
      if (!tag.end && tag.name == "rootfile" && opfName.empty()) opfName = UrlDecoded(Attribute(tag.attrs, "full-path"));
    }, [](std::string_view, bool) {});
  }
  const auto opf = parts.find(opfName);
  if (opf != parts.end()) {
    // References in the package are relative to its folder: "OEBPS/content.opf" gives "OEBPS/", a
    // name without a slash gives an empty base.
    const std::string base = opfName.substr(0, opfName.rfind('/') == std::string::npos ? 0 : opfName.rfind('/') + 1);
    std::map<std::string, std::string, std::less<>> hrefs;
    std::vector<std::string> spine;
    ForEachXml(opf->second, [&](const XmlTag& tag) {
      if (tag.end) return;
      if (tag.name == "item") hrefs[std::string(Attribute(tag.attrs, "id"))] = UrlDecoded(Attribute(tag.attrs, "href"));
      else if (tag.name == "itemref") spine.emplace_back(Attribute(tag.attrs, "idref"));
    }, [](std::string_view, bool) {});
    // Resolved after the whole package is read, so it does not matter whether the items stand
    // before the spine. Entries with an unknown id or a missing page are left out.
    for (const std::string& id : spine) {
      const auto href = hrefs.find(id);
      if (href == hrefs.end()) continue;
      const auto part = parts.find(JoinReference(base, href->second));
      if (part != parts.end()) chapters.push_back(&part->second);
    }
    if (!chapters.empty()) return chapters;
  }
  // The map hands out its names sorted as text, so ch10.html comes before ch2.html.
  for (const auto& [name, data] : parts)
    if (EndsWithNoCase(name, ".xhtml") || EndsWithNoCase(name, ".html") || EndsWithNoCase(name, ".htm"))
      chapters.push_back(&data);
  return chapters;
}

using PdfTextFunction = int (*)(const char*, size_t, std::string*, bool (*)(void*), void*);

// Where the module lies: under the prefix of an installed program (PREFIX/bin/quillmarsh-find,
// PREFIX/lib/.../quillmarsh/), else where the build made it.
std::string PdfModulePath() {
  std::string prefix = ProgramFolder();
  const std::string bin = "/" QM_INSTALL_BINDIR;
  // With "bin" as the folder, "/opt/q/bin" leaves "/opt/q". The length must be greater, not equal,
  // so that the prefix is not empty.
  if (prefix.size() > bin.size() && prefix.ends_with(bin)) {
    prefix.resize(prefix.size() - bin.size());
    const std::string installed = prefix + "/" QM_INSTALL_MODULE;
    if (::access(installed.c_str(), R_OK) == 0) return installed;
  }
  return QM_PDF_TEXT_MODULE;
}

// The module that reads PDF files (pdf_text_module.cpp), opened once, when the first is read.
PdfTextFunction PdfReader() {
  // A static local is initialised once, even with several threads. A failure is kept as well:
  // without the module, each later call gets null without another try. The handle stays open
  // because the function lives in the module.
  static const PdfTextFunction function = [] {
    void* handle = dlopen(PdfModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle == nullptr ? nullptr : reinterpret_cast<PdfTextFunction>(dlsym(handle, "QmPdfText"));
  }();
  return function;
}

InnerTrouble PdfText(std::string_view bytes, std::string& text, SearchControl* control) {
  const PdfTextFunction read = PdfReader();
  // Without the module every PDF counts as damaged, and the rest of the search goes on.
  if (read == nullptr) return InnerTrouble::Damaged;
  const auto keepGoing = [](void* context) { return static_cast<SearchControl*>(context)->Checkpoint(); };
  // The plus turns the lambda into a plain function pointer, which the choice against nullptr
  // needs. Without a control no callback is passed, so Checkpoint is not called on null.
  switch (read(bytes.data(), bytes.size(), &text, control != nullptr ? +keepGoing : nullptr, control)) {
    case 0: return InnerTrouble::None;
    case 2: return InnerTrouble::Encrypted;
    case 3: return InnerTrouble::TooLarge;
    default: return InnerTrouble::Damaged;
  }
}

}  // namespace

// Goes by the extension alone, in any case; the content is judged when it is read.
std::optional<DocumentKind> DocumentKindOf(std::string_view name) {
  static constexpr std::pair<std::string_view, DocumentKind> kKinds[] = {
      {".docx", DocumentKind::Word},         {".xlsx", DocumentKind::Sheet},        {".pptx", DocumentKind::Slides},
      {".odt", DocumentKind::OpenDocument},  {".odp", DocumentKind::OpenDocument},  {".ods", DocumentKind::OpenSheet},
      {".epub", DocumentKind::Epub},         {".pdf", DocumentKind::Pdf},
  };
  for (const auto& [extension, kind] : kKinds)
    if (EndsWithNoCase(name, extension)) return kind;
  return std::nullopt;
}

void XmlText(XmlFlavor flavor, std::string_view xml, std::string& out) { OfficeText(flavor, xml, out); }

void SheetText(std::string_view xml, std::string_view shared, std::string& out) {
  std::vector<std::string_view> strings;
  // Splits at the NULs that the shared strings were closed with: "a\0\0b\0" gives "a", "" and "b",
  // so index 2 is "b". The last NUL does not start another string.
  for (size_t start = 0; start < shared.size();) {
    size_t end = shared.find('\0', start);
    if (end == kNoPos) end = shared.size();
    strings.push_back(shared.substr(start, end - start));
    start = end + 1;
  }
  LineWriter writer(out, false);
  ElementStack stack;
  bool inRow = false, firstCell = true;
  std::string_view type;
  std::string value;
  auto onTag = [&](const XmlTag& tag) {
    if (!tag.end) {
      if (tag.name == "row") {
        inRow = true;
        firstCell = true;
      } else if (tag.name == "c" && inRow) {
        // The tab stands before each listed cell but the first, unlike in OfficeText, where it
        // follows the cell.
        if (!firstCell) writer.Put('\t');
        firstCell = false;
        type = Attribute(tag.attrs, "t");
        value.clear();
      }
      if (!tag.empty) {
        stack.Push(tag.name);
        return;
      }
    }
    // The cell is written at its end, when its type is known and its value, which may come in
    // several pieces, is complete.
    if (tag.name == "c" && inRow) {
      if (type == "s") {
        size_t index = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
        // An index that is no number or lies past the table leaves the cell empty.
        if (error == std::errc() && index < strings.size()) writer.Text(strings[index], true);
      } else {
        // The value was decoded as it was gathered; decoding it again would turn a literal "&lt;"
        // into "<".
        writer.Text(value, true);
      }
      value.clear();
    } else if (tag.name == "row") {
      writer.TrimTabs();
      writer.EndLine(true);
      inRow = false;
    }
    if (tag.end) stack.Pop(tag.name);
  };
  auto onText = [&](std::string_view text, bool decoded) {
    if (!inRow || !stack.Within("c")) return;
    // Takes the stored value or an inline string and leaves out the rest of the cell, such as its
    // formula in f.
    if (stack.Parent() == "v" || (stack.Parent() == "t" && stack.Within("is") && !stack.Within("rPh"))) {
      if (decoded) value.append(text);
      else AppendDecoded(text, value);
    }
  };
  ForEachXml(xml, onTag, onText);
  writer.Finish();
}

InnerTrouble DocumentText(DocumentKind kind, std::string_view bytes, std::string& text, const InnerLimits& limits,
                          SearchControl* control) {
  if (kind == DocumentKind::Pdf) return PdfText(bytes, text, control);
  Parts parts;
  InnerTrouble trouble = InnerTrouble::None;
  switch (kind) {
    case DocumentKind::Word:
      trouble = ReadParts(bytes, [](std::string_view name) { return name == "word/document.xml"; }, parts, limits, control);
      // A zip that opens but lacks the main part is not the document its name promises.
      if (trouble == InnerTrouble::None && parts.empty()) trouble = InnerTrouble::Damaged;
      for (const auto& [name, xml] : parts) XmlText(XmlFlavor::Word, xml, text);
      break;
    case DocumentKind::Slides:
      trouble = ReadParts(bytes, [](std::string_view name) { return PartNumber(name, "ppt/slides/slide") >= 0; }, parts,
                          limits, control);
      // Runs after a trouble too, so the slides read before it still give their text.
      for (const std::string* xml : NumberedParts(parts, "ppt/slides/slide")) XmlText(XmlFlavor::Slides, *xml, text);
      break;
    case DocumentKind::Sheet: {
      trouble = ReadParts(bytes, [](std::string_view name) {
        return name == "xl/sharedStrings.xml" || PartNumber(name, "xl/worksheets/sheet") >= 0;
      }, parts, limits, control);
      std::string shared;
      // Done after all parts are read, as the zip may hold the strings behind the sheets. A
      // workbook without them leaves shared empty.
      if (const auto found = parts.find("xl/sharedStrings.xml"); found != parts.end())
        XmlText(XmlFlavor::SharedStrings, found->second, shared);
      for (const std::string* xml : NumberedParts(parts, "xl/worksheets/sheet")) SheetText(*xml, shared, text);
      break;
    }
    case DocumentKind::OpenDocument:
    case DocumentKind::OpenSheet:
      trouble = ReadParts(bytes, [](std::string_view name) { return name == "content.xml"; }, parts, limits, control);
      if (trouble == InnerTrouble::None && parts.empty()) trouble = InnerTrouble::Damaged;
      for (const auto& [name, xml] : parts)
        XmlText(kind == DocumentKind::OpenSheet ? XmlFlavor::OpenSheet : XmlFlavor::OpenDocument, xml, text);
      break;
    case DocumentKind::Epub: {
      trouble = ReadParts(bytes, [](std::string_view name) {
        return name == "META-INF/container.xml" || EndsWithNoCase(name, ".opf") || EndsWithNoCase(name, ".xhtml") ||
               EndsWithNoCase(name, ".html") || EndsWithNoCase(name, ".htm");
      }, parts, limits, control);
      for (const std::string* chapter : EpubChapters(parts)) XmlText(XmlFlavor::Html, *chapter, text);
      break;
    }
    // PDF has returned above; the case only completes the switch.
    case DocumentKind::Pdf: break;
  }
  return trouble;
}

}  // namespace qm
