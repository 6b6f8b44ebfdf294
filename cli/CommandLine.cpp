#include "cli/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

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
        "Converts PDF, XPS and CBZ documents into Kindle e-books, one after another: MOBI files to copy to a\n"
        "Kindle over USB, or EPUB files for Send to Kindle (e-mail or the Send to Kindle app).\n"
        "Switches that are not given come from the settings of the Folvara window; they are never saved.\n"
        "Exit status: 0 when every file was converted, 1 when any failed, 2 on a usage error."));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("Write the results into <dir> (made when missing)."),
                                          QStringLiteral("dir"));
    const QCommandLineOption ignoreImages(QStringLiteral("ignore-images"), QStringLiteral("Leave out the pictures."));
    const QCommandLineOption ignoreFontSize(QStringLiteral("ignore-font-size"),
                                            QStringLiteral("Leave out the font sizes."));
    const QCommandLineOption ignoreFontColor(QStringLiteral("ignore-font-color"),
                                             QStringLiteral("Leave out the text colours."));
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
    parser.addOptions({outputOption, ignoreImages, ignoreFontSize, ignoreFontColor, format, noCover, oebpsOnly, quiet});
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A PDF, XPS or CBZ document."),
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
        request.runOptions.OutputFolder = QFileInfo(folder).absoluteFilePath();
    }
    // A switch given turns the setting on; one not given keeps the stored value.
    if (parser.isSet(ignoreImages))
        request.runOptions.IgnoreImages = true;
    if (parser.isSet(ignoreFontSize))
        request.runOptions.IgnoreFontSize = true;
    if (parser.isSet(ignoreFontColor))
        request.runOptions.IgnoreFontColor = true;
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
    return request;
}
