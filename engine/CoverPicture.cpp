#include "engine/CoverPicture.h"

#include "engine/MuPdf.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace engine
{

namespace
{

// libjpeg reports errors through a callback that must not return: it jumps
// back to EncodeJpeg, whose frame holds no C++ object with a destructor
// between the jump and its target.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void FailJpeg(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A cover should not outweigh the book it stands for: it is encoded at the
// first of these qualities (the first looks clean on e-ink, the last still
// shows no blocks) that keeps it within CoverTargetBytes, drawn smaller by
// the next step when none does. A page of text is the hardest to compress.
constexpr int CoverQualities[] = {85, 70, 55};
constexpr float CoverShrinkSteps[] = {1.0f, 0.8f, 0.64f, 0.5f};
constexpr std::size_t CoverTargetBytes = 100 * 1024;
// Channels further apart than this make a pixel coloured; closer ones are
// the noise of anti-aliasing and scanning.
constexpr int GreyTolerance = 6;

// True when no pixel of the RGB samples has a colour.
bool IsGrey(const unsigned char* samples, int width, int height, std::ptrdiff_t stride)
{
    for (int y = 0; y < height; ++y) {
        const unsigned char* pixel = samples + y * stride;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const int low = std::min({pixel[0], pixel[1], pixel[2]});
            const int high = std::max({pixel[0], pixel[1], pixel[2]});
            if (high - low > GreyTolerance)
                return false;
        }
    }
    return true;
}

} // namespace

bool EncodeJpeg(const unsigned char* samples, int width, int height, int components, std::ptrdiff_t stride, int quality,
                std::vector<unsigned char>& jpeg, std::string* error)
{
    jpeg_compress_struct info{};
    JpegErrors errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = FailJpeg;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        if (error)
            *error = errors.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(samples + static_cast<std::ptrdiff_t>(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bool kept = true;
    try {
        jpeg.assign(buffer, buffer + size);
    } catch (...) {
        kept = false;
        if (error)
            *error = "out of memory";
    }
    std::free(buffer);
    return kept;
}

bool DrawCover(fz_context* ctx, fz_document* document, std::vector<unsigned char>& jpeg, std::string* error)
{
    Page page(ctx);
    float fit = 0;
    if (!Guarded(
            ctx,
            [&] {
                page.reset(fz_load_page(ctx, document, 0));
                const fz_rect bounds = fz_bound_page(ctx, page.get());
                const float width = bounds.x1 - bounds.x0, height = bounds.y1 - bounds.y0;
                if (!(width > 0 && height > 0))
                    fz_throw(ctx, FZ_ERROR_GENERIC, "the first page is empty");
                fit = std::min(CoverMaxWidth / width, CoverMaxHeight / height);
            },
            error))
        return false;
    Pixmap pixmap(ctx);
    // Drawn on an opaque white pixmap, so the page's transparent background
    // becomes paper.
    const auto draw = [&](float scale, fz_colorspace* space) {
        return Guarded(
            ctx, [&] { pixmap.reset(fz_new_pixmap_from_page(ctx, page.get(), fz_scale(scale, scale), space, 0)); },
            error);
    };
    if (!draw(fit, fz_device_rgb(ctx)))
        return false;
    // A page without colour makes a grey JPEG: a third of the samples.
    fz_colorspace* space = fz_device_rgb(ctx);
    if (IsGrey(fz_pixmap_samples(ctx, pixmap.get()), fz_pixmap_width(ctx, pixmap.get()),
               fz_pixmap_height(ctx, pixmap.get()), fz_pixmap_stride(ctx, pixmap.get()))) {
        space = fz_device_gray(ctx);
        if (!draw(fit, space))
            return false;
    }
    for (const float shrink : CoverShrinkSteps) {
        if (shrink != 1 && !draw(fit * shrink, space))
            return false;
        fz_pixmap* p = pixmap.get();
        // Rounding may add a pixel beyond the screen; it is left out.
        const int width = std::min(fz_pixmap_width(ctx, p), CoverMaxWidth);
        const int height = std::min(fz_pixmap_height(ctx, p), CoverMaxHeight);
        for (const int quality : CoverQualities) {
            if (!EncodeJpeg(fz_pixmap_samples(ctx, p), width, height, fz_pixmap_components(ctx, p),
                            fz_pixmap_stride(ctx, p), quality, jpeg, error))
                return false;
            if (jpeg.size() <= CoverTargetBytes)
                return true;
        }
    }
    return true; // the smallest there is
}

} // namespace engine
