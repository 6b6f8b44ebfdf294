// Naming of the produced files in the output folder.
#pragma once

#include <QString>

// folder/NAME+extension when nothing exists there (folders count), else the
// first free folder/NAME (N)+extension for N = 1, 2, ... Exactly one
// separator goes between folder and name.
QString MakeUniqueFileName(const QString& folder, const QString& name, const QString& extension);

// The source file's name without its extension: "a.b.pdf" gives "a.b",
// "noext" gives "noext", ".pdf" gives "".
QString BaseNameOf(const QString& sourcePath);
