// Which language the user interface speaks (UiLanguage, platform/ui_text.h).
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui_text.h"

namespace qm {

// "ja" and "en"; nothing for an empty or unknown name.
std::optional<UiLanguage> UiLanguageFromName(std::string_view name);
const char* UiLanguageName(UiLanguage language);

// The locale's messages category as POSIX orders it: the first of LC_ALL, LC_MESSAGES, LANG that
// is set and not empty. "ja" and "ja_..." give Japanese, every other value (and none) English,
// whether or not that locale is installed.
UiLanguage UiLanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
UiLanguage UiLanguageOfProcess();  // from this process's environment

// The choice in force: a named language wins over the locale's.
inline UiLanguage ChooseUiLanguage(std::string_view name, UiLanguage locale) {
  return UiLanguageFromName(name).value_or(locale);
}

}  // namespace qm
