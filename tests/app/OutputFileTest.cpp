// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/OutputFile.h"
#include "tests/app/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <thread>
#include <vector>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using folvara::app::placeFileAsNew;
using folvara::app::prepareOutputFolder;
using folvara::app::sweepLeftovers;

// Checks, on real files, how a finished book gets into an output folder under a free name, how
// abandoned temporary files are cleared from it and how the folder itself is made ready. The
// fixture gives each test an output folder of its own, and its Place helper turns the result of
// placeFileAsNew into a path or a reason. Two guard objects bring about conditions that are hard
// to get otherwise: a source on another file system, and writes that break off part-way. The table
// at the end arranges a folder state for each case and compares the message of prepareOutputFolder
// with the expected one.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A file that cannot be opened reads as empty, so comparing with a book's content fails also when
// the file is missing.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden entries are included because the temporary files start with a dot; without them a
// leftover would go unnoticed.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A folder on another file system than the test's temporary folder, so that
// a rename between them fails with EXDEV and the copy path runs.
class OtherFileSystem
{
  public:
    // QTemporaryDir replaces the X characters to get a unique name and removes the folder with its
    // content when the object ends.
    OtherFileSystem() : m_folder(QStringLiteral("/dev/shm/folvara-test-XXXXXX")) {}

    // Tells whether the two folders are on different devices, by comparing the device numbers that
    // stat reports. It is also false when the folder could not be made or either stat fails, so a
    // caller can skip instead of testing a plain rename by mistake.
    bool Usable(const QString& comparedWith) const
    {
        // The struct keyword is required, as the function stat hides the type of the same name.
        struct stat here {
        };
        struct stat there {
        };
        return m_folder.isValid() && stat(QFile::encodeName(m_folder.path()).constData(), &there) == 0 &&
               stat(QFile::encodeName(comparedWith).constData(), &here) == 0 && here.st_dev != there.st_dev;
    }
    QString Path() const { return m_folder.path(); }

  private:
    QTemporaryDir m_folder;
};

