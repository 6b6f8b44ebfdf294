// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

// Writes the bytes unchanged in binary mode. When the write or the close fails, the file is
// deleted and the errno text reported, with EIO standing in when errno is 0.
std::string Reason(const std::filesystem::path& path, int errorNumber)
{
    return "cannot write " + path.string() + ": " + std::strerror(errorNumber != 0 ? errorNumber : EIO);
}

} // namespace

bool WriteTextFile(const std::filesystem::path& path, std::string_view bytes, std::string& error)
{
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = Reason(path, errno);
        return false;
    }
    const bool allWritten = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved before fclose, which may set errno itself and hide why the write failed.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (allWritten && closed)
        return true;
    error = Reason(path, allWritten ? errno : writeError);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
}
