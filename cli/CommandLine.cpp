// SPDX-License-Identifier: AGPL-3.0-or-later
#include "cli/CommandLine.h"

#include "app/OptionSettings.h"
#include "app/OutputFolder.h"
#include "cli/PasswordFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

// The context of the command line's texts in the translation catalogue.
struct CommandLine {
    // Gives the struct a static tr() whose context is "CommandLine". The QT_TRANSLATE_NOOP marks
    // in the table use the same context; if the two differed, the descriptions would be shown
    // untranslated.
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

namespace
{

// Code refers to options by these ids, and the spelling stays in kOptions. A new id needs a row
// there, because RowOf has no answer for an id without one. The order here has no effect, since
// rows are found by search.
enum class OptionId {
    Output,
    IgnoreImages,
    KeepImages,
    IgnoreFontSize,
    KeepFontSize,
    IgnoreFontColor,
    KeepFontColor,
    KeepLines,
    Reflow,
    Format,
    NoCover,
    ScanText,
    NoScanText,
    PagesAsPictures,
    Cover,
    NoSettings,
    OebpsOnly,
    Quiet,
    Verbose,
    PasswordFile,
    Jobs,
    Version,
};

// One option as the parser and --help see it. The long name doubles as the key by which
// ParsedOptions looks the option up, so it has to be present and unique.
struct OptionRow {
    OptionId id;
    const char* shortName; // null when the option has none
    const char* longName;
    const char* description; // translated when shown
    const char* valueName;   // null for a switch
};

// The options in the order --help lists them. -v is --verbose here, so
// --version has only its long form.
constexpr OptionRow kOptions[] = {
    {OptionId::Output, "o", "output",
     QT_TRANSLATE_NOOP("CommandLine", "Write the results into <dir> (made with every missing level when missing; a "
                                      "leading ~ is the home folder)."),
     "dir"},
    {OptionId::IgnoreImages, nullptr, "ignore-images", QT_TRANSLATE_NOOP("CommandLine", "Leave out the pictures."),
     nullptr},
    {OptionId::KeepImages, nullptr, "keep-images",
     QT_TRANSLATE_NOOP("CommandLine", "Keep the pictures, whatever the settings say."), nullptr},
    {OptionId::IgnoreFontSize, nullptr, "ignore-font-size",
     QT_TRANSLATE_NOOP("CommandLine", "Leave out the font sizes."), nullptr},
    {OptionId::KeepFontSize, nullptr, "keep-font-size",
     QT_TRANSLATE_NOOP("CommandLine", "Keep the font sizes, whatever the settings say."), nullptr},
    {OptionId::IgnoreFontColor, nullptr, "ignore-font-color",
     QT_TRANSLATE_NOOP("CommandLine", "Leave out the text colours."), nullptr},
    {OptionId::KeepFontColor, nullptr, "keep-font-color",
     QT_TRANSLATE_NOOP("CommandLine", "Keep the text colours, whatever the settings say."), nullptr},
    {OptionId::KeepLines, nullptr, "keep-lines",
     QT_TRANSLATE_NOOP("CommandLine", "Keep the PDF's line breaks instead of flowing the text."), nullptr},
    {OptionId::Reflow, nullptr, "reflow",
     QT_TRANSLATE_NOOP("CommandLine", "Flow the text into paragraphs, whatever the settings say."), nullptr},
    {OptionId::Format, nullptr, "format",
     QT_TRANSLATE_NOOP("CommandLine", "Write <format> books: mobi (for USB) or epub (for Send to Kindle)."), "format"},
    {OptionId::NoCover, nullptr, "no-cover",
     QT_TRANSLATE_NOOP("CommandLine", "Give the books no cover drawn from the first page."), nullptr},
    {OptionId::ScanText, nullptr, "scan-text",
     QT_TRANSLATE_NOOP("CommandLine",
                       "Reflow the invisible text of scanned pages instead of showing each as one picture."),
     nullptr},
    {OptionId::NoScanText, nullptr, "no-scan-text",
     QT_TRANSLATE_NOOP("CommandLine", "Show scanned pages as pictures, whatever the settings say."), nullptr},
    {OptionId::PagesAsPictures, nullptr, "pages-as-pictures",
     QT_TRANSLATE_NOOP("CommandLine", "Write each page as one picture: auto (slides, posters and dense sheets), "
                                      "always or never."),
     "when"},
    {OptionId::Cover, nullptr, "cover",
     QT_TRANSLATE_NOOP("CommandLine", "Draw each book's cover from its first page, whatever the settings say."),
     nullptr},
    {OptionId::NoSettings, nullptr, "no-settings",
     QT_TRANSLATE_NOOP("CommandLine", "Ignore the window's stored settings: the switches not given take their "
                                      "defaults, and without -o the books go into the default folder."),
     nullptr},
    {OptionId::OebpsOnly, nullptr, "oebps-only",
     QT_TRANSLATE_NOOP("CommandLine", "Write each file's OEBPS package into <dir>/NAME/ and build no MOBI file."),
     nullptr},
    {OptionId::Quiet, "q", "quiet",
     QT_TRANSLATE_NOOP("CommandLine", "Show no progress; print only the produced paths and failures."), nullptr},
    {OptionId::Verbose, "v", "verbose",
     QT_TRANSLATE_NOOP("CommandLine",
                       "Print MuPDF's own warnings and errors about each file, after the file's result."),
     nullptr},
    {OptionId::PasswordFile, nullptr, "password-file",
     QT_TRANSLATE_NOOP("CommandLine",
                       "Open password-protected documents with the password on the first line of <file>."),
     "file"},
    {OptionId::Jobs, "j", "jobs",
     QT_TRANSLATE_NOOP("CommandLine", "Convert <n> files at once (1 to 8; without it, one after another)."), "n"},
    {OptionId::Version, nullptr, "version", QT_TRANSLATE_NOOP("CommandLine", "Displays version information."), nullptr},
};

// Pairs of switches that set one stored setting either way: the first
// turns it on, the second off.
struct SwitchPair {
    // The switch that stores true in the setting.
    OptionId on;
    // The switch that stores false, which is different from giving neither: that leaves the
    // setting empty.
    OptionId off;
    // Points at a member of ConvertRunOptions, so one loop can fill every pair's setting. An empty
    // optional means the command line said nothing about it.
    std::optional<bool> ConvertRunOptions::*setting;
};

// On and off refer to the setting, not to the wording of the switch: --ignore-images sets
// IgnoreImages to true and --keep-images sets it to false, while --cover is the one that turns
// CoverFromFirstPage on. Swapping two ids in a row would reverse both switches.
constexpr SwitchPair kSwitchPairs[] = {
    {OptionId::IgnoreImages, OptionId::KeepImages, &ConvertRunOptions::IgnoreImages},
    {OptionId::IgnoreFontSize, OptionId::KeepFontSize, &ConvertRunOptions::IgnoreFontSize},
    {OptionId::IgnoreFontColor, OptionId::KeepFontColor, &ConvertRunOptions::IgnoreFontColor},
    {OptionId::ScanText, OptionId::NoScanText, &ConvertRunOptions::UseScanText},
    {OptionId::KeepLines, OptionId::Reflow, &ConvertRunOptions::KeepLines},
    {OptionId::Cover, OptionId::NoCover, &ConvertRunOptions::CoverFromFirstPage},
};

// Searches the table from the top. The end is marked unreachable, so an id without a row is
// undefined behaviour and not an error the caller could handle.
const OptionRow& RowOf(OptionId id)
{
    for (const OptionRow& row : kOptions)
        if (row.id == id)
            return row;
    Q_UNREACHABLE();
}

// Translates the description at the moment of the call, so a translator has to be installed before
// the command line is interpreted. An empty value name makes Qt treat the option as a switch that
// takes no value.
QCommandLineOption MakeOption(const OptionRow& row)
{
    QStringList names;
    if (row.shortName)
        names.append(QString::fromUtf8(row.shortName));
    names.append(QString::fromUtf8(row.longName));
    return QCommandLineOption(names, CommandLine::tr(row.description),
                              row.valueName ? QString::fromUtf8(row.valueName) : QString());
}

// The parser's view of the table: isSet and value by id.
class ParsedOptions
{
  public:
    // Registers the whole table, so it must be constructed before the parser parses. Only a
    // reference is kept: the parser has to outlive this object, and the two questions below are
    // answered from whatever it parsed last.
    explicit ParsedOptions(QCommandLineParser& parser) : parser_(parser)
    {
        for (const OptionRow& row : kOptions)
            parser_.addOption(MakeOption(row));
    }
    // Asking by the long name also finds the short form, since both names belong to one option: -o
    // books makes IsSet(OptionId::Output) true.
    bool IsSet(OptionId id) const { return parser_.isSet(QString::fromUtf8(RowOf(id).longName)); }
    // For an option given more than once, Qt returns the last value; for one not given, an empty
    // string. Callers therefore ask IsSet first.
    QString Value(OptionId id) const { return parser_.value(QString::fromUtf8(RowOf(id).longName)); }

