// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/ProgramLinks.h"

#include "res/BuildInfo.h"

#include <QCoreApplication>
#include <QDir>

// Returns the addresses fixed at build time and finds the user guide relative to the program's own
// folder, so a moved installation still finds it.
QString HomepageAddress()
{
    return QStringLiteral(FOLVARA_HOMEPAGE_URL);
}

QString SourceCodeAddress()
{
    return QStringLiteral(FOLVARA_SOURCE_URL);
}

QString UserGuidePath()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(programFolder.filePath(QStringLiteral(FOLVARA_USER_GUIDE_RELATIVE_PATH)));
}
