// SPDX-License-Identifier: AGPL-3.0-or-later
// A POSIX file descriptor that is closed when it goes out of scope.
//
// One owner; not copied. Never throws.
#pragma once

#include <unistd.h>

namespace folvara::base
{

class FileDescriptor
{
  public:
    // Takes fd, which may be negative (a failed open).
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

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

} // namespace folvara::base
