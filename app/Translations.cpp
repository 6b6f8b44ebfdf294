// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace folvara::app
{

namespace
{

// Finds catalogues by locale and installs them on the application, Qt's first and Folvara's
// second; only the second result reaches the caller.
constexpr char kTranslationsRelativePath[] = "../share/folvara/translations";

// Installs the catalogue named prefix + language from folder; false when
// there is none for locale.
bool InstallCatalogue(QCoreApplication& application, const QLocale& locale, const QString& prefix,
                      const QString& folder)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(locale, prefix, QStringLiteral("_"), folder)) {
        // The parent would otherwise keep the empty translator until the application ends.
        delete translator;
        return false;
    }
    // Qt searches the translator installed last first, so Folvara's texts win over qtbase where
    // both translate a text.
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

QString TranslationsFolder()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // A program in /usr/bin gives /usr/bin/../share/folvara/translations, cleaned to
    // /usr/share/folvara/translations.
    return QDir::cleanPath(programFolder.filePath(QString::fromUtf8(kTranslationsRelativePath)));
}

bool InstallTranslations(QCoreApplication& application, const QLocale& locale)
{
    InstallCatalogue(application, locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return InstallCatalogue(application, locale, QStringLiteral("folvara"), TranslationsFolder());
}

} // namespace folvara::app
