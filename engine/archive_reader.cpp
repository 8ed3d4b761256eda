/*
 * Walks archives, compressed files and documents with libarchive and feeds each wanted member to a
 * visitor as a stream of bytes. ReadInside opens the outer file and starts ReadLevel, which goes
 * through the headers of one archive; a member that is itself an archive goes to ReadNested, which
 * puts a second reader on top of the member's stream and calls ReadLevel again, one level deeper.
 * One Reading and one InnerPlace are shared by the whole walk, so unpacked bytes add up over all
 * levels and the place grows and shrinks with the recursion. ReadInnerText repeats the walk to
 * fetch a single member.
 */
#include "engine/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/search_control.h"
#include "platform/codepage.h"
#include "platform/text_util.h"

namespace qm {
namespace {

struct KnownExtension {
  std::string_view text;
  InnerKind kind;
};
// A tar inside one of the compressed forms is found by its contents, not by its name.
constexpr KnownExtension kExtensions[] = {
    {".zip", InnerKind::Archive},     {".jar", InnerKind::Archive},     {".tar", InnerKind::Archive},
    {".7z", InnerKind::Archive},      {".cpio", InnerKind::Archive},    {".tgz", InnerKind::Compressed},
    {".tbz", InnerKind::Compressed},  {".tbz2", InnerKind::Compressed}, {".txz", InnerKind::Compressed},
    {".tzst", InnerKind::Compressed}, {".gz", InnerKind::Compressed},   {".bz2", InnerKind::Compressed},
    {".xz", InnerKind::Compressed},   {".zst", InnerKind::Compressed},  {".lz4", InnerKind::Compressed},
};

std::string_view LastPathPart(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // Trailing slashes are gone by now, so "a/b/" gives "b"; a path of slashes alone gives an empty
  // name.
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name of the one file inside a compressed file: its own name without the last extension.
std::string UncompressedName(std::string_view name) {
  // "app.log.gz" becomes "app.log"; a name whose only dot comes first, such as ".gz", is kept
  // whole, since cutting it would leave nothing.
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

// A name as the archive holds it, made fit to be shown on one line: control bytes become "?".
std::string ShownName(const char* name) {
  std::string shown(name != nullptr ? name : "");
  // The cast matters where char is signed: bytes from 0x80 up would be negative there, and every
  // non-ASCII letter would turn into "?".
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (shown.empty()) shown.push_back('?');
  return shown;
}

// Serves bytes already in memory. It holds only a view, so the text must outlive it; once the view
// is used up, Read returns 0, which means the end.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  ssize_t Read(char* into, size_t size) override {
    const size_t n = std::min(size, rest_.size());
    std::memcpy(into, rest_.data(), n);
    rest_.remove_prefix(n);
    return static_cast<ssize_t>(n);
  }

 private:
  std::string_view rest_;
};

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_read_free)>;

// Only readers that run in this process: libarchive would start external programs for lrzip,
// grzip and lzop, and its mtree reader opens the files an mtree names.
ArchivePtr NewReader(InnerKind kind) {
  ArchivePtr a(archive_read_new(), &archive_read_free);
  if (!a) return a;
  archive_read_support_filter_gzip(a.get());
  archive_read_support_filter_bzip2(a.get());
  archive_read_support_filter_xz(a.get());
  archive_read_support_filter_lzma(a.get());
  archive_read_support_filter_zstd(a.get());
  archive_read_support_filter_lz4(a.get());
  archive_read_support_filter_lzip(a.get());
  archive_read_support_filter_compress(a.get());
  archive_read_support_format_zip(a.get());
  archive_read_support_format_tar(a.get());
  archive_read_support_format_gnutar(a.get());
  archive_read_support_format_7zip(a.get());
  archive_read_support_format_cpio(a.get());
  // The raw format takes any bytes as one member, with the lowest claim, so a tar inside is still
  // read as a tar. For an archive it stays off, or a file that is no archive would pass as a
  // single member.
  if (kind == InnerKind::Compressed) archive_read_support_format_raw(a.get());
  return a;
}

// The outer file, read in blocks; the stop and the pause reach the reading at every block.
struct FdInput {
  static constexpr size_t kBlock = 256 * 1024;
  int fd = -1;
  SearchControl* control = nullptr;
  // One per thread, read file after file: neither cleared nor given back for each archive.
  char* block = Block();

