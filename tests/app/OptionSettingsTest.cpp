// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/OptionSettings.h"
#include "tests/app/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <algorithm>

namespace
{

// Checks how settings travel between the store, a COptionSettings object and the engine's options.
// Constructing the object reads the store, Save writes it and ToConversionOptions turns the
// switches into numbers, so the tests put raw values in through Store and look at a freshly made
// object. Loading changes nothing on disk; the default folder is made by the separate calls that
// open or check the output folder.
class OptionSettingsTest : public testing::Test
{
  protected:
    // Opens the store anew on each call. QSettings objects on the same store within one process
    // share their values, so a change made through one is seen by the next.
    QSettings Store() const { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vantrelle", "Folvara"); }
    QString DefaultFolder() const { return environment.DocumentsFolder() + "/Vantrelle/Folvara"; }

    TestEnvironment environment;
};

// The default folder is made when a book goes there, not by reading the
// settings: a run with its own output folder leaves none behind.
TEST_F(OptionSettingsTest, FirstLoadGivesDefaultsButMakesNoFolderAndNoStore)
{
    const COptionSettings settings;
    EXPECT_FALSE(settings.IgnoreImages);
    EXPECT_FALSE(settings.IgnoreFontSize);
    EXPECT_FALSE(settings.IgnoreFontColor);
    EXPECT_FALSE(settings.KeepLines);
    EXPECT_EQ(settings.OutputFormat, OutputFormatMobi);
    EXPECT_TRUE(settings.CoverFromFirstPage);
    // The smaller of the machine's thread count and the cap, so the expected value depends on
    // where the test runs.
    EXPECT_EQ(settings.FilesAtOnce, std::min(QThread::idealThreadCount(), kDefaultMostFilesAtOnce));
    EXPECT_EQ(settings.OutputPath, DefaultFolder());
    // This has to come before OutputFolderToOpen below, which makes the folder.
    EXPECT_FALSE(QFileInfo::exists(DefaultFolder()));
    EXPECT_TRUE(Store().allKeys().isEmpty());
    EXPECT_EQ(OutputFolderToOpen(), DefaultFolder());
    EXPECT_TRUE(IsFolder(DefaultFolder())) << "made to be shown";
}

TEST_F(OptionSettingsTest, SaveWritesAllValuesAndLoadReadsThemBack)
{
    const QString chosen = environment.MakeFolder("books");
    COptionSettings settings;
    // The switches changed here, the format and the folder all differ from their defaults, so a
    // load that ignored the store could not pass.
    settings.IgnoreFontColor = true;
    settings.KeepLines = true;
    settings.OutputPath = chosen;
    settings.OutputFormat = OutputFormatEpub;
    settings.CoverFromFirstPage = false;
    settings.FilesAtOnce = 3;
    settings.Save();

    const QSettings store = Store();
    EXPECT_EQ(store.value("Ignore images").toInt(), 0);
    EXPECT_EQ(store.value("Ignore font size").toInt(), 0);
    EXPECT_EQ(store.value("Ignore font color").toInt(), 1);
    EXPECT_EQ(store.value("Keep line breaks").toInt(), 1);
    EXPECT_EQ(store.value("Output Path").toString(), chosen);
    // The format is stored as a number, 1 for EPUB.
    EXPECT_EQ(store.value("Output format").toInt(), 1);
    EXPECT_EQ(store.value("Cover from first page").toInt(), 0);
    EXPECT_EQ(store.value("Files at once").toInt(), 3);

    // A second object, so the values checked below come from the store and not from the one that
    // saved them.
    const COptionSettings loaded;
    EXPECT_EQ(loaded.OutputFormat, OutputFormatEpub);
    EXPECT_FALSE(loaded.CoverFromFirstPage);
    EXPECT_EQ(loaded.FilesAtOnce, 3);
    EXPECT_TRUE(loaded.IgnoreFontColor);
    EXPECT_TRUE(loaded.KeepLines);
    EXPECT_FALSE(loaded.IgnoreImages);
    EXPECT_EQ(loaded.OutputPath, chosen);
}

TEST_F(OptionSettingsTest, AnyNonZeroNumberIsSetAndIsSavedBackAsOne)
{
    {
        QSettings store = Store();
        // 5 loads as true, and true is saved as 1, so the 5 does not survive a load and a save.
        store.setValue("Ignore images", 5);
        // Text that is no number loads as false.
        store.setValue("Ignore font size", "not a number");
        // An unknown format is the MOBI book.
        store.setValue("Output format", 7);
    }
    COptionSettings settings;
    EXPECT_TRUE(settings.IgnoreImages);
    EXPECT_FALSE(settings.IgnoreFontSize);
    EXPECT_EQ(settings.OutputFormat, OutputFormatMobi);
    settings.Save();
    EXPECT_EQ(Store().value("Ignore images").toInt(), 1);
}

TEST_F(OptionSettingsTest, FilesAtOnceOutsideItsRangeIsBroughtIntoIt)
{
    // Numbers outside the range go to its nearer end: 0 and -3 become 1, and one above the maximum
    // becomes the maximum. Text that does not read as a whole number gives the default instead, so
    // "1e9" is not taken as a huge count and cut to the maximum.
    const struct {
        QVariant stored;
        int loaded;
    } cases[] = {{0, 1},
                 {-3, 1},
                 {kMostFilesAtOnce + 1, kMostFilesAtOnce},
                 {"1e9", DefaultFilesAtOnce()},
                 {"many", DefaultFilesAtOnce()}};
    for (const auto& c : cases) {
        Store().setValue("Files at once", c.stored);
        EXPECT_EQ(COptionSettings().FilesAtOnce, c.loaded) << c.stored.toString().toStdString();
    }
}

// A reader that is not plugged in must not send the books elsewhere: the
// stored path stays, and the check before writing names the problem.
TEST_F(OptionSettingsTest, OutputPathThatIsNoFolderIsKeptAndReportedUnavailable)
{
    const QString file = environment.Root() + "/a-file";
    QFile touch(file);
    // Opening for writing creates the file, so the path exists but is no folder.
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    const QString gone = environment.Root() + "/deleted-since";
    const struct {
        QString stored;
        QString problem;
    } cases[] = {{file, "not a folder"}, {gone, "missing"}};
    for (const auto& [stored, problem] : cases) {
        Store().setValue("Output Path", stored);
        const QString loaded = COptionSettings().OutputPath;
        EXPECT_EQ(loaded, stored);
        EXPECT_EQ(OutputFolderProblem(loaded), problem) << stored.toStdString();
        // Checked after both the load and the folder check, neither of which may make a missing
        // folder that the user chose.
        EXPECT_FALSE(IsFolder(gone)) << "not made behind the user's back";
    }
    // Nothing stored: the default folder, made when it is checked.
    Store().setValue("Output Path", QString());
    // A stored empty path counts as no path at all.
    EXPECT_EQ(COptionSettings().OutputPath, DefaultFolder());
    // An empty problem text means the folder can be used. The call also makes the default folder,
    // which the next line relies on.
    EXPECT_EQ(OutputFolderProblem(DefaultFolder()), QString());
    EXPECT_TRUE(IsFolder(DefaultFolder()));
}

TEST_F(OptionSettingsTest, DefaultsIgnoreTheStore)
{
    // All three stored values differ from the defaults, so reading any of them would show.
    Store().setValue("Ignore images", 1);
    Store().setValue("Cover from first page", 0);
    Store().setValue("Output Path", environment.Root());
    const COptionSettings defaults = COptionSettings::Defaults();
    EXPECT_FALSE(defaults.IgnoreImages);
    EXPECT_TRUE(defaults.CoverFromFirstPage);
    EXPECT_EQ(defaults.OutputPath, DefaultFolder());
}

TEST_F(OptionSettingsTest, OutputPathWithTrailingSeparatorIsUsedAsStored)
{
    // The separator at the end is neither removed on loading nor taken as a reason to fall back on
    // the default folder.
    const QString stored = environment.MakeFolder("out") + "/";
    Store().setValue("Output Path", stored);
    EXPECT_EQ(COptionSettings().OutputPath, stored);
}

TEST_F(OptionSettingsTest, ConversionOptionsCarryTheSwitchesAndFixedValues)
{
    // The switches are mixed on purpose: with some on and some off, a value that landed in the
    // wrong option would be noticed.
    COptionSettings settings;
    settings.IgnoreImages = true;
    settings.IgnoreFontSize = false;
    settings.IgnoreFontColor = true;
    settings.KeepLines = true;
    settings.OutputFormat = OutputFormatEpub;
    settings.CoverFromFirstPage = false;
    const ConversionOptions options = settings.ToConversionOptions();
    // NcxKind and the options for font family, italic and bold are the fixed values: 2 for the
    // first and 0 for the others, whatever the switches say.
    EXPECT_EQ(options.NcxKind, 2);
    EXPECT_EQ(options.IgnoreImages, 1);
    EXPECT_EQ(options.IgnoreFontFamily, 0);
    EXPECT_EQ(options.IgnoreFontSize, 0);
    EXPECT_EQ(options.IgnoreFontColor, 1);
    EXPECT_EQ(options.IgnoreItalic, 0);
    EXPECT_EQ(options.IgnoreBold, 0);
    EXPECT_EQ(options.KeepLines, 1);
    EXPECT_EQ(options.OutputFormat, OutputFormatEpub);
    EXPECT_EQ(options.CoverFromFirstPage, 0);
}

TEST_F(OptionSettingsTest, ScanTextAndPagesAsPicturesAreStoredAndReachTheEngine)
{
    const COptionSettings fresh;
    EXPECT_FALSE(fresh.UseScanText);
    EXPECT_EQ(fresh.PagesAsPictures, PagesAsPicturesAutomatic);

    COptionSettings settings;
    settings.UseScanText = true;
    settings.PagesAsPictures = PagesAsPicturesNever;
    settings.Save();
    EXPECT_EQ(Store().value("Use scan text").toInt(), 1);
    EXPECT_EQ(Store().value("Pages as pictures").toInt(), PagesAsPicturesNever);
    const COptionSettings loaded;
    EXPECT_TRUE(loaded.UseScanText);
    EXPECT_EQ(loaded.PagesAsPictures, PagesAsPicturesNever);
    // Taken from the loaded object, so the values have gone through the store before they reach
    // the engine's options.
    const ConversionOptions options = loaded.ToConversionOptions();
    EXPECT_EQ(options.UseScanText, 1);
    EXPECT_EQ(options.PagesAsPictures, PagesAsPicturesNever);

    // A value the program never wrote means automatic.
    for (const QVariant& odd : {QVariant(7), QVariant(-1), QVariant("often")}) {
        // A number above the range, one below it and plain text each replace the value saved
        // earlier, so falling back to automatic cannot come from an empty store.
        Store().setValue("Pages as pictures", odd);
        EXPECT_EQ(COptionSettings().PagesAsPictures, PagesAsPicturesAutomatic) << odd.toString().toStdString();
    }
}

TEST_F(OptionSettingsTest, DefaultFolderReportsWhenItCannotBeMade)
{
    // A file where the "Vantrelle" folder belongs.
    QFile blocker(environment.DocumentsFolder() + "/Vantrelle");
    // Opening creates the file, and a folder cannot be made where a file of that name stands.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    QString folder;
    EXPECT_FALSE(GetDefaultOutputFolder(folder));
    // The path handed back ends at the level that could not be made, not at the "Folvara" folder
    // below it, so a message can name the real obstacle.
    EXPECT_TRUE(folder.endsWith("/Vantrelle"));
}

} // namespace
