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
inline constexpr int IDS_APP_TITLE = 151;             // "Folvara": the title and message box caption
inline constexpr int IDS_VERSION_LINE = 153;          // "Vantrelle Folvara. Version %s"
inline constexpr int IDS_COPYRIGHT_LINE = 154;        // "Copyright (C) %s Vantrelle"
inline constexpr int IDS_BATCH_SUMMARY = 155;         // "%1 converted, %2 failed in %3": the status bar after a run
inline constexpr int IDS_PASSWORD_PROMPT = 156;       // the password dialog's question; %1 is the file's name
inline constexpr int IDS_PASSWORD_TITLE = 157;        // "Password"
inline constexpr int IDS_PASSWORD_WRONG = 158;        // put before the prompt after a wrong password
inline constexpr int IDS_LICENCE_LINE = 159;          // the licence, under the copyright line
inline constexpr int IDS_SOURCE_CODE = 160;           // "Source code": the link to the program's source
inline constexpr int IDS_BATCH_SUMMARY_STOPPED = 161; // the summary of a run that left files unconverted
inline constexpr int IDS_NEEDS_PASSWORD = 162;        // the status of a row waiting for its password
inline constexpr int IDS_OUTPUT_UNAVAILABLE = 163;    // the question when the output folder is gone; %1 the folder
inline constexpr int IDS_CHOOSE_FOLDER = 164;         // the button that picks another output folder
inline constexpr int IDS_RUN_PROGRESS = 165;          // "%1 of %2 files done": the status bar during a run
inline constexpr int IDS_OPEN_FAILED = 166;           // nothing opened a path; %1 the path
inline constexpr int IDS_COPY_PATH = 167;             // "Copy path"
inline constexpr int IDS_PATH_COPIED = 168;           // the status bar after Copy path; %1 the path
inline constexpr int IDS_CONVERT_AGAIN = 169;         // the row's context menu
inline constexpr int IDS_ENTER_PASSWORD = 170;        // the row's context menu
inline constexpr int IDS_CLOSE_DURING_RUN = 171;      // the question when the window closes during a run
inline constexpr int IDS_RESTORE_UNFINISHED = 172;    // the offer at the next start; %1 the number of documents
inline constexpr int IDS_NOT_ADDED = 173;             // "%1 was not added: %2"
inline constexpr int IDS_EMPTY_LIST_HINT = 174;       // drawn over an empty list
inline constexpr int IDS_HELP_TITLE = 175;            // the help window's title
inline constexpr int IDS_HELP_MISSING = 176;          // the help window without its guide; %1 the path
inline constexpr int IDS_FOLDER_NOT_MADE_YET = 177;   // Open on a typed folder that is not there; %1 the folder
inline constexpr int IDS_ALREADY_LISTED = 178;        // "%1 is on the list already."

// The text with this number, or null when there is none. Command numbers
// (Commands.h) give the commands' prompts.
const char* LoadResourceString(int id);
