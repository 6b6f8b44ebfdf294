// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/SessionMemory.h"

#include <QFileInfo>
#include <QSettings>

namespace folvara::app
{
namespace
{

// Remembers the last document folder and the unfinished documents between runs, in a QSettings
// store opened anew for each call. A list left by SaveUnfinishedDocuments is handed out once by
// TakeUnfinishedDocuments.
const QString kLastDocumentFolder = QStringLiteral("Last document folder");
const QString kUnfinishedDocuments = QStringLiteral("Unfinished documents");

// COptionSettings uses the same store, so the value names here must differ from its own.
QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantrelle"),
                     QStringLiteral("Folvara"));
}

} // namespace

QString LastDocumentFolder()
{
    return OpenStore().value(kLastDocumentFolder).toString();
}

void SetLastDocumentFolder(const QString& folder)
{
    OpenStore().setValue(kLastDocumentFolder, folder);
}

void SaveUnfinishedDocuments(const QStringList& paths)
{
    QSettings store = OpenStore();
    if (paths.isEmpty())
        store.remove(kUnfinishedDocuments);
    else
        store.setValue(kUnfinishedDocuments, paths);
}

QStringList TakeUnfinishedDocuments()
{
    QSettings store = OpenStore();
    const QStringList kept = store.value(kUnfinishedDocuments).toStringList();
    // Removed before the files are checked: a second call returns nothing, and a document missing
    // now is forgotten for good.
    store.remove(kUnfinishedDocuments);
    QStringList present;
    for (const QString& path : kept)
        if (QFileInfo(path).isFile())
            present.append(path);
    return present;
}

} // namespace folvara::app
