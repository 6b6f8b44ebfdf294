// SPDX-License-Identifier: AGPL-3.0-or-later
// The output folder and the files placed in it, made so that a failure never
// leaves a half-written file under a final name and always says which path
// and which system error ("No space left on device") stopped it.
//
// POSIX file calls: the program is built for Linux. Threads: any. Never
// throws; failures are a one-line reason (empty on success).
#pragma once

#include <QString>

namespace folvara::app
{

// Makes folder with its parents when it is missing.
QString makeFolder(const QString& folder);

// Makes folder with its parents when it is missing (also when it vanished
// since the last file) and checks that a file can be created in it, so that a
// conversion fails before its first page is read rather than after its last.
// The first time in a run it also sweeps the folder's leftovers.
QString prepareOutputFolder(const QString& folder);

// Puts the finished file produced into folder under the first free name
// NAME+extension, NAME (1)+extension, ... (see NumberedFileName) and gives
// that path in placed. The name is claimed atomically, so two runs that
// finish together never replace each other's book, nor any existing file.
// On one file system a rename, else a copy into a temporary file in folder,
// flushed to disk first. The book gets the mode the umask gives a new file.
// On failure nothing new remains in folder, and produced stays where it was.
QString placeFileAsNew(const QString& produced, const QString& folder, const QString& name, const QString& extension,
                       QString& placed);

// Removes the temporary files of runs that were killed while writing into
// folder (".folvara-*.part", unlocked and older than a minute).
void sweepLeftovers(const QString& folder);

} // namespace folvara::app
