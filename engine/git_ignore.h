// What git would leave out of the trees a search walks: the ignore files at every level,
// .git/info/exclude, the global excludes file, and the .git folder itself. libgit2 reads the
// rules; a folder in no repository leaves nothing out. libgit2 is loaded when first needed;
// where it cannot be, no folder has rules (check Available first to tell the user).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct git_repository;
struct git_index;

namespace qm {

class GitIgnoreRules {
 public:
  GitIgnoreRules();
  ~GitIgnoreRules();
  // Whether git's rules can be read: false when libgit2 cannot be loaded (why tells the reason).
  static bool Available(std::string* why = nullptr);
  GitIgnoreRules(const GitIgnoreRules&) = delete;
  GitIgnoreRules& operator=(const GitIgnoreRules&) = delete;

  // The rules that hold in one folder; cheap to copy, valid while the rules live.
  class Folder {
   public:
    // Whether the entry name of this folder (a folder or a file) is left out: git ignores it
    // and tracks nothing of it.
    bool IsIgnored(std::string_view name, bool folder) const;
    bool any() const { return repository_ != nullptr; }

   private:
    friend class GitIgnoreRules;
    GitIgnoreRules* rules_ = nullptr;
    git_repository* repository_ = nullptr;
    git_index* index_ = nullptr;
    std::string prefix_;  // the folder's path within the work tree, with a trailing "/" unless the top
  };

  // The rules of the repository whose work tree holds fsFolder (none when it is in none).
  Folder ForFolder(const std::string& fsFolder);

 private:
  struct Repository;
  std::mutex mutex_;  // libgit2's objects are not shared between threads without one
  std::map<std::string, std::unique_ptr<Repository>> repositories_;  // by the .git folder's path
};

}  // namespace qm