  private:
    QCommandLineParser& parser_;
};

// For outcomes that end in a text, such as help, version and usage errors; their request keeps its
// default contents.
CommandLineOutcome Outcome(CommandLineOutcome::Kind kind, QString text)
{
    CommandLineOutcome outcome;
    outcome.kind = kind;
    outcome.text = std::move(text);
    return outcome;
}

// Lets each check in InterpretCommandLine leave with a single return. The reason is bare here;
// UsageErrorText adds the program name and the hint about --help.
CommandLineOutcome UsageError(QString reason)
{
    return Outcome(CommandLineOutcome::Kind::UsageError, std::move(reason));
}

QString VersionText()
{
    // The multi-argument arg() fills all places in one pass, so a percent sign inside one of the
    // texts is not taken for a place of its own. QStringLiteral requires FOLVARA_SOURCE_URL to be
    // a string literal.
    return QStringLiteral("%1 %2\n%3\n%4\n")
        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
             CommandLine::tr("License: GNU Affero General Public License, version 3 or later (AGPL-3.0-or-later)"),
             CommandLine::tr("Source code: %1").arg(QStringLiteral(FOLVARA_SOURCE_URL)));
}

} // namespace

// Turns a bare reason into two lines: "program: reason" and the hint to try --help. Both end in a
// newline, so the text can be written out as it is.
QString UsageErrorText(const QString& reason)
{
    const QString program = QCoreApplication::applicationName();
    return QStringLiteral("%1: %2\n%3\n")
        .arg(program, reason, CommandLine::tr("Try '%1 --help' for more information.").arg(program));
}

