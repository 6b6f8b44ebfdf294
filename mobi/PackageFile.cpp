// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/PackageFile.h"

#include "base/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvara::mobi
{

using folvara::base::FileDescriptor;

namespace
{

bool liesInside(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    auto inner = path.begin();
    for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
        if (outer->empty())
            continue; // the empty last element of a folder written with a trailing '/'
        if (inner == path.end() || *inner != *outer)
            return false;
    }
    return inner != path.end();
}

bool readOpened(const std::filesystem::path& path, int flags, std::string& content, std::string& error)
{
    // O_NONBLOCK keeps a FIFO from waiting for a writer; it changes nothing
    // for the regular files we go on to read.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags));
    if (file.get() < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {
    };
    if (::fstat(file.get(), &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    content.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (true) {
        if (done == content.size())
            content.resize(content.size() + 4096); // the file grew since fstat
        const ssize_t n = ::read(file.get(), content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = std::strerror(errno);
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    return true;
}

} // namespace

bool readRegularFile(const std::filesystem::path& path, std::string& content, std::string& error)
{
    return readOpened(path, 0, content, error);
}

bool readFileInside(const std::filesystem::path& realFolder, const std::filesystem::path& path, std::string& content,
                    std::string& error)
{
    std::error_code failure;
    const std::filesystem::path real = std::filesystem::canonical(path, failure);
    if (failure) {
        error = failure.message();
        return false;
    }
    if (!liesInside(realFolder, real)) {
        error = "it leads to '" + real.string() + "', outside the package folder";
        return false;
    }
    // The real path has no links left: one put in its place since is not followed.
    return readOpened(real, O_NOFOLLOW, content, error);
}

} // namespace folvara::mobi
