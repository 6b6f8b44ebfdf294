// The window program's run once the application object exists: the
// one-instance rule, then the main window until it is closed.
//
// UI thread only. Never throws.
#pragma once

#include "ui/SingleInstance.h"

#include <QString>

// A normal close ends the program with this status, as it always has.
inline constexpr int kExitAfterClose = 1;

// 0 at once when another instance of this user runs (it was told to come
// forward); otherwise shows the main window, runs the event loop and returns
// kExitAfterClose once the window is closed. instanceKey names the instance
// (tests give their own).
int RunProgram(const QString& instanceKey = QString::fromUtf8(CSingleInstance::kProgramKey));
