// The text of documents, as a search reads them: office documents and e-books (zip files of
// XML) one line per paragraph or row, PDF files one line per line of text of each page. No Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class SearchControl;

// What kept an archive, a member of one or a document from being read whole.
enum class InnerTrouble : int32_t {
  None = 0,
  TooLarge,   // unpacked, it would pass the size or ratio caps (a zip bomb, for one)
  Encrypted,  // needs a password
  Damaged,    // the archive, member or document is broken or of a form the library cannot read
};

// Caps against hostile input. A member is searched as it is unpacked, so its size costs time,
// not memory; a nested archive or a document is held in memory to be opened.
struct InnerLimits {
  uint64_t memberBytes = uint64_t{16} << 30;  // unpacked bytes of one member
  uint64_t totalBytes = uint64_t{64} << 30;   // unpacked bytes of one file, every level together
  uint64_t ratio = 500;                       // unpacked to packed bytes, once ratioFrom is passed
  uint64_t ratioFrom = uint64_t{32} << 20;
  int depth = 4;                              // levels of archives, the outermost one included
  size_t heldBytes = size_t{256} << 20;       // a document, or a nested archive that needs seeking
};

enum class DocumentKind : uint8_t { Word, Sheet, Slides, OpenDocument, OpenSheet, Epub, Pdf };
// By the name's extension: .docx .xlsx .pptx .odt .odp .ods .epub .pdf, in any letter case.
std::optional<DocumentKind> DocumentKindOf(std::string_view name);

// The text of a whole document held in memory, in UTF-8, each line ending with LF. control (may
// be null) is asked between the parts and pages: a stop ends the text there.
InnerTrouble DocumentText(DocumentKind kind, std::string_view bytes, std::string& text, const InnerLimits& limits,
                          SearchControl* control);

// How the text of one XML part is taken.
enum class XmlFlavor : uint8_t {
  Word,          // word/document.xml: w:t in runs, a line per w:p
  Slides,        // ppt/slides/slideN.xml: a:t, a line per a:p
  SharedStrings, // xl/sharedStrings.xml: one string per si, each followed by a NUL
  OpenDocument,  // content.xml of .odt/.odp: a line per text:p and text:h
  OpenSheet,     // content.xml of .ods: a line per row, cells separated by tabs
  Html,          // a chapter of an e-book: a line per block
};
// Appends the text of xml to out. Never fails: what does not parse is passed over.
void XmlText(XmlFlavor flavor, std::string_view xml, std::string& out);
// The rows of one worksheet (xl/worksheets/sheetN.xml), a line per row, cells separated by tabs;
// shared: the strings of SharedStrings, each followed by a NUL.
void SheetText(std::string_view xml, std::string_view shared, std::string& out);

}  // namespace qm
