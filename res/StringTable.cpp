// SPDX-License-Identifier: AGPL-3.0-or-later
#include "res/StringTable.h"

#include "res/Commands.h"
#include "res/Translatable.h"

#include <algorithm>
#include <iterator>

namespace
{

struct StringEntry {
    // Has to be unique: the search stops at the first match, so a second entry with the same
    // number would never be returned.
    int id;
    // Points to a string literal, which lasts as long as the program: callers may keep the pointer
    // and must not free it.
    const char* text;
};

// A new text needs a constant in the header and an entry here; without the entry its lookup gives
// null. Two kinds of placeholder occur, and the caller must fill each text in its own way: %1, %2
// and so on are the form QString::arg replaces, while %s is the printf form. Numbered ones may
// change places in a translation, but none may be lost. With 4, 1 and "10 s", the batch summary
// reads "4 converted, 1 failed in 10 s".
constexpr StringEntry kStringTable[] = {
    {IDR_MAINFRAME, QT_TRANSLATE_NOOP("Folvara", "Folvara")},
    {IDS_COLUMN_FILES, QT_TRANSLATE_NOOP("Folvara", "Documents")},
    {IDS_COLUMN_STATUS, QT_TRANSLATE_NOOP("Folvara", "Status")},
    {IDS_FILTER_PDF, QT_TRANSLATE_NOOP("Folvara", "PDF files")},
    {IDS_FAILED, QT_TRANSLATE_NOOP("Folvara", "Failed")},
    {IDS_CREATE_PATH_FAILED,
     QT_TRANSLATE_NOOP("Folvara", "Failed to create output path %1:\r\n%2.\r\nPlease input a valid path.")},
    {IDS_SELECT_OUTPUT_PATH, QT_TRANSLATE_NOOP("Folvara", "Please select your output path.")},
    {IDS_CAPTION_ADD, QT_TRANSLATE_NOOP("Folvara", "Add")},
    {IDS_CAPTION_REMOVE, QT_TRANSLATE_NOOP("Folvara", "Remove")},
    {IDS_CAPTION_REMOVE_ALL, QT_TRANSLATE_NOOP("Folvara", "Remove All")},
    {IDS_CAPTION_CONVERT, QT_TRANSLATE_NOOP("Folvara", "Convert")},
    {IDS_CAPTION_SETTINGS, QT_TRANSLATE_NOOP("Folvara", "Settings")},
    {IDS_CAPTION_OUTPUT, QT_TRANSLATE_NOOP("Folvara", "Output Path")},
    {IDS_CLEAR_LIST, QT_TRANSLATE_NOOP("Folvara", "Are you sure to clear the list?")},
    {IDS_FILTER_XPS, QT_TRANSLATE_NOOP("Folvara", "XPS files")},
    {IDS_FILTER_CBZ, QT_TRANSLATE_NOOP("Folvara", "CBZ files")},
    {IDS_FILTER_ALL, QT_TRANSLATE_NOOP("Folvara", "All documents")},
    {IDS_FILTER_ANY, QT_TRANSLATE_NOOP("Folvara", "All files")},
    {IDS_CAPTION_STOP, QT_TRANSLATE_NOOP("Folvara", "Stop")},
    {IDS_APP_TITLE, QT_TRANSLATE_NOOP("Folvara", "Folvara")},
    {IDS_VERSION_LINE, QT_TRANSLATE_NOOP("Folvara", "Vantrelle Folvara. Version %s")},
    {IDS_COPYRIGHT_LINE, QT_TRANSLATE_NOOP("Folvara", "Copyright (C) %s Vantrelle")},
    {IDS_BATCH_SUMMARY, QT_TRANSLATE_NOOP("Folvara", "%1 converted, %2 failed in %3")},
    {IDS_PASSWORD_PROMPT, QT_TRANSLATE_NOOP("Folvara", "\"%1\" is protected by a password.\nPassword:")},
    {IDS_PASSWORD_TITLE, QT_TRANSLATE_NOOP("Folvara", "Password")},
    {IDS_PASSWORD_WRONG, QT_TRANSLATE_NOOP("Folvara", "That password does not open it.")},
    {IDS_LICENCE_LINE,
     QT_TRANSLATE_NOOP("Folvara", "Free software under the GNU Affero General Public License, version 3 or later")},
    {IDS_SOURCE_CODE, QT_TRANSLATE_NOOP("Folvara", "Source code")},
    {IDS_BATCH_SUMMARY_STOPPED, QT_TRANSLATE_NOOP("Folvara", "%1 converted, %2 failed, %3 stopped in %4")},
    {IDS_NEEDS_PASSWORD, QT_TRANSLATE_NOOP("Folvara", "Needs a password")},
    {IDS_OUTPUT_UNAVAILABLE,
     QT_TRANSLATE_NOOP("Folvara", "The output folder %1 is not available.\nNothing was converted. Choose another "
                                  "folder, or plug in the device that holds it and convert again.")},
    {IDS_CHOOSE_FOLDER, QT_TRANSLATE_NOOP("Folvara", "Choose another folder...")},
    {IDS_RUN_PROGRESS, QT_TRANSLATE_NOOP("Folvara", "%1 of %2 files done")},
    {IDS_OPEN_FAILED, QT_TRANSLATE_NOOP("Folvara", "Nothing on this computer opened %1")},
    {IDS_COPY_PATH, QT_TRANSLATE_NOOP("Folvara", "Copy path")},
    {IDS_PATH_COPIED, QT_TRANSLATE_NOOP("Folvara", "Copied %1")},
    {IDS_CONVERT_AGAIN, QT_TRANSLATE_NOOP("Folvara", "Convert again")},
    {IDS_ENTER_PASSWORD, QT_TRANSLATE_NOOP("Folvara", "Enter password...")},
    {IDS_CLOSE_DURING_RUN,
     QT_TRANSLATE_NOOP("Folvara", "A conversion is running. Stop it and quit?\nThe documents not converted yet are "
                                  "offered again at the next start.")},
    {IDS_RESTORE_UNFINISHED,
     QT_TRANSLATE_NOOP("Folvara", "Folvara was closed during a conversion. Put the %1 documents it had not "
                                  "converted back on the list?")},
    {IDS_NOT_ADDED, QT_TRANSLATE_NOOP("Folvara", "%1 was not added: %2")},
    {IDS_EMPTY_LIST_HINT, QT_TRANSLATE_NOOP("Folvara", "Add PDF, XPS or CBZ documents with Ctrl+O, or drop them here")},
    {IDS_HELP_TITLE, QT_TRANSLATE_NOOP("Folvara", "Folvara user guide")},
    {IDS_HELP_MISSING, QT_TRANSLATE_NOOP("Folvara", "The user guide %1 cannot be read.")},
    {IDS_FOLDER_NOT_MADE_YET, QT_TRANSLATE_NOOP("Folvara", "The folder %1 does not exist yet: OK makes it.")},
    {IDS_ALREADY_LISTED, QT_TRANSLATE_NOOP("Folvara", "%1 is on the list already.")},
    {ID_FILE_ADD, QT_TRANSLATE_NOOP("Folvara", "Add PDF files for conversion")},
    {ID_CONVERT, QT_TRANSLATE_NOOP("Folvara", "Convert the listed PDF files")},
    {ID_REMOVE, QT_TRANSLATE_NOOP("Folvara", "Remove item from list")},
    {ID_REMOVE_ALL, QT_TRANSLATE_NOOP("Folvara", "Remove all items from list")},
    {ID_SETTINGS, QT_TRANSLATE_NOOP("Folvara", "Options")},
    {ID_OPEN_OUTPUT_FOLDER, QT_TRANSLATE_NOOP("Folvara", "Open output directory")},
    {ID_STOP, QT_TRANSLATE_NOOP("Folvara", "Stop conversion")},
    {ID_HELP_DOCUMENT, QT_TRANSLATE_NOOP("Folvara", "Open Folvara help document.")},
    {ID_HOMEPAGE, QT_TRANSLATE_NOOP("Folvara", "Visit Folvara hompage.")},
    {ID_APP_ABOUT, QT_TRANSLATE_NOOP("Folvara", "About Folvara.")},
    {ID_APP_EXIT, QT_TRANSLATE_NOOP("Folvara", "Quit the application.")},
};

} // namespace

// Takes text and command numbers alike: 129 gives "Documents", 32776 gives "Convert the listed PDF
// files", and 131, which no entry has, gives null. Test for null before building a string from the
// result if the number may have no entry.
const char* LoadResourceString(int id)
{
    // Compares one entry after another, so the table may stand in any order; a binary search would
    // make sorting by id a rule.
    const auto found = std::find_if(std::begin(kStringTable), std::end(kStringTable),
                                    [id](const StringEntry& entry) { return entry.id == id; });
    // The end of the table means no match and must not be dereferenced, so it is turned into null
    // first.
    return found == std::end(kStringTable) ? nullptr : found->text;
}