  static char* Block() {
    thread_local std::unique_ptr<char[]> block(new char[kBlock]);
    return block.get();
  }

  static la_ssize_t Read(archive* a, void* data, const void** buffer) {
    auto* self = static_cast<FdInput*>(data);
    // A stop has to look like a read error to libarchive; the callers ask Stopped() before they
    // tell a trouble, so it is not shown as damage.
    if (self->control != nullptr && !self->control->Checkpoint()) {
      archive_set_error(a, ECANCELED, "stopped");
      return -1;
    }
    ssize_t got;
    do {
      got = read(self->fd, self->block, kBlock);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      archive_set_error(a, errno, "read failed");
      return -1;
    }
    *buffer = self->block;
    return got;
  }
  static la_int64_t Skip(archive*, void* data, la_int64_t request) {
    const int fd = static_cast<FdInput*>(data)->fd;
    const off_t from = lseek(fd, 0, SEEK_CUR);
    // Returning 0 says that nothing was skipped, and libarchive then reads its way over the bytes.
    // Input that cannot seek still works, only slower.
    if (from < 0) return 0;
    const off_t to = lseek(fd, static_cast<off_t>(request), SEEK_CUR);
    return to < 0 ? 0 : to - from;
  }
  static la_int64_t Seek(archive*, void* data, la_int64_t offset, int whence) {
    const off_t at = lseek(static_cast<FdInput*>(data)->fd, static_cast<off_t>(offset), whence);
    return at < 0 ? ARCHIVE_FATAL : at;
  }
};

struct Reading {
  const SearchCondition& condition;
  InnerVisitor& visitor;
  SearchControl* control;
  const InnerLimits& limits;
  uint64_t total = 0;  // unpacked bytes, every level together
  bool Stopped() const { return control != nullptr && control->stopRequested(); }
};

// The kind of failure is known only from libarchive's message text. The first letters are left out
// of the search so that "Passphrase" and "passphrase", "Encrypted" and "encryption" all match.
bool LooksEncrypted(archive* a) {
  const char* message = archive_error_string(a);
  if (message == nullptr) return false;
  const std::string_view text(message);
  return text.find("assphrase") != std::string_view::npos || text.find("ncrypt") != std::string_view::npos;
}

// One member as it is unpacked, within the caps.
class MemberStream final : public ByteSource {
 public:
  // The count of packed input bytes is noted before the first read, so that the ratio test weighs
  // this member alone and not what came before it in the archive.
  MemberStream(archive* a, Reading& reading) : a_(a), reading_(reading), packedStart_(archive_filter_bytes(a, -1)) {}

  ssize_t Read(char* into, size_t size) override {
    // A trouble sticks: every later read fails too, so a visitor or a nested reader cannot go on
    // past a refused member.
    if (trouble_ != InnerTrouble::None) {
      errno = EIO;
      return -1;
    }
    if (ended_) return 0;
    const la_ssize_t got = archive_read_data(a_, into, size);
    if (got < 0) {
      fatal_ = got == ARCHIVE_FATAL;
      // When the user stopped the search the failed read leaves no trouble behind. Otherwise the
      // cause is taken now, while the archive still holds the message of this error.
      if (!reading_.Stopped()) trouble_ = LooksEncrypted(a_) ? InnerTrouble::Encrypted : InnerTrouble::Damaged;
      errno = EIO;
      return -1;
    }
    if (got == 0) {
      ended_ = true;
      return 0;
    }
    bytes_ += static_cast<uint64_t>(got);
    reading_.total += static_cast<uint64_t>(got);
    const InnerLimits& limits = reading_.limits;
    // Kept at 1 or more: a negative difference cast to unsigned would be huge and would switch the
    // ratio test off.
    const auto packed = static_cast<uint64_t>(std::max<la_int64_t>(archive_filter_bytes(a_, -1) - packedStart_, 1));
    // The caps are checked after each read, so they are passed by at most one read, whose bytes
    // the caller is refused. For example, with ratioFrom 1000 and ratio 100, a member at 5000
    // unpacked bytes is refused when fewer than 50 packed bytes were read for it.
    if (bytes_ > limits.memberBytes || reading_.total > limits.totalBytes ||
        (bytes_ > limits.ratioFrom && bytes_ / limits.ratio > packed)) {
      trouble_ = InnerTrouble::TooLarge;
      errno = EFBIG;
      return -1;
    }
    return static_cast<ssize_t>(got);
  }

