// SPDX-License-Identifier: AGPL-3.0-or-later
// The rules for an output folder the user names, shared by the settings
// dialog and folvara-cli -o: a leading "~" is the home folder, a relative
// name is taken from the current folder, and every missing level is made.
//
// Any thread. Never throws.
#pragma once

#include <QString>

namespace folvara::app
{

// path with a leading "~" or "~/" replaced by the home folder, made absolute
// and cleaned; an empty or blank path stays empty. "~user" is not expanded.
QString ExpandOutputFolder(const QString& path);

// Makes the folder (ExpandOutputFolder of path) with all missing levels.
// True when it is a folder afterwards; else false with the system's reason
// in *reason when reason is not null.
bool MakeOutputFolder(const QString& path, QString* reason = nullptr);

} // namespace folvara::app
