/*
 * Converts between language names and UiLanguage values and derives the language from locale
 * variables, with English as the fallback.
 */
#include "settings/ui_language.h"

#include <cstdlib>

namespace qm {

std::optional<UiLanguage> UiLanguageFromName(std::string_view name) {
  if (name == "ja") return UiLanguage::Japanese;
  if (name == "en") return UiLanguage::English;
  return std::nullopt;
}

const char* UiLanguageName(UiLanguage language) { return language == UiLanguage::Japanese ? "ja" : "en"; }

UiLanguage UiLanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    // The first non-empty value decides alone: LC_ALL "C" gives English even when LANG is
    // "ja_JP.UTF-8".
    if (value == nullptr || *value == '\0') continue;
    const std::string_view locale(value);
    // A longer name needs a separator as its third byte, so "ja.UTF-8" matches but "jam" does not.
    const bool japanese = locale == "ja" || (locale.size() > 2 && locale.substr(0, 2) == "ja" &&
                                             (locale[2] == '_' || locale[2] == '.' || locale[2] == '@'));
    return japanese ? UiLanguage::Japanese : UiLanguage::English;
  }
  return UiLanguage::English;
}

UiLanguage UiLanguageOfProcess() {
  return UiLanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace qm
