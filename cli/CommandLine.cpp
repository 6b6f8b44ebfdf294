#include "cli/CommandLine.h"

#include "app/OutputFolder.h"
#include "cli/PasswordFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace
{

[[noreturn]] void UsageError(const QString& reason)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(reason),
                 qPrintable(QCoreApplication::applicationName()));
    std::exit(2);
}

} // namespace

BatchRequest ParseCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts PDF, XPS (also OpenXPS) and CBZ documents into Kindle e-books, one after another: MOBI files to\n"
        "copy to a Kindle over USB, or EPUB files for Send to Kindle (e-mail or the Send to Kindle app).\n"
        "The content switches that are not given, and the output folder when -o is not given, come from the\n"
        "settings of the Folvara window; the command line never saves them.\n"
        "Exit status: 0 when every file was converted, 1 when any failed, 2 on a usage error, 3 when every file\n"
        "was converted but some only in part (damaged documents)."));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("Write the results into <dir> (made with every missing "
                                                         "level when missing; a leading ~ is the home folder)."),
                                          QStringLiteral("dir"));
    const QCommandLineOption ignoreImages(QStringLiteral("ignore-images"), QStringLiteral("Leave out the pictures."));
    const QCommandLineOption keepImages(QStringLiteral("keep-images"),
                                        QStringLiteral("Keep the pictures, whatever the settings say."));
    const QCommandLineOption ignoreFontSize(QStringLiteral("ignore-font-size"),
                                            QStringLiteral("Leave out the font sizes."));
    const QCommandLineOption keepFontSize(QStringLiteral("keep-font-size"),
                                          QStringLiteral("Keep the font sizes, whatever the settings say."));
    const QCommandLineOption ignoreFontColor(QStringLiteral("ignore-font-color"),
                                             QStringLiteral("Leave out the text colours."));
    const QCommandLineOption keepLines(QStringLiteral("keep-lines"),
                                       QStringLiteral("Keep the PDF's line breaks instead of flowing the text."));
    const QCommandLineOption keepFontColor(QStringLiteral("keep-font-color"),
                                           QStringLiteral("Keep the text colours, whatever the settings say."));
    const QCommandLineOption format(
        QStringLiteral("format"), QStringLiteral("Write <format> books: mobi (for USB) or epub (for Send to Kindle)."),
        QStringLiteral("format"));
    const QCommandLineOption noCover(QStringLiteral("no-cover"),
                                     QStringLiteral("Give the books no cover drawn from the first page."));
    const QCommandLineOption oebpsOnly(QStringLiteral("oebps-only"),
                                       QStringLiteral("Write each file's OEBPS package into <dir>/NAME/ and "
                                                      "build no MOBI file."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Show no progress; print only the produced paths and failures."));
    const QCommandLineOption verbose({QStringLiteral("v"), QStringLiteral("verbose")},
                                     QStringLiteral("Print MuPDF's own warnings and errors about each file, after "
                                                    "the file's result."));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("Open password-protected documents with the password on "
                                                         "the first line of <file>."),
                                          QStringLiteral("file"));
    parser.addOptions({outputOption, ignoreImages, keepImages, ignoreFontSize, keepFontSize, ignoreFontColor,
                       keepFontColor, keepLines, format, noCover, oebpsOnly, quiet, verbose, passwordFile});
    const QCommandLineOption helpOption = parser.addHelpOption();
    // Only the long form: -v is --verbose here.
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Displays version information."));
    parser.addOption(versionOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A PDF, XPS, OpenXPS or CBZ document."),
                                 QStringLiteral("FILE..."));

    if (!parser.parse(QCoreApplication::arguments()))
        UsageError(parser.errorText());
    if (parser.isSet(helpOption))
        parser.showHelp(0);
    if (parser.isSet(versionOption))
        parser.showVersion();

    BatchRequest request;
    for (const QString& file : parser.positionalArguments()) {
        request.files.append(QFileInfo(file).absoluteFilePath());
        request.displayNames.append(file);
    }
    if (request.files.isEmpty())
        UsageError(QStringLiteral("no FILE given"));
    if (parser.isSet(outputOption)) {
        const QString folder = parser.value(outputOption);
        if (folder.isEmpty())
            UsageError(QStringLiteral("the output folder is empty"));
        request.runOptions.OutputFolder = folvara::app::ExpandOutputFolder(folder);
    }
    // A switch given overrides the stored value; one not given keeps it.
    const auto override = [&](const QCommandLineOption& ignore, const QCommandLineOption& keep,
                              std::optional<bool>& setting) {
        if (parser.isSet(ignore) && parser.isSet(keep))
            UsageError(QStringLiteral("--%1 and --%2 contradict each other")
                           .arg(ignore.names().first(), keep.names().first()));
        if (parser.isSet(ignore))
            setting = true;
        else if (parser.isSet(keep))
            setting = false;
    };
    override(ignoreImages, keepImages, request.runOptions.IgnoreImages);
    override(ignoreFontSize, keepFontSize, request.runOptions.IgnoreFontSize);
    override(ignoreFontColor, keepFontColor, request.runOptions.IgnoreFontColor);
    if (parser.isSet(keepLines))
        request.runOptions.KeepLines = true;
    if (parser.isSet(format)) {
        const QString value = parser.value(format).toLower();
        if (value == QLatin1String("mobi"))
            request.runOptions.OutputFormat = OutputFormatMobi;
        else if (value == QLatin1String("epub"))
            request.runOptions.OutputFormat = OutputFormatEpub;
        else
            UsageError(QStringLiteral("unknown format '%1' (mobi or epub)").arg(parser.value(format)));
    }
    if (parser.isSet(noCover))
        request.runOptions.CoverFromFirstPage = false;
    request.runOptions.OebpsOnly = parser.isSet(oebpsOnly);
    request.quiet = parser.isSet(quiet);
    request.verbose = parser.isSet(verbose);
    // Read from a file, never from the command line, where other users of
    // the machine could see it.
    if (parser.isSet(passwordFile)) {
        QString password;
        if (const QString reason = ReadPasswordFile(parser.value(passwordFile), password); !reason.isEmpty())
            UsageError(QStringLiteral("cannot read the password file %1: %2").arg(parser.value(passwordFile), reason));
        request.runOptions.Password = password;
    }
    return request;
}
