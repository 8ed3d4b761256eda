// The folder where the program keeps what must outlive a crash: recovery copies of unsaved
// documents, the plug-in that was being loaded. $XDG_STATE_HOME/quillmarsh, by default
// ~/.local/state/quillmarsh (an XDG_STATE_HOME that is not an absolute path is ignored).
#pragma once

#include <string>
#include <sys/types.h>

namespace qm {

std::string StateFolder();
// Makes the folder and any missing folders above it, the new ones readable only by the user.
// False with errno when it is not there afterwards.
bool MakeStateFolder(const std::string& folder);
// Whether the process with this id has ended (the files it left are nobody's now).
bool ProcessIsGone(pid_t pid);
// Writes the bytes to path through a temporary beside it and a rename, readable only by the
// user: a crash leaves the old file or the new one, never a part (and maybe a "PATH.tmp-XXXXXX"
// that whoever reads the folder removes). False with errno.
bool WriteStateFile(const std::string& path, const std::string& bytes);
// The whole file; false when it cannot be read.
bool ReadStateFile(const std::string& path, std::string& bytes);

}  // namespace qm
