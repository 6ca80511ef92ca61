/*
 * Loads Qt's base translation for a locale into the running application, which owns the translator
 * and so must exist before the call.
 */
#include "common/QtTranslations.h"

#include "common/AppPaths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool QtTranslations::install(const QString &locale)
{
    static QTranslator *installed = nullptr;
    // Once one is installed, another locale is ignored; after a failure the next call searches
    // again.
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("qtbase_") + locale;
    for (const QString &dir : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               AppPaths::programDir() + QStringLiteral("translations")}) {
        if (translator->load(name, dir) && QCoreApplication::installTranslator(translator)) {
            installed = translator;
            return true;
        }
    }
    delete translator;
    return false;
}
