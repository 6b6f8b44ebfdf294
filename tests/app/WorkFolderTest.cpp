// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/WorkFolder.h"
#include "tests/app/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The id of a process that has ended (and been waited for).
pid_t GonePid()
{
    const pid_t child = fork();
    // _exit skips the exit handlers and stream buffers that the child has copied from the test
    // program.
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child stays in the process table and its id still counts as
    // existing.
    waitpid(child, nullptr, 0);
    return child;
}

TEST(WorkFolderTest, SweepRemovesOnlyTheFoldersOfProcessesThatAreGone)
{
    TestEnvironment environment;
    const QString folders = environment.DataFolder() + "/Vantrelle/FOLVARA";
    // Puts a file two levels down, so removing a folder has to be recursive to succeed.
    const auto makeFolder = [&](const QString& name) {
        QDir().mkpath(folders + "/" + name + "/OEBPS");
        QFile file(folders + "/" + name + "/OEBPS/tmp.mobi");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const QString gone = QString::number(GonePid());
    const QString own = QString::number(getpid());
    // The parent is certainly alive and is not this process, so it can stand for another running
    // program.
    const QString running = QString::number(getppid());
    for (const QString& name : {gone, own, running, QStringLiteral("notes")})
        makeFolder(name);
    // A link named like a gone process leads elsewhere: nothing is removed
    // through it.
    const QString elsewhere = environment.MakeFolder("elsewhere");
    QFile(elsewhere + "/keep.txt").open(QIODevice::WriteOnly);
    const QString goneLink = QString::number(GonePid());
    ASSERT_TRUE(QFile::link(elsewhere, folders + "/" + goneLink));

    folvara::app::sweepStaleWorkFolders();

    QStringList left = QDir(folders).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    left.sort();
    // Just the folder of the ended process is missing. The link itself stays as well, although its
    // name is the id of an ended process.
    QStringList expected{own, running, QStringLiteral("notes"), goneLink};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(folders + "/" + running + "/OEBPS/tmp.mobi"));
}

} // namespace