// Writes beyond limit bytes fail with EFBIG while the object lives: a full
// disk as far as the writer can tell, and no privileges needed.
class FileSizeLimit
{
  public:
    // The limit holds for the whole process and not just for one file, so keep the object's scope
    // tight around the call under test.
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write
        // returns an error instead, so this must come before the limit is lowered.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit goes down. The hard limit keeps its value, since an unprivileged
        // process could not raise it again in the destructor.
        const rlimit small{limit, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the handler comes back; the other way round, a write in
        // between could end the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

  private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// Gives each test a fresh environment, an empty output folder and the content of a book.
class OutputFileTest : public testing::Test
{
  protected:
    // Places produced as "book.mobi" (or the next free name) in folder; the
    // path placed, or "" with the reason in *reason.
    QString Place(const QString& produced, const QString& folder, QString* reason = nullptr)
    {
        QString placed;
        // An empty return value means success, and the path chosen comes back through the last
        // argument.
        const QString failure = placeFileAsNew(produced, folder, "book", ".mobi", placed);
        if (reason)
            *reason = failure;
        return failure.isEmpty() ? placed : QString();
    }

    // Must stay the first member: members are initialised in the order of declaration, and output
    // is made from it.
    TestEnvironment environment;
    const QString output = environment.MakeFolder("out");
    // Larger than the 100000 bytes that the failing copy is allowed, so that copy breaks off after
    // it has begun.
    const QByteArray book = QByteArray(300000, 'b');
};

TEST_F(OutputFileTest, ResultIsRenamedIntoPlaceOnTheSameFileSystem)
{
    // Both folders come from the same test environment, so the file can move by a rename.
    const QString produced = environment.MakeFolder("work") + "/tmp.mobi";
    WriteFile(produced, book);
    EXPECT_EQ(Place(produced, output), output + "/book.mobi");
    EXPECT_EQ(ReadFile(output + "/book.mobi"), book);
    EXPECT_FALSE(QFileInfo::exists(produced));
}

TEST_F(OutputFileTest, ResultIsCopiedAcrossFileSystemsAndNothingElseStays)
{
    OtherFileSystem work;
    if (!work.Usable(output))
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QString produced = work.Path() + "/tmp.mobi";
    WriteFile(produced, book);
    EXPECT_EQ(Place(produced, output), output + "/book.mobi");
    EXPECT_EQ(ReadFile(output + "/book.mobi"), book);
    // Exactly one entry, hidden ones counted, so a temporary file left by the copy would show
    // here.
    EXPECT_EQ(Entries(output), QStringList{"book.mobi"});
    // A rename takes the source away by itself; after a copy it has to be removed in a step of its
    // own.
    EXPECT_FALSE(QFileInfo::exists(produced));
}

TEST_F(OutputFileTest, FailedCopyLeavesNoPartialFileAndNamesTheErrorAndThePath)
{
    OtherFileSystem work;
    if (!work.Usable(output))
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QString produced = work.Path() + "/tmp.mobi";
    WriteFile(produced, book);
    QString reason;
    {
        // Starts after the source was written, as those 300000 bytes would hit the limit too, and
        // ends before the checks below.
        const FileSizeLimit full(100000);
        Place(produced, output, &reason);
    }
    // A failed copy names the folder, whereas a failed rename names the full target path, as the
    // next test shows.
    EXPECT_EQ(reason, "cannot write to " + output + ": File too large");
    EXPECT_EQ(Entries(output), QStringList()) << "neither the final name nor a temporary file may stay";
    EXPECT_EQ(ReadFile(produced), book) << "the result is still there to try again";
}

TEST_F(OutputFileTest, FailedRenameNamesTheErrorAndThePath)
{
    const QString produced = environment.MakeFolder("work") + "/tmp.mobi";
    WriteFile(produced, book);
    QString reason;
    // The folder "gone" is not made, so the move fails with ENOENT whichever name is tried.
    Place(produced, output + "/gone", &reason);
    EXPECT_EQ(reason, "cannot write " + output + "/gone/book.mobi: No such file or directory");
    // The source must survive a failure, or the finished book would be lost.
    EXPECT_TRUE(QFileInfo::exists(produced));
}

// Two runs that finish at once both see "book.mobi" free; each must still
// get a name of its own, and an existing file is never replaced.
TEST_F(OutputFileTest, RunsFinishingTogetherNeverReplaceEachOthersBook)
{
    constexpr int kRuns = 8;
    // Takes the plain name beforehand, so all eight runs have to compete for numbered ones.
    WriteFile(output + "/book.mobi", "someone else's");
    QList<QByteArray> books;
    QStringList produced;
    for (int run = 0; run < kRuns; ++run) {
        produced.append(environment.MakeFolder(QString("work%1").arg(run)) + "/tmp.mobi");
        // Each book has a letter and a length of its own, 100000 to 100007 bytes, so swapped,
        // mixed or cut content shows in the comparison.
        books.append(QByteArray(100000 + run, char('a' + run)));
        WriteFile(produced.back(), books.back());
    }
    // Sized before the threads start, so that each one assigns to its own element and the list
    // does not grow under them.
    QStringList placed(kRuns);
    std::vector<std::thread> runs;
    for (int run = 0; run < kRuns; ++run)
        runs.emplace_back([&, run] { placed[run] = Place(produced[run], output); });
    for (std::thread& run : runs)
        run.join();
    EXPECT_EQ(ReadFile(output + "/book.mobi"), "someone else's");
    for (int run = 0; run < kRuns; ++run) {
        ASSERT_FALSE(placed[run].isEmpty());
        EXPECT_EQ(ReadFile(placed[run]), books[run]) << placed[run].toStdString();
    }
    // Eight books and the file that was there before: no run lost its book to another, and no
    // temporary file is left.
    EXPECT_EQ(Entries(output).size(), kRuns + 1);
}

TEST_F(OutputFileTest, BookGetsTheModeOfANewFileAlsoAcrossFileSystems)
{
    OtherFileSystem work;
    const QString sameDisk = environment.MakeFolder("work") + "/tmp.mobi";
    WriteFile(sameDisk, book);
    // The source is readable by its owner alone, so a placement that merely kept its mode would
    // end with 0600.
    QFile::setPermissions(sameDisk, QFile::ReadOwner | QFile::WriteOwner);
    // A fixed mask makes the expected mode independent of the user's own: 0666 without 022 is
    // 0644. The mask belongs to the whole process and is put back after the placements.
    const mode_t saved = ::umask(022);
    const QString first = Place(sameDisk, output);
    QString second;
    // Without a second file system this half is left out; second then stays empty and the loop
    // below passes over it.
    if (work.Usable(output)) {
        const QString otherDisk = work.Path() + "/tmp.mobi";
        WriteFile(otherDisk, book);
        QFile::setPermissions(otherDisk, QFile::ReadOwner | QFile::WriteOwner);
        second = Place(otherDisk, output);
    }
    ::umask(saved);
    for (const QString& placed : {first, second}) {
        if (placed.isEmpty())
            continue;
        struct stat info {
        };
        ASSERT_EQ(::stat(QFile::encodeName(placed).constData(), &info), 0);
        // The mask 0777 strips the file type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 0777, 0644u) << placed.toStdString();
    }
}

TEST_F(OutputFileTest, LongNamesAreCutToFitTheFileSystem)
{
    // 85 three-byte characters: 255 bytes, the longest name there is.
    const QString longest = QString(85, QChar(0x6587));
    // The second round finds the first name taken and needs a number as well. Of the 255 bytes,
    // ".epub" leaves 250, enough for 83 characters (249 bytes); " (1).epub" leaves 246, enough for
    // exactly 82.
    for (int run = 0; run < 2; ++run) {
        const QString produced = environment.MakeFolder(QString("work%1").arg(run)) + "/tmp.epub";
        WriteFile(produced, book);
        QString placed;
        EXPECT_EQ(placeFileAsNew(produced, output, longest, ".epub", placed), "");
        const QString name = QFileInfo(placed).fileName();
        // The limit counts encoded bytes, not QString characters, so the name is measured after
        // encoding.
        EXPECT_LE(QFile::encodeName(name).size(), 255);
        EXPECT_TRUE(name.endsWith(run == 0 ? ".epub" : " (1).epub")) << name.toStdString();
        // Guards against cutting far more than needed: at least 40 of the 85 characters have to
        // remain.
        EXPECT_TRUE(name.startsWith(QString(40, QChar(0x6587))));
    }
}

// Four files differ in one respect each: one is old and unlocked, one is new, one is old but
// locked, and one is old but has a foreign name. Only the first may go.
TEST_F(OutputFileTest, SweepRemovesOnlyStaleUnlockedLeftovers)
{
    const QString stale = output + "/.folvara-abc123.part";
    const QString fresh = output + "/.folvara-def456.part";
    const QString locked = output + "/.folvara-ghi789.part";
    const QString someoneElses = output + "/.notes.part";
    for (const QString& path : {stale, fresh, locked, someoneElses})
        WriteFile(path, "x");
    // An hour back; the fresh file is left out of the loop and keeps the time of its creation.
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& path : {stale, locked, someoneElses}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(anHourAgo, QFileDevice::FileModificationTime);
    }
    QFile writer(locked);
    // Opening for reading leaves the old modification time alone, so it is the lock that must
    // protect this file, not its age.
    ASSERT_TRUE(writer.open(QIODevice::ReadOnly));
    // A flock lock belongs to the open file and not to the process, so it also conflicts with a
    // lock tried through another open in this same process.
    ASSERT_EQ(::flock(writer.handle(), LOCK_EX), 0);
    sweepLeftovers(output);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh)) << "may be a run that has just begun";
    EXPECT_TRUE(QFileInfo::exists(locked)) << "a run is writing it";
    EXPECT_TRUE(QFileInfo::exists(someoneElses));
}

