// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/MobiBuilder.h"
#include "app/BuilderToolFile.h"
#include "tests/app/QtPrinters.h"
#include "tests/app/ToolImages.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <QProcess>

#include <csignal>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// Drives the builder with small shell scripts in place of the real tool, so that each test sets
// the exit status, the error output and whether tmp.mobi appears in the package folder. Run starts
// the tool and judges its outcome; MoveResult then takes tmp.mobi to the output folder under the
// source document's name. The builder is not handed the tool: a CBuilderToolFile alive in the test
// is enough, and it has to be made before Run. Other tests cover a tool that hangs, is stopped or
// loses its parent process.
class MobiBuilderTest : public testing::Test
{
  protected:
    // Gives an empty string for a file that cannot be opened, so a missing file and an empty one
    // look the same.
    QString ReadFile(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TestEnvironment environment;
    const QString oebps = environment.MakeFolder("work/OEBPS");
    const QString output = environment.MakeFolder("out");
};

TEST_F(MobiBuilderTest, RunsTheToolInThePackageFolderWithExactlyItsArguments)
{
    // The script writes its folder and then each argument in brackets on a line of its own, so an
    // argument that was split, joined or added would show.
    const QByteArray image = ScriptTool("pwd > call.txt\n"
                                        "for a in \"$@\"; do echo \"[$a]\" >> call.txt; done\n"
                                        "echo book > tmp.mobi");
    CBuilderToolFile tool(image);
    CMobiBuilder builder(oebps);
    ASSERT_TRUE(builder.Run()) << builder.Failure().FullText().toStdString();
    EXPECT_EQ(ReadFile(oebps + "/call.txt"),
              QDir(oebps).canonicalPath() + "\n[content.opf]\n[-c1]\n[-o]\n[tmp.mobi]\n");

    ASSERT_TRUE(builder.MoveResult(output, "/in/Annual Report.v2.pdf"));
    // Only the last suffix is replaced, so the dot in "Report.v2" stays.
    EXPECT_EQ(builder.OutputPath(), output + "/Annual Report.v2.mobi");
    EXPECT_EQ(ReadFile(builder.OutputPath()), "book\n");
    EXPECT_FALSE(QFileInfo::exists(oebps + "/tmp.mobi"));
}

TEST_F(MobiBuilderTest, FailingToolGivesItsFirstErrorLine)
{
    // The warning comes first and is passed over; of the two errors the earlier one is reported.
    CBuilderToolFile tool(ScriptTool("echo 'Warning: styles.css: unknown property' >&2\n"
                                     "echo 'Error: content.opf: no spine' >&2\n"
                                     "echo 'Error: second problem' >&2\n"
                                     "exit 2"));
    CMobiBuilder builder(oebps);
    EXPECT_FALSE(builder.Run());
    EXPECT_EQ(builder.Failure().kind, folvara::app::FailureKind::BuilderError);
    EXPECT_EQ(builder.Failure().Detail(), "Error: content.opf: no spine");
}

TEST_F(MobiBuilderTest, FailureStatusOutweighsALeftOverFile)
{
    // Exit status 2 is a failure although tmp.mobi exists. Nothing was written to the error
    // output, so the reason falls back on the status.
    CBuilderToolFile tool(ScriptTool("echo partial > tmp.mobi\nexit 2"));
    CMobiBuilder builder(oebps);
    EXPECT_FALSE(builder.Run());
    EXPECT_EQ(builder.Failure().Reason(), "the MOBI builder produced no file (exit status 2)");
}

TEST_F(MobiBuilderTest, WarningsStillGiveAResult)
{
    // Exit status 1 together with a produced file counts as success, unlike status 2 above. This
    // warning names nothing that was dropped, so LeftOut stays empty.
    CBuilderToolFile tool(ScriptTool("echo 'Warning: x' >&2\necho book > tmp.mobi\nexit 1"));
    CMobiBuilder builder(oebps);
    EXPECT_TRUE(builder.Run());
    EXPECT_EQ(builder.LeftOut(), "");
}

// A book whose table of contents the builder had to drop is a book with
// damage, not a plain success.
TEST_F(MobiBuilderTest, ADroppedTableOfContentsIsNamedAsLeftOut)
{
    CBuilderToolFile tool(ScriptTool("echo 'Warning: toc.ncx: the table of contents is not well-formed XML (Excessive "
                                     "depth in document: 256); the book has none' >&2\n"
                                     "echo book > tmp.mobi\nexit 1"));
    CMobiBuilder builder(oebps);
    EXPECT_TRUE(builder.Run());
    EXPECT_EQ(builder.LeftOut(), "the table of contents could not be kept");
}

TEST_F(MobiBuilderTest, MissingToolIsAReason)
{
    // No CBuilderToolFile exists in this test, so there is no tool to start.
    CMobiBuilder builder(oebps);
    EXPECT_FALSE(builder.Run());
    EXPECT_EQ(builder.Failure().Reason(), "the MOBI builder is not available");
}

TEST_F(MobiBuilderTest, HangingToolIsEndedAfterItsTimeLimit)
{
    // exec makes the shell become sleep. Without it, ending the shell could leave sleep running as
    // its child.
    CBuilderToolFile tool(ScriptTool("exec sleep 60"));
    CMobiBuilder builder(oebps);
    builder.SetTimeLimit(300ms);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(builder.Run());
    EXPECT_EQ(builder.Failure().Reason(), "builder timed out");
    // Far above the 300 ms limit to allow for a slow machine, yet well below the 60 seconds the
    // tool would take if nobody ended it.
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST_F(MobiBuilderTest, StopEndsARunningTool)
{
    CBuilderToolFile tool(ScriptTool("exec sleep 60"));
    CMobiBuilder builder(oebps);
    // Run blocks this thread, so the flag is set from another one and has to be atomic.
    std::atomic<bool> stop = false;
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(300ms);
        stop = true;
    });
    // EXPECT rather than ASSERT: leaving the test before join would destroy a joinable thread,
    // which ends the whole program.
    EXPECT_FALSE(builder.Run(&stop));
    stopper.join();
    EXPECT_TRUE(builder.WasStopped());
}

