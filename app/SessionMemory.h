// SPDX-License-Identifier: AGPL-3.0-or-later
// What the window remembers between starts besides the settings: the folder
// the add-files dialog last showed, and the documents a run left unconverted
// when the window was closed during it. Kept in the settings' store under
// "Last document folder" and "Unfinished documents".
//
// Any thread; each call reads or writes whole values. Never throws.
#pragma once

#include <QString>
#include <QStringList>

namespace folvara::app
{

// The folder of the last added documents; empty before the first.
QString LastDocumentFolder();
void SetLastDocumentFolder(const QString& folder);

// Keeps the unfinished documents for the next start (an empty list clears).
void SaveUnfinishedDocuments(const QStringList& paths);
// The documents kept by SaveUnfinishedDocuments, still present as files;
// the store forgets them, so they are offered once.
QStringList TakeUnfinishedDocuments();

} // namespace folvara::app
