// SPDX-License-Identifier: AGPL-3.0-or-later
#include "cli/NativePaths.h"

#include <QDir>
#include <QFile>

namespace
{

QByteArray AbsoluteBytes(const QByteArray& argument)
{
    if (argument.startsWith('/'))
        return argument;
    return QFile::encodeName(QDir::currentPath()) + '/' + argument;
}

} // namespace

void AttachNativePaths(BatchRequest& request, const QList<QByteArray>& arguments)
{
    request.nativeFiles = QList<QByteArray>(request.files.size());
    for (qsizetype index = 0; index < request.files.size(); ++index) {
        if (!request.files[index].contains(QChar::ReplacementCharacter))
            continue;
        // The argument the user wrote is the one that decodes to the name
        // shown; its bytes are the file's.
        for (const QByteArray& argument : arguments) {
            if (QFile::decodeName(argument) == request.displayNames[index]) {
                request.nativeFiles[index] = AbsoluteBytes(argument);
                break;
            }
        }
    }
}
