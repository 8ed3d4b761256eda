// Profile access on one private INI file, with the semantics the settings logic was written
// against: section and key names compare without regard to case (a backslash in a section name is
// just a character), absent keys give the caller's default, and keys nobody here knows are kept.
//
// Reads come from memory. Writes change memory at once and are remembered until Flush, which
// applies them to the file as it is on disk now (so keys another writer added meanwhile survive)
// and replaces the file atomically.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Integers as the profile stores them: optional sign and decimal digits, nothing else. Values up
// to 4294967295 are taken as their 32-bit pattern, the way "%d" wrote them.
bool ParseProfileInt(std::string_view text, int32_t& out);

// Binary values: two letters 'A'-'P' per byte, the low four bits first.
std::string EncodeProfileBinary(std::span<const uint8_t> bytes);
// False for an odd length or a letter outside 'A'-'P'.
bool DecodeProfileBinary(std::string_view text, std::vector<uint8_t>& bytes);

// True when every line of text is a section header, a key (a line with "="), a comment (";" or
// "#" first) or blank: the text of a settings file. Any other line, or a NUL byte, makes it the
// text of something else, which a save would destroy.
bool IsSettingsText(std::string_view text);

struct FlushResult {
  bool ok = true;
  // The message to show the user. Set only for the first failure of a profile, so a file that
  // cannot be written is reported once however often the program tries.
  std::string report;
};

class Profile {
 public:
  Profile();
  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  struct OpenOptions {
    // Create the missing folders of the path at the first write (the per-user default location).
    bool createFolders = false;
    // Remove the temporaries that killed writes of this host left beside the file (the program's
    // start does; a mere reader of the file does not).
    bool removeStaleTemporaries = false;
  };

  // Reads the file. A missing file is an empty profile (it is created at the first flush). False
  // when the file exists but cannot be read, or is not a regular file (a FIFO, a device); the
  // profile is then empty, and no flush replaces that file while it stays so. A file whose text
  // is no settings file (IsSettingsText) is read, but never written: notice() tells why.
  bool Open(const std::string& path, OpenOptions options, std::string* error);
  bool Open(const std::string& path, std::string* error) { return Open(path, OpenOptions{}, error); }

  // Parses text instead of a file (tests, and reading a copy). Nothing is flushed anywhere.
  void LoadFromText(std::string_view text);

  const std::string& path() const { return path_; }

  bool HasKey(std::string_view section, std::string_view key) const;
  // The stored text, or the default when the key is absent. A value wrapped in a pair of quotes
  // loses them, as the platform's profile reads do.
  std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // The default when the key is absent or its value is not a whole decimal number.
  int32_t ReadInt(std::string_view section, std::string_view key, int32_t defaultValue) const;
  // Nothing when the key is absent, empty or not a valid binary text.
  std::optional<std::vector<uint8_t>> ReadBinary(std::string_view section, std::string_view key) const;

  // A text is one line: its first line that is not empty is stored. Outer spaces and quotes that the
  // read would take off are protected by a pair of quotes of our own.
  void WriteText(std::string_view section, std::string_view key, std::string_view value);
  void WriteInt(std::string_view section, std::string_view key, int32_t value);  // "%d"
  void WriteBinary(std::string_view section, std::string_view key, std::span<const uint8_t> bytes);
  void DeleteKey(std::string_view section, std::string_view key);

  // Why the file is read but never written; "" for a settings file. Taking it counts as telling
  // the user: no flush reports it again.
  std::string TakeNotice();

  // True while writes are waiting for Flush.
  bool dirty() const { return !pending_.empty(); }

  // Applies the waiting writes to the file on disk and replaces it atomically (a temporary file in
  // the same folder, flushed to disk, renamed over the old one). On failure the file on disk is
  // untouched and the writes stay waiting, so a later flush can still save them.
  FlushResult Flush();

  // The whole profile as the file would hold it.
  std::string Serialize() const;

 public:
  struct Document;

 private:
  struct Change {
    std::string section;
    std::string key;
    std::optional<std::string> value;  // nothing: delete
  };

  const char* StoredValue(std::string_view section, std::string_view key) const;
  void Apply(const Change& change);
  static void Apply(Document& document, const Change& change);

  std::string path_;
  OpenOptions options_;
  bool failureReported_ = false;
  std::string notice_;
  std::unique_ptr<Document> document_;
  std::vector<Change> pending_;
};

}  // namespace qm
