// SPDX-License-Identifier: AGPL-3.0-or-later
// The command line's interpreter, driven directly: what each set of
// arguments asks for, and the request it gives.
#include "cli/CommandLine.h"
#include "tests/support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

using Kind = CommandLineOutcome::Kind;

// Callers list only what a user types after the program's name. The list is taken by value, so
// prepending changes this function's own copy and a table row passed in stays as it was.
CommandLineOutcome Interpret(QStringList arguments)
{
    // The interpreter gets its list laid out as argv is, with the program's name first. Without
    // this entry the first real argument would stand in the name's place.
    arguments.prepend(QStringLiteral("folvara-cli"));
    return InterpretCommandLine(arguments);
}

// One command line that must be refused. The label becomes part of the test's name, so it must be
// unique within the table and hold only letters, digits and underscores.
struct RefusedCase {
    const char* label;
    QStringList arguments;
    // A part of the expected message, not the whole of it.
    const char* inReason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const RefusedCase& refused, std::ostream* out)
{
    *out << refused.label;
}

class Refused : public testing::TestWithParam<RefusedCase>
{
};

// Some contradicting pairs are typed in the reverse of the order in the message: --keep-font-color
// comes first in its row, yet the reason still names --ignore-font-color first. So the wording
// does not follow the order typed. The values 0 and 9 lie just outside the accepted range of 1 to
// 8, and the row that uses --jobs still expects the message to speak of -j.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Refused,
    testing::Values(
        RefusedCase{"no_files", {}, "no FILE given"}, RefusedCase{"unknown_option", {"--bogus", "a.pdf"}, "bogus"},
        RefusedCase{"output_without_folder", {"a.pdf", "-o"}, "Missing value"},
        RefusedCase{"empty_output", {"-o", "", "a.pdf"}, "the output folder is empty"},
        RefusedCase{"contradicting_images",
                    {"--ignore-images", "--keep-images", "a.pdf"},
                    "--ignore-images and --keep-images contradict each other"},
        RefusedCase{"contradicting_colours",
                    {"--keep-font-color", "--ignore-font-color", "a.pdf"},
                    "--ignore-font-color and --keep-font-color contradict each other"},
        RefusedCase{"contradicting_layouts",
                    {"--reflow", "--keep-lines", "a.pdf"},
                    "--keep-lines and --reflow contradict each other"},
        RefusedCase{
            "contradicting_covers", {"--no-cover", "--cover", "a.pdf"}, "--cover and --no-cover contradict each other"},
        RefusedCase{"unknown_format", {"--format", "pdf", "a.pdf"}, "unknown format 'pdf'"},
        RefusedCase{"contradicting_scan_text",
                    {"--scan-text", "--no-scan-text", "a.pdf"},
                    "--scan-text and --no-scan-text contradict each other"},
        RefusedCase{"unknown_pages_as_pictures",
                    {"--pages-as-pictures", "sometimes", "a.pdf"},
                    "unknown value 'sometimes' for --pages-as-pictures"},
        RefusedCase{"no_files_at_once", {"-j", "0", "a.pdf"}, "-j needs a number of files from 1 to 8, not '0'"},
        RefusedCase{
            "too_many_files_at_once", {"--jobs", "9", "a.pdf"}, "-j needs a number of files from 1 to 8, not '9'"},
        RefusedCase{"files_at_once_not_a_number", {"-j", "two", "a.pdf"}, "not 'two'"},
        RefusedCase{"missing_password_file",
                    {"--password-file", "/no/such/file", "a.pdf"},
                    "cannot read the password file /no/such/file"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// A usage error comes back as a value: the process goes on.
TEST_P(Refused, WithItsReason)
{
    const CommandLineOutcome outcome = Interpret(GetParam().arguments);
    EXPECT_EQ(outcome.kind, Kind::UsageError);
    // A substring is enough, so text around the reason may change without breaking the table. The
    // full text is printed when the match fails.
    EXPECT_TRUE(outcome.text.contains(QString::fromUtf8(GetParam().inReason))) << outcome.text.toStdString();
}

TEST(CommandLine, HelpAndVersionAreAnsweredBeforeTheFiles)
{
    // No file is given here, and that must not turn into the "no FILE given" error.
    const CommandLineOutcome help = Interpret({"--help"});
    EXPECT_EQ(help.kind, Kind::Help);
    // The last entry holds both spellings, which checks that the short and the long form are
    // listed together.
    for (const char* option : {"--output", "--keep-font-color", "--password-file", "--oebps-only", "-v, --verbose"})
        EXPECT_TRUE(help.text.contains(QString::fromUtf8(option))) << option;

    // A file beside --version does not turn the outcome into a run.
    const CommandLineOutcome version = Interpret({"--version", "a.pdf"});
    EXPECT_EQ(version.kind, Kind::Version);
    EXPECT_TRUE(version.text.contains(QStringLiteral("AGPL-3.0-or-later")));
    EXPECT_TRUE(version.text.contains(QStringLiteral("Source code: ")));
}

TEST(CommandLine, SwitchesGivenOverrideAndSwitchesNotGivenStayUnset)
{
    const CommandLineOutcome plain = Interpret({"a.pdf"});
    ASSERT_EQ(plain.kind, Kind::Run);
    // An optional without a value says that the switch was not given, which differs from a switch
    // that was given and means false.
    EXPECT_FALSE(plain.request.runOptions.IgnoreImages.has_value());
    EXPECT_FALSE(plain.request.runOptions.IgnoreFontSize.has_value());
    EXPECT_FALSE(plain.request.runOptions.IgnoreFontColor.has_value());
    EXPECT_FALSE(plain.request.runOptions.OutputFormat.has_value());
    EXPECT_FALSE(plain.request.runOptions.CoverFromFirstPage.has_value());
    EXPECT_FALSE(plain.request.runOptions.OebpsOnly);

    // The format is written in capitals to show that its case does not matter.
    const CommandLineOutcome set =
        Interpret({"--ignore-images", "--keep-font-size", "--ignore-font-color", "--keep-lines", "--format", "EPUB",
                   "--no-cover", "--oebps-only", "-q", "-v", "a.pdf", "sub/b.xps"});
    ASSERT_EQ(set.kind, Kind::Run);
    const ConvertRunOptions& options = set.request.runOptions;
    EXPECT_EQ(options.IgnoreImages, true);
    // A "keep" switch is stored as false in the matching "Ignore" option. An empty optional equals
    // neither true nor false, so this comparison also fails if the switch was dropped.
    EXPECT_EQ(options.IgnoreFontSize, false);
    EXPECT_EQ(options.IgnoreFontColor, true);
    EXPECT_EQ(options.KeepLines, true);
    EXPECT_EQ(options.OutputFormat, OutputFormatEpub);
    EXPECT_EQ(options.CoverFromFirstPage, false);
    EXPECT_TRUE(options.OebpsOnly);
    EXPECT_TRUE(set.request.quiet);
    EXPECT_TRUE(set.request.verbose);
    // The names stay as typed, while the paths below are made absolute from the current folder.
    // Both lists keep the order of the arguments.
    EXPECT_EQ(set.request.displayNames, (QStringList{"a.pdf", "sub/b.xps"}));
    EXPECT_EQ(set.request.files,
              (QStringList{QDir::current().absoluteFilePath("a.pdf"), QDir::current().absoluteFilePath("sub/b.xps")}));
}

TEST(CommandLine, TheScanTextAndPagesAsPicturesSwitchesOverrideTheSettings)
{
    const CommandLineOutcome plain = Interpret({"a.pdf"});
    ASSERT_EQ(plain.kind, Kind::Run);
    EXPECT_FALSE(plain.request.runOptions.UseScanText.has_value());
    EXPECT_FALSE(plain.request.runOptions.PagesAsPictures.has_value());

    // Each row gives both expected values. A nullopt means that the switch in that row must leave
    // the other option unset. The rows also cover a value in capitals and one joined to its option
    // with an equals sign.
    const struct {
        QStringList arguments;
        std::optional<bool> scanText;
        std::optional<int> pagesAsPictures;
    } cases[] = {
        {{"--scan-text", "a.pdf"}, true, std::nullopt},
        {{"--no-scan-text", "a.pdf"}, false, std::nullopt},
        {{"--pages-as-pictures", "always", "a.pdf"}, std::nullopt, PagesAsPicturesAlways},
        {{"--pages-as-pictures", "NEVER", "a.pdf"}, std::nullopt, PagesAsPicturesNever},
        {{"--pages-as-pictures=auto", "--scan-text", "a.pdf"}, true, PagesAsPicturesAutomatic},
    };
    for (const auto& c : cases) {
        const CommandLineOutcome outcome = Interpret(c.arguments);
        // A failed assertion ends the whole test, not just this row, so the arguments are printed
        // to tell which row it was.
        ASSERT_EQ(outcome.kind, Kind::Run) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(outcome.request.runOptions.UseScanText, c.scanText) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(outcome.request.runOptions.PagesAsPictures, c.pagesAsPictures) << c.arguments.join(' ').toStdString();
    }
}

// Each stored setting can be set either way, so that a script does not
// depend on what the window last stored.
TEST(CommandLine, EverySwitchHasItsOpposite)
{
    const CommandLineOutcome opposites =
        Interpret({"--keep-images", "--ignore-font-size", "--keep-font-color", "--reflow", "--cover", "a.pdf"});
    ASSERT_EQ(opposites.kind, Kind::Run);
    const ConvertRunOptions& options = opposites.request.runOptions;
    EXPECT_EQ(options.IgnoreImages, false);
    EXPECT_EQ(options.IgnoreFontSize, true);
    EXPECT_EQ(options.IgnoreFontColor, false);
    EXPECT_EQ(options.KeepLines, false);
    EXPECT_EQ(options.CoverFromFirstPage, true);
    // Giving many switches explicitly does not by itself turn the stored settings off.
    EXPECT_FALSE(options.IgnoreStoredSettings);
    const QString help = Interpret({"--help"}).text;
    for (const char* option : {"--reflow", "--cover", "--no-cover", "--no-settings"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(option))) << option;
}

TEST(CommandLine, NoSettingsTakesTheDefaultsAndTheDefaultFolderUnlessOneIsGiven)
{
    const CommandLineOutcome plain = Interpret({"--no-settings", "--ignore-images", "a.pdf"});
    ASSERT_EQ(plain.kind, Kind::Run);
    EXPECT_TRUE(plain.request.runOptions.IgnoreStoredSettings);
    // A switch given beside --no-settings still counts.
    EXPECT_EQ(plain.request.runOptions.IgnoreImages, true);
    // This must be an assertion, because the next line dereferences the optional.
    ASSERT_TRUE(plain.request.runOptions.OutputFolder.has_value());
    // Only the end of the path is compared, since the folder above it depends on the machine and
    // the user.
    EXPECT_TRUE(plain.request.runOptions.OutputFolder->endsWith(QStringLiteral("/Vantrelle/Folvara")));

    const CommandLineOutcome given = Interpret({"--no-settings", "-o", "/tmp/books", "a.pdf"});
    EXPECT_EQ(given.request.runOptions.OutputFolder, QStringLiteral("/tmp/books"));
}

TEST(CommandLine, FilesAreConvertedOneAfterAnotherUnlessJobsAsksForMore)
{
    // Without -j the option already holds 1.
    EXPECT_EQ(Interpret({"a.pdf", "b.pdf"}).request.runOptions.FilesAtOnce, 1);
    EXPECT_EQ(Interpret({"-j", "2", "a.pdf", "b.pdf"}).request.runOptions.FilesAtOnce, 2);
    // This is the upper limit, accepted even with a single file: the number is not cut down to the
    // count of files.
    EXPECT_EQ(Interpret({"--jobs", "8", "a.pdf"}).request.runOptions.FilesAtOnce, 8);
}

TEST(CommandLine, ThePasswordComesFromTheFilesFirstLine)
{
    TemporaryFolder folder;
    const QString path = QString::fromStdString((folder.Path() / "password").string());
    QFile file(path);
    // The file is opened without text mode, so the line ending below reaches the disk as exactly
    // \r\n on every platform.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("open sesame\r\nsecond line\n");
    // Closing flushes the buffered bytes. The interpreter opens the file by its path and might
    // otherwise find it empty.
    file.close();

    const CommandLineOutcome outcome = Interpret({"--password-file", path, "a.pdf"});
    ASSERT_EQ(outcome.kind, Kind::Run);
    // Both characters of the line ending are gone, while the space inside the password is kept.
    EXPECT_EQ(outcome.request.runOptions.Password, QStringLiteral("open sesame"));
}

TEST(CommandLine, AUsageErrorNamesTheProgramAndTheHelp)
{
    // The name is static state of the application class, so it needs no application object and
    // stays set for tests that run later in the same process.
    QCoreApplication::setApplicationName(QStringLiteral("folvara-cli"));
    EXPECT_EQ(UsageErrorText(QStringLiteral("no FILE given")),
              QStringLiteral("folvara-cli: no FILE given\nTry 'folvara-cli --help' for more information.\n"));
}

} // namespace
