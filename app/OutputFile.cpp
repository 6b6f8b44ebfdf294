#include "app/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace folvara::app
{
namespace
{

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
        reason = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        reason = QStringLiteral("cannot write %1: %2").arg(path, systemError(errno));
        return false;
    }
    return true;
}

// A POSIX descriptor closed when it goes out of scope.
class Descriptor
{
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that a failure to close (a full disk on some file
    // systems reports there) is seen.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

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

// Written by hand rather than through QSaveFile or QFile::copy: those report
// a full disk as "Unknown error".
QString copyThroughTemporary(const QString& produced, const QString& target)
{
    const Descriptor source(::open(QFile::encodeName(produced).constData(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        return QStringLiteral("cannot read %1: %2").arg(produced, systemError(errno));
    const QFileInfo targetInfo(target);
    QByteArray temporary =
        QFile::encodeName(targetInfo.path() + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".XXXXXX"));
    Descriptor copy(::mkostemp(temporary.data(), O_CLOEXEC));
    if (copy.get() < 0)
        return QStringLiteral("cannot write %1: %2").arg(target, systemError(errno));
    const auto fail = [&](const QString& path, int code) {
        ::unlink(temporary.constData());
        return QStringLiteral("cannot %1 %2: %3")
            .arg(path == produced ? QStringLiteral("read") : QStringLiteral("write"), path, systemError(code));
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
            return fail(target, errno);
    }
    if (::fsync(copy.get()) != 0 || !copy.close())
        return fail(target, errno);
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(target, errno);
    ::unlink(QFile::encodeName(produced).constData());
    return {};
}

} // namespace

QString makeFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(nativePath(folder), error);
    if (!error && !std::filesystem::is_directory(nativePath(folder), error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        return QStringLiteral("cannot make the folder %1: %2").arg(folder, QString::fromStdString(error.message()));
    return {};
}

QString prepareOutputFolder(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("no output folder is set");
    if (QString reason = makeFolder(folder); !reason.isEmpty())
        return reason;
    // A real file is the only test that also holds for read-only mounts,
    // full quotas and privileged users.
    QTemporaryFile probe(folder + QStringLiteral("/.folvara-XXXXXX"));
    if (!probe.open())
        return QStringLiteral("cannot write to the output folder %1: %2").arg(folder, probe.errorString());
    return {};
}

QString placeFile(const QString& produced, const QString& target)
{
    QString reason;
    if (!syncFile(produced, reason))
        return reason;
    if (std::rename(QFile::encodeName(produced).constData(), QFile::encodeName(target).constData()) == 0)
        return {};
    const int code = errno;
    if (code != EXDEV)
        return QStringLiteral("cannot write %1: %2").arg(target, systemError(code));
    return copyThroughTemporary(produced, target);
}

} // namespace folvara::app
