// SPDX-License-Identifier: AGPL-3.0-or-later
// File names that are no text in the system's encoding (a Latin-1
// "r\xe9sum\xe9.pdf" on a UTF-8 system) reach the program as bytes, which
// QString cannot keep: decoding turns them into replacement characters.
#pragma once

#include "cli/CommandLine.h"

#include <QByteArray>
#include <QList>

// Fills request.nativeFiles: for each file whose decoded name lost bytes,
// the absolute path in the bytes of the command line's own argument; empty
// for the others.
void AttachNativePaths(BatchRequest& request, const QList<QByteArray>& arguments);
