#include "engine/git_ignore.h"

#include <dlfcn.h>
#include <git2.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <type_traits>

namespace qm {
namespace {

// libgit2 is loaded the first time git's rules are asked for: linked in, it and the libraries
// it pulls in would cost every start of the program, most of which never need it.
struct GitLibrary {
  decltype(&git_libgit2_init) init = nullptr;
  decltype(&git_libgit2_shutdown) shutdown = nullptr;
  decltype(&git_repository_discover) discover = nullptr;
  decltype(&git_buf_dispose) bufDispose = nullptr;
  decltype(&git_repository_open) open = nullptr;
  decltype(&git_repository_is_bare) isBare = nullptr;
  decltype(&git_repository_workdir) workdir = nullptr;
  decltype(&git_repository_free) free = nullptr;
  decltype(&git_ignore_path_is_ignored) isIgnored = nullptr;
  decltype(&git_repository_index) index = nullptr;
  decltype(&git_index_free) indexFree = nullptr;
  decltype(&git_index_get_bypath) indexGet = nullptr;
  decltype(&git_index_find_prefix) indexFindPrefix = nullptr;
  std::string error;  // why it could not be loaded; empty once it is

  GitLibrary() {
    void* handle = dlopen(QM_LIBGIT2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      error = why != nullptr ? why : QM_LIBGIT2_LIBRARY ": cannot be loaded";
      return;
    }
    bool complete = true;
    auto bind = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      if (function == nullptr) {
        if (complete) error = std::string(QM_LIBGIT2_LIBRARY ": ") + name + " is missing";
        complete = false;
      }
    };
    bind(init, "git_libgit2_init");
    bind(shutdown, "git_libgit2_shutdown");
    bind(discover, "git_repository_discover");
    bind(bufDispose, "git_buf_dispose");
    bind(open, "git_repository_open");
    bind(isBare, "git_repository_is_bare");
    bind(workdir, "git_repository_workdir");
    bind(free, "git_repository_free");
    bind(isIgnored, "git_ignore_path_is_ignored");
    bind(index, "git_repository_index");
    bind(indexFree, "git_index_free");
    bind(indexGet, "git_index_get_bypath");
    bind(indexFindPrefix, "git_index_find_prefix");
    if (!complete) dlclose(handle);  // one without every function is of no use; one with stays loaded
  }
  bool loaded() const { return error.empty(); }
};

// The static is built once, even with several threads calling, so a failed load is not tried
// again.
const GitLibrary& Git() {
  static const GitLibrary library;
  return library;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.empty() ? "." : path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

}  // namespace

struct GitIgnoreRules::Repository {
  git_repository* repository = nullptr;
  git_index* index = nullptr;  // what git tracks, which no ignore rule leaves out
  std::string workTree;  // resolved, with a trailing "/"
  ~Repository() {
    if (index != nullptr) Git().indexFree(index);
    if (repository != nullptr) Git().free(repository);
  }
};

bool GitIgnoreRules::Available(std::string* why) {
  const GitLibrary& git = Git();
  if (!git.loaded() && why != nullptr) *why = git.error;
  return git.loaded();
}

GitIgnoreRules::GitIgnoreRules() {
  // libgit2 counts its init calls; each object adds one and its destructor takes it back.
  if (Git().loaded()) Git().init();
}

GitIgnoreRules::~GitIgnoreRules() {
  // The repositories must be freed before shutdown; left to member destruction, they would go
  // after it.
  repositories_.clear();
  if (Git().loaded()) Git().shutdown();
}

GitIgnoreRules::Folder GitIgnoreRules::ForFolder(const std::string& fsFolder) {
  Folder folder;
  const GitLibrary& git = Git();
  if (!git.loaded()) return folder;
  const std::string real = RealPath(fsFolder);
  if (real.empty()) return folder;
  std::lock_guard<std::mutex> guard(mutex_);
  git_buf found = GIT_BUF_INIT;
  if (git.discover(&found, real.c_str(), 0, nullptr) != 0) return folder;
  const std::string gitPath(found.ptr, found.size);
  git.bufDispose(&found);
  auto& entry = repositories_[gitPath];
  if (!entry) {
    entry = std::make_unique<Repository>();
    if (git.open(&entry->repository, gitPath.c_str()) == 0 && !git.isBare(entry->repository)) {
      entry->workTree = RealPath(git.workdir(entry->repository));
      if (git.index(&entry->index, entry->repository) != 0) entry->index = nullptr;
      if (!entry->workTree.empty() && entry->workTree.back() != '/') entry->workTree += '/';
    }
  }
  if (entry->workTree.empty()) return folder;
  const std::string withSlash = real + '/';
  if (withSlash.compare(0, entry->workTree.size(), entry->workTree) != 0) return folder;  // inside .git
  folder.rules_ = this;
  folder.repository_ = entry->repository;
  folder.index_ = entry->index;
  folder.prefix_ = withSlash.substr(entry->workTree.size());
  return folder;
}

bool GitIgnoreRules::Folder::IsIgnored(std::string_view name, bool folder) const {
  if (repository_ == nullptr) return false;
  if (name == ".git") return true;
  const std::string path = prefix_ + std::string(name);
  std::lock_guard<std::mutex> guard(rules_->mutex_);
  int ignored = 0;
  if (Git().isIgnored(&ignored, repository_, path.c_str()) != 0 || ignored == 0) return false;
  // Git searches what it tracks whatever the rules say (a file added with "git add -f"), and so
  // the folders that hold such files.
  if (index_ == nullptr) return true;
  if (!folder) return Git().indexGet(index_, path.c_str(), 0) == nullptr;
  size_t at = 0;
  return Git().indexFindPrefix(&at, index_, (path + '/').c_str()) != 0;
}

}  // namespace qm
