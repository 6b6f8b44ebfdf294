// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>
#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace
{

// Gives each process a folder named by its id and each converted file an emptied folder inside it.
// MakeFileWorkFolder goes through GetWorkFolder, whose first call clears out the folders of ended
// processes. Paths are computed anew on each call, so the once flag is the only state kept.
QString WorkFoldersPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data + QStringLiteral("/Vantrelle/FOLVARA");
}

QString WorkFolderPath()
{
    return QStringLiteral("%1/%2").arg(WorkFoldersPath()).arg(QCoreApplication::applicationPid());
}

// Only a definite "no such process" counts: a process of another user
// (EPERM) still runs.
bool ProcessIsGone(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 delivers nothing and only tests the id. Ids of 0 and below would address process
    // groups, and the cast would turn a number above pid_t's range into some other id.
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && kill(static_cast<pid_t>(pid), 0) != 0 &&
           errno == ESRCH;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

} // namespace

void folvara::app::sweepStaleWorkFolders()
{
    const QDir folders(WorkFoldersPath());
    for (const QFileInfo& entry : folders.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        bool isNumber = false;
        const qint64 pid = entry.fileName().toLongLong(&isNumber);
        // The round trip rejects names that merely parse as a number: "0123" reads as 123 but is
        // not spelled so, and stays.
        if (isNumber && entry.fileName() == QString::number(pid) && pid != QCoreApplication::applicationPid() &&
            ProcessIsGone(pid))
            QDir(entry.filePath()).removeRecursively();
    }
}

bool GetWorkFolder(QString& folder)
{
    static std::once_flag swept;
    // Conversion threads arriving together wait here until the one sweep is done.
    std::call_once(swept, folvara::app::sweepStaleWorkFolders);
    folder = WorkFolderPath();
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

QString MakeFileWorkFolder(int index)
{
    QString processFolder;
    if (!GetWorkFolder(processFolder))
        return {};
    const QString folder = processFolder + QStringLiteral("/file-%1").arg(index);
    // Every file starts from an empty folder.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString OebpsFolderIn(const QString& fileWorkFolder)
{
    return fileWorkFolder + QStringLiteral("/OEBPS");
}

void DeleteWorkFolder()
{
    QDir(WorkFolderPath()).removeRecursively();
}
