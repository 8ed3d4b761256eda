/*
 * Switches the program's texts between Japanese and English. InstallUiLanguage first drops the
 * translators held in ours and qts, then sets the core's translator and the default locale, and
 * loads one new translator: ours for English, Qt's for Japanese. InstalledUiLanguage reports the
 * language last asked for, even if its translation failed to load.
 */
#include "ui/common/ui_text.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace qm {
namespace {

UiLanguage installed = UiLanguage::Japanese;
std::unique_ptr<QTranslator> ours;
std::unique_ptr<QTranslator> qts;

}  // namespace

bool InstallUiLanguage(UiLanguage language) {
  for (auto* translator : {&ours, &qts}) {
    if (*translator) QCoreApplication::removeTranslator(translator->get());
    translator->reset();
  }
  installed = language;
  // The core's composed messages take their fixed parts from the same translation.
  SetTextTranslator(language == UiLanguage::English
                        ? [](const char* text) { return QmText::tr(text).toStdString(); }
                        : TextTranslator{nullptr});
  bool ok = true;
  if (language == UiLanguage::English) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ours = std::make_unique<QTranslator>();
    // When loading fails, && skips the installation and the program's texts stay Japanese, though
    // the locale is already English.
    ok = ours->load(QStringLiteral(":/i18n/quillmarsh_en.qm")) && QCoreApplication::installTranslator(ours.get());
  } else {
    // Qt's own texts are English; its Japanese comes with Qt's translations.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    qts = std::make_unique<QTranslator>();
    ok = qts->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
         QCoreApplication::installTranslator(qts.get());
  }
  return ok;
}

UiLanguage InstalledUiLanguage() { return installed; }

}  // namespace qm
