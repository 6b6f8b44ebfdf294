// SPDX-License-Identifier: AGPL-3.0-or-later
#include "cli/PasswordFile.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString SystemError(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

} // namespace

// Returns a reason and leaves password untouched on every failure; password is assigned just once,
// after the file has been read.
QString ReadPasswordFile(const QString& path, QString& password)
{
    // Opened without blocking: a FIFO with no writer would hold the run for
    // ever in a blocking open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SystemError(errno);
    struct stat info {
    };
    QByteArray line;
    QString reason;
    // Checks the open descriptor, not the path, so the file tested is the file read.
    if (::fstat(fd, &info) != 0) {
        reason = SystemError(errno);
    } else if (!S_ISREG(info.st_mode)) {
        reason = QStringLiteral("not a regular file");
    } else {
        line.resize(kLongestPassword);
        ssize_t got = -1;
        do
            got = ::read(fd, line.data(), static_cast<size_t>(line.size()));
        while (got < 0 && errno == EINTR);
        if (got < 0)
            reason = SystemError(errno);
        // Shrinks the buffer to the bytes actually read, so an empty file gives an empty password.
        line.resize(got < 0 ? 0 : got);
    }
    ::close(fd);
    if (!reason.isEmpty())
        return reason;
    // "abc\r\n" becomes "abc\r" here and "abc" below; with no newline, all that was read counts as
    // the line.
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line.truncate(end);
    if (line.endsWith('\r'))
        line.chop(1);
    password = QString::fromUtf8(line);
    line.fill('\0');
    return {};
}
