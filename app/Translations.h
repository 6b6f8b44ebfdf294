// SPDX-License-Identifier: AGPL-3.0-or-later
// The user's language: loads the translation catalogues for a locale into
// the application, Qt's own (its standard buttons and options) and
// Folvara's ("folvara_de.qm" for German), which lie in "translations" under
// ../share/folvara beside the program, in the build tree as once installed.
// A language without a catalogue leaves the English texts.
//
// Call on the application's thread after making the application object.
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace folvara::app
{

// The folder that holds Folvara's catalogues.
QString TranslationsFolder();

// Loads and installs the catalogues for locale; the translators belong to
// application. True when Folvara's own catalogue for it was found.
bool InstallTranslations(QCoreApplication& application, const QLocale& locale = QLocale());

} // namespace folvara::app
