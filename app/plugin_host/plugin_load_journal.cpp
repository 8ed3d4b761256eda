/*
 * Keeps a record, across runs, of plug-in libraries whose loading never finished. Begin writes a
 * library's path into a marker file named after this process and End deletes it, so a marker whose
 * process is gone names a library that was still loading. TakeUnfinished moves those paths into
 * the skip list, which IsSkipped searches and AllowFolder shortens. With an empty folder the
 * marker path and the list stay empty, and nothing is written.
 */
#include "app/plugin_host/plugin_load_journal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/text_util.h"
#include "platform/file_system.h"
#include "platform/state_folder.h"

namespace qm {

namespace {

constexpr std::string_view kMarkerPrefix = "plugin-loading-";
constexpr const char* kSkippedFile = "skipped-plugins";

// Empty lines are dropped and a last line without a newline still counts: "a\n\nb" gives "a" and
// "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

PluginLoadJournal::PluginLoadJournal(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty()) return;
  MakeStateFolder(folder_);
  marker_ = JoinPath(folder_, std::string(kMarkerPrefix) + std::to_string(getpid()));
  std::string text;
  if (ReadStateFile(JoinPath(folder_, kSkippedFile), text)) skipped_ = Lines(text);
}

std::vector<std::string> PluginLoadJournal::TakeUnfinished() {
  std::vector<std::string> unfinished;
  if (folder_.empty()) return unfinished;
  std::vector<std::string> markers;
  // Names are gathered first, so that no marker is unlinked while the folder is still being
  // listed.
  ListDirectory(folder_, [&](std::string_view name, EntryKind) {
    if (name.substr(0, kMarkerPrefix.size()) == kMarkerPrefix) markers.emplace_back(name);
    return true;
  });
  for (const std::string& name : markers) {
    const std::string digits = name.substr(kMarkerPrefix.size());
    // Digits only, so strtol below meets neither a sign nor trailing text.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // A marker of a running process stays: that process may still be loading its library.
    if (!ProcessIsGone(static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10)))) continue;
    const std::string marker = JoinPath(folder_, name);
    std::string path;
    // Two markers naming one library add it once. The marker is removed even when it is empty or
    // unreadable.
    if (ReadStateFile(marker, path) && !path.empty() && !IsSkipped(path)) {
      skipped_.push_back(path);
      unfinished.push_back(path);
    }
    ::unlink(marker.c_str());
  }
  if (!unfinished.empty()) SaveSkipped();
  return unfinished;
}

void PluginLoadJournal::AllowFolder(const std::string& pluginFolder) {
  std::string folder = pluginFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const size_t before = skipped_.size();
  skipped_.erase(std::remove_if(skipped_.begin(), skipped_.end(),
                                [&](const std::string& path) {
                                  // Only libraries directly in the folder match: for "/p",
                                  // "/p/a.so" is allowed again but "/p/sub/b.so" is not.
                                  const size_t slash = path.rfind('/');
                                  return slash != std::string::npos && path.substr(0, slash) == folder;
                                }),
                 skipped_.end());
  if (skipped_.size() != before) SaveSkipped();
}

bool PluginLoadJournal::IsSkipped(const std::string& path) const {
  return std::find(skipped_.begin(), skipped_.end(), path) != skipped_.end();
}

void PluginLoadJournal::Begin(const std::string& path) {
  if (!marker_.empty()) WriteStateFile(marker_, path);
}

void PluginLoadJournal::End() {
  if (!marker_.empty()) ::unlink(marker_.c_str());
}

void PluginLoadJournal::SaveSkipped() {
  std::string text;
  for (const std::string& path : skipped_) text += path + "\n";
  const std::string file = JoinPath(folder_, kSkippedFile);
  if (skipped_.empty()) {
    ::unlink(file.c_str());
  } else {
    WriteStateFile(file, text);
  }
}

}  // namespace qm
