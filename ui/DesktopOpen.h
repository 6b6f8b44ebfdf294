// SPDX-License-Identifier: AGPL-3.0-or-later
// Opening things with the desktop: folders and web pages through
// QDesktopServices, and a file shown selected in the file manager.
//
// UI thread only. Failures are returned, never thrown or shown.
#pragma once

#include <QString>

// Opens a local folder (or file) with the desktop's handler.
bool OpenLocalPath(const QString& path);
// Opens a web address with the desktop's handler.
bool OpenWebAddress(const QString& address);
// Shows the file selected in the file manager (the freedesktop FileManager1
// "ShowItems" request when a file manager offers it on the session bus),
// else opens the folder that holds it.
bool ShowFileInFileManager(const QString& filePath);
