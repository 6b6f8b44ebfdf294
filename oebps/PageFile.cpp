// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/PageFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Writes one XHTML page file straight through a file descriptor: the header on opening, the
// caller's pieces, then the footer on closing. A descriptor of -1 marks a file that is not open,
// and both Write and Close return at once on it. Header and footer go through Write as well, so
// they count in the byte total.
const std::string_view PageHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE html  PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
    "<head>\r\n"
    "<title></title>\r\n"
    "<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\"/>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\r\n"
    "</head>\r\n"
    "<body>\r\n";

const std::string_view PageFooter = "</body>\r\n</html>\r\n";

CPageFile::CPageFile(std::string name, const std::filesystem::path& path) : name_(std::move(name)), path_(path.string())
{
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        NoteError(errno);
        return;
    }
    Write(PageHeader);
}

CPageFile::~CPageFile()
{
    Close();
}

void CPageFile::Write(std::string_view bytes)
{
    if (fd_ < 0)
        return;
    // One call writes the piece; the loop only continues a short write
    // (a full disk reports it that way before it fails).
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            // Interrupted before a byte was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            NoteError(errno);
            return;
        }
        bytesWritten_ += written;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void CPageFile::Close()
{
    // Keeps the destructor from adding a second footer after an explicit Close.
    if (fd_ < 0)
        return;
    Write(PageFooter);
    // close can still report a write error that came late. The descriptor is given up either way,
    // never closed twice.
    if (::close(fd_) != 0)
        NoteError(errno);
    fd_ = -1;
}

void CPageFile::NoteError(int errorNumber)
{
    if (error_.empty())
        error_ = "cannot write " + path_ + ": " + std::strerror(errorNumber);
}
