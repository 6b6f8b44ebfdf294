// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/WholePage.h"

#include "base/JpegEncoding.h"
#include "engine/GreyPixels.h"
#include "engine/MuPdf.h"
#include "engine/PageDamage.h"
#include "engine/PageKind.h"
#include "engine/PngEncoding.h"
#include "engine/PrintedTitle.h"
#include "engine/TextCapture.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// The quality of a page drawn as JPEG: clean text on e-ink.
constexpr int PageQuality = 85;
// A page picture in PNG larger than this is tried as JPEG too (an EPUB's
// photograph-like slide); the smaller one is kept.
constexpr std::size_t JpegTrialBytes = 512 * 1024;

bool EncodeJpegPage(fz_context* ctx, fz_pixmap* pixmap, std::vector<unsigned char>& jpeg, std::string* error)
{
    return folvara::base::EncodeJpeg(fz_pixmap_samples(ctx, pixmap), fz_pixmap_width(ctx, pixmap),
                                     fz_pixmap_height(ctx, pixmap), fz_pixmap_components(ctx, pixmap),
                                     fz_pixmap_stride(ctx, pixmap), {.quality = PageQuality, .optimizeCoding = false},
                                     jpeg, error);
}

// Whether every page of the record's document is written as a picture.
bool PagesAreWhole(const ConversionRecord& record, fz_document* document)
{
    // Without pictures, the text is all a book can hold.
    if (record.ignoreImages)
        return false;
    switch (record.pagesAsPictures) {
    case PagesAsPicturesAlways:
        return true;
    case PagesAsPicturesNever:
        return false;
    default:
        return IsFixedLayoutDocument(record.ctx, document);
    }
}

} // namespace

bool DrawPagePicture(fz_context* ctx, fz_display_list* list, fz_rect bounds, bool grey, PngEffort effort,
                     PhotoFormat photos, bool scan, std::vector<unsigned char>& bytes, std::string* error,
                     fz_cookie* cookie)
{
    const float width = bounds.x1 - bounds.x0, height = bounds.y1 - bounds.y0;
    if (!(width > 0 && height > 0)) {
        if (error)
            *error = "the page is empty";
        return false;
    }
    const float scale = std::min(PagePictureWidth / width, PagePictureHeight / height);
    const int pixelsWide = std::clamp(static_cast<int>(std::lround(width * scale)), 1, PagePictureWidth);
    const int pixelsHigh = std::clamp(static_cast<int>(std::lround(height * scale)), 1, PagePictureHeight);
    Pixmap pixmap(ctx);
    Device device(ctx);
    if (!Guarded(
            ctx,
            [&] {
                pixmap.reset(fz_new_pixmap(ctx, grey ? fz_device_gray(ctx) : fz_device_rgb(ctx), pixelsWide, pixelsHigh,
                                           nullptr, 0));
                fz_clear_pixmap_with_value(ctx, pixmap.get(), 255);
                device.reset(fz_new_draw_device(ctx, fz_identity, pixmap.get()));
                const fz_matrix place = fz_concat(fz_translate(-bounds.x0, -bounds.y0), fz_scale(scale, scale));
                fz_run_display_list(ctx, list, device.get(), place, fz_infinite_rect, cookie);
                fz_close_device(ctx, device.get());
            },
            error))
        return false;
    // A page without colour makes a grey picture: a third of the samples.
    if (!grey && HasNoColour(ctx, pixmap.get())) {
        if (!Guarded(
                ctx,
                [&] {
                    fz_pixmap* converted = fz_convert_pixmap(ctx, pixmap.get(), fz_device_gray(ctx), nullptr, nullptr,
                                                             fz_default_color_params, 0);
                    pixmap.reset(converted);
                },
                error))
            return false;
    }
    if (photos == PhotoFormat::Jpeg && scan)
        return EncodeJpegPage(ctx, pixmap.get(), bytes, error);
    if (!EncodePng(ctx, pixmap.get(), effort, bytes, error))
        return false;
    std::vector<unsigned char> jpeg;
    if (photos == PhotoFormat::Jpeg && bytes.size() > JpegTrialBytes &&
        EncodeJpegPage(ctx, pixmap.get(), jpeg, nullptr) && jpeg.size() < bytes.size())
        bytes = std::move(jpeg);
    return true;
}

WholePage WriteWholePage(ConversionRecord& record, fz_document* document, fz_page* page, fz_display_list* list,
                         fz_rect bounds, std::int32_t number, std::string* error)
{
    fz_context* ctx = record.ctx;
    if (!record.pagesWhole)
        record.pagesWhole = PagesAreWhole(record, document);
    // A page the survey cannot read is left to the ordinary capture, which
    // reports it.
    PageInk ink;
    const bool scanned = SurveyPage(ctx, list, bounds, ink, nullptr, record.cookie) && IsScannedPage(ink);
    if (!*record.pagesWhole) {
        if (!scanned)
            return WholePage::NotWhole;
        if (record.useScanText)
            return WholePage::TextWithoutPicture;
        // The scan's text is left out with its picture: an empty page keeps
        // the pages after it at their numbers.
        if (record.ignoreImages) {
            TextPage empty;
            empty.pageBox = Rect{bounds.x0, bounds.y0, bounds.x1, bounds.y1};
            record.sink->page(empty, {}, number);
            return WholePage::Written;
        }
    }

    // Drawing the page would decode such a picture whole.
    if (LargestPicture(ctx, page) > kLargestPicturePixels)
        return WholePage::NotWhole;

    // A scan's invisible text is no title: it is often garbled.
    std::string title;
    if (!scanned) {
        TextPage text;
        if (CaptureText(ctx, list, bounds, record.styles, text, nullptr, record.cookie)) {
            title = SlideTitle(text);
            if (number == 1)
                record.facts.printedTitle = PrintedTitle(text);
        }
    }
    std::vector<unsigned char> bytes;
    // The page's pictures, decoded to draw it, are not drawn again: left in
    // MuPDF's store, a scan's pages would fill it one after another.
    struct StoreEmptied {
        fz_context* ctx;
        ~StoreEmptied() { fz_empty_store(ctx); }
    } emptied{ctx};
    if (!DrawPagePicture(ctx, list, bounds, scanned && ink.greyPictures, record.pictureEffort, record.photoFormat,
                         scanned, bytes, error, record.cookie)) {
        fz_warn(ctx, "cannot draw page %d in file '%s' as a picture: %s", number, record.sourcePath.c_str(),
                error ? error->c_str() : "");
        return WholePage::Failed;
    }
    std::string why;
    const std::int32_t picture = record.sink->picture(bytes, &why);
    if (picture == 0) {
        fz_warn(ctx, "%s", why.c_str());
        if (error)
            *error = why;
        return WholePage::Failed;
    }
    record.anyPicture = true;
    // The page's links lead nowhere inside a picture.
    auto& links = record.facts.links;
    if (links.size() < static_cast<std::size_t>(number))
        links.resize(static_cast<std::size_t>(number));
    record.sink->pagePicture(picture, title, number);
    return WholePage::Written;
}

} // namespace engine
