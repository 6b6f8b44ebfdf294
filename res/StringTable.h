// SPDX-License-Identifier: AGPL-3.0-or-later
// The program's user-visible texts, by number. Texts are UTF-8 and are shown
// exactly as they stand here.
#pragma once

inline constexpr int IDR_MAINFRAME = 128;          // "Folvara": the initial title
inline constexpr int IDS_COLUMN_FILES = 129;       // "Documents"
inline constexpr int IDS_COLUMN_STATUS = 130;      // "Status"
inline constexpr int IDS_FILTER_PDF = 132;         // "PDF files"
inline constexpr int IDS_FAILED = 135;             // "Failed"
inline constexpr int IDS_CREATE_PATH_FAILED = 136; // the settings dialog's warning
inline constexpr int IDS_SELECT_OUTPUT_PATH = 137; // the folder picker's title
inline constexpr int IDS_CAPTION_ADD = 138;
inline constexpr int IDS_CAPTION_REMOVE = 139;
inline constexpr int IDS_CAPTION_REMOVE_ALL = 140;
inline constexpr int IDS_CAPTION_CONVERT = 141;
inline constexpr int IDS_CAPTION_SETTINGS = 142;
inline constexpr int IDS_CAPTION_OUTPUT = 143;
inline constexpr int IDS_CLEAR_LIST = 144; // "Are you sure to clear the list?"
inline constexpr int IDS_FILTER_XPS = 145; // "XPS files"
inline constexpr int IDS_FILTER_CBZ = 146; // "CBZ files"
inline constexpr int IDS_FILTER_ALL = 147; // "All documents"
inline constexpr int IDS_FILTER_ANY = 148; // "All files"
inline constexpr int IDS_CAPTION_STOP = 150;
inline constexpr int IDS_APP_TITLE = 151;       // "Folvara": the title and message box caption
inline constexpr int IDS_VERSION_LINE = 153;    // "Vantrelle Folvara. Version %s"
inline constexpr int IDS_COPYRIGHT_LINE = 154;  // "Copyright (C) %s Vantrelle"
inline constexpr int IDS_BATCH_SUMMARY = 155;   // "%1 converted, %2 failed in %3": the status bar after a run
inline constexpr int IDS_PASSWORD_PROMPT = 156; // the password dialog's question; %1 is the file's name
inline constexpr int IDS_PASSWORD_TITLE = 157;  // "Password"
inline constexpr int IDS_PASSWORD_WRONG = 158;  // put before the prompt after a wrong password
inline constexpr int IDS_LICENCE_LINE = 159;    // the licence, under the copyright line
inline constexpr int IDS_SOURCE_CODE = 160;     // "Source code": the link to the program's source

// The text with this number, or null when there is none. Command numbers
// (Commands.h) give the commands' prompts.
const char* LoadResourceString(int id);
