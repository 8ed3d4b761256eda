// Text that lies in memory (a member read out of an archive, a document's text) loaded into a
// buffer as a file of those bytes would be: line ends and byte-order mark detected the same way.
#pragma once

#include <string_view>

#include "editor/model/text_buffer.h"

namespace qm {

// False with errno set when the bytes could not be handed to the loader or it failed.
bool LoadTextFromBytes(CTextBuffer& buffer, std::string_view bytes);

}  // namespace qm
