#include "res/StringTable.h"

#include "res/Commands.h"

#include <algorithm>
#include <iterator>

namespace
{

struct StringEntry {
    int id;
    const char* text;
};

constexpr StringEntry kStringTable[] = {
    {IDR_MAINFRAME, "Folvara"},
    {IDS_COLUMN_FILES, "Documents"},
    {IDS_COLUMN_STATUS, "Status"},
    {IDS_FILTER_PDF, "PDF files"},
    {IDS_FAILED, "Failed"},
    {IDS_CREATE_PATH_FAILED, "Failed to create output path.\r\nPlease input a valid path."},
    {IDS_SELECT_OUTPUT_PATH, "Please select your output path."},
    {IDS_CAPTION_ADD, "Add"},
    {IDS_CAPTION_REMOVE, "Remove"},
    {IDS_CAPTION_REMOVE_ALL, "Remove All"},
    {IDS_CAPTION_CONVERT, "Convert"},
    {IDS_CAPTION_SETTINGS, "Settings"},
    {IDS_CAPTION_OUTPUT, "Output Path"},
    {IDS_CLEAR_LIST, "Are you sure to clear the list?"},
    {IDS_FILTER_XPS, "XPS files"},
    {IDS_FILTER_CBZ, "CBZ files"},
    {IDS_FILTER_ALL, "All documents"},
    {IDS_FILTER_ANY, "All files"},
    {IDS_CAPTION_STOP, "Stop"},
    {IDS_APP_TITLE, "Folvara"},
    {IDS_VERSION_LINE, "Vantrelle Folvara. Version %s"},
    {IDS_COPYRIGHT_LINE, "Copyright (C) %s Vantrelle"},
    {IDS_BATCH_SUMMARY, "%1 converted, %2 failed in %3"},
    {IDS_PASSWORD_PROMPT, "\"%1\" is protected by a password.\nPassword:"},
    {IDS_PASSWORD_TITLE, "Password"},
    {IDS_PASSWORD_WRONG, "That password does not open it."},
    {ID_FILE_ADD, "Add PDF files for conversion"},
    {ID_CONVERT, "Convert the listed PDF files"},
    {ID_REMOVE, "Remove item from list"},
    {ID_REMOVE_ALL, "Remove all items from list"},
    {ID_SETTINGS, "Options"},
    {ID_OPEN_OUTPUT_FOLDER, "Open output directory"},
    {ID_STOP, "Stop conversion"},
    {ID_HELP_DOCUMENT, "Open Folvara help document."},
    {ID_HOMEPAGE, "Visit Folvara hompage."},
    {ID_APP_ABOUT, "About Folvara."},
    {ID_APP_EXIT, "Quit the application."},
};

} // namespace

const char* LoadResourceString(int id)
{
    const auto found = std::find_if(std::begin(kStringTable), std::end(kStringTable),
                                    [id](const StringEntry& entry) { return entry.id == id; });
    return found == std::end(kStringTable) ? nullptr : found->text;
}