  // Reads the rest into held while it stays within cap; false when it does not fit (what was
  // read is in held) or the reading failed.
  bool Hold(std::string& held, size_t cap) {
    for (;;) {
      // Tested before the end has been seen, so a member of exactly cap bytes also counts as not
      // fitting.
      if (held.size() >= cap) return false;
      const size_t at = held.size();
      held.resize(std::min(cap, at + 256 * 1024));
      const ssize_t got = Read(held.data() + at, held.size() - at);
      // Cut back to what really arrived; a failed read adds nothing, and the bytes held before it
      // stay usable for ChainInput.
      held.resize(at + static_cast<size_t>(std::max<ssize_t>(got, 0)));
      if (got < 0) return false;
      if (got == 0) return true;
    }
  }

  InnerTrouble trouble() const { return trouble_; }
  void SetTrouble(InnerTrouble trouble) { trouble_ = trouble; }
  // The archive cannot be read on after this member.
  bool fatal() const { return fatal_; }

 private:
  archive* a_;
  Reading& reading_;
  la_int64_t packedStart_;
  uint64_t bytes_ = 0;
  bool ended_ = false;
  bool fatal_ = false;
  InnerTrouble trouble_ = InnerTrouble::None;
};

// A nested archive too big to hold: what was held, then the rest of the member.
struct ChainInput {
  std::string_view held;
  MemberStream* rest = nullptr;
  // Each nested reader needs a block of its own: the readers below it are still working from
  // theirs while this one is filled.
  std::unique_ptr<char[]> block{new char[kBlock]};
  static constexpr size_t kBlock = 256 * 1024;

