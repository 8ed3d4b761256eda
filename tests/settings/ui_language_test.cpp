/*
 * Checks the choice between Japanese and English. UiLanguageFromLocale derives a language from
 * three locale values, and ChooseUiLanguage lets a named language override that result. English is
 * the answer for any locale tested here that is not Japanese.
 */
#include "settings/ui_language.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(UiLanguage, TheLocaleMessagesCategoryDecides) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    UiLanguage expected;
  };
  // The first value that is set decides alone: an English lcAll hides two Japanese values after
  // it. The language code must match whole, up to the end or a separator, so "jam" does not count
  // as "ja".
  const Case cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", UiLanguage::Japanese},
      {nullptr, nullptr, "ja", UiLanguage::Japanese},
      {nullptr, nullptr, "ja_JP.eucJP@x", UiLanguage::Japanese},
      {nullptr, nullptr, "de_DE.UTF-8", UiLanguage::English},
      {nullptr, nullptr, "jam", UiLanguage::English},  // Jamaican, not Japanese
      {nullptr, nullptr, nullptr, UiLanguage::English},
      {nullptr, nullptr, "C", UiLanguage::English},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", UiLanguage::Japanese},
      {"en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", UiLanguage::English},
      {"", "", "ja_JP.UTF-8", UiLanguage::Japanese},  // an empty value counts as not set
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UiLanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(UiLanguage, ANamedLanguageWinsOverTheLocale) {
  EXPECT_EQ(ChooseUiLanguage("ja", UiLanguage::English), UiLanguage::Japanese);
  EXPECT_EQ(ChooseUiLanguage("en", UiLanguage::Japanese), UiLanguage::English);
  // An empty or unknown name falls back to the locale's language, not to English.
  EXPECT_EQ(ChooseUiLanguage("", UiLanguage::Japanese), UiLanguage::Japanese);
  EXPECT_EQ(ChooseUiLanguage("fr", UiLanguage::Japanese), UiLanguage::Japanese);
  EXPECT_STREQ(UiLanguageName(UiLanguage::English), "en");
}

}  // namespace
}  // namespace qm
