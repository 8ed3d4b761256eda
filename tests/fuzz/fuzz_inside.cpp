// Reading inside archives and documents. The first byte picks the name the input is read under
// (and so how it is read); the rest is the file. Every member handed over lies within the depth
// and size caps, and reading one member again for showing it gives the bytes the search read. The
// XML readers of office documents take the same bytes as XML: their text is whole lines without
// NUL bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive_reader.h"
#include "engine/document_text.h"
#include "tests/fuzz/fuzz_check.h"

using namespace qm;

namespace {

constexpr const char* kNames[] = {"f.zip", "f.tar", "f.tar.gz", "f.7z", "f.cpio", "f.gz", "f.xz",  "f.docx",
                                  "f.xlsx", "f.pptx", "f.odt", "f.ods", "f.epub", "f.pdf", "f.zst", "f.bz2"};

class Reader final : public InnerVisitor {
 public:
  explicit Reader(const InnerLimits& limits) : limits_(limits) {}
  bool Wants(const InnerPlace& place, InnerKind) override {
    FUZZ_CHECK(!place.members.empty());
    FUZZ_CHECK(place.members.size() <= static_cast<size_t>(limits_.depth));
    return true;
  }
  void Member(const InnerPlace& place, ByteSource& text) override {
    FUZZ_CHECK(place.members.size() <= static_cast<size_t>(limits_.depth));
    std::string bytes;
    char block[4096];
    ssize_t got;
    while ((got = text.Read(block, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(got));
    FUZZ_CHECK(bytes.size() <= limits_.memberBytes);
    if (got == 0 && !first_) first_.emplace(place, std::move(bytes));
  }
  void Trouble(const InnerPlace& place, InnerTrouble trouble) override {
    FUZZ_CHECK(trouble != InnerTrouble::None);
    FUZZ_CHECK(place.members.size() <= static_cast<size_t>(limits_.depth));
  }
  // The first member read to its end, with its bytes.
  std::optional<std::pair<InnerPlace, std::string>> first_;

 private:
  const InnerLimits& limits_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view name = kNames[data[0] % std::size(kNames)];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  InnerLimits limits;
  limits.memberBytes = 4 << 20;
  limits.totalBytes = 16 << 20;
  limits.heldBytes = 2 << 20;
  limits.ratioFrom = 1 << 20;
  SearchCondition condition;
  condition.Archives = 1;
  condition.Documents = 1;
  const int fd = memfd_create("fuzz-inside", MFD_CLOEXEC);
  if (fd < 0) return 0;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) {
      close(fd);
      return 0;
    }
    done += static_cast<size_t>(wrote);
  }
  lseek(fd, 0, SEEK_SET);
  Reader reader(limits);
  ReadInside(fd, name, InnerKindOf(name, condition), condition, reader, nullptr, limits);
  if (reader.first_) {
    // Read again as a window shows it, through a link whose name says the kind.
    std::string shown;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::string link = "/tmp/qm-fuzz-inside-" + std::to_string(getpid()) + "-" + std::string(name);
    unlink(link.c_str());
    if (symlink(path.c_str(), link.c_str()) == 0) {
      const InnerTrouble trouble = ReadInnerText(link, reader.first_->first, SearchCondition(), shown, limits);
      unlink(link.c_str());
      if (trouble == InnerTrouble::None) FUZZ_CHECK(shown == reader.first_->second);
    }
  }
  close(fd);

  for (const XmlFlavor flavor : {XmlFlavor::Word, XmlFlavor::Slides, XmlFlavor::OpenDocument, XmlFlavor::OpenSheet,
                                 XmlFlavor::Html}) {
    std::string text;
    XmlText(flavor, bytes, text);
    FUZZ_CHECK(text.empty() || text.back() == '\n');
    FUZZ_CHECK(text.find('\0') == std::string::npos);
  }
  std::string shared;
  XmlText(XmlFlavor::SharedStrings, bytes, shared);
  std::string sheet;
  SheetText(bytes, shared, sheet);
  FUZZ_CHECK(sheet.empty() || sheet.back() == '\n');
  FUZZ_CHECK(sheet.find('\0') == std::string::npos);
  return 0;
}
