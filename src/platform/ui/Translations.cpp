// Loading Qt's Japanese translations.
#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace rv {

void installJapaneseTranslations(QCoreApplication& app) {
  // The default QLocale is set to Japanese before the files load, independent of the system
  // locale.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_ja", "qt_ja"}) {
    // Each translator is parented to the application, which then owns the installed ones. A
    // translator that fails to load is deleted at once, so a missing qt_ja file does not stop
    // qtbase_ja from loading.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLatin1String(name), folder))
      app.installTranslator(translator);
    else
      delete translator;
  }
}

}  // namespace rv
