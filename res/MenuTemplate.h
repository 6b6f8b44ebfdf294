// SPDX-License-Identifier: AGPL-3.0-or-later
// Menu 128, the main window's menu bar: popups and items in order. The
// context menu of the file list is the first popup without its last two
// items ("E&xit" and the separator before it). Within a popup no two items
// share a mnemonic; the keys of the commands are set in
// ui/CommandActions.cpp, and the menus show them.
#pragma once

#include "res/Commands.h"
#include "res/Translatable.h"

inline constexpr int kMenuSeparator = 0; // the command of a separator item

struct MenuItemTemplate {
    const char* text; // "\t" separates the key text the menu shows
    int command;      // kMenuSeparator for a separator
};

struct MenuPopupTemplate {
    const char* title;
    const MenuItemTemplate* items;
    int itemCount;
};

inline constexpr MenuItemTemplate kFileMenuItems[] = {
    {QT_TRANSLATE_NOOP("Folvara", "Add PDF &files..."), ID_FILE_ADD},
    {QT_TRANSLATE_NOOP("Folvara", "&Remove\tDel"), ID_REMOVE},
    {QT_TRANSLATE_NOOP("Folvara", "Remove &All"), ID_REMOVE_ALL},
    {"", kMenuSeparator},
    {QT_TRANSLATE_NOOP("Folvara", "E&xit"), ID_APP_EXIT},
};
inline constexpr MenuItemTemplate kCommandMenuItems[] = {
    {QT_TRANSLATE_NOOP("Folvara", "&Convert"), ID_CONVERT},
    {QT_TRANSLATE_NOOP("Folvara", "&Stop"), ID_STOP},
};
inline constexpr MenuItemTemplate kOptionMenuItems[] = {
    {QT_TRANSLATE_NOOP("Folvara", "&Setting...\tCtrl+S"), ID_SETTINGS},
    {QT_TRANSLATE_NOOP("Folvara", "&Open Output Path"), ID_OPEN_OUTPUT_FOLDER},
};
inline constexpr MenuItemTemplate kHelpMenuItems[] = {
    {QT_TRANSLATE_NOOP("Folvara", "&Help"), ID_HELP_DOCUMENT},
    {QT_TRANSLATE_NOOP("Folvara", "Home&page"), ID_HOMEPAGE},
    {"", kMenuSeparator},
    {QT_TRANSLATE_NOOP("Folvara", "&About Folvara..."), ID_APP_ABOUT},
};

inline constexpr MenuPopupTemplate kMainMenu[] = {
    {QT_TRANSLATE_NOOP("Folvara", "&File"), kFileMenuItems, 5},
    {QT_TRANSLATE_NOOP("Folvara", "&Command"), kCommandMenuItems, 2},
    {QT_TRANSLATE_NOOP("Folvara", "Optio&n"), kOptionMenuItems, 2},
    {QT_TRANSLATE_NOOP("Folvara", "&Help"), kHelpMenuItems, 4},
};

// The first popup's items that the context menu shows.
inline constexpr int kContextMenuItemCount = 3;
