// SPDX-License-Identifier: AGPL-3.0-or-later
// Texts of the settings dialog and the about dialog.
#pragma once

#include "res/Translatable.h"

// The settings dialog.
inline constexpr const char* kSettingsTitle = QT_TRANSLATE_NOOP("Folvara", "Settings");
inline constexpr const char* kOutputFormatGroup = QT_TRANSLATE_NOOP("Folvara", "Output format");
inline constexpr const char* kOutputPathGroup = QT_TRANSLATE_NOOP("Folvara", "Output path");
inline constexpr const char* kIgnoreImagesText = QT_TRANSLATE_NOOP("Folvara", "Ignore images");
inline constexpr const char* kIgnoreFontSizeText = QT_TRANSLATE_NOOP("Folvara", "Ignore font size");
inline constexpr const char* kIgnoreFontColorText = QT_TRANSLATE_NOOP("Folvara", "Ignore font color");
inline constexpr const char* kKeepLinesText = QT_TRANSLATE_NOOP("Folvara", "Keep the PDF's line breaks");
inline constexpr const char* kCoverFromFirstPageText = QT_TRANSLATE_NOOP("Folvara", "Cover from the first page");
inline constexpr const char* kFilesAtOnceText = QT_TRANSLATE_NOOP("Folvara", "Files at once:");
inline constexpr const char* kFilesAtOnceTip = QT_TRANSLATE_NOOP(
    "Folvara", "How many files are converted at the same time. More is faster on a computer with several cores but "
               "needs more memory; a very long document waits until it can run alone.");
inline constexpr const char* kMobiFormatText = QT_TRANSLATE_NOOP("Folvara", "Kindle book (MOBI)");
inline constexpr const char* kEpubFormatText = QT_TRANSLATE_NOOP("Folvara", "EPUB (for Send to Kindle)");
inline constexpr const char* kBrowseText = QT_TRANSLATE_NOOP("Folvara", "&Browse...");
inline constexpr const char* kOpenText = QT_TRANSLATE_NOOP("Folvara", "&Open");
inline constexpr const char* kOkText = QT_TRANSLATE_NOOP("Folvara", "OK");
inline constexpr const char* kCancelText = QT_TRANSLATE_NOOP("Folvara", "Cancel");

// The about dialog.
inline constexpr const char* kAboutTitle = QT_TRANSLATE_NOOP("Folvara", "About Folvara");
inline constexpr const char* kAboutOkText = QT_TRANSLATE_NOOP("Folvara", "&OK");
