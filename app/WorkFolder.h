// SPDX-License-Identifier: AGPL-3.0-or-later
// The per-process work folder in which the files' OEBPS packages are made:
// the data folder (QStandardPaths::GenericDataLocation), "Vantrelle",
// "FOLVARA", then this process's id, so that programs running at the same
// time never touch each other's files. Each file being converted has a
// sub-folder of its own there ("file-" and its list position), so files
// converted at the same time never touch each other's either.
//
// Threads: the conversion threads. Never throws.
#pragma once

#include <QString>

// Puts the work folder's path into folder, creating the folders on the way;
// false when it does not exist afterwards. The first call in a process also
// sweeps stale work folders (folvara::app::sweepStaleWorkFolders).
bool GetWorkFolder(QString& folder);

namespace folvara::app
{

// Removes the work folders that programs which no longer run left behind
// (killed, or crashed): those sub-folders of "FOLVARA" named by a process id
// that no process has. Anything else there stays, as do folders of running
// processes.
void sweepStaleWorkFolders();

} // namespace folvara::app

// The work folder of the file at list position index, made (with the folders
// on the way) and emptied; empty when it cannot be made.
QString MakeFileWorkFolder(int index);

// The "OEBPS" sub-folder of a file's work folder (not created here).
QString OebpsFolderIn(const QString& fileWorkFolder);

// Removes the work folder and everything in it; "Vantrelle" and "FOLVARA"
// stay.
void DeleteWorkFolder();
