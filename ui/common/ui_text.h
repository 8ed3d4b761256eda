// The user-interface texts: every text the user sees is QmText::tr("…") with the Japanese text as
// its source, one translation context for the whole program, so that one text has one
// translation wherever it stands. Tables mark their texts with QT_TRANSLATE_NOOP("QmText", …)
// (QM_TRANSLATE_NOOP in code without Qt) and translate them where they are shown.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <string_view>

#include "platform/ui_text.h"
#include "settings/ui_language.h"

struct QmText {
  Q_DECLARE_TR_FUNCTIONS(QmText)
};

namespace qm {

// A marked text held as std::string_view (a table's), translated. It must be a whole marked
// text, not a part of one.
inline QString TranslatedText(std::string_view text) { return QmText::tr(std::string(text).c_str()); }

// A command's prompt ("status tip\ntool tip", CommandPrompt) translated whole, and one part of it.
inline QString TranslatedStatusTip(std::string_view prompt) { return TranslatedText(prompt).section(u'\n', 0, 0); }
inline QString TranslatedToolTip(std::string_view prompt) {
  const QString text = TranslatedText(prompt);
  return text.contains(u'\n') ? text.section(u'\n', 1) : QString();
}

// Installs the translation of the language for the program's texts and Qt's own (the dialogs
// and buttons Qt makes), replacing the one installed before. Japanese needs none of ours:
// the texts are Japanese. Returns false when a translation could not be loaded.
bool InstallUiLanguage(UiLanguage language);
UiLanguage InstalledUiLanguage();

}  // namespace qm
