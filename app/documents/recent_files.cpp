/*
 * Keeps a bounded list of paths without duplicates and carries it to and from numbered profile
 * keys.
 */
#include "app/documents/recent_files.h"

#include <algorithm>

#include "platform/profile.h"

namespace qm {

namespace {
std::string KeyOf(size_t index) { return "File" + std::to_string(index + 1); }
}  // namespace

void RecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  // Taking out the older entry first keeps each path unique: adding b to a, b, c gives b, a, c.
  Remove(path);
  entries_.insert(entries_.begin(), path);
  if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
}

void RecentFileList::Remove(const std::string& path) {
  entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
}

void RecentFileList::Load(const Profile& profile) {
  entries_.clear();
  for (size_t i = 0; i < kMaxEntries; ++i) {
    const std::string path = profile.ReadText(kSection, KeyOf(i), "");
    if (path.empty()) break;
    // A repeated path is skipped, though its key still counts toward the 16 that are read.
    if (std::find(entries_.begin(), entries_.end(), path) == entries_.end()) entries_.push_back(path);
  }
}

void RecentFileList::Save(Profile& profile) const {
  for (size_t i = 0; i < kMaxEntries; ++i) {
    if (i < entries_.size()) {
      profile.WriteText(kSection, KeyOf(i), entries_[i]);
    } else if (profile.HasKey(kSection, KeyOf(i))) {
      // After a shrink from 5 entries to 3, File4 and File5 go; Load would otherwise read them
      // back.
      profile.DeleteKey(kSection, KeyOf(i));
    }
  }
}

}  // namespace qm
