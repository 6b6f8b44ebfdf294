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

// A cover of this quality looks clean on e-ink and stays well below 1 MB.
constexpr int CoverQuality = 85;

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
    Pixmap pixmap(ctx);
    const bool drawn = Guarded(
        ctx,
        [&] {
            page.reset(fz_load_page(ctx, document, 0));
            const fz_rect bounds = fz_bound_page(ctx, page.get());
            const float width = bounds.x1 - bounds.x0, height = bounds.y1 - bounds.y0;
            if (!(width > 0 && height > 0))
                fz_throw(ctx, FZ_ERROR_GENERIC, "the first page is empty");
            const float scale = std::min(CoverMaxWidth / width, CoverMaxHeight / height);
            // Drawn on an opaque white pixmap, so the page's transparent
            // background becomes paper.
            pixmap.reset(fz_new_pixmap_from_page(ctx, page.get(), fz_scale(scale, scale), fz_device_rgb(ctx), 0));
        },
        error);
    if (!drawn)
        return false;
    fz_pixmap* p = pixmap.get();
    // Rounding may add a pixel beyond the screen; it is left out.
    const int width = std::min(fz_pixmap_width(ctx, p), CoverMaxWidth);
    const int height = std::min(fz_pixmap_height(ctx, p), CoverMaxHeight);
    return EncodeJpeg(fz_pixmap_samples(ctx, p), width, height, fz_pixmap_components(ctx, p), fz_pixmap_stride(ctx, p),
                      CoverQuality, jpeg, error);
}

} // namespace engine
