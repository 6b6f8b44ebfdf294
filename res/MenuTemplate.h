// Menu 128, the main window's menu bar: popups and items in order. The
// context menu of the file list is the first popup without its last two
// items ("E&xit" and the separator before it). Within a popup no two items
// share a mnemonic; the keys of the commands are set in
// ui/CommandActions.cpp, and the menus show them.
#pragma once

#include "res/Commands.h"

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
    {"Add PDF &files...", ID_FILE_ADD},
    {"&Remove\tDel", ID_REMOVE},
    {"Remove &All", ID_REMOVE_ALL},
    {"", kMenuSeparator},
    {"E&xit", ID_APP_EXIT},
};
inline constexpr MenuItemTemplate kCommandMenuItems[] = {
    {"&Convert", ID_CONVERT},
    {"&Stop", ID_STOP},
};
inline constexpr MenuItemTemplate kOptionMenuItems[] = {
    {"&Setting...\tCtrl+S", ID_SETTINGS},
    {"&Open Output Path", ID_OPEN_OUTPUT_FOLDER},
};
inline constexpr MenuItemTemplate kHelpMenuItems[] = {
    {"&Help", ID_HELP_DOCUMENT},
    {"Home&page", ID_HOMEPAGE},
    {"", kMenuSeparator},
    {"&About Folvara...", ID_APP_ABOUT},
};

inline constexpr MenuPopupTemplate kMainMenu[] = {
    {"&File", kFileMenuItems, 5},
    {"&Command", kCommandMenuItems, 2},
    {"Optio&n", kOptionMenuItems, 2},
    {"&Help", kHelpMenuItems, 4},
};

// The first popup's items that the context menu shows.
inline constexpr int kContextMenuItemCount = 3;