// One state of the output folder and the message expected for it. The state is built by a function
// because the fixture's folder exists only once the test runs, not when the table is registered.
struct FolderCase {
    const char* label;
    std::function<QString(const QString& root)> arrange; // returns the folder to prepare
    const char* reason;                                  // "%1" stands for the folder; empty: usable
};

// GoogleTest finds this by its name and shows the label; without it a failure would print the raw
// bytes of the structure.
void PrintTo(const FolderCase& folder, std::ostream* out)
{
    *out << folder.label;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// beside the one from the base fixture.
class OutputFolder : public OutputFileTest, public testing::WithParamInterface<FolderCase>
{
};

INSTANTIATE_TEST_SUITE_P(Cases, OutputFolder,
                         testing::Values(FolderCase{"existing", [](const QString& root) { return root; }, ""},
                                         FolderCase{"missing_with_parents",
                                                    [](const QString& root) { return root + "/a/b/c"; }, ""},
                                         FolderCase{"vanished",
                                                    [](const QString& root) {
                                                        // Made and removed again, as when a folder used
                                                        // earlier has been deleted since; it has to be made
                                                        // anew.
                                                        QDir().mkpath(root + "/books");
                                                        QDir(root + "/books").removeRecursively();
                                                        return root + "/books";
                                                    },
                                                    ""},
                                         FolderCase{"file_in_its_place",
                                                    [](const QString& root) {
                                                        WriteFile(root + "/books", "x");
                                                        return root + "/books";
                                                    },
                                                    "cannot make the folder %1: Not a directory"},
                                         FolderCase{"file_as_a_parent",
                                                    [](const QString& root) {
                                                        WriteFile(root + "/file", "x");
                                                        return root + "/file/books";
                                                    },
                                                    "cannot make the folder %1: Not a directory"},
                                         FolderCase{"read_only",
                                                    [](const QString& root) {
                                                        // Reading and entering stay allowed, so the folder
                                                        // looks usable and the lack of write permission must
                                                        // be noticed by the check itself.
                                                        QDir().mkpath(root + "/locked");
                                                        QFile::setPermissions(root + "/locked",
                                                                              QFile::ReadOwner | QFile::ExeOwner);
                                                        return root + "/locked";
                                                    },
                                                    "cannot write to the output folder %1: Permission denied"}),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.label); });

TEST_P(OutputFolder, IsMadeAndCheckedBeforeUse)
{
    // Root may write in spite of the mode, so the expected refusal would not come.
    if (std::string(GetParam().label) == "read_only" && geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    const QString folder = GetParam().arrange(output);
    const QString reason = prepareOutputFolder(folder);
    if (*GetParam().reason == '\0') {
        EXPECT_EQ(reason, "");
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(Entries(folder), QStringList()) << "the check leaves nothing behind";
    } else {
        // The folder is put in place of "%1", so the whole message is compared and not just a part
        // of it.
        EXPECT_EQ(reason, QString::fromLatin1(GetParam().reason).arg(folder));
    }
    // Gives the write permission back so that the temporary tree can be cleared. In the other
    // cases there is no such folder and the call merely fails.
    QFile::setPermissions(output + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
