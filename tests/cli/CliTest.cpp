// SPDX-License-Identifier: AGPL-3.0-or-later
// folvara-cli as a user runs it: a child process with a throw-away HOME.
#include "tests/app/QtPrinters.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/MobiReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <csignal>
#include <memory>
#include <vector>

#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Runs the built command-line program as a child process on generated documents and judges it by
// what a user sees: exit status, the two output streams and the files written. The fixture
// supplies the folder with the documents, which is the usual working directory of the child, an
// output path and a check for leftovers in the data folder. RunCli covers runs that need just
// arguments; tests with raw bytes, a terminal, a signal, another locale or two programs at once
// start the child themselves. The statuses expected are 0 for success, 1 for failed or stopped
// files, 2 for unusable arguments and 3 for damage.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Shared by the plain tests and, through CliStop and CliUsage, by the parameterised ones.
class CliTest : public testing::Test
{
  protected:
    // Waits for the program to end and returns all it wrote. With merged channels everything
    // arrives in out, in the order written, and err stays empty.
    CliResult RunCli(const QStringList& arguments,
                     QProcess::ProcessChannelMode channels = QProcess::SeparateChannels) const
    {
        QProcess cli;
        cli.setProcessChannelMode(channels);
        // Lets the tests name documents relative to the input folder, which is also how the
        // messages name them.
        cli.setWorkingDirectory(input);
        cli.start(QStringLiteral(FOLVARA_CLI), arguments);
        // Five minutes at most; a program that cannot be started is reported here too, through the
        // error text.
        EXPECT_TRUE(cli.waitForFinished(300000)) << cli.errorString().toStdString();
        // After a crash the exit code means nothing, so -1 is returned, which no test expects.
        return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
                QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
    }

    // Writes a one-page document with a text and a picture, makes the folders it needs and returns
    // the relative name, so that a call can stand directly in an argument list. The picture is
    // what the tests of the image switches look for.
    QString GoodPdf(const QString& relative) const
    {
        const QString path = input + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        fixtures::PdfBuilder builder;
        builder.Info("Good Book", "Folvara Tests").AddPage().Text(72, 100, "Plain good text");
        const int image = builder.AddImage({});
        builder.DrawImage(image, {72, 200, 272, 350}).Save(path.toStdString());
        return relative;
    }

    QString DataVantrelle() const { return environment.DataFolder() + "/Vantrelle"; }

    // Lists whatever a run has left below the data folder, hidden entries and all levels included.
    // The work folders' parent, FOLVARA, may remain, but anything inside it counts.
    QStringList Leftovers() const
    {
        QStringList found;
        QDirIterator entries(DataVantrelle(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString entry = entries.next();
            if (!entry.endsWith("/FOLVARA"))
                found.append(entry);
        }
        return found;
    }

    // Declared first because the paths below are made from it.
    TestEnvironment environment;
    const QString input = environment.MakeFolder("in");
    // Just a path, unlike input: the folder is not made here, so the program has to make it.
    const QString output = environment.Root() + "/out";
};

TEST_F(CliTest, MixedBatchGivesOneMobiPerGoodFileAndAReasonPerFailure)
{
    fixtures::WriteXps((input + "/slides.xps").toStdString(), {.pages = 2});
    fixtures::WriteCbz((input + "/comic.cbz").toStdString(), 2);
    fixtures::WriteDamagedFile((input + "/damaged.pdf").toStdString());
    fixtures::PdfBuilder()
        .AddPage()
        .Text(72, 100, "secret")
        .UserPassword("pw")
        .Save((input + "/locked.pdf").toStdString());
    // Two documents share the base name "report" in different folders, so their books compete for
    // one output name.
    const QStringList files{GoodPdf("report.pdf"), GoodPdf("copy/report.pdf"), "slides.xps", "comic.cbz", "damaged.pdf",
                            "locked.pdf"};

    const CliResult result = RunCli(QStringList{"-o", output} + files);
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();

    QStringList produced = QDir(output).entryList(QDir::Files);
    produced.sort();
    // The sorted order puts "report (1).mobi" first, as a space comes before a dot.
    EXPECT_EQ(produced, (QStringList{"comic.mobi", "report (1).mobi", "report.mobi", "slides.mobi"}));
    for (const QString& name : produced)
        EXPECT_TRUE(ReadMobi((output + "/" + name).toStdString()).loaded) << name.toStdString();

    EXPECT_TRUE(result.out.contains("report.pdf -> " + output + "/report.mobi"));
    EXPECT_TRUE(result.out.contains("copy/report.pdf -> " + output + "/report (1).mobi"));
    // Standard output is no terminal here: it receives the produced books
    // only, and progress and the summary go to standard error.
    for (const QString& line : result.out.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.contains(" -> " + output + "/")) << line.toStdString();
    EXPECT_TRUE(result.err.contains("4 converted, 2 failed"));
    // The total counts all six files, the two that fail included.
    EXPECT_TRUE(result.err.contains("[1/6] report.pdf\n"));
    EXPECT_FALSE((result.out + result.err).contains('\r')) << "progress is redrawn only on a terminal";
    // MuPDF's own diagnostics may come between the failure lines.
    const QStringList failures = result.err.split('\n').filter(": failed: ");
    ASSERT_EQ(failures.size(), 2) << result.err.toStdString();
    EXPECT_TRUE(failures[0].startsWith("damaged.pdf: failed: ")) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].startsWith("locked.pdf: failed: ")) << failures[1].toStdString();
    EXPECT_TRUE(failures[1].contains("password", Qt::CaseInsensitive)) << failures[1].toStdString();

    // Neither the work folder nor the builder tool stays behind.
    EXPECT_EQ(Leftovers(), QStringList());
}

