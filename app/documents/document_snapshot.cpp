/*
 * Bundles a buffer's current lines with the given view key, path and title into one immutable
 * object that is shared by pointer.
 */
#include "app/documents/document_snapshot.h"

namespace qm {

std::shared_ptr<const DocumentSnapshot> MakeSnapshot(const CTextBuffer& buffer, ViewKey view, std::string path,
                                                     std::string windowTitle) {
  return std::make_shared<const DocumentSnapshot>(view, std::move(path), std::move(windowTitle), buffer.ShareLines());
}

}  // namespace qm
