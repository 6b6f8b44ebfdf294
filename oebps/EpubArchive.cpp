// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/EpubArchive.h"

#include "oebps/EpubDocuments.h"

#include <zip.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

namespace folvara::oebps
{
namespace
{

// Packs a folder of finished book files into one zip container. The folder is listed and sorted,
// each file is read into memory, rewritten where its extension calls for it, and added under the
// content folder, and the result is renamed to the target. Errors travel as a false return with a
// reason: the first one ends the loop, and the partial file is removed. libzip reads the added
// buffers only when the archive is closed, so the texts have to be kept until then.
constexpr std::string_view MimeType = "application/epub+zip";
constexpr std::string_view ContentFolder = "OEBPS/";
constexpr std::string_view BuilderPackageName = "content.opf";

// Discarding frees the handle without writing, so a return before a successful close leaves no
// archive behind.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Pictures are compressed already, yet a JPEG of flat colours or repeated
// blocks (a page rendered as a cover, a screenshot) still loses a good part
// of its size to a quick deflate; libzip stores an entry as it is when
// deflate would not make it smaller.
constexpr zip_uint32_t kPictureDeflateLevel = 1;

// How an entry is packed: the mimetype entry must be stored as it is.
enum class Packing { Stored, Text, Picture };

// Adds bytes that must outlive the archive until it is closed.
bool addBytes(zip_t* archive, const std::string& name, const std::string& bytes, Packing packing, std::string& error)
{
    // The last argument 0 leaves ownership of the bytes with the caller; libzip neither copies nor
    // frees them.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source) {
        error = zip_strerror(archive);
        return false;
    }
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // The archive takes over the source only when the add succeeds, so it is freed here and
        // not after the later compression error.
        zip_source_free(source);
        error = zip_strerror(archive);
        return false;
    }
    const zip_int32_t method = packing == Packing::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    // Level 0 lets libzip choose its default deflate level; for a stored entry the level has no
    // meaning.
    const zip_uint32_t level = packing == Packing::Picture ? kPictureDeflateLevel : 0;
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, level) != 0) {
        error = zip_strerror(archive);
        return false;
    }
    return true;
}

bool readFile(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

bool writeEpubArchive(const std::filesystem::path& folder, const std::filesystem::path& target,
                      std::string_view bookTitle, std::string& error)
{
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().filename() != BuilderPackageName)
            files.push_back(entry.path());
    if (ec) {
        error = "cannot read " + folder.string() + ": " + ec.message();
        return false;
    }
    // A directory is listed in no particular order; sorting gives the same folder the same entry
    // order each time.
    std::sort(files.begin(), files.end());

    // "book.epub" is built as "book.epub.part" in the same directory, so the final rename stays
    // within one file system.
    const std::filesystem::path partial = target.string() + ".part";
    std::filesystem::remove(partial, ec);
    int openError = 0;
    Archive archive(zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError));
    if (!archive) {
        // No handle exists yet to ask for a message, so the code from zip_open is turned into text
        // through an error object of its own.
        zip_error_t reason;
        zip_error_init_with_code(&reason, openError);
        error = "cannot write " + target.string() + ": " + zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return false;
    }

    // Every buffer stays alive until the archive is closed.
    std::deque<std::string> contents;
    // Appending to a deque does not move its elements. A vector could relocate the strings, and
    // libzip would be left with dangling pointers to them.
    contents.emplace_back(MimeType);
    // Entries are written in the order they are added, and EPUB requires this one to come first
    // and uncompressed.
    bool ok = addBytes(archive.get(), "mimetype", contents.back(), Packing::Stored, error);
    contents.push_back(epubContainerDocument(std::string(ContentFolder) + std::string(EpubPackageDocumentName)));
    ok = ok && addBytes(archive.get(), "META-INF/container.xml", contents.back(), Packing::Text, error);
    for (const auto& file : files) {
        if (!ok)
            break;
        std::string bytes;
        if (!readFile(file, bytes)) {
            error = "cannot read " + file.string();
            ok = false;
            break;
        }
        // The navigation document is written as XHTML5 from the start, so it is packed unchanged,
        // as are style sheets and pictures.
        if ((file.extension() == ".html" || file.extension() == ".xhtml") && file.filename() != EpubNavDocumentName)
            bytes = epubContentDocument(bytes, bookTitle);
        else if (file.extension() == ".ncx")
            bytes = epubNcxDocument(bytes);
        contents.push_back(std::move(bytes));
        const std::string name = std::string(ContentFolder) + file.filename().string();
        const bool picture = file.extension() == ".jpg" || file.extension() == ".png";
        ok = addBytes(archive.get(), name, contents.back(), picture ? Packing::Picture : Packing::Text, error);
    }
    // A failed close leaves the handle valid, so its message can still be read and the closer
    // discards it later.
    if (ok && zip_close(archive.get()) != 0) {
        error = zip_strerror(archive.get());
        ok = false;
    } else if (ok) {
        archive.release(); // closed: the archive is freed
    }
    if (!ok) {
        error = "cannot write " + target.string() + ": " + error;
        std::filesystem::remove(partial, ec);
        return false;
    }
    // The rename replaces a target that is already there; up to this step the old file is
    // unchanged.
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        error = "cannot write " + target.string() + ": " + ec.message();
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

} // namespace folvara::oebps