  static la_ssize_t Read(archive* a, void* data, const void** buffer) {
    auto* self = static_cast<ChainInput*>(data);
    // The bytes already taken from the member go first, in one piece, and only once; after that,
    // reading goes on where Hold left off. With nothing held, it streams from the start.
    if (!self->held.empty()) {
      *buffer = self->held.data();
      const auto n = static_cast<la_ssize_t>(self->held.size());
      self->held = {};
      return n;
    }
    const ssize_t got = self->rest->Read(self->block.get(), kBlock);
    if (got < 0) {
      // The real cause is already kept in the member's stream. This error only makes the nested
      // reader give up.
      archive_set_error(a, EIO, "member unreadable");
      return -1;
    }
    *buffer = self->block.get();
    return got;
  }
};

std::string InCodePage(std::string utf8) {
  return SystemCodePage() == CodePage::Utf8 ? utf8 : FromUtf8(utf8);
}

// source: the member a nested archive is read from (null for the file itself); a trouble of its
// own is told by its reader, not as the nested archive's.
void ReadLevel(archive* a, InnerPlace& place, std::string_view levelName, int depth, bool seekable,
               const MemberStream* source, Reading& reading);

// The text of a document held in held, handed over; its trouble told.
void ReadDocument(std::string_view held, std::string_view name, InnerPlace& place, Reading& reading) {
  std::string text;
  // DocumentKindOf must know the name, as its result is used without a test; InnerKindOf gives
  // Document only for such names.
  const InnerTrouble trouble = DocumentText(*DocumentKindOf(name), held, text, reading.limits, reading.control);
  if (reading.Stopped()) return;
  place.document = true;
  if (trouble != InnerTrouble::None) {
    reading.visitor.Trouble(place, trouble);
  } else {
    text = InCodePage(std::move(text));
    MemorySource source(text);
    reading.visitor.Member(place, source);
  }
  // The place belongs to the whole walk: left set, the flag would mark the members that follow as
  // document text.
  place.document = false;
}

void ReadNested(MemberStream& stream, InnerKind kind, std::string_view name, InnerPlace& place, int depth,
                Reading& reading) {
  // A zip or a 7z needs to seek: held in memory when it fits. Streams are read as they come.
  const bool seeks = EndsWithNoCase(name, ".zip") || EndsWithNoCase(name, ".jar") || EndsWithNoCase(name, ".7z");
  std::string held;
  // When the member is too big, held keeps its beginning and the archive is read as a stream
  // through chain, without seeking.
  const bool whole = seeks && stream.Hold(held, reading.limits.heldBytes);
  // A cap passed or a bad read while holding is left in the stream, and the ReadLevel that owns
  // the member tells it.
  if (stream.trouble() != InnerTrouble::None) return;
  ArchivePtr a = NewReader(kind);
  if (!a) return stream.SetTrouble(InnerTrouble::Damaged);
  ChainInput chain{held, &stream};
  const int opened = whole ? archive_read_open_memory(a.get(), held.data(), held.size())
                           : archive_read_open(a.get(), &chain, nullptr, &ChainInput::Read, nullptr);
  if (opened != ARCHIVE_OK) {
    // A trouble the stream already has is the more exact cause, such as TooLarge, and is not
    // overwritten.
    if (stream.trouble() == InnerTrouble::None && !reading.Stopped()) stream.SetTrouble(InnerTrouble::Damaged);
    return;
  }
  ReadLevel(a.get(), place, name, depth + 1, whole, &stream, reading);
}

void ReadLevel(archive* a, InnerPlace& place, std::string_view levelName, int depth, bool seekable,
               const MemberStream* source, Reading& reading) {
  archive_entry* entry = nullptr;
  for (;;) {
    if (reading.Stopped()) return;
    const int next = archive_read_next_header(a, &entry);
    if (next == ARCHIVE_EOF) return;
    // Only results worse than a warning end the level; a header read with a warning is still used.
    if (next < ARCHIVE_WARN) {
      // When the member this archive is read from has failed, the level above tells that, so
      // telling it here as well would report one failure twice.
      if (!reading.Stopped() && (source == nullptr || source->trouble() == InnerTrouble::None))
        reading.visitor.Trouble(place, LooksEncrypted(a) ? InnerTrouble::Encrypted : InnerTrouble::Damaged);
      return;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    // The format is known only after a header was read. A raw member has no name of its own in the
    // archive, so it gets one from the file around it.
    const bool raw = archive_format(a) == ARCHIVE_FORMAT_RAW;
    const std::string name = raw ? UncompressedName(levelName) : ShownName(archive_entry_pathname(entry));
    place.members.push_back(name);
    // Takes the name off again on every way out of this round, the continues and returns included,
    // so the place always matches the level.
    struct Pop {
      InnerPlace& place;
      ~Pop() { place.members.pop_back(); }
    } pop{place};
    const std::string_view base = LastPathPart(name);
    // A raw member is taken as plain bytes whatever its name ends in.
    InnerKind kind = raw ? InnerKind::Plain : InnerKindOf(base, reading.condition);
    // The outer file is level 1. With a limit of 2, an archive inside it is opened as level 2, and
    // an archive inside that one is handed over as plain bytes.
    if ((kind == InnerKind::Archive || kind == InnerKind::Compressed) && depth >= reading.limits.depth)
      kind = InnerKind::Plain;
    // Told without ending the level, since other members may not be encrypted.
    if (archive_entry_is_data_encrypted(entry)) {
      reading.visitor.Trouble(place, InnerTrouble::Encrypted);
      continue;
    }
    // Asked before anything is unpacked, so a refused member does not count towards the caps.
    if (!reading.visitor.Wants(place, kind)) continue;
    MemberStream stream(a, reading);
    switch (kind) {
      case InnerKind::Plain: reading.visitor.Member(place, stream); break;
      case InnerKind::Document: {
        std::string held;
        // Hold fails without a trouble when the document does not fit; unlike an archive, a
        // document cannot be read in part, so it is refused as too large.
        if (stream.Hold(held, reading.limits.heldBytes)) ReadDocument(held, base, place, reading);
        else if (stream.trouble() == InnerTrouble::None) stream.SetTrouble(InnerTrouble::TooLarge);
        break;
      }
      case InnerKind::Archive:
      case InnerKind::Compressed: ReadNested(stream, kind, base, place, depth, reading); break;
    }
    // Comes before the trouble is told: a stop also makes Hold fail, and that must not be shown as
    // a document too large.
    if (reading.Stopped()) return;
    if (stream.trouble() != InnerTrouble::None) reading.visitor.Trouble(place, stream.trouble());
    // A zip read with seeking goes straight to its next member; in a stream, or after a broken
    // member, what follows cannot be reached without unpacking what was refused.
    const bool zip = (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
    // A damaged member that libarchive survived does not end the level, and the loop goes on with
    // the next header.
    if (stream.fatal() || (stream.trouble() == InnerTrouble::TooLarge && !(zip && seekable))) return;
  }
}

}  // namespace

InnerKind InnerKindOf(std::string_view name, const SearchCondition& condition) {
  if (condition.Documents && DocumentKindOf(name)) return InnerKind::Document;
  if (condition.Archives) {
    // The first ending that fits decides: "x.tar.gz" matches ".gz" and is Compressed, and its
    // reader then finds the tar by its contents.
    for (const KnownExtension& extension : kExtensions)
      if (EndsWithNoCase(name, extension.text)) return extension.kind;
  }
  return InnerKind::Plain;
}

std::string PlaceName(std::string_view fileName, const InnerPlace& place) {
  std::string shown(fileName);
  for (const std::string& member : place.members) shown += "{" + member;
  shown.append(place.members.size(), '}');
  return shown;
}

std::string OuterName(std::string_view placeName, const InnerPlace& place) {
  size_t inner = 0;
  // Each member adds its length and two braces. For "logs.zip{2024/app.log}" that is 12 + 2 = 14
  // of 22 characters, which leaves the 8 of "logs.zip". Counting instead of looking for braces
  // keeps names that contain braces right.
  for (const std::string& member : place.members) inner += member.size() + 2;
  return std::string(placeName.substr(0, placeName.size() >= inner ? placeName.size() - inner : 0));
}

// Reads fd from where it stands and leaves it open; closing it is up to the caller.
void ReadInside(int fd, std::string_view name, InnerKind kind, const SearchCondition& condition,
                InnerVisitor& visitor, SearchControl* control, const InnerLimits& limits) {
  Reading reading{condition, visitor, control, limits};
  InnerPlace place;
  if (kind == InnerKind::Document) {
    std::string held;
    FdInput input{fd, control};
    for (;;) {
      // Checked before each further read, so what is held can pass the cap by one block at most
      // before the document is refused.
      if (held.size() > limits.heldBytes) return visitor.Trouble({{}, true}, InnerTrouble::TooLarge);
      if (control != nullptr && !control->Checkpoint()) return;
      ssize_t got;
      do {
        got = read(fd, input.block, FdInput::kBlock);
      } while (got < 0 && errno == EINTR);
      if (got < 0) return visitor.Trouble({{}, true}, InnerTrouble::Damaged);
      if (got == 0) break;
      held.append(input.block, static_cast<size_t>(got));
    }
    return ReadDocument(held, name, place, reading);
  }
  ArchivePtr a = NewReader(kind);
  if (!a) return visitor.Trouble(place, InnerTrouble::Damaged);
  FdInput input{fd, control};
  archive_read_set_callback_data(a.get(), &input);
  archive_read_set_read_callback(a.get(), &FdInput::Read);
  archive_read_set_skip_callback(a.get(), &FdInput::Skip);
  archive_read_set_seek_callback(a.get(), &FdInput::Seek);
  if (archive_read_open1(a.get()) != ARCHIVE_OK) {
    if (!reading.Stopped()) visitor.Trouble(place, InnerTrouble::Damaged);
    return;
  }
  // The outer file counts as seekable, and with no source above it its own troubles are told by
  // this level.
  ReadLevel(a.get(), place, name, 1, true, nullptr, reading);
}

InnerTrouble ReadInnerText(const std::string& path, const InnerPlace& place, const SearchCondition& condition,
                           std::string& text, const InnerLimits& limits, SearchControl* control) {
  // The place says what each level is: every member but the last an archive, the last a
  // document when its text was searched.
  SearchCondition rules = condition;
  rules.Archives = 1;
  // A member whose raw bytes were searched has to be read raw again, even when its name is that of
  // a document.
  rules.Documents = place.document ? 1 : 0;
  class Finder final : public InnerVisitor {
   public:
    Finder(const InnerPlace& target, std::string& text, size_t cap) : target_(target), text_(text), cap_(cap) {}
    bool Wants(const InnerPlace& at, InnerKind) override {
      // Lets through the target and the archives on the way to it: for b.tar.gz{c.txt}, the place
      // b.tar.gz and then c.txt in it, but not d.txt. The size test comes first because std::equal
      // would otherwise run past the end of the target's names.
      return at.members.size() <= target_.members.size() &&
             std::equal(at.members.begin(), at.members.end(), target_.members.begin());
    }
    void Member(const InnerPlace& at, ByteSource& source) override {
      // An archive can hold the same name twice; the first one is taken.
      if (found_ || !(at == target_)) return;
      found_ = true;
      char block[64 * 1024];
      for (;;) {
        const ssize_t got = source.Read(block, sizeof block);
        // An error ends the reading just as the end does; ReadLevel tells it afterwards through
        // Trouble.
        if (got <= 0) return;
        if (text_.size() + static_cast<size_t>(got) > cap_) {
          trouble_ = InnerTrouble::TooLarge;
          return;
        }
        text_.append(block, static_cast<size_t>(got));
      }
    }
    void Trouble(const InnerPlace& at, InnerTrouble trouble) override {
      // Only a trouble of the target or of an archive around it counts, and the first one is kept;
      // other members may be damaged without harm to the result.
      if (Wants(at, InnerKind::Plain) && trouble_ == InnerTrouble::None) trouble_ = trouble;
    }
    InnerTrouble result() const {
      if (trouble_ != InnerTrouble::None) return trouble_;
      return found_ ? InnerTrouble::None : InnerTrouble::Damaged;
    }

   private:
    const InnerPlace& target_;
    std::string& text_;
    size_t cap_;
    bool found_ = false;
    InnerTrouble trouble_ = InnerTrouble::None;
  } finder(place, text, limits.heldBytes);
  text.clear();
  // O_NONBLOCK keeps the open from hanging when the path has become a pipe that nobody writes to.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return InnerTrouble::Damaged;
  const std::string_view name = LastPathPart(path);
  const InnerKind kind = InnerKindOf(name, rules);
  if (kind != InnerKind::Plain) ReadInside(fd, name, kind, rules, finder, control, limits);
  close(fd);
  // Asked before the result: after a stop the finder may hold part of the text or have found
  // nothing, and neither may pass for an answer.
  if (control != nullptr && control->stopRequested()) {
    text.clear();
    return InnerTrouble::None;
  }
  return kind == InnerKind::Plain ? InnerTrouble::Damaged : finder.result();
}

}  // namespace qm
