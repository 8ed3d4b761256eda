/*
 * Chooses the language of the messages by installing a translator that looks texts up in the
 * built-in English table, or none for any other language.
 */
#include "find_cli/cli_texts.h"

#include <algorithm>
#include <cstring>

#include "find_cli/english_table.h"
#include "platform/ui_text.h"

namespace qm {
namespace {

std::string TranslateToEnglish(const char* text) {
  const TextPair* end = kEnglishTexts + kEnglishTextCount;
  // The binary search relies on the table being sorted in strcmp order; an entry out of place
  // might not be found.
  const TextPair* found = std::lower_bound(
      kEnglishTexts, end, text, [](const TextPair& pair, const char* key) { return std::strcmp(pair.source, key) < 0; });
  // lower_bound gives the first entry not less than the text, which need not be equal. A text
  // without an entry yields "".
  if (found == end || std::strcmp(found->source, text) != 0) return {};
  return found->translation;
}

}  // namespace

void InstallCommandLineLanguage(UiLanguage language) {
  SetTextTranslator(language == UiLanguage::English ? &TranslateToEnglish : nullptr);
}

}  // namespace qm
