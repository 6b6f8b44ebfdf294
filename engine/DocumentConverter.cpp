// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/DocumentConverter.h"

#include "engine/CoverBeside.h"
#include "engine/DamagedPictures.h"
#include "engine/DocumentFactsReader.h"
#include "engine/FigurePictures.h"
#include "engine/ImageCapture.h"
#include "engine/LinkSpans.h"
#include "engine/MuPdf.h"
#include "engine/PageDamage.h"
#include "engine/PageTree.h"
#include "engine/PrintedTitle.h"
#include "engine/StopWatch.h"
#include "engine/TextCapture.h"
#include "engine/WholePage.h"
#include "engine/XpsCoreProperties.h"

#include <mupdf/pdf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <strings.h>
#include <unistd.h>

namespace
{

using folvara::model::FailureKind;

ConversionStatus Failure(FailureKind kind, std::string detail = {})
{
    return ConversionStatus{E_FAIL, kind, std::move(detail), {}};
}

ConversionStatus Stopped()
{
    return ConversionStatus{E_ABORT, FailureKind::Stopped, {}, {}};
}

// Interprets page into a new display list, with the page's bounds in bounds;
// the cookie counts the faults MuPDF recovered from inside the content.
// Returns false with MuPDF's message in error when the run failed.
bool RecordPage(fz_context* ctx, fz_page* page, engine::DisplayList& list, fz_rect& bounds, fz_cookie& cookie,
                std::string& error)
{
    engine::Device recorder(ctx);
    return engine::Guarded(
        ctx,
        [&] {
            bounds = fz_bound_page(ctx, page);
            list.reset(fz_new_display_list(ctx, bounds));
            recorder.reset(fz_new_list_device(ctx, list.get()));
            fz_run_page(ctx, page, recorder.get(), fz_identity, &cookie);
            fz_close_device(ctx, recorder.get());
        },
        &error);
}

// Asks the callback for the password until one opens the document, the
// callback gives none, or three were wrong. The password is used once and
// its copy wiped.
ConversionStatus Unlock(ConversionRecord& record, fz_document* document, const std::string& path)
{
    constexpr int kAttempts = 3;
    bool triedOne = false;
    for (int attempt = 1; attempt <= kAttempts && record.callback; ++attempt) {
        std::string password;
        if (!record.callback->GetPassword(path, attempt, password))
            break;
        triedOne = true;
        int opened = 0;
        engine::Guarded(record.ctx, [&] { opened = fz_authenticate_password(record.ctx, document, password.c_str()); });
        std::fill(password.begin(), password.end(), '\0');
        if (opened)
            return {};
    }
    return Failure(triedOne ? FailureKind::WrongPassword : FailureKind::NeedsPassword);
}

} // namespace

fz_irect CaptureArea(fz_rect bounds)
{
    return fz_irect{static_cast<int>(std::floor(bounds.x0 + 0.001f)), static_cast<int>(std::floor(bounds.y0 + 0.001f)),
                    static_cast<int>(std::ceil(bounds.x1 - 0.001f)), static_cast<int>(std::ceil(bounds.y1 - 0.001f))};
}

const char* ReaderFor(const std::string& path)
{
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return nullptr;
    const char* extension = path.c_str() + dot;
    if (strcasecmp(extension, ".pdf") == 0)
        return ".pdf";
    if (strcasecmp(extension, ".xps") == 0 || strcasecmp(extension, ".oxps") == 0 ||
        strcasecmp(extension, ".rels") == 0)
        return ".xps";
    if (strcasecmp(extension, ".cbz") == 0)
        return ".cbz";
    return nullptr;
}

const char* RecogniseReader(fz_context* ctx, const std::string& path)
{
    // Declared outside the guarded body: MuPDF's error jumps skip destructors.
    engine::Stream file(ctx);
    engine::Archive archive(ctx);
    const char* reader = nullptr;
    engine::Guarded(ctx, [&] {
        file.reset(fz_open_file(ctx, path.c_str()));
        unsigned char head[1024];
        const size_t length = fz_read(ctx, file.get(), head, sizeof head);
        const std::string_view start(reinterpret_cast<const char*>(head), length);
        // PDF allows bytes before the header; readers look in the first KB.
        if (start.find("%PDF-") != std::string_view::npos) {
            reader = ".pdf";
            return;
        }
        fz_seek(ctx, file.get(), 0, SEEK_SET);
        if (!fz_is_zip_archive(ctx, file.get()))
            return;
        archive.reset(fz_open_zip_archive_with_stream(ctx, file.get()));
        reader = fz_has_archive_entry(ctx, archive.get(), "[Content_Types].xml") ? ".xps" : ".cbz";
    });
    return reader;
}

