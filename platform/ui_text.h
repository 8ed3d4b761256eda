// Texts the user sees, in code without Qt. QM_TRANSLATE_NOOP marks one for the translation tools
// (the Japanese source stays as it is here); UiText gives its translation in the interface's
// language through the translator that the window layer or the command line installs, for the
// fixed parts of messages that the core composes (a whole marked text is better translated
// where it is shown). Every marked text is in the one context "QmText".
#pragma once

#include <string>

#define QM_TRANSLATE_NOOP(context, text) text

namespace qm {

// The language of the user interface: Japanese (the texts as the program has them) or English.
enum class UiLanguage { Japanese, English };

// Gives the translation of a marked text (UTF-8); empty when it has none.
using TextTranslator = std::string (*)(const char* text);
void SetTextTranslator(TextTranslator translator);

// The translation of a marked text, or the text itself.
std::string UiText(const char* text);

}  // namespace qm
