#include "find_cli/cli_texts.h"

#include "platform/ui_text.h"

#ifdef QM_CLI_TRANSLATIONS
#include <QString>
#include <QTranslator>
#endif

namespace qm {

#ifdef QM_CLI_TRANSLATIONS
namespace {

QTranslator& English() {
  static QTranslator translator;
  return translator;
}

std::string TranslateToEnglish(const char* text) { return English().translate("QmText", text).toStdString(); }

}  // namespace

bool InstallCommandLineLanguage(UiLanguage language) {
  if (language != UiLanguage::English) {
    SetTextTranslator(nullptr);
    return true;
  }
  if (!English().load(QStringLiteral(":/i18n/quillmarsh_en.qm"))) return false;
  SetTextTranslator(&TranslateToEnglish);
  return true;
}
#else
bool InstallCommandLineLanguage(UiLanguage language) { return language == UiLanguage::Japanese; }
#endif

}  // namespace qm
