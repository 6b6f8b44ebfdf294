// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/OutputFile.h"

#include "app/UniqueFileName.h"
#include "base/FileDescriptor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvara::app
{
namespace
{

using folvara::base::FileDescriptor;

// The temporary files this program makes in an output folder.
constexpr char kPartPrefix[] = ".folvara-";
constexpr char kPartSuffix[] = ".part";

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString systemError(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

// The produced file is the builder's; its bytes reach the disk before the
// rename makes them the result.
bool syncFile(const QString& path, QString& reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QCoreApplication::translate("Reasons", "cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        reason = QCoreApplication::translate("Reasons", "cannot write %1: %2").arg(path, systemError(errno));
        return false;
    }
    return true;
}

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// The mode a new file gets under the process's umask, which /proc tells
// without changing it (umask() alone would, for every thread at once).
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool isNumber = false;
            const uint mask = line.mid(6).trimmed().toUInt(&isNumber, 8);
            if (isNumber)
                return static_cast<mode_t>(0666 & ~mask);
        }
    }
    return 0644;
}

// Moves from to to unless something exists at to: 0, or the errno of the
// failure (EEXIST when the name is taken). File systems without
// RENAME_NOREPLACE get the name claimed by an exclusive create first, which
// the rename then replaces: ours alone.
int moveNoReplace(const QByteArray& from, const QByteArray& to, mode_t mode)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    const int claim = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (claim < 0)
        return errno;
    ::close(claim);
    if (::rename(from.constData(), to.constData()) == 0)
        return 0;
    const int code = errno;
    ::unlink(to.constData());
    return code;
}

// Copies produced into a new temporary file in folder, flushed to disk, and
// returns its name in temporary; the file is locked while it is written so
// that a sweep by another run leaves it alone.
QString copyToTemporary(const QString& produced, const QString& folder, mode_t mode, QByteArray& temporary)
{
    const FileDescriptor source(::open(QFile::encodeName(produced).constData(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        return QCoreApplication::translate("Reasons", "cannot read %1: %2").arg(produced, systemError(errno));
    temporary = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kPartPrefix)) + "XXXXXX" + kPartSuffix;
    FileDescriptor copy(::mkostemps(temporary.data(), static_cast<int>(std::strlen(kPartSuffix)), O_CLOEXEC));
    if (copy.get() < 0)
        return QCoreApplication::translate("Reasons", "cannot write to %1: %2").arg(folder, systemError(errno));
    ::flock(copy.get(), LOCK_EX);
    const auto fail = [&](const QString& path, int code) {
        ::unlink(temporary.constData());
        return (path == produced ? QCoreApplication::translate("Reasons", "cannot read %1: %2")
                                 : QCoreApplication::translate("Reasons", "cannot write to %1: %2"))
            .arg(path, systemError(code));
    };
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(produced, errno);
        if (got == 0)
            break;
        if (!writeAll(copy.get(), buffer.data(), got))
            return fail(folder, errno);
    }
    if (::fchmod(copy.get(), mode) != 0 || ::fsync(copy.get()) != 0 || !copy.close())
        return fail(folder, errno);
    return {};
}

// A temporary file of a run that was killed: ours by its name, unlocked,
// and not just made (the maker locks it right after creating it).
bool isLeftover(const QFileInfo& entry)
{
    constexpr int kSettleSeconds = 60;
    if (entry.lastModified().secsTo(QDateTime::currentDateTime()) < kSettleSeconds)
        return false;
    const FileDescriptor file(
        ::open(QFile::encodeName(entry.filePath()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    return file.get() >= 0 && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace

QString makeFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(nativePath(folder), error);
    if (!error && !std::filesystem::is_directory(nativePath(folder), error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        return QCoreApplication::translate("Reasons", "cannot make the folder %1: %2")
            .arg(folder, QString::fromStdString(error.message()));
    return {};
}

QString prepareOutputFolder(const QString& folder)
{
    if (folder.isEmpty())
        return QCoreApplication::translate("Reasons", "no output folder is set");
    if (QString reason = makeFolder(folder); !reason.isEmpty())
        return reason;
    // A real file is the only test that also holds for read-only mounts,
    // full quotas and privileged users.
    QTemporaryFile probe(folder + QLatin1Char('/') + QLatin1String(kPartPrefix) + QStringLiteral("XXXXXX") +
                         QLatin1String(kPartSuffix));
    if (!probe.open())
        return QCoreApplication::translate("Reasons", "cannot write to the output folder %1: %2")
            .arg(folder, probe.errorString());
    // Once per folder and run: a listing of a Kindle's documents folder is
    // not free.
    static std::mutex sweptLock;
    static QSet<QString> swept;
    const std::lock_guard lock(sweptLock);
    if (!swept.contains(folder)) {
        swept.insert(folder);
        sweepLeftovers(folder);
    }
    return {};
}

QString placeFileAsNew(const QString& produced, const QString& folder, const QString& name, const QString& extension,
                       QString& placed)
{
    constexpr int kMostNumbers = 100000;
    const mode_t mode = newFileMode();
    QString reason;
    // The builder's file keeps its own mode through a rename.
    if (::chmod(QFile::encodeName(produced).constData(), mode) != 0)
        return QCoreApplication::translate("Reasons", "cannot read %1: %2").arg(produced, systemError(errno));
    if (!syncFile(produced, reason))
        return reason;
    QByteArray source = QFile::encodeName(produced);
    bool copied = false;
    for (int number = 0; number < kMostNumbers; ++number) {
        const QString target = NumberedFileName(folder, name, number, extension);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        int code = moveNoReplace(source, QFile::encodeName(target), mode);
        if (code == EXDEV && !copied) {
            // Another file system: the copy is made beside the target once,
            // then claims a name like the produced file would.
            if (reason = copyToTemporary(produced, folder, mode, source); !reason.isEmpty())
                return reason;
            copied = true;
            code = moveNoReplace(source, QFile::encodeName(target), mode);
        }
        if (code == EEXIST)
            continue; // another run took the name just now
        if (code != 0) {
            if (copied)
                ::unlink(source.constData());
            return QCoreApplication::translate("Reasons", "cannot write %1: %2").arg(target, systemError(code));
        }
        if (copied)
            ::unlink(QFile::encodeName(produced).constData());
        placed = target;
        return {};
    }
    if (copied)
        ::unlink(source.constData());
    return QCoreApplication::translate("Reasons", "cannot write to %1: no free name for %2")
        .arg(folder, name + extension);
}

void sweepLeftovers(const QString& folder)
{
    const QDir entries(folder, QLatin1String(kPartPrefix) + QStringLiteral("*") + QLatin1String(kPartSuffix),
                       QDir::NoSort, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries.entryInfoList())
        if (isLeftover(entry))
            ::unlink(QFile::encodeName(entry.filePath()).constData());
}

} // namespace folvara::app
