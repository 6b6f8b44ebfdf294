// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/JpegEncoding.h"

#include <jpeglib.h>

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
    // First member, so that the err pointer libjpeg holds can be cast back to JpegErrors in
    // FailJpeg.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. The message is formatted before
// the jump, while info still describes the error.
void FailJpeg(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

} // namespace

bool EncodeJpeg(const unsigned char* samples, int width, int height, int components, std::ptrdiff_t stride, int quality,
                std::vector<unsigned char>& jpeg, std::string* error)
{
    jpeg_compress_struct info{};
    JpegErrors errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Set before jpeg_create_compress, which can already report an error.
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
    // Every count but 1 is taken as RGB, so callers pass 1 or 3.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // Must follow jpeg_set_defaults, which sets a quality of its own. TRUE keeps the quantisers
    // within the 8 bits of baseline JPEG.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Widened before multiplying so that large pictures do not overflow: row 3000 at a stride
        // of 7584 starts at byte 22752000. libjpeg only reads the row, despite the cast.
        auto* row = const_cast<JSAMPROW>(samples + static_cast<std::ptrdiff_t>(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bool kept = true;
    // Caught here so that libjpeg's malloc'd buffer is freed below even when the copy fails.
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

} // namespace engine