TEST_F(CliTest, AllGoodQuietPrintsOnlyThePathsAndExitsZero)
{
    const CliResult result = RunCli({"-q", "-o", output, GoodPdf("one.pdf"), GoodPdf("two.pdf")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // An exact comparison: one path for each book, in the order of the arguments, and nothing
    // else.
    EXPECT_EQ(result.out, output + "/one.mobi\n" + output + "/two.mobi\n");
    EXPECT_TRUE(result.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(environment.DocumentsFolder() + "/Vantrelle"))
        << "only the folder used is made, not the default one";
}

// A file cut short converts to the pages it still holds, and says so: the
// run is not a plain success.
TEST_F(CliTest, ADamagedDocumentIsConvertedWithANoteAndExitStatusThree)
{
    fixtures::WriteTruncatedPdf((input + "/cut.pdf").toStdString(), 30, 0.7);
    const CliResult damaged = RunCli({"-o", output, "cut.pdf"});
    EXPECT_EQ(damaged.exitCode, 3) << damaged.err.toStdString();
    EXPECT_TRUE(damaged.err.contains(QRegularExpression("cut.pdf: converted with damage: pages \\d+\u201330 could not "
                                                        "be read")))
        << damaged.err.toStdString();
    // A damaged document counts among the converted ones and is mentioned once more in brackets.
    EXPECT_TRUE(damaged.err.contains("1 converted (1 with damage), 0 failed")) << damaged.err.toStdString();
    EXPECT_TRUE(ReadMobi((output + "/cut.mobi").toStdString()).loaded);

    // One damaged and one missing file would call for 3 and for 1; a single status has to be
    // chosen, and it is 1.
    const CliResult mixed = RunCli({"-o", output, "cut.pdf", "missing.pdf"});
    EXPECT_EQ(mixed.exitCode, 1) << "a failure outweighs damage";
}

// A name in Latin-1 on a UTF-8 system reaches the program as bytes that are
// no text; the file is opened by those bytes.
TEST_F(CliTest, AFileNameThatIsNoUtf8IsOpenedByItsBytes)
{
    const std::string folder = QFile::encodeName(input).toStdString();
    // The single byte e9 is é in Latin-1 but incomplete in UTF-8. Each escape ends at the next
    // character that is no hex digit, here "s" and the dot; a letter from a to f would be drawn
    // into it.
    const std::string latin1 = folder + "/r\xe9sum\xe9.pdf";
    fixtures::PdfBuilder().AddPage().Text(72, 100, "Curriculum").Save(latin1);
    const std::string cli = FOLVARA_CLI;
    const std::string out = QFile::encodeName(output).toStdString();
    // The pointers lead into the strings above, which must outlive the call, and the null pointer
    // marks the end of the list.
    std::vector<char*> arguments{const_cast<char*>(cli.c_str()),    const_cast<char*>("-q"),
                                 const_cast<char*>("-o"),           const_cast<char*>(out.c_str()),
                                 const_cast<char*>(latin1.c_str()), nullptr};
    pid_t child = 0;
    // Started without QProcess, whose QString arguments would be encoded anew and might not carry
    // these bytes unchanged.
    ASSERT_EQ(posix_spawn(&child, cli.c_str(), nullptr, nullptr, arguments.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Each byte that is no text becomes an underscore in the name of the book.
    EXPECT_TRUE(QFileInfo::exists(output + "/r_sum_.mobi")) << QDir(output).entryList().join(' ').toStdString();
}

TEST_F(CliTest, StoredSettingsAreTheDefaultsAndAreNeverSaved)
{
    const QString stored = environment.MakeFolder("stored");
    {
        // The inner block matters: QSettings writes its changes out at the latest when it is
        // destroyed, and the program must find them on disk.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Vantrelle", "Folvara");
        store.setValue("Output Path", stored);
        store.setValue("Ignore images", 0);
    }
    // No -o is given, so the stored folder must be used, while --ignore-images goes against the
    // stored 0.
    const CliResult result = RunCli({"--oebps-only", "--ignore-images", GoodPdf("pictures.pdf"), "missing.pdf"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("missing.pdf: failed: no such file"));
    EXPECT_TRUE(QFileInfo::exists(stored + "/pictures/content.opf")) << result.out.toStdString();
    // The document does contain a picture, so an empty list shows that the switch won over the
    // setting.
    EXPECT_TRUE(QDir(stored + "/pictures").entryList({"*.png"}).isEmpty());

    // A new object reads the stored value; it must still be 0 although the run used the opposite.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Vantrelle", "Folvara");
    EXPECT_EQ(store.value("Ignore images").toInt(), 0);
    // No builder tool is written when no MOBI is built.
    EXPECT_EQ(Leftovers(), QStringList());
}

TEST_F(CliTest, KeepSwitchesOverrideTheStoredOnesAndTheOutputFolderFollowsTheDialogsRules)
{
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Vantrelle", "Folvara");
        store.setValue("Ignore images", 1);
    }
    const QString book = GoodPdf("pictures.pdf");
    // A quoted "~" reaches the program as it stands; every missing level is made.
    const QString home = QDir::homePath() + "/cli books/new/levels";
    // The stored setting drops pictures, and --keep-images has to outweigh it for this run.
    const CliResult kept = RunCli({"--oebps-only", "--keep-images", "-o", "~/cli books/new/levels", book});
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_FALSE(QDir(home + "/pictures").entryList({"*.png"}).isEmpty());

    // The same document without the switch: the stored setting applies again, which also shows
    // that the first run did not change it.
    const CliResult stored = RunCli({"--oebps-only", "-o", output, book});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_TRUE(QDir(output + "/pictures").entryList({"*.png"}).isEmpty());
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Vantrelle", "Folvara");
    EXPECT_EQ(store.value("Ignore images").toInt(), 1) << "the command line never saves";
}

TEST_F(CliTest, MuPdfsMessagesShowOnlyWithVerboseAfterTheFilesLineAndNeverInsideProgress)
{
    fixtures::WriteDamagedFile((input + "/damaged.pdf").toStdString());
    const QStringList files{"damaged.pdf", GoodPdf("good.pdf")};
    // Recognises MuPDF's messages by their wording, wherever they stand in the line, so that one
    // printed into the middle of a progress line is caught too.
    const auto isMuPdfLine = [](const QString& line) { return line.contains("warning: ") || line.contains("error: "); };

    // Both streams go into one channel, because the order between result lines and messages could
    // not be told from two separate ones.
    const CliResult quiet = RunCli(QStringList{"-o", output} + files, QProcess::MergedChannels);
    EXPECT_EQ(quiet.exitCode, 1);
    for (const QString& line : quiet.out.split('\n'))
        EXPECT_FALSE(isMuPdfLine(line)) << line.toStdString();

    const CliResult verbose = RunCli(QStringList{"-v", "-o", output} + files, QProcess::MergedChannels);
    EXPECT_EQ(verbose.exitCode, 1);
    const QStringList lines = verbose.out.split('\n', Qt::SkipEmptyParts);
    // The pattern has to match a whole line, so a line with anything before the file name is not
    // found.
    const qsizetype failedLine = lines.indexOf(QRegularExpression("damaged\\.pdf: failed: .*"));
    const qsizetype nextFile = lines.indexOf(QRegularExpression("^\\[2/2\\] good\\.pdf$"));
    ASSERT_GE(failedLine, 0) << verbose.out.toStdString();
    // At least one line has to stand between the two, otherwise the loop below could pass without
    // having seen a message.
    ASSERT_GT(nextFile, failedLine + 1) << "the messages follow the file's line: " << verbose.out.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!isMuPdfLine(line))
            continue;
        // Whole lines of their own, naming the file, between its result and the next file.
        EXPECT_TRUE(line.startsWith("damaged.pdf: warning: ") || line.startsWith("damaged.pdf: error: "))
            << line.toStdString();
        EXPECT_GT(i, failedLine) << line.toStdString();
        EXPECT_LT(i, nextFile) << line.toStdString();
    }
}

TEST_F(CliTest, APasswordFileOpensProtectedDocuments)
{
    fixtures::PdfBuilder()
        .AddPage()
        .Text(72, 100, "secret text")
        .UserPassword("open sesame")
        .Save((input + "/locked.pdf").toStdString());
    // Returns the full path. The file is closed when the lambda ends, so its content is on disk
    // before the program starts.
    const auto passwordFile = [&](const QString& name, const QByteArray& content) {
        QFile file(environment.Root() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };

    // The file ends with a newline that is not part of the password, so the program has to drop
    // it.
    const CliResult right =
        RunCli({"-o", output, "--password-file", passwordFile("right", "open sesame\n"), "locked.pdf"});
    EXPECT_EQ(right.exitCode, 0) << right.err.toStdString();
    EXPECT_TRUE(ReadMobi((output + "/locked.mobi").toStdString()).loaded);
    EXPECT_FALSE((right.out + right.err).contains("open sesame")) << "the password is never shown";

    // Here the password has no newline at the end, so a missing one must be accepted as well.
    const CliResult wrong = RunCli({"-o", output, "--password-file", passwordFile("wrong", "guess"), "locked.pdf"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains("locked.pdf: failed: wrong password")) << wrong.err.toStdString();

    // Without a password the message differs from the one for a wrong password, so the user learns
    // which of the two it is.
    const CliResult none = RunCli({"-o", output, "locked.pdf"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("locked.pdf: failed: needs a password")) << none.err.toStdString();

    // A password file that cannot be read is an error of the call and not of the document, hence 2
    // and not 1.
    const CliResult unreadable = RunCli({"--password-file", environment.Root() + "/no-such-file", "locked.pdf"});
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_TRUE(unreadable.err.contains("cannot read the password file")) << unreadable.err.toStdString();

    // A pipe that nobody writes, a device without end, a folder: refused at
    // once instead of waiting for ever.
    const QString pipe = environment.Root() + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A program that waited on one of these would show up when RunCli reaches its time limit.
    for (const QString& notAFile : {pipe, QStringLiteral("/dev/zero"), environment.Root()}) {
        const CliResult refused = RunCli({"-o", output, "--password-file", notAFile, "locked.pdf"});
        EXPECT_EQ(refused.exitCode, 2) << notAFile.toStdString();
        EXPECT_TRUE(refused.err.contains("not a regular file")) << refused.err.toStdString();
    }
}

// A stored folder on a reader that is not plugged in: the run fails before
// its first file instead of writing elsewhere; -o or --no-settings name
// another.
TEST_F(CliTest, AStoredOutputFolderThatIsGoneFailsTheRunUnlessAnotherIsGiven)
{
    // Even the parent is missing, as when the whole device is away.
    const QString gone = environment.Root() + "/reader/documents";
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Vantrelle", "Folvara");
        store.setValue("Output Path", gone);
        store.setValue("Ignore images", 1);
        store.setValue("Keep line breaks", 1);
    }
    const QString book = GoodPdf("pictures.pdf");
    // No -o, so the stored folder is the one that counts. The document itself is fine; the status
    // comes from the folder alone.
    const CliResult refused = RunCli({book});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("the output folder " + gone + " is not available")) << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty());
    // The program must not make the missing folder, which would hide that the device is not there.
    EXPECT_FALSE(QFileInfo::exists(gone));
    // Nor may it fall back to the default folder without a word.
    EXPECT_FALSE(QFileInfo::exists(environment.DocumentsFolder() + "/Vantrelle/Folvara/pictures.mobi"));

    // --no-settings: the default folder and the default switches (the
    // pictures are kept).
    const CliResult defaults = RunCli({"--no-settings", "--oebps-only", book});
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err.toStdString();
    const QString package = environment.DocumentsFolder() + "/Vantrelle/Folvara/pictures";
    EXPECT_TRUE(QFileInfo::exists(package + "/content.opf"));
    EXPECT_FALSE(QDir(package).entryList({"*.png", "*.jpg"}).isEmpty()) << "Ignore images is not read";
    EXPECT_FALSE(QFileInfo::exists(gone));
}

// On a terminal the progress line is redrawn in place; it must fit the
// terminal's width, or every redraw leaves a wrapped line behind.
TEST_F(CliTest, TheProgressLineFitsTheTerminal)
{
    // With its extension the name has 94 characters, too many for 40 or 80 columns but fewer than
    // 132, so both shortening and a wide terminal are tried.
    const QString longName = QString(90, 'n') + ".pdf";
    fixtures::WriteLongDocument((input + "/" + longName).toStdString(), {.pages = 20});
    for (const int columns : {40, 80, 132}) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = 24;
        int terminal = -1;
        // These byte arrays are made before the fork, because the child may not allocate memory
        // between fork and exec.
        const QByteArray program = FOLVARA_CLI;
        const QByteArray folder = QFile::encodeName(output);
        const QByteArray file = QFile::encodeName(longName);
        const QByteArray workingFolder = QFile::encodeName(input);
        // The child gets a new terminal of the given size for its input and both outputs, and the
        // parent reads what appears on it through the other end.
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only async-signal-safe calls between fork and exec.
            if (::chdir(workingFolder.constData()) != 0)
                ::_exit(127);
            ::execl(program.constData(), program.constData(), "-o", folder.constData(), file.constData(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        QByteArray screen;
        char buffer[4096];
        // All output is read before the wait: the terminal's buffer is small, and a child blocked
        // on a full one would never end.
        for (;;) {
            const ssize_t got = ::read(terminal, buffer, sizeof buffer);
            if (got <= 0)
                break; // EIO once the child has closed the terminal
            screen.append(buffer, got);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(terminal);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << screen.toStdString();

        // Each redraw: "\r", "erase to end of line", then the line.
        QString text = QString::fromLocal8Bit(screen);
        // The erase sequence takes no column and must not count towards the width measured below.
        text.remove(QStringLiteral("\033[K"));
        const QStringList pieces = text.split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts);
        int bars = 0;
        for (const QString& piece : pieces) {
            // The result line is a plain line and may wrap; the redrawn ones may not.
            if (!piece.startsWith("[1/1] "))
                continue;
            ++bars;
            // Strictly less than the width, so the last column stays free as well.
            EXPECT_LT(piece.size(), columns) << columns << ": " << piece.toStdString();
        }
        // More than one piece shows that the line was really redrawn; with none, the width check
        // would have passed without testing anything.
        EXPECT_GT(bars, 1) << screen.toStdString();
        EXPECT_TRUE(text.contains("page 20 of 20")) << columns;
    }
}

TEST_F(CliTest, TwoProgramsAtOnceKeepToTheirOwnWorkFolders)
{
    const QString book = "long.pdf";
    fixtures::WriteLongDocument((input + "/" + book).toStdString(), {.pages = 60});
    std::vector<std::unique_ptr<QProcess>> programs;
    // Both programs are started before either is waited for, so their runs can overlap. The output
    // folders differ, but the data folder with the work folders is shared.
    for (const QString& folder : {output + "1", output + "2"}) {
        auto& program = programs.emplace_back(std::make_unique<QProcess>());
        program->setWorkingDirectory(input);
        program->start(QStringLiteral(FOLVARA_CLI), {"-q", "-o", folder, book, GoodPdf("short.pdf")});
    }
    for (const auto& program : programs) {
        ASSERT_TRUE(program->waitForFinished(300000));
        EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
    }
    for (const QString& folder : {output + "1", output + "2"}) {
        EXPECT_TRUE(ReadMobi((folder + "/long.mobi").toStdString()).loaded);
        EXPECT_TRUE(ReadMobi((folder + "/short.mobi").toStdString()).loaded);
    }
    // Each program has to clear its own work folder, and neither the other's while it is in use.
    EXPECT_EQ(Leftovers(), QStringList());
}

TEST_F(CliTest, DocumentWithoutPagesFailsAlsoWhenOnlyThePackageIsWanted)
{
    // No AddPage call, so the file is a document without a single page.
    fixtures::PdfBuilder().Save((input + "/empty.pdf").toStdString());
    // With --oebps-only no book is built from the package, so the missing pages have to be noticed
    // before that stage.
    const CliResult result = RunCli({"--oebps-only", "-o", output, "empty.pdf"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("empty.pdf: failed: the document has no pages")) << result.err.toStdString();
    EXPECT_TRUE(QDir(output).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) << "no empty package stays";
}

// The parameter is the signal that is sent to the program.
class CliStop : public CliTest, public testing::WithParamInterface<int>
{
};

INSTANTIATE_TEST_SUITE_P(Signals, CliStop, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "sigint" : "sigterm");
                         });

TEST_P(CliStop, SummaryCountsTheFilesTheStopLeftUnconverted)
{
    // 400 pages keep the program busy long enough for the signal to arrive in the middle.
    fixtures::WriteLongDocument((input + "/long.pdf").toStdString(), {.pages = 400});
    QProcess cli;
    // No terminal here: the progress and the summary come on standard error.
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.setWorkingDirectory(input);
    cli.start(QStringLiteral(FOLVARA_CLI),
              {"--oebps-only", "-o", output, GoodPdf("first.pdf"), "long.pdf", GoodPdf("last.pdf")});
    QByteArray out;
    // The signal comes while the long document is on its pages.
    while (!out.contains("long.pdf\n  page ") && cli.waitForReadyRead(60000))
        out += cli.readAllStandardOutput();
    // The loop also ends when nothing arrives for a minute; this makes sure that the long document
    // had really begun before the signal is sent.
    ASSERT_TRUE(out.contains("long.pdf\n  page ")) << out.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), GetParam());
    ASSERT_TRUE(cli.waitForFinished(60000));
    out += cli.readAllStandardOutput();
    // The program must catch the signal and end by itself; the default action would count as a
    // crash here.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1);
    // The first file was finished, the long one was interrupted and the last was not begun, which
    // gives 1 converted and 2 not converted.
    EXPECT_TRUE(out.endsWith("1 converted, 0 failed, 2 not converted (stopped)\n")) << out.toStdString();
    // An interrupted file is not reported as a failure of that file.
    EXPECT_FALSE(out.contains(": failed: ")) << out.toStdString();
}

