#include "app/WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

QString WorkFolderPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QStringLiteral("%1/Vantrelle/FOLVARA/%2").arg(data).arg(QCoreApplication::applicationPid());
}

} // namespace

bool GetWorkFolder(QString& folder)
{
    folder = WorkFolderPath();
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

QString GetOebpsFolder()
{
    return WorkFolderPath() + QStringLiteral("/OEBPS");
}

void DeleteWorkFolder()
{
    QDir(WorkFolderPath()).removeRecursively();
}
