// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/EPubHtmlGenerator.h"

#include "oebps/BookMetadataOf.h"
#include "oebps/EpubDocuments.h"
#include "oebps/KindleNcxCreator.h"
#include "oebps/TextFile.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace
{

// Builds an OEBPS book on top of the base HTML generator. While pages are written, the overrides
// report opened files, page numbers and headings to ncxCreator_, the shared record of what stands
// where. Finishing rewrites the provisional page links from that record, then writes the cover,
// toc.ncx, the package document and, for EPUB output, two more documents. Links have to wait until
// then because a page can link to a later one whose file is not yet known. A failed write, other
// than the cover's, goes to NoteWriteError and the remaining steps still run.
constexpr std::string_view CoverName = "cover.jpg";
// What a link to a page of the document looks like until the document is
// finished (see LinkHref).
constexpr std::string_view PageLinkStart = "href=\"#page-";

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

// NcxKind picks the creator only when KeepLines is set; otherwise kind 1 is asked for. The
// fallback in the body lets the other methods use ncxCreator_ without a null check.
CEPubHtmlGenerator::CEPubHtmlGenerator(const ConversionOptions& options)
    : CHTMLGenerator(options), ncxCreator_(CreateNcxCreator(options.KeepLines ? options.NcxKind : 1)),
      fallbackTitle_(options.FallbackTitle), epub_(options.OutputFormat == OutputFormatEpub)
{
    // The generator cannot work without a creator.
    if (!ncxCreator_)
        ncxCreator_ = std::make_unique<CKindleNcxCreator>();
}

CEPubHtmlGenerator::~CEPubHtmlGenerator() = default;

void CEPubHtmlGenerator::WritePage(const TextPage& page, const std::vector<PageImage>& images, std::int32_t pageNumber)
{
    CHTMLGenerator::WritePage(page, images, pageNumber);
    // The base may have started a new file: the current one holds the page.
    if (const CPageFile* file = CurrentPageFile(); file && file->IsOpen())
        ncxCreator_->AddPageNumber(file->Name(), pageNumber);
}

void CEPubHtmlGenerator::FinishDocument(const folvara::model::DocumentFacts& facts)
{
    pagePictures_.Finish();
    // The base finishes before the links are rewritten, because the rewrite reads the page files
    // back from disk and replaces them whole.
    CHTMLGenerator::FinishDocument(facts);
    PointLinksAtPageFiles();
    const folvara::oebps::BookMetadata metadata =
        folvara::oebps::bookMetadataOf(facts, fallbackTitle_, GuessedLanguage());
    // The name is empty when the book has no cover, and both package documents are given that
    // result, so the cover is written before them.
    const std::string cover = WriteCover(facts);
    std::string error;
    if (!WriteTocNcx(OutputFolder(), *ncxCreator_, facts, metadata, error))
        NoteWriteError(error);
    if (!ncxCreator_->WriteContentOpf(metadata, cover, WrittenImages(), OutputFolder(), error))
        NoteWriteError(error);
    if (epub_)
        WriteEpubDocuments(metadata, cover, facts);
}

// Replaces each provisional link with the best target known, in this order: a heading at that
// place, the page's anchor, the start of the book. For example, href="#page-12:340" is read as
// page 12 at y 340; with no heading there and page 12 in another file, it becomes that file's name
// followed by "#page-12".
void CEPubHtmlGenerator::PointLinksAtPageFiles()
{
    const std::vector<std::string>& files = ncxCreator_->PageFiles();
    for (const std::string& name : files) {
        const std::filesystem::path path = OutputFolder() / name;
        std::string page;
        // A file that cannot be read, or that holds no provisional link, stays as it is on disk.
        if (!ReadWholeFile(path, page) || page.find(PageLinkStart) == std::string::npos)
            continue;
        std::string linked;
        linked.reserve(page.size() + 1024);
        std::size_t done = 0;
        // done marks how far page has been copied or replaced. Searching page rather than linked
        // keeps the finished "#page-" links from being matched again.
        for (std::size_t at = page.find(PageLinkStart); at != std::string::npos; at = page.find(PageLinkStart, done)) {
            const std::size_t digits = at + PageLinkStart.size();
            std::int32_t number = 0;
            const auto [end, failure] = std::from_chars(page.data() + digits, page.data() + page.size(), number);
            linked.append(page, done, at - done);
            // With no number after the start, or one too large for 32 bits, the start is copied
            // unchanged and the search moves past it, so the loop still advances.
            if (failure != std::errc()) {
                linked += PageLinkStart;
                done = digits;
                continue;
            }
            // The place on the page, when the link names one (see LinkHref).
            const char* after = end;
            std::optional<float> y;
            if (after < page.data() + page.size() && *after == ':') {
                std::int32_t top = 0;
                const auto [yEnd, yFailure] = std::from_chars(after + 1, page.data() + page.size(), top);
                if (yFailure == std::errc()) {
                    y = static_cast<float>(top);
                    after = yEnd;
                }
            }
            linked += "href=\"";
            const std::string heading = ncxCreator_->HeadingAtPlace(number, y);
            // A page no file holds was not converted: the link leads to the
            // book's start rather than nowhere.
            const std::string* file = ncxCreator_->FileHoldingPage(number);
            // A heading in this same file loses the file name and keeps "#" and what follows.
            // Comparing with the "#" included stops a longer name that merely begins alike from
            // matching. files.front() exists because this loop is running over files.
            if (!heading.empty())
                linked += heading.compare(0, name.size() + 1, name + "#") == 0 ? heading.substr(name.size()) : heading;
            else if (!file)
                linked += files.front();
            else if (*file != name)
                linked += *file + "#page-" + std::to_string(number);
            else
                linked += "#page-" + std::to_string(number);
            // Resumes after the page number and any place that was read, so ":340" is dropped
            // while the closing quote is copied with the text that follows.
            done = static_cast<std::size_t>(after - page.data());
        }
        linked.append(page, done, std::string::npos);
        std::string error;
        if (!WriteTextFile(path, linked, error))
            NoteWriteError(error);
    }
}

// Returns the cover's file name, or an empty string when the document has no picture or it could
// not be written. In the second case the partial file is removed and the book goes on without a
// cover.
std::string CEPubHtmlGenerator::WriteCover(const folvara::model::DocumentFacts& facts)
{
    if (facts.coverJpeg.empty())
        return {};
    const std::string_view bytes(reinterpret_cast<const char*>(facts.coverJpeg.data()), facts.coverJpeg.size());
    std::string error;
    if (!WriteTextFile(OutputFolder() / CoverName, bytes, error)) {
        std::error_code ignored;
        std::filesystem::remove(OutputFolder() / CoverName, ignored);
        return {};
    }
    return std::string(CoverName);
}

void CEPubHtmlGenerator::WriteEpubDocuments(const folvara::oebps::BookMetadata& metadata, const std::string& cover,
                                            const folvara::model::DocumentFacts& facts)
{
    // Lists the files already written for the package document: pages from ncxCreator_, then the
    // style sheet, toc.ncx, the pictures and the cover with their media types.
    folvara::oebps::EpubContents contents;
    contents.pages = ncxCreator_->PageFiles();
    contents.otherFiles.push_back({"styles.css", "text/css"});
    contents.otherFiles.push_back({"toc.ncx", "application/x-dtbncx+xml"});
    for (const std::string& picture : WrittenImages())
        contents.otherFiles.push_back({picture, std::string(folvara::oebps::pictureMediaType(picture))});
    if (!cover.empty())
        contents.otherFiles.push_back({cover, "image/jpeg"});
    contents.coverImage = cover;
    std::string error;
    if (!WriteTextFile(OutputFolder() / folvara::oebps::EpubPackageDocumentName,
                       folvara::oebps::epubPackageDocument(metadata, contents), error))
        NoteWriteError(error);
    if (!WriteTextFile(OutputFolder() / folvara::oebps::EpubNavDocumentName,
                       folvara::oebps::epubNavDocument(metadata, ncxCreator_->Navigation(facts)), error))
        NoteWriteError(error);
}

CPageFile* CEPubHtmlGenerator::OpenPageFile(std::int32_t pageNumber)
{
    CPageFile* file = CHTMLGenerator::OpenPageFile(pageNumber);
    // Registers the file as soon as it opens. PageFiles() supplies both the files whose links are
    // rewritten and the pages of the EPUB package, so a file missing there would be left out of
    // both.
    if (file->IsOpen())
        ncxCreator_->AddPageFile(file->Name());
    return file;
}

// Gives the caller either an open file or null, never one that failed to open.
CPageFile* CEPubHtmlGenerator::FileForBlock(std::int32_t pageNumber)
{
    CPageFile* file = PreparePageFile(pageNumber);
    return file && file->IsOpen() ? file : nullptr;
}

void CEPubHtmlGenerator::NotePageAnchor(const CPageFile& file, std::int32_t pageNumber)
{
    ncxCreator_->AddPageNumber(file.Name(), pageNumber);
}

void CEPubHtmlGenerator::NoteTitledPage(const CPageFile& file, const std::string& id, const std::string& title,
                                        std::int32_t pageNumber)
{
    ncxCreator_->AddPageNumber(file.Name(), pageNumber);
    // The title enters the record as a level 1 heading, tied to the page by its number.
    ncxCreator_->AddHeading(file.Name(), id, 1, title, HeadingPlace{pageNumber, 0, 0, true});
}

void CEPubHtmlGenerator::NoteHeading(const CPageFile& file, const std::string& id, int level, const std::string& title,
                                     const HeadingPlace& place)
{
    ncxCreator_->AddHeading(file.Name(), id, level, title, place);
}

std::unique_ptr<folvara::model::PageSink> MakeOebpsWriter(const ConversionOptions& options)
{
    // Given the pages themselves, the writer keeps their lines.
    ConversionOptions keepLines = options;
    // This also makes the constructor honour NcxKind. The change is made on a copy, so the
    // caller's options stay as they were.
    keepLines.KeepLines = 1;
    return std::make_unique<CEPubHtmlGenerator>(keepLines);
}
