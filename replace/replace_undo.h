// What a replace in files needs to put its files back: the old content of every file it wrote and
// how the file looked right after, so that a file changed again since is refused, not overwritten.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_save.h"
#include "replace/file_replace.h"

namespace qm {


class ReplaceUndo {
 public:
  // A file as the replace left it, with its old content; when a backup holds that content the
  // backup is read back instead, and the content is not kept in memory.
  void Record(std::string path, std::string fsPath, std::string original, const std::string& backup = std::string());
  bool empty() const { return files_.empty(); }
  size_t size() const { return files_.size(); }
  void Clear() { files_.clear(); }

  // Puts back every recorded file that is as the replace left it, and removes the backup the
  // replace made of each file put back; a file changed since is named and left alone, with its
  // backup. The record is used up.
  ReplaceReport Undo();
  // "元に戻しました(ﾌｧｲﾙ数：N, 戻せなかったﾌｧｲﾙ数：M)"
  static std::string SummaryText(const ReplaceReport& report);

 private:
  struct File {
    std::string path, fsPath, original;
    FileStamp after;
    std::string backup;  // "" when original holds the content
    FileStamp backupStamp;
  };
  std::vector<File> files_;
};

}  // namespace qm
