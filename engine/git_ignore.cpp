#include "engine/git_ignore.h"

#include <git2.h>
#include <limits.h>
#include <stdlib.h>

namespace qm {

struct GitIgnoreRules::Repository {
  git_repository* repository = nullptr;
  std::string workTree;  // resolved, with a trailing "/"
  ~Repository() {
    if (repository != nullptr) git_repository_free(repository);
  }
};

namespace {

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.empty() ? "." : path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

}  // namespace

GitIgnoreRules::GitIgnoreRules() { git_libgit2_init(); }

GitIgnoreRules::~GitIgnoreRules() {
  repositories_.clear();
  git_libgit2_shutdown();
}

GitIgnoreRules::Folder GitIgnoreRules::ForFolder(const std::string& fsFolder) {
  Folder folder;
  const std::string real = RealPath(fsFolder);
  if (real.empty()) return folder;
  std::lock_guard<std::mutex> guard(mutex_);
  git_buf found = GIT_BUF_INIT;
  if (git_repository_discover(&found, real.c_str(), 0, nullptr) != 0) return folder;
  const std::string gitPath(found.ptr, found.size);
  git_buf_dispose(&found);
  auto& entry = repositories_[gitPath];
  if (!entry) {
    entry = std::make_unique<Repository>();
    if (git_repository_open(&entry->repository, gitPath.c_str()) == 0 && !git_repository_is_bare(entry->repository)) {
      entry->workTree = RealPath(git_repository_workdir(entry->repository));
      if (!entry->workTree.empty() && entry->workTree.back() != '/') entry->workTree += '/';
    }
  }
  if (entry->workTree.empty()) return folder;
  const std::string withSlash = real + '/';
  if (withSlash.compare(0, entry->workTree.size(), entry->workTree) != 0) return folder;  // inside .git
  folder.rules_ = this;
  folder.repository_ = entry->repository;
  folder.prefix_ = withSlash.substr(entry->workTree.size());
  return folder;
}

bool GitIgnoreRules::Folder::IsIgnored(std::string_view name) const {
  if (repository_ == nullptr) return false;
  if (name == ".git") return true;
  const std::string path = prefix_ + std::string(name);
  std::lock_guard<std::mutex> guard(rules_->mutex_);
  int ignored = 0;
  if (git_ignore_path_is_ignored(&ignored, repository_, path.c_str()) != 0) return false;
  return ignored != 0;
}

}  // namespace qm
