// Texts of the settings dialog and the about dialog.
#pragma once

// The settings dialog.
inline constexpr const char* kSettingsTitle = "Settings";
inline constexpr const char* kOutputFormatGroup = "Output format";
inline constexpr const char* kOutputPathGroup = "Output path";
inline constexpr const char* kIgnoreImagesText = "Ignore images";
inline constexpr const char* kIgnoreFontSizeText = "Ignore font size";
inline constexpr const char* kIgnoreFontColorText = "Ignore font color";
inline constexpr const char* kKeepLinesText = "Keep the PDF's line breaks";
inline constexpr const char* kCoverFromFirstPageText = "Cover from the first page";
inline constexpr const char* kMobiFormatText = "Kindle book (MOBI)";
inline constexpr const char* kEpubFormatText = "EPUB (for Send to Kindle)";
inline constexpr const char* kBrowseText = "&Browse...";
inline constexpr const char* kOpenText = "&Open";
inline constexpr const char* kOkText = "OK";
inline constexpr const char* kCancelText = "Cancel";

// The about dialog.
inline constexpr const char* kAboutTitle = "About Folvara";
inline constexpr const char* kAboutOkText = "&OK";
