// The language of quillmarsh-find's summary and messages: the texts as they are, or the English
// translation the windows use, built into the program as a table (no Qt to load at every start).
#pragma once

#include "settings/ui_language.h"

namespace qm {

void InstallCommandLineLanguage(UiLanguage language);

}  // namespace qm
