// SPDX-License-Identifier: AGPL-3.0-or-later
// Command numbers of the main window, shared by the menu bar, the context
// menu and the toolbar. The string with a command's number is its prompt.
#pragma once

inline constexpr int ID_FILE_ADD = 32775;
inline constexpr int ID_CONVERT = 32776;
inline constexpr int ID_REMOVE = 32777;
inline constexpr int ID_REMOVE_ALL = 32778;
inline constexpr int ID_SETTINGS = 32779;
inline constexpr int ID_OPEN_OUTPUT_FOLDER = 32781;
inline constexpr int ID_STOP = 32782;
inline constexpr int ID_HELP_DOCUMENT = 32783;
inline constexpr int ID_HOMEPAGE = 32787;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
