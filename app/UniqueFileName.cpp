// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/UniqueFileName.h"

#include <QFile>
#include <QFileInfo>

namespace
{

QString WithoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// name cut so that name+suffix takes at most kLongestFileName bytes; never
// inside a character, nor between the halves of a surrogate pair.
QString FittingName(QString name, const QString& suffix)
{
    const qsizetype suffixBytes = QFile::encodeName(suffix).size();
    while (!name.isEmpty() && QFile::encodeName(name).size() + suffixBytes > kLongestFileName) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

} // namespace

QString NumberedFileName(const QString& folder, const QString& name, int number, const QString& extension)
{
    const QString base = WithoutTrailingSeparator(folder);
    const QString separator = base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    const QString suffix = number == 0 ? extension : QStringLiteral(" (%1)%2").arg(number).arg(extension);
    return base + separator + FittingName(name, suffix) + suffix;
}

QString MakeUniqueFileName(const QString& folder, const QString& name, const QString& extension)
{
    QString candidate = NumberedFileName(folder, name, 0, extension);
    for (int number = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++number)
        candidate = NumberedFileName(folder, name, number, extension);
    return candidate;
}

QString BaseNameOf(const QString& sourcePath)
{
    QString fileName = sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1);
    // Bytes that were no text were decoded as replacement characters; the
    // book's name says so plainly.
    fileName.replace(QChar::ReplacementCharacter, QLatin1Char('_'));
    // The extension starts at the last dot that is followed by no space.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || fileName.indexOf(QLatin1Char(' '), dot) >= 0)
        return fileName;
    return fileName.left(dot);
}
