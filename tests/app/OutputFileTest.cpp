#include "app/OutputFile.h"
#include "tests/app/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using folvara::app::placeFile;
using folvara::app::prepareOutputFolder;

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A folder on another file system than the test's temporary folder, so that
// a rename between them fails with EXDEV and the copy path runs.
class OtherFileSystem
{
  public:
    OtherFileSystem() : m_folder(QStringLiteral("/dev/shm/folvara-test-XXXXXX")) {}

    bool Usable(const QString& comparedWith) const
    {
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
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

  private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class OutputFileTest : public testing::Test
{
  protected:
    TestEnvironment environment;
    const QString output = environment.MakeFolder("out");
    const QByteArray book = QByteArray(300000, 'b');
};

TEST_F(OutputFileTest, ResultIsRenamedIntoPlaceOnTheSameFileSystem)
{
    const QString produced = environment.MakeFolder("work") + "/tmp.mobi";
    WriteFile(produced, book);
    EXPECT_EQ(placeFile(produced, output + "/book.mobi"), "");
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
    EXPECT_EQ(placeFile(produced, output + "/book.mobi"), "");
    EXPECT_EQ(ReadFile(output + "/book.mobi"), book);
    EXPECT_EQ(Entries(output), QStringList{"book.mobi"});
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
        const FileSizeLimit full(100000);
        reason = placeFile(produced, output + "/book.mobi");
    }
    EXPECT_EQ(reason, "cannot write " + output + "/book.mobi: File too large");
    EXPECT_EQ(Entries(output), QStringList()) << "neither the final name nor a temporary file may stay";
    EXPECT_EQ(ReadFile(produced), book) << "the result is still there to try again";
}

TEST_F(OutputFileTest, FailedRenameNamesTheErrorAndThePath)
{
    const QString produced = environment.MakeFolder("work") + "/tmp.mobi";
    WriteFile(produced, book);
    const QString target = output + "/gone/book.mobi";
    EXPECT_EQ(placeFile(produced, target), "cannot write " + target + ": No such file or directory");
    EXPECT_TRUE(QFileInfo::exists(produced));
}

struct FolderCase {
    const char* label;
    std::function<QString(const QString& root)> arrange; // returns the folder to prepare
    const char* reason;                                  // "%1" stands for the folder; empty: usable
};

void PrintTo(const FolderCase& folder, std::ostream* out)
{
    *out << folder.label;
}

class OutputFolder : public OutputFileTest, public testing::WithParamInterface<FolderCase>
{
};

INSTANTIATE_TEST_SUITE_P(Cases, OutputFolder,
                         testing::Values(FolderCase{"existing", [](const QString& root) { return root; }, ""},
                                         FolderCase{"missing_with_parents",
                                                    [](const QString& root) { return root + "/a/b/c"; }, ""},
                                         FolderCase{"vanished",
                                                    [](const QString& root) {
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
                                                        QDir().mkpath(root + "/locked");
                                                        QFile::setPermissions(root + "/locked",
                                                                              QFile::ReadOwner | QFile::ExeOwner);
                                                        return root + "/locked";
                                                    },
                                                    "cannot write to the output folder %1: Permission denied"}),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.label); });

TEST_P(OutputFolder, IsMadeAndCheckedBeforeUse)
{
    if (std::string(GetParam().label) == "read_only" && geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    const QString folder = GetParam().arrange(output);
    const QString reason = prepareOutputFolder(folder);
    if (*GetParam().reason == '\0') {
        EXPECT_EQ(reason, "");
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(Entries(folder), QStringList()) << "the check leaves nothing behind";
    } else {
        EXPECT_EQ(reason, QString::fromLatin1(GetParam().reason).arg(folder));
    }
    QFile::setPermissions(output + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
