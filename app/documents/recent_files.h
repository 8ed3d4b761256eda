// The recently used files, newest first, as the File menu lists them and the settings file keeps
// them: section "Recent File List", keys "File1" ... "File16".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qm {

class Profile;

class RecentFileList {
 public:
  static constexpr size_t kMaxEntries = 16;
  static constexpr const char* kSection = "Recent File List";

  // A path opened or saved: it moves to the top; the oldest beyond 16 goes.
  void Add(const std::string& path);
  // A path that could not be opened from the list leaves it.
  void Remove(const std::string& path);
  const std::vector<std::string>& entries() const { return entries_; }

  // From "File1" upward until the first key that is absent or empty.
  void Load(const Profile& profile);
  // Every entry, and the keys of entries that are gone deleted.
  void Save(Profile& profile) const;

 private:
  std::vector<std::string> entries_;
};

}  // namespace qm
