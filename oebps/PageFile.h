// SPDX-License-Identifier: AGPL-3.0-or-later
// One open XHTML page file of the OEBPS folder.
//
// Pieces (header, anchor, paragraph, image element, footer) go to the file
// unbuffered, each with one write call, and the bytes the system reports are
// counted: the generator starts a new file once this count reaches its limit.
// A file that cannot be created takes no writes; the first failure is kept as
// "cannot write FILE: reason". Used on one thread; never throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class CPageFile
{
  public:
    // Creates (or truncates) the file at path and writes the page header.
    // name is the file's name in the folder ("page-N.html").
    CPageFile(std::string name, const std::filesystem::path& path);
    // Completes the file (see Close).
    ~CPageFile();
    CPageFile(const CPageFile&) = delete;
    CPageFile& operator=(const CPageFile&) = delete;

    // Appends the bytes with one write call; nothing on a file that is not open.
    void Write(std::string_view bytes);
    // Writes the footer and closes the file; later writes are dropped.
    void Close();

    const std::string& Name() const { return name_; }
    bool IsOpen() const { return fd_ >= 0; }
    std::int64_t BytesWritten() const { return bytesWritten_; }
    // The first failure, "cannot write FILE: reason"; empty if none.
    const std::string& Error() const { return error_; }

  private:
    void NoteError(int errorNumber);

    std::string name_;
    std::string path_;
    int fd_ = -1;
    std::int64_t bytesWritten_ = 0;
    std::string error_;
};

// The nine header lines every page file starts with.
extern const std::string_view PageHeader;
// The two lines every page file ends with.
extern const std::string_view PageFooter;
