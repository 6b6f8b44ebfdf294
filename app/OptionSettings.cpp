// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/OptionSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace
{

// Keeps the user's settings in a QSettings store and hands them to the conversion engine. Load
// reads each value by name and puts a default where the stored one is missing or unusable; Save
// writes the values back, and ToConversionOptions copies the ones the engine needs. The store is
// opened anew for every Load and Save, so objects share nothing but the store itself, and the last
// Save wins. The free functions find, make and check the output folder and bound the batch size.
const QString kIgnoreImages = QStringLiteral("Ignore images");
const QString kIgnoreFontSize = QStringLiteral("Ignore font size");
const QString kIgnoreFontColor = QStringLiteral("Ignore font color");
const QString kKeepLines = QStringLiteral("Keep line breaks");
const QString kOutputPath = QStringLiteral("Output Path");
const QString kOutputFormat = QStringLiteral("Output format");
const QString kCoverFromFirstPage = QStringLiteral("Cover from first page");
const QString kUseScanText = QStringLiteral("Use scan text");
const QString kPagesAsPictures = QStringLiteral("Pages as pictures");
const QString kFilesAtOnce = QStringLiteral("Files at once");

// QSettings cannot be copied: returning the unnamed temporary builds it straight in the caller's
// variable, so keep this a single return expression.
QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantrelle"),
                     QStringLiteral("Folvara"));
}

// Any non-zero number is set; a value that is not a number leaves the switch off.
bool ReadSwitch(const QSettings& store, const QString& name)
{
    bool isNumber = false;
    const qlonglong value = store.value(name).toLongLong(&isNumber);
    return isNumber && value != 0;
}

} // namespace

COptionSettings::COptionSettings()
{
    Load();
}

COptionSettings COptionSettings::Defaults()
{
    // NoLoad skips Load and leaves the member initialisers in place, so only the two defaults that
    // must be computed are set here.
    COptionSettings defaults{NoLoad{}};
    defaults.OutputPath = DefaultOutputFolderPath();
    defaults.FilesAtOnce = DefaultFilesAtOnce();
    return defaults;
}

void COptionSettings::Load()
{
    const QSettings store = OpenStore();
    IgnoreImages = ReadSwitch(store, kIgnoreImages);
    IgnoreFontSize = ReadSwitch(store, kIgnoreFontSize);
    IgnoreFontColor = ReadSwitch(store, kIgnoreFontColor);
    KeepLines = ReadSwitch(store, kKeepLines);
    bool isNumber = false;
    const qlonglong format = store.value(kOutputFormat).toLongLong(&isNumber);
    // Only the exact EPUB number selects EPUB; a missing value, a text or a 7 gives MOBI.
    OutputFormat = isNumber && format == OutputFormatEpub ? OutputFormatEpub : OutputFormatMobi;
    // ReadSwitch gives false for a missing value, so contains is asked first: otherwise the cover
    // would be off on a first start.
    CoverFromFirstPage = !store.contains(kCoverFromFirstPage) || ReadSwitch(store, kCoverFromFirstPage);
    UseScanText = ReadSwitch(store, kUseScanText);
    const qlonglong pages = store.value(kPagesAsPictures).toLongLong(&isNumber);
    PagesAsPictures = isNumber && (pages == PagesAsPicturesAlways || pages == PagesAsPicturesNever)
                          ? static_cast<int>(pages)
                          : PagesAsPicturesAutomatic;
    const qlonglong filesAtOnce = store.value(kFilesAtOnce).toLongLong(&isNumber);
    // Clamped while still 64 bits wide, since narrowing first could turn 4294967298 into a
    // plausible 2; this way it becomes 8. A stored -3 becomes 0 here, then 1 in BoundFilesAtOnce.
    FilesAtOnce = isNumber ? BoundFilesAtOnce(static_cast<int>(std::clamp<qlonglong>(filesAtOnce, 0, kMostFilesAtOnce)))
                           : DefaultFilesAtOnce();
    const QString stored = store.value(kOutputPath).toString();
    // Trimming serves the test only: a blank path counts as none, any other is kept exactly as
    // stored.
    if (!stored.trimmed().isEmpty())
        OutputPath = stored;
    else
        OutputPath = DefaultOutputFolderPath();
}

