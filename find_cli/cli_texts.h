// The language of quillmarsh-find's summary and messages: the English translation the windows
// use, read with Qt's translator where the program is built with Qt; a build without Qt speaks
// the texts as they are.
#pragma once

#include "settings/ui_language.h"

namespace qm {

// False when the language's translation is not available in this build.
bool InstallCommandLineLanguage(UiLanguage language);

}  // namespace qm