bool OpenDocument(fz_context* ctx, const std::string& path, const char* reader, engine::Document& document,
                  engine::Stream& file, std::string* error)
{
    return engine::Guarded(
        ctx,
        [&] {
            const fz_document_handler* handler = fz_recognize_document(ctx, reader);
            if (handler && handler->open) {
                document.reset(handler->open(ctx, path.c_str()));
            } else if (handler && handler->open_with_stream) {
                // Readers such as CBZ read from a stream only.
                file.reset(fz_open_file(ctx, path.c_str()));
                document.reset(handler->open_with_stream(ctx, file.get()));
            } else {
                fz_throw(ctx, FZ_ERROR_GENERIC, "no reader for %s", reader);
            }
        },
        error);
}

ConversionStatus ConvertPage(ConversionRecord& record, fz_document* document, std::int32_t number)
{
    fz_context* ctx = record.ctx;
    engine::Page page(ctx);
    std::string error;
    if (!engine::Guarded(
            ctx, [&] { page.reset(fz_load_page(ctx, document, number - 1)); }, &error)) {
        fz_warn(ctx, "cannot load page %d in file '%s': %s", number, record.sourcePath.c_str(), error.c_str());
        return Failure(FailureKind::CannotLoadPage, std::to_string(number));
    }

    // The page is interpreted into a display list that text and picture
    // capture replay. MuPDF gives up on a page whose content reaches a
    // picture it cannot load, so such a page is run once more with those
    // pictures set aside (they are back once the second run is over).
    engine::DisplayList list(ctx);
    fz_rect bounds = fz_empty_rect;
    fz_cookie ownCookie = {};
    fz_cookie& cookie = record.cookie ? *record.cookie : ownCookie;
    cookie.errors = 0;
    bool recorded = RecordPage(ctx, page.get(), list, bounds, cookie, error);
    if (cookie.abort)
        return Stopped();
    if (!recorded) {
        const engine::DamagedPictures damaged(ctx, page.get());
        if (damaged.Count() > 0) {
            cookie.errors = 0;
            recorded = RecordPage(ctx, page.get(), list, bounds, cookie, error);
            if (cookie.abort)
                return Stopped();
        }
    }
    if (recorded && cookie.errors > 0)
        fz_warn(ctx, "page %d in file '%s': recovered from %d errors in its content", number, record.sourcePath.c_str(),
                cookie.errors);
    if (recorded && engine::HasLostContent(ctx, page.get())) {
        fz_warn(ctx, "page %d in file '%s': its content is lost", number, record.sourcePath.c_str());
        record.unreadablePages.push_back(number);
    }

    // Scanned pages, and the pages of slides and posters, are drawn whole.
    const engine::WholePage whole =
        recorded ? engine::WriteWholePage(record, document, page.get(), list.get(), bounds, number, &error)
                 : engine::WholePage::NotWhole;
    if (cookie.abort)
        return Stopped();
    if (whole == engine::WholePage::Written || whole == engine::WholePage::Failed)
        return whole == engine::WholePage::Written ? ConversionStatus{}
                                                   : Failure(FailureKind::CannotConvertPage, std::to_string(number));

    TextPage text;
    std::vector<PageImage> images;
    std::int32_t tooLarge = 0;
    const bool captured =
        recorded && engine::CaptureText(ctx, list.get(), bounds, record.styles, text, &error, &cookie) &&
        (record.ignoreImages || whole == engine::WholePage::TextWithoutPicture ||
         engine::CaptureImages(ctx, list.get(), CaptureArea(bounds), *record.sink, record.pictureEffort, images, &error,
                               &cookie, record.photoFormat, &tooLarge));
    // Drawings and formulas become pictures; glyphs without meaning leave the text.
    if (captured)
        engine::DrawFigurePictures(ctx, list.get(), bounds, *record.sink, record.pictureEffort, !record.ignoreImages,
                                   text, images, &cookie);
    if (cookie.abort)
        return Stopped();
    if (tooLarge > 0 && (record.unreadablePages.empty() || record.unreadablePages.back() != number))
        record.unreadablePages.push_back(number);
    if (!captured) {
        fz_warn(ctx, "cannot convert page %d in file '%s': %s", number, record.sourcePath.c_str(), error.c_str());
        return Failure(FailureKind::CannotConvertPage, std::to_string(number));
    }
    record.anyPicture = record.anyPicture || !images.empty();
    if (!record.anyText)
        record.anyText = std::any_of(text.blocks.begin(), text.blocks.end(),
                                     [](const TextBlock& block) { return !block.lines.empty(); });
    auto& links = record.facts.links;
    if (links.size() < static_cast<std::size_t>(number))
        links.resize(static_cast<std::size_t>(number));
    links[static_cast<std::size_t>(number) - 1] = engine::ReadPageLinks(ctx, document, page.get());
    engine::MarkLinkedText(text, links[static_cast<std::size_t>(number) - 1]);
    if (number == 1)
        record.facts.printedTitle = engine::PrintedTitle(text);
    record.sink->page(text, images, number);
    return {};
}