// Works through the options in a fixed order and returns at the first problem, so only one error
// is reported at a time. It prints nothing and does not end the program; the caller acts on the
// outcome's kind. The first argument must be the program name, which Qt's parser skips.
CommandLineOutcome InterpretCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(CommandLine::tr(
        "Converts PDF, XPS (also OpenXPS) and CBZ documents into Kindle e-books, one after another: MOBI files to\n"
        "copy to a Kindle over USB, or EPUB files for Send to Kindle (e-mail or the Send to Kindle app).\n"
        "The content switches that are not given, and the output folder when -o is not given, come from the\n"
        "settings of the Folvara window; the command line never saves them.\n"
        "Exit status: 0 when every file was converted, 1 when any failed, 2 on a usage error, 3 when every file\n"
        "was converted but some only in part (damaged documents)."));
    // Adds the table's options before the help option, so --help lists them first. Both have to be
    // in place before parse, which rejects names it does not know.
    const ParsedOptions options(parser);
    const QCommandLineOption helpOption = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), CommandLine::tr("A PDF, XPS, OpenXPS or CBZ document."),
                                 QStringLiteral("FILE..."));

    // parse, unlike QCommandLineParser::process, neither prints nor exits on an error. An unknown
    // option or a missing value is reported here, even when --help is given too.
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    // Asked before the files are checked, so --help works without a FILE; the same holds for
    // --version below. With both given, help wins.
    if (parser.isSet(helpOption))
        return Outcome(CommandLineOutcome::Kind::Help, parser.helpText());
    if (options.IsSet(OptionId::Version))
        return Outcome(CommandLineOutcome::Kind::Version, VersionText());

    CommandLineOutcome outcome;
    BatchRequest& request = outcome.request;
    for (const QString& file : parser.positionalArguments()) {
        // Makes the path absolute against the current folder without checking that the file
        // exists; CBatchRun::Start does that. The name as typed is kept beside it for messages,
        // and the two lists must stay the same length because they share an index.
        request.files.append(QFileInfo(file).absoluteFilePath());
        request.displayNames.append(file);
    }
    if (request.files.isEmpty())
        return UsageError(CommandLine::tr("no FILE given"));
    if (options.IsSet(OptionId::Output)) {
        const QString folder = options.Value(OptionId::Output);
        // Catches an empty value such as -o "", which counts as given but names no folder.
        if (folder.isEmpty())
            return UsageError(CommandLine::tr("the output folder is empty"));
        request.runOptions.OutputFolder = folvara::app::ExpandOutputFolder(folder);
    }
    // A switch given overrides the stored value; one not given keeps it.
    for (const SwitchPair& pair : kSwitchPairs) {
        // With only --keep-images, on is false and off is true, so IgnoreImages becomes false.
        // With neither switch the optional stays empty.
        const bool on = options.IsSet(pair.on);
        const bool off = options.IsSet(pair.off);
        // Giving both is refused, whatever their order; neither one silently wins.
        if (on && off)
            return UsageError(
                CommandLine::tr("--%1 and --%2 contradict each other")
                    .arg(QString::fromUtf8(RowOf(pair.on).longName), QString::fromUtf8(RowOf(pair.off).longName)));
        if (on || off)
            request.runOptions.*pair.setting = on;
    }
    // Nothing stored is read: the defaults stand in for it, the default
    // folder too.
    if (options.IsSet(OptionId::NoSettings)) {
        // Comes after -o has been handled, so a folder given there is kept and the default one
        // only fills the gap. Either way OutputFolder is set, and CBatchRun::Start then does not
        // look up the stored folder.
        request.runOptions.IgnoreStoredSettings = true;
        if (!request.runOptions.OutputFolder)
            request.runOptions.OutputFolder = DefaultOutputFolderPath();
    }
    if (options.IsSet(OptionId::Format)) {
        // Compared in lower case, so EPUB is accepted as well as epub. The error message quotes
        // the value as it was typed.
        const QString value = options.Value(OptionId::Format).toLower();
        if (value == QLatin1String("mobi"))
            request.runOptions.OutputFormat = OutputFormatMobi;
        else if (value == QLatin1String("epub"))
            request.runOptions.OutputFormat = OutputFormatEpub;
        else
            return UsageError(
                CommandLine::tr("unknown format '%1' (mobi or epub)").arg(options.Value(OptionId::Format)));
    }
    if (options.IsSet(OptionId::PagesAsPictures)) {
        // Case is ignored here too. Without the option the setting is left untouched, which is not
        // the same as asking for auto.
        const QString value = options.Value(OptionId::PagesAsPictures).toLower();
        if (value == QLatin1String("auto"))
            request.runOptions.PagesAsPictures = PagesAsPicturesAutomatic;
        else if (value == QLatin1String("always"))
            request.runOptions.PagesAsPictures = PagesAsPicturesAlways;
        else if (value == QLatin1String("never"))
            request.runOptions.PagesAsPictures = PagesAsPicturesNever;
        else
            return UsageError(CommandLine::tr("unknown value '%1' for --pages-as-pictures (auto, always or never)")
                                  .arg(options.Value(OptionId::PagesAsPictures)));
    }
    // One file after another unless -j asks for more: the progress lines
    // follow one file at a time.
    request.runOptions.FilesAtOnce = 1;
    if (options.IsSet(OptionId::Jobs)) {
        bool isNumber = false;
        const int files = options.Value(OptionId::Jobs).toInt(&isNumber);
        // toInt clears isNumber for text such as "abc" or "2x" and for numbers too large for an
        // int. The range check then refuses 0, negative numbers and anything above
        // kMostFilesAtOnce.
        if (!isNumber || files < 1 || files > kMostFilesAtOnce)
            return UsageError(CommandLine::tr("-j needs a number of files from 1 to %1, not '%2'")
                                  .arg(kMostFilesAtOnce)
                                  .arg(options.Value(OptionId::Jobs)));
        request.runOptions.FilesAtOnce = files;
    }
    // Assigned directly, not through a pair: this switch has no opposite, so leaving it out means
    // false. The same goes for quiet and verbose.
    request.runOptions.OebpsOnly = options.IsSet(OptionId::OebpsOnly);
    request.quiet = options.IsSet(OptionId::Quiet);
    request.verbose = options.IsSet(OptionId::Verbose);
    // Read from a file, never from the command line, where other users of
    // the machine could see it.
    if (options.IsSet(OptionId::PasswordFile)) {
        QString password;
        // ReadPasswordFile fills password through its second argument and returns the reason for a
        // failure; an empty reason means success. Only then is the password handed on, and a file
        // that cannot be read ends as a usage error before any document is opened.
        if (const QString reason = ReadPasswordFile(options.Value(OptionId::PasswordFile), password); !reason.isEmpty())
            return UsageError(CommandLine::tr("cannot read the password file %1: %2")
                                  .arg(options.Value(OptionId::PasswordFile), reason));
        request.runOptions.Password = password;
    }
    // Reached only when all checks have passed. The kind is not set on this path, so the default
    // of CommandLineOutcome has to be the one that stands for running the batch.
    return outcome;
}
