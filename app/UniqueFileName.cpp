#include "app/UniqueFileName.h"

#include <QFileInfo>

namespace
{

QString WithoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

QString MakeUniqueFileName(const QString& folder, const QString& name, const QString& extension)
{
    const QString base = WithoutTrailingSeparator(folder);
    const QString separator = base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    QString candidate = base + separator + name + extension;
    for (int number = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++number)
        candidate = QStringLiteral("%1%2%3 (%4)%5").arg(base, separator, name).arg(number).arg(extension);
    return candidate;
}

QString BaseNameOf(const QString& sourcePath)
{
    const QString fileName = sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1);
    // The extension starts at the last dot that is followed by no space.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || fileName.indexOf(QLatin1Char(' '), dot) >= 0)
        return fileName;
    return fileName.left(dot);
}