// Running, as far as the process table tells: a zombie has ended.
bool IsRunning(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The process name stands in parentheses and may itself contain spaces or brackets, so the
    // search is for the last one. In "123 (sleep) S 1" that is at 10, and the state letter at 12.
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state < line.size() && line[state] != 'Z' && line[state] != 'X';
}

TEST_F(MobiBuilderTest, BuilderEndsWhenItsProgramIsKilled)
{
    QProcess program;
    // The helper runs the builder in a process of its own, which can be killed without ending the
    // tests. exec keeps the process number, so the number written by echo $$ is also that of
    // sleep.
    program.start(QStringLiteral(BUILDER_RUN_HELPER), {oebps, "echo $$ > builder.pid\nexec sleep 60"});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    pid_t builder = 0;
    while (builder == 0 && clock.elapsed() < 30000) {
        std::this_thread::sleep_for(20ms);
        // A missing or still empty file converts to 0, which keeps the loop waiting.
        builder = ReadFile(oebps + "/builder.pid").trimmed().toInt();
    }
    ASSERT_NE(builder, 0) << "the builder did not start";
    ASSERT_TRUE(IsRunning(builder));

    // kill sends SIGKILL, which the program cannot handle, so none of its own cleanup can end the
    // builder.
    program.kill();
    ASSERT_TRUE(program.waitForFinished());
    clock.restart();
    while (IsRunning(builder) && clock.elapsed() < 10000)
        std::this_thread::sleep_for(20ms);
    // Read once before the cleanup below, so that ending a leftover builder cannot change the
    // verdict.
    const bool orphaned = IsRunning(builder);
    if (orphaned)
        kill(builder, SIGKILL);
    EXPECT_FALSE(orphaned) << "the builder runs on without its program";
}

TEST_F(MobiBuilderTest, TimeLimitGrowsWithThePackage)
{
    // Even an empty package gets at least two minutes.
    EXPECT_GE(CMobiBuilder::TimeLimitFor(0), 2min);
    EXPECT_GT(CMobiBuilder::TimeLimitFor(50 * 1024 * 1024), CMobiBuilder::TimeLimitFor(1024));
}

TEST_F(MobiBuilderTest, NothingProducedMeansNoMove)
{
    CMobiBuilder builder(oebps);
    EXPECT_FALSE(builder.MoveResult(output, "/in/book.pdf"));
    EXPECT_TRUE(builder.OutputPath().isEmpty());
    EXPECT_TRUE(QDir(output).isEmpty());
}

TEST_F(MobiBuilderTest, MoveMakesAnOutputFolderThatWentAwayAndNamesWhatFailed)
{
    // Puts tmp.mobi in place by hand, so that MoveResult is tested without a run of the tool.
    const auto produce = [this] {
        QFile produced(oebps + "/tmp.mobi");
        ASSERT_TRUE(produced.open(QIODevice::WriteOnly));
        produced.write("book");
    };
    produce();
    CMobiBuilder builder(oebps);
    ASSERT_TRUE(QDir(output).removeRecursively());
    ASSERT_TRUE(builder.MoveResult(output, "/in/book.pdf")) << builder.Failure().FullText().toStdString();
    EXPECT_EQ(ReadFile(output + "/book.mobi"), "book");

    produce();
    // A plain file used as the output folder: no folder can be made at its path, and the reason
    // has to carry the system's own error text.
    QFile blocker(environment.Root() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    CMobiBuilder blocked(oebps);
    EXPECT_FALSE(blocked.MoveResult(blocker.fileName(), "/in/book.pdf"));
    EXPECT_TRUE(blocked.OutputPath().isEmpty());
    EXPECT_EQ(blocked.Failure().Reason(), "the output folder cannot be written: cannot make the folder " +
                                              blocker.fileName() + ": Not a directory");
}

} // namespace
