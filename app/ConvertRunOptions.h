// SPDX-License-Identifier: AGPL-3.0-or-later
// What a run takes from elsewhere than the stored settings: the command
// line's switches. Unset members fall back to the settings read per file.
#pragma once

#include "model/ConversionOptions.h"

#include <QString>

#include <optional>

struct ConvertRunOptions {
    std::optional<bool> IgnoreImages;
    std::optional<bool> IgnoreFontSize;
    std::optional<bool> IgnoreFontColor;
    std::optional<bool> KeepLines;
    std::optional<QString> OutputFolder;
    // The password for every file that needs one (folvara-cli --password-file);
    // tried once per file, never stored or shown.
    std::optional<QString> Password;
    std::optional<int> OutputFormat; // OutputFormatMobi or OutputFormatEpub
    std::optional<bool> CoverFromFirstPage;
    std::optional<bool> UseScanText;
    std::optional<int> PagesAsPictures; // PagesAsPicturesAutomatic, ...Always or ...Never
    // Take the defaults instead of the stored settings for what is unset
    // (folvara-cli --no-settings), so that a script gives the same book on
    // every machine.
    bool IgnoreStoredSettings = false;
    // How many files are converted at once (folvara-cli -j).
    std::optional<int> FilesAtOnce;
    // Write each file's OEBPS package into OutputFolder/NAME/ and build no MOBI.
    bool OebpsOnly = false;
};