// Under a German locale the messages are German.
TEST_F(CliTest, SpeaksTheUsersLanguage)
{
    QProcess cli;
    // Starts from a copy of this process's variables, as an environment with just the two language
    // entries would lose HOME and the rest.
    QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks the other locale variables, so the result does not depend on the machine's
    // own settings.
    german.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    german.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    cli.setProcessEnvironment(german);
    // A call without arguments is the shortest way to a translated message, and it needs no
    // document.
    cli.start(QStringLiteral(FOLVARA_CLI), {});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 2);
    const QString message = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_TRUE(message.contains(QStringLiteral("keine DATEI angegeben"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("„folvara-cli --help“"))) << message.toStdString();
}

// One call and what it must give. The text in inOutput is a part of the output and may come on
// either stream.
struct UsageCase {
    const char* label;
    QStringList arguments;
    int exitCode;
    const char* inOutput;
};

void PrintTo(const UsageCase& usage, std::ostream* out)
{
    *out << usage.label;
}

class CliUsage : public CliTest, public testing::WithParamInterface<UsageCase>
{
};

// Several rows repeat --help or --version with a different text to look for, so the name of a
// failing test tells which part is missing. The file a.pdf does not exist; those calls must be
// refused because of their switches.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliUsage,
    testing::Values(UsageCase{"no_files", {}, 2, "no FILE given"},
                    UsageCase{"unknown_option", {"--bogus", "a.pdf"}, 2, "bogus"},
                    UsageCase{"output_without_folder", {"a.pdf", "-o"}, 2, "Missing value"},
                    UsageCase{"help", {"--help"}, 0, "--oebps-only"},
                    UsageCase{
                        "help_names_the_source_of_other_switches", {"--help"}, 0, "settings of the Folvara window"},
                    UsageCase{"help_lists_the_keep_switches", {"--help"}, 0, "--keep-font-color"},
                    UsageCase{"contradicting_switches", {"--ignore-images", "--keep-images", "a.pdf"}, 2, "contradict"},
                    UsageCase{"version", {"--version"}, 0, "folvara-cli "},
                    UsageCase{"version_states_the_licence", {"--version"}, 0, "AGPL-3.0-or-later"},
                    UsageCase{"version_points_to_the_source", {"--version"}, 0, "Source code: https://"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.label); });

TEST_P(CliUsage, ExitStatusAndMessage)
{
    const CliResult result = RunCli(GetParam().arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    // The streams are joined because help and version texts and error messages need not come on
    // the same one.
    EXPECT_TRUE((result.out + result.err).contains(GetParam().inOutput))
        << result.out.toStdString() << result.err.toStdString();
}

} // namespace