void COptionSettings::Save() const
{
    // setValue changes the store in memory; the changes reach the disk at the latest when store is
    // destroyed at the end of this method.
    QSettings store = OpenStore();
    store.setValue(kIgnoreImages, IgnoreImages ? 1 : 0);
    store.setValue(kIgnoreFontSize, IgnoreFontSize ? 1 : 0);
    store.setValue(kIgnoreFontColor, IgnoreFontColor ? 1 : 0);
    store.setValue(kKeepLines, KeepLines ? 1 : 0);
    store.setValue(kOutputPath, OutputPath);
    store.setValue(kOutputFormat, OutputFormat);
    store.setValue(kCoverFromFirstPage, CoverFromFirstPage ? 1 : 0);
    store.setValue(kUseScanText, UseScanText ? 1 : 0);
    store.setValue(kPagesAsPictures, PagesAsPictures);
    // The field is public and may hold any number, so it is bounded on the way out too: 20 is
    // stored as 8.
    store.setValue(kFilesAtOnce, BoundFilesAtOnce(FilesAtOnce));
}

ConversionOptions COptionSettings::ToConversionOptions() const
{
    ConversionOptions options;
    options.NcxKind = 2;
    options.IgnoreImages = IgnoreImages ? 1 : 0;
    options.IgnoreFontFamily = 0;
    options.IgnoreFontSize = IgnoreFontSize ? 1 : 0;
    options.IgnoreFontColor = IgnoreFontColor ? 1 : 0;
    options.IgnoreItalic = 0;
    options.IgnoreBold = 0;
    options.KeepLines = KeepLines ? 1 : 0;
    options.OutputFormat = OutputFormat;
    options.CoverFromFirstPage = CoverFromFirstPage ? 1 : 0;
    options.UseScanText = UseScanText ? 1 : 0;
    options.PagesAsPictures = PagesAsPictures;
    return options;
}

// Must build the same path as GetDefaultOutputFolder, because callers recognise the default folder
// by comparing strings with this result.
QString DefaultOutputFolderPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(QStringLiteral("Vantrelle/Folvara"));
}

bool GetDefaultOutputFolder(QString& folder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString vantrelle = QDir(documents).filePath(QStringLiteral("Vantrelle"));
    QDir().mkpath(vantrelle);
    // The result of mkpath is not used; what exists afterwards decides, so a folder that was
    // already there counts as success.
    if (!IsFolder(vantrelle)) {
        folder = vantrelle;
        return false;
    }
    folder = QDir(vantrelle).filePath(QStringLiteral("Folvara"));
    QDir().mkpath(folder);
    // True speaks for the parent folder only; OutputFolderProblem tests the inner one itself with
    // IsFolder.
    return true;
}

QString OutputFolderToOpen()
{
    QString folder = COptionSettings().OutputPath;
    // Only shown, never written to: a stored folder that is gone shows the
    // default one.
    if (folder == DefaultOutputFolderPath() || !IsFolder(folder))
        GetDefaultOutputFolder(folder);
    return folder;
}

QString OutputFolderProblem(const QString& folder)
{
    // A comparison of text: the default folder spelled otherwise, say with a trailing slash, is
    // not made here, only checked.
    if (folder == DefaultOutputFolderPath()) {
        QString made;
        GetDefaultOutputFolder(made);
    }
    if (IsFolder(folder))
        return {};
    // exists follows symbolic links, so a link whose target is gone is reported as "missing".
    return QFileInfo::exists(folder) ? QStringLiteral("not a folder") : QStringLiteral("missing");
}

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

int DefaultFilesAtOnce()
{
    // With 16 cores this gives 4, with 2 cores 2.
    return BoundFilesAtOnce(std::min(QThread::idealThreadCount(), kDefaultMostFilesAtOnce));
}

int BoundFilesAtOnce(int files)
{
    return std::clamp(files, 1, kMostFilesAtOnce);
}
