// SPDX-License-Identifier: AGPL-3.0-or-later
// Naming of the produced files in the output folder.
#pragma once

#include <QString>

// The longest name, in bytes of the file system's encoding, that a folder
// entry may have on Linux file systems (NAME_MAX).
inline constexpr int kLongestFileName = 255;

// folder/NAME+extension for number 0, folder/NAME (number)+extension after
// it, with exactly one separator between folder and name. NAME is cut at a
// character boundary where the whole entry would pass kLongestFileName bytes.
QString NumberedFileName(const QString& folder, const QString& name, int number, const QString& extension);

// The first NumberedFileName for number = 0, 1, 2, ... at which nothing
// exists (folders and dangling links count). Only a guess under
// concurrency: placeFileAsNew claims the name it writes.
QString MakeUniqueFileName(const QString& folder, const QString& name, const QString& extension);

// The source file's name without its extension: "a.b.pdf" gives "a.b",
// "noext" gives "noext", ".pdf" gives "". A name whose bytes were not text
// in the system's encoding keeps its readable characters and "_" in place
// of each undecodable byte.
QString BaseNameOf(const QString& sourcePath);
