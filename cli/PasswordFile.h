// SPDX-License-Identifier: AGPL-3.0-or-later
// The password of --password-file: the first line of a regular file.
#pragma once

#include <QString>

// The longest first line read as a password; the rest of a longer line is
// not read.
inline constexpr int kLongestPassword = 1024;

// Reads the first line (without its line end) of the regular file at path
// into password. A FIFO, a device such as /dev/zero or a folder is refused
// without waiting for it. Returns an empty string on success, else why not.
QString ReadPasswordFile(const QString& path, QString& password);
