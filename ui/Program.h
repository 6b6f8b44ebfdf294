// SPDX-License-Identifier: AGPL-3.0-or-later
// The window program's run once the application object exists: the
// one-instance rule, then the main window until it is closed.
//
// UI thread only. Never throws.
#pragma once

#include "ui/SingleInstance.h"

#include <QString>
#include <QStringList>

// 0 at once when another instance of this user runs (it was told to come
// forward and handed files); otherwise shows the main window with files in
// its list, runs the event loop and returns the loop's status once the
// window is closed: 0 after a normal close. instanceKey names the instance (tests give their own).
int RunProgram(const QStringList& files = {},
               const QString& instanceKey = QString::fromUtf8(CSingleInstance::kProgramKey));

// The files named on the program's command line (arguments without the
// program itself; Qt's own options are gone by then), as absolute paths.
// file: addresses count as their local files.
QStringList FilesOfArguments(const QStringList& arguments);
