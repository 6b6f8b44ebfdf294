// SPDX-License-Identifier: AGPL-3.0-or-later
#include "base/JpegEncoding.h"

#include "base/JpegError.h"

#include <cstdlib>

namespace folvara::base
{

// Compresses the caller's rows with libjpeg into a buffer the library allocates, then copies that
// into the vector. Setup, the row loop and finishing follow libjpeg's fixed order; its errors
// arrive at the setjmp, while a failed copy is caught at the end. jpeg is touched only after the
// whole picture is encoded.
bool EncodeJpeg(const unsigned char* samples, int width, int height, int components, std::ptrdiff_t stride,
                const JpegSettings& settings, std::vector<unsigned char>& jpeg, std::string* error)
{
    // Errors jump back here; no object with a destructor lives between the
    // jump and its target.
    jpeg_compress_struct info{};
    JpegError errors;
    info.err = quietJpegErrors(errors);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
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
    jpeg_set_quality(&info, settings.quality, TRUE);
    info.optimize_coding = settings.optimizeCoding ? TRUE : FALSE;
    // Must follow jpeg_set_defaults, which would set the factors back to halved chroma. 1 x 1 for
    // each component keeps colour at full resolution.
    if (components == 3 && settings.fullChroma)
        for (int c = 0; c < 3; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the row, though its parameter type is not const.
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
    // libjpeg allocated the buffer with malloc and leaves freeing it to the caller, also when the
    // copy failed.
    std::free(buffer);
    return kept;
}

} // namespace folvara::base
