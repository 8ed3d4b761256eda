// Reading inside archives, compressed files and documents for a search: each member, and the
// text of each document, is handed to a visitor as bytes to scan, in the order the archive holds
// them. Nothing is unpacked to disk, and no name read inside an archive is used to open anything.
// No Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/document_text.h"
#include "engine/file_scanner.h"
#include "engine/result_store.h"
#include "engine/search_condition.h"

namespace qm {

class SearchControl;

enum class InnerKind : uint8_t {
  Plain,       // bytes as they are
  Archive,     // .zip .jar .tar .tgz .tar.gz .tar.bz2 .tar.xz .tar.zst .7z .cpio ...
  Compressed,  // one compressed file: .gz .bz2 .xz .zst .lz4 (a tar inside is read as one)
  Document,    // see DocumentKindOf
};
// By the name's extension, as far as the condition's Archives and Documents rules reach.
InnerKind InnerKindOf(std::string_view name, const SearchCondition& condition);
inline bool IsArchiveKind(InnerKind kind) { return kind == InnerKind::Archive || kind == InnerKind::Compressed; }

// The place as shown: "logs.zip{2024/app.log}", "a.zip{b.tar.gz{c.txt}}"; the file name alone
// for the text of a document file.
std::string PlaceName(std::string_view fileName, const InnerPlace& place);
// The name of the file a place lies in, from the place as shown.
std::string OuterName(std::string_view placeName, const InnerPlace& place);

class InnerVisitor {
 public:
  virtual ~InnerVisitor() = default;
  // Whether to read the member at place (an archive or document of its own when kind says so).
  virtual bool Wants(const InnerPlace& place, InnerKind kind) = 0;
  // A member, or the text of a document, to read from text before returning (or not at all).
  virtual void Member(const InnerPlace& place, ByteSource& text) = 0;
  // What of place could not be read: a member, or an archive (the rest of it is not read).
  virtual void Trouble(const InnerPlace& place, InnerTrouble trouble) = 0;
};

// Reads what is inside the open file fd (named name, of the given kind, not Plain). control
// (may be null) is asked at every block read: a stop ends the reading without a trouble told.
void ReadInside(int fd, std::string_view name, InnerKind kind, const SearchCondition& condition,
                InnerVisitor& visitor, SearchControl* control, const InnerLimits& limits = {});

// The bytes (the text, for a document) at place inside the file at path, as a search read them,
// for showing them. Fails with the trouble met, Damaged when there is no such member. control
// (may be null) can stop it: None then, with text empty.
InnerTrouble ReadInnerText(const std::string& path, const InnerPlace& place, const SearchCondition& condition,
                           std::string& text, const InnerLimits& limits = {}, SearchControl* control = nullptr);

}  // namespace qm