ConversionStatus ConvertDocument(ConversionRecord& record, const std::string& path)
{
    fz_context* ctx = record.ctx;
    record.sourcePath = path;

    // A file that vanished since it was listed, or that cannot be read, says
    // so: MuPDF would only report that it cannot open it, which reads as
    // damage.
    if (::access(path.c_str(), F_OK) != 0)
        return Failure(FailureKind::NoSuchFile);
    if (::access(path.c_str(), R_OK) != 0)
        return Failure(FailureKind::CannotReadFile, std::strerror(errno));

    engine::Document document(ctx);
    engine::Stream file(ctx);
    const char* reader = ReaderFor(path);
    if (!reader)
        reader = RecogniseReader(ctx, path);
    if (!reader)
        return Failure(std::filesystem::exists(path) ? FailureKind::NotADocument : FailureKind::CannotOpen);
    std::string error;
    const bool opened = OpenDocument(ctx, path, reader, document, file, &error);
    if (!opened) {
        fz_warn(ctx, "cannot open '%s': %s", path.c_str(), error.c_str());
        return Failure(FailureKind::CannotOpen);
    }

    bool locked = false;
    if (!engine::Guarded(
            ctx, [&] { locked = fz_needs_password(ctx, document.get()); }, &error)) {
        fz_warn(ctx, "cannot open '%s': %s", path.c_str(), error.c_str());
        return Failure(FailureKind::CannotOpen);
    }
    if (locked) {
        ConversionStatus opened = Unlock(record, document.get(), path);
        if (!Succeeded(opened.code))
            return opened;
    }
    // The document opened, so a failure here is in its page tree.
    int pageCount = 0;
    if (!engine::Guarded(
            ctx, [&] { pageCount = fz_count_pages(ctx, document.get()); }, &error)) {
        fz_warn(ctx, "cannot count the pages of '%s': %s", path.c_str(), error.c_str());
        return Failure(FailureKind::UnreadablePages);
    }
    // An empty package would only make the builder fail later, or pass for a
    // result with --oebps-only.
    if (pageCount <= 0)
        return Failure(engine::NoPagesReason(ctx, document.get()));

    engine::ReadDocumentFacts(ctx, document.get(), record.facts);
    engine::ReadXpsCoreProperties(ctx, document.get(), path, record.facts);
    record.facts.identifier = engine::DocumentIdentifier(path);
    // The cover is drawn beside the pages.
    std::optional<engine::CoverBeside> cover;
    if (record.coverFromFirstPage)
        cover.emplace(ctx, document.get(), path, reader, !locked);
    record.sink->begin(record.facts);
    if (record.callback)
        record.callback->ReportPageCount(pageCount);
    // A stop is seen between pages, and inside a page through the cookie.
    fz_cookie cookie = {};
    struct CookieLent {
        ConversionRecord& record;
        ~CookieLent() { record.cookie = nullptr; }
    } lent{record};
    record.cookie = &cookie;
    const engine::StopWatch stopWatch(record.callback.get(), cookie);
    for (std::int32_t number = 1; number <= pageCount; ++number) {
        if (cookie.abort || (record.callback && record.callback->IsStopRequested()))
            return Stopped();
        // A page that cannot be read costs that page, not the book; it stays
        // as an empty page, so the pages after it keep their numbers.
        const ConversionStatus page = ConvertPage(record, document.get(), number);
        if (page.code == E_ABORT)
            return page;
        if (!Succeeded(page.code)) {
            record.unreadablePages.push_back(number);
            record.sink->page(TextPage{}, {}, number);
        }
        if (record.callback)
            record.callback->ReportProgress(number);
    }

    if (record.unreadablePages.size() == static_cast<std::size_t>(pageCount))
        return Failure(FailureKind::UnreadablePages);
    // With the pictures left out, a document of pictures alone would give an
    // empty book.
    if (record.ignoreImages && !record.anyText)
        return Failure(FailureKind::OnlyPictures);
    // Blank pages, or drawings only: a book of them would be empty.
    if (!record.anyText && !record.anyPicture)
        return Failure(FailureKind::NothingToConvert);

    // A book without its cover is still a book: a page that cannot be drawn
    // only costs the cover.
    if (cover) {
        engine::CoverBeside::Result drawn = cover->Take();
        if (drawn.tooLarge)
            fz_warn(ctx, "the first page of '%s' holds a picture too large to draw as the cover", path.c_str());
        else if (drawn.jpeg.empty())
            fz_warn(ctx, "cannot draw the cover of '%s': %s", path.c_str(), drawn.why.c_str());
        record.facts.coverJpeg = std::move(drawn.jpeg);
    }
    record.sink->finish(record.sheet, record.facts);
    if (std::string failure = record.sink->writeError(); !failure.empty())
        return Failure(FailureKind::WriteFailed, std::move(failure));
    ConversionStatus converted;
    converted.unreadablePages = record.unreadablePages;
    return converted;
}
