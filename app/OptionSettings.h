// SPDX-License-Identifier: AGPL-3.0-or-later
// The user's settings: three content switches, the layout switch, the
// output folder, the book's format and its cover, kept with QSettings
// (organization "Vantrelle", application "Folvara") under the value names
// "Ignore images", "Ignore font size", "Ignore font color", "Keep line
// breaks", "Output Path", "Output format" (0 MOBI, 1 EPUB), "Cover from
// first page", "Use scan text", "Pages as pictures" (0 automatic, 1
// always, 2 never) and "Files at once" (how many files a batch converts at
// the same time). Nothing is cached: every user makes a COptionSettings, which
// reads the store when made, and writes all values only on Save.
//
// Threads: any; each load or save reads or writes whole values. Never throws.
#pragma once

#include "model/ConversionOptions.h"

#include <QString>

class COptionSettings
{
  public:
    // Loads (same as Load()).
    COptionSettings();
    // The values a first start has, without reading the store.
    static COptionSettings Defaults();

    // Missing or unreadable values give the defaults: switches off, the
    // cover on, MOBI, DefaultFilesAtOnce(), and the default output folder
    // when no path is stored. A stored folder that is missing now (a reader
    // that is not plugged in) is kept as it is: the books must not go
    // elsewhere without a word, so whoever writes there checks it first
    // (OutputFolderProblem).
    void Load();
    // Writes all values; failures are not reported.
    void Save() const;

    // The engine's options for one document: NcxKind 2, the four switches,
    // the format and the cover, font family, italic and bold kept.
    ConversionOptions ToConversionOptions() const;

    bool IgnoreImages = false;
    bool IgnoreFontSize = false;
    bool IgnoreFontColor = false;
    // The page's lines as they stand instead of the reflow layout.
    bool KeepLines = false;
    QString OutputPath;
    // OutputFormatMobi: a Kindle book to copy over USB; OutputFormatEpub: an
    // EPUB for Send to Kindle (e-mail or the app).
    int OutputFormat = OutputFormatMobi;
    bool CoverFromFirstPage = true;
    // A scanned page gives its invisible text instead of its picture.
    bool UseScanText = false;
    // PagesAsPicturesAutomatic, PagesAsPicturesAlways or PagesAsPicturesNever.
    int PagesAsPictures = PagesAsPicturesAutomatic;
    // Files converted at the same time, each with its own engine and builder
    // run; 1 to kMostFilesAtOnce.
    int FilesAtOnce = 1;

  private:
    struct NoLoad {
    };
    explicit COptionSettings(NoLoad) {}
};

// A batch converts up to this many files at once by default (the machine's
// cores, but no more: each file holds its pages and pictures in memory)...
inline constexpr int kDefaultMostFilesAtOnce = 4;
// ...and never more than this, whatever is stored or asked for.
inline constexpr int kMostFilesAtOnce = 8;

// The machine's cores, at most kDefaultMostFilesAtOnce.
int DefaultFilesAtOnce();
// files brought into 1..kMostFilesAtOnce.
int BoundFilesAtOnce(int files);

// Documents folder, then "Vantrelle", then "Folvara", as a path only: the
// folder is made when a book is written into it.
QString DefaultOutputFolderPath();

// Documents folder, then "Vantrelle", then "Folvara"; both folders are
// created. False when "Vantrelle" could not be made (folder then ends in it).
bool GetDefaultOutputFolder(QString& folder);

// The output folder to show the user: the stored one, or the default one,
// made for the occasion.
QString OutputFolderToOpen();

// Why the books cannot go into folder now: empty when it is a folder; the
// default folder is made first. "missing" or "not a folder" otherwise.
QString OutputFolderProblem(const QString& folder);

// True when path exists and is a directory.
bool IsFolder(const QString& path);
