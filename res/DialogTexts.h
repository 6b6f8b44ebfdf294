// SPDX-License-Identifier: AGPL-3.0-or-later
// Texts of the settings dialog and the about dialog.
#pragma once

#include "res/Translatable.h"

// The settings dialog.
inline constexpr const char* kSettingsTitle = QT_TRANSLATE_NOOP("Folvara", "Settings");
// The macro leaves the literal as it is, and lupdate collects it under the context "Folvara". Qt
// finds a translation by the English wording, so even a small change to a text here parts it from
// its translation until the catalogue follows.
inline constexpr const char* kOutputFormatGroup = QT_TRANSLATE_NOOP("Folvara", "Output format");
inline constexpr const char* kOutputPathGroup = QT_TRANSLATE_NOOP("Folvara", "Output path");
inline constexpr const char* kIgnoreImagesText = QT_TRANSLATE_NOOP("Folvara", "Ignore images");
inline constexpr const char* kIgnoreFontSizeText = QT_TRANSLATE_NOOP("Folvara", "Ignore font size");
inline constexpr const char* kIgnoreFontColorText = QT_TRANSLATE_NOOP("Folvara", "Ignore font color");
inline constexpr const char* kKeepLinesText = QT_TRANSLATE_NOOP("Folvara", "Keep the PDF's line breaks");
inline constexpr const char* kCoverFromFirstPageText = QT_TRANSLATE_NOOP("Folvara", "Cover from the first page");
inline constexpr const char* kScanTextText = QT_TRANSLATE_NOOP("Folvara", "Use the text of scanned pages");
// Neighbouring literals join into one string, so the blank at the end of a piece is what keeps the
// words apart.
inline constexpr const char* kScanTextTip =
    QT_TRANSLATE_NOOP("Folvara", "Reflow the invisible text that text recognition laid over scanned pages, instead "
                                 "of showing each scanned page as one picture.");
inline constexpr const char* kPagesAsPicturesLabel = QT_TRANSLATE_NOOP("Folvara", "Pages as pictures:");
inline constexpr const char* kPagesAsPicturesAutomatic = QT_TRANSLATE_NOOP("Folvara", "automatic");
inline constexpr const char* kPagesAsPicturesAlways = QT_TRANSLATE_NOOP("Folvara", "always");
inline constexpr const char* kPagesAsPicturesNever = QT_TRANSLATE_NOOP("Folvara", "never");
// Names the three choices in their own words, so renaming a choice means changing this text and
// its translations too.
inline constexpr const char* kPagesAsPicturesTip =
    QT_TRANSLATE_NOOP("Folvara", "Write each page as one picture fitted to the screen: automatic for slides, posters "
                                 "and dense sheets; always for every document (comics drawn as PDF); never.");
inline constexpr const char* kFilesAtOnceText = QT_TRANSLATE_NOOP("Folvara", "Files at once:");
// Describes an upper limit: while a very long document runs alone, fewer files are under way than
// the number set.
inline constexpr const char* kFilesAtOnceTip = QT_TRANSLATE_NOOP(
    "Folvara", "How many files are converted at the same time. More is faster on a computer with several cores but "
               "needs more memory; a very long document waits until it can run alone.");
inline constexpr const char* kMobiFormatText = QT_TRANSLATE_NOOP("Folvara", "Kindle book (MOBI)");
inline constexpr const char* kEpubFormatText = QT_TRANSLATE_NOOP("Folvara", "EPUB (for Send to Kindle)");
// In the text of a Qt button the ampersand marks the Alt key, here Alt+B, and Alt+O for the next
// one. Letters should differ within a dialog, in each translation as well.
inline constexpr const char* kBrowseText = QT_TRANSLATE_NOOP("Folvara", "&Browse...");
inline constexpr const char* kOpenText = QT_TRANSLATE_NOOP("Folvara", "&Open");
inline constexpr const char* kOkText = QT_TRANSLATE_NOOP("Folvara", "OK");
inline constexpr const char* kCancelText = QT_TRANSLATE_NOOP("Folvara", "Cancel");
// What each switch does, as its tooltip.
inline constexpr const char* kIgnoreImagesTip =
    QT_TRANSLATE_NOOP("Folvara", "Leave the pictures out of the books: smaller files, text only.");
inline constexpr const char* kIgnoreFontSizeTip =
    QT_TRANSLATE_NOOP("Folvara", "Write all text in one size, so that the reader's size setting rules.");
inline constexpr const char* kIgnoreFontColorTip =
    QT_TRANSLATE_NOOP("Folvara", "Write all text in the reader's text colour.");
// The words in brackets tell the user what is not kept: columns follow one another, and running
// headers go.
inline constexpr const char* kKeepLinesTip =
    QT_TRANSLATE_NOOP("Folvara", "Keep each page's lines as they stand instead of flowing the text into paragraphs "
                                 "(columns read in turn, running headers left out).");
inline constexpr const char* kCoverFromFirstPageTip =
    QT_TRANSLATE_NOOP("Folvara", "Draw the book's cover from the document's first page.");
inline constexpr const char* kBookFormatTip =
    QT_TRANSLATE_NOOP("Folvara", "MOBI books are copied to a Kindle over USB; EPUB books are sent with Send to Kindle "
                                 "(e-mail or the app).");
// A tilde is normally expanded by a shell, not by file functions, so the code that takes the typed
// path has to expand it for this text to hold.
inline constexpr const char* kOutputPathTip =
    QT_TRANSLATE_NOOP("Folvara", "The folder that receives the books; a leading ~ is your home folder.");
// Points to the path by its place in the dialog, so it depends on the path standing above.
inline constexpr const char* kOpenTip = QT_TRANSLATE_NOOP("Folvara", "Show the folder typed above.");

// The about dialog.
inline constexpr const char* kAboutTitle = QT_TRANSLATE_NOOP("Folvara", "About Folvara");
// Kept apart from kOkText: with the ampersand it is another source text and has its own entry in
// the catalogue.
inline constexpr const char* kAboutOkText = QT_TRANSLATE_NOOP("Folvara", "&OK");
