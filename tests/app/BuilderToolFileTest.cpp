// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/BuilderToolFile.h"
#include "tests/app/QtPrinters.h"
#include "tests/app/ToolImages.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace
{

// Checks on disk what CBuilderToolFile does with a scrambled tool image: when the file is written,
// reused, replaced, written again or removed. Each test makes such an object, asks for the path,
// and compares the file with the plain script held here. The order counts: a file or blocker has
// to be in place before the object is made, and removal can be seen only once its scope has ended.
const QByteArray kTool = "#!/bin/sh\nexit 0\n";

class BuilderToolFileTest : public testing::Test
{
  protected:
    QString ToolPath() const { return environment.DataFolder() + "/Vantrelle/t0.tmp"; }

    void PlaceFile(const QByteArray& content) const
    {
        // Opening a QFile for writing creates the file but not its parent folders.
        QDir().mkpath(QFileInfo(ToolPath()).path());
        QFile file(ToolPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A missing or unreadable file gives an empty array, so comparing the result with kTool also
    // proves that the file exists.
    QByteArray FileContent() const
    {
        QFile file(ToolPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestEnvironment environment;
    const QByteArray image = Scramble(kTool);
};

TEST_F(BuilderToolFileTest, FreshFileIsPrivateExecutableAndRemovedAtExit)
{
    {
        CBuilderToolFile tool(image);
        QString path;
        // This overload takes no object, yet it answers for the tool alive now; after that tool's
        // end it returns false, as the next test shows.
        ASSERT_TRUE(GetToolPath(path));
        EXPECT_EQ(path, ToolPath());
        EXPECT_EQ(FileContent(), kTool);
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        // The mask drops the separate "User" bits that Qt reports for the current user, which
        // would otherwise break the comparison.
        EXPECT_EQ(QFileInfo(path).permissions() & (owner | others), owner);
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"t0.tmp"});
    }
    EXPECT_FALSE(QFileInfo::exists(ToolPath()));
}

TEST_F(BuilderToolFileTest, ExitRightAfterStartWaitsForTheWriterThenRemovesTheFile)
{
    {
        CBuilderToolFile tool(image);
    }
    EXPECT_FALSE(QFileInfo::exists(ToolPath()));
    QString path;
    EXPECT_FALSE(GetToolPath(path));
}

TEST_F(BuilderToolFileTest, EqualFileIsUsedAndKept)
{
    PlaceFile(kTool);
    const QDateTime written = QFileInfo(ToolPath()).lastModified();
    {
        CBuilderToolFile tool(image);
        QString path;
        ASSERT_TRUE(tool.GetToolPath(path));
        // Equal content would not tell a reused file from a rewritten one; the unchanged time
        // does.
        EXPECT_EQ(QFileInfo(path).lastModified(), written);
    }
    EXPECT_EQ(FileContent(), kTool);
}

TEST_F(BuilderToolFileTest, ForeignFileIsReplacedAndRemovedAtExit)
{
    PlaceFile("#!/bin/sh\necho something else\n");
    {
        CBuilderToolFile tool(image);
        QString path;
        ASSERT_TRUE(tool.GetToolPath(path));
        EXPECT_EQ(FileContent(), kTool);
    }
    EXPECT_FALSE(QFileInfo::exists(ToolPath()));
}

TEST_F(BuilderToolFileTest, FileRemovedByAnotherProgramIsWrittenAgain)
{
    CBuilderToolFile tool(image);
    QString path;
    ASSERT_TRUE(tool.GetToolPath(path));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(tool.GetToolPath(path));
    EXPECT_EQ(FileContent(), kTool);
}

TEST_F(BuilderToolFileTest, ImageMayGoAwayRightAfterTheStart)
{
    // The optional lets the tool outlive the inner block that owns the image buffer.
    std::optional<CBuilderToolFile> tool;
    {
        QByteArray caller = Scramble(kTool);
        tool.emplace(caller);
        // The caller reuses its buffer while the writer thread is still
        // unscrambling.
        caller.fill('\0');
    }
    QString path;
    ASSERT_TRUE(tool->GetToolPath(path));
    EXPECT_EQ(FileContent(), kTool);
}

TEST_F(BuilderToolFileTest, NoToolWithoutAnImage)
{
    // Braces are needed: with parentheses this line would declare a function.
    CBuilderToolFile tool{QByteArrayView()};
    QString path;
    EXPECT_FALSE(tool.GetToolPath(path));
}

TEST_F(BuilderToolFileTest, NoToolWithoutItsFolder)
{
    // A file where the "Vantrelle" folder belongs.
    QFile blocker(environment.DataFolder() + "/Vantrelle");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    CBuilderToolFile tool(image);
    QString path;
    EXPECT_FALSE(tool.GetToolPath(path));
}

} // namespace
