// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/OutputFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace folvara::app
{

// Turns a folder name as typed into a clean absolute path, and makes that folder. MakeOutputFolder
// expands the name first and creates only what is missing, from the root down. With the home
// folder /home/u, "~/a/../b" becomes /home/u/b.
QString ExpandOutputFolder(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return {};
    QString expanded = trimmed;
    if (trimmed == u"~" || trimmed.startsWith(u"~/"))
        expanded = QDir::homePath() + trimmed.mid(1);
    return QDir::cleanPath(QFileInfo(expanded).absoluteFilePath());
}

bool MakeOutputFolder(const QString& path, QString* reason)
{
    const QString folder = ExpandOutputFolder(path);
    if (folder.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no folder named");
        return false;
    }
    if (QFileInfo(folder).isDir())
        return true;
    // Level by level, so that the reason names the level that failed.
    QString made;
    // Relies on the path being absolute and cleaned: "/a/b" is tried as "/a", then "/a/b".
    for (const QString& level : folder.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + level;
        if (QFileInfo(made).isDir())
            continue;
        // EEXIST is let through because another process may have made the level since the check;
        // if it is a file instead, the next mkdir or the final check fails.
        if (::mkdir(QFile::encodeName(made).constData(), 0777) != 0 && errno != EEXIST) {
            if (reason)
                *reason =
                    QStringLiteral("%1: %2").arg(made, QString::fromStdString(std::generic_category().message(errno)));
            return false;
        }
    }
    if (QFileInfo(folder).isDir())
        return true;
    if (reason)
        *reason = QStringLiteral("%1: not a folder").arg(folder);
    return false;
}

} // namespace folvara::app
