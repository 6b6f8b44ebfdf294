// SPDX-License-Identifier: AGPL-3.0-or-later
// The command line of folvara-cli: an option table and the interpreter that
// reads arguments against it into a request, or into the text to show
// instead (help, version, a usage error). Never prints, never exits.
#pragma once

#include "app/ConvertRunOptions.h"

#include <QString>
#include <QStringList>

struct BatchRequest {
    ConvertRunOptions runOptions;
    QStringList files;             // absolute paths, in the order given
    QStringList displayNames;      // the same files as the user wrote them
    QList<QByteArray> nativeFiles; // per file: its bytes when not text (see AttachNativePaths)
    bool quiet = false;
    bool verbose = false; // print MuPDF's own messages about each file
};

struct CommandLineOutcome {
    enum class Kind {
        Run,        // convert request
        Help,       // print text on standard output, exit 0
        Version,    // print text on standard output, exit 0
        UsageError, // print UsageErrorText(text) on standard error, exit 2
    };
    Kind kind = Kind::Run;
    BatchRequest request;
    QString text;
};

// Reads arguments as QCoreApplication::arguments() gives them (the
// program's name first). The password file is read here.
CommandLineOutcome InterpretCommandLine(const QStringList& arguments);

// "folvara-cli: REASON" and a hint to --help, two lines.
QString UsageErrorText(const QString& reason);
