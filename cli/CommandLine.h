// The command line of folvara-cli, read into a request.
#pragma once

#include "app/ConvertRunOptions.h"

#include <QStringList>

struct BatchRequest {
    ConvertRunOptions runOptions;
    QStringList files;             // absolute paths, in the order given
    QStringList displayNames;      // the same files as the user wrote them
    QList<QByteArray> nativeFiles; // per file: its bytes when not text (see AttachNativePaths)
    bool quiet = false;
    bool verbose = false; // print MuPDF's own messages about each file
};

// Parses QCoreApplication's arguments. Prints help or the version and exits
// with 0 when asked for them; on a usage error prints the reason and a hint
// to standard error and exits with 2.
BatchRequest ParseCommandLine();
