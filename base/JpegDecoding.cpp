// SPDX-License-Identifier: AGPL-3.0-or-later
#include "base/JpegDecoding.h"

#include "base/JpegError.h"

#include <algorithm>
#include <cstdio>

namespace folvara::base
{

namespace
{

// Reads a JPEG in memory with libjpeg, either its header alone or its pixels shrunk to some
// eighths. A caller can take the size from ReadJpegHeader, pick the eighths with JpegScaleEighths
// and pass them to DecodeJpegScaled. Both readers set their jump target before StartReading, since
// its library calls can already fail, and destroy the decompressor on either way out.
constexpr int FullScale = 8; // libjpeg scales by eighths

// Errors jump back to the caller's setjmp; the decompressor is destroyed
// there.
void StartReading(jpeg_decompress_struct& info, JpegError& errors, const unsigned char* data, std::size_t size)
{
    // The error manager has to be in place first: creating the decompressor may already report
    // through it.
    info.err = quietJpegErrors(errors);
    jpeg_create_decompress(&info);
    // libjpeg reads from data directly, so the bytes must stay in place until decoding ends.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
}

} // namespace

bool ReadJpegHeader(const unsigned char* data, std::size_t size, JpegHeader& header, std::string* error)
{
    jpeg_decompress_struct info{};
    JpegError errors;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        if (error)
            *error = errors.message;
        return false;
    }
    StartReading(info, errors, data, size);
    header = {static_cast<int>(info.image_width), static_cast<int>(info.image_height), info.num_components,
              jpeg_has_multiple_scans(&info) != 0, info.saw_JFIF_marker != 0};
    jpeg_destroy_decompress(&info);
    return true;
}

int JpegScaleEighths(int width, int height, int atLeastWidth, int atLeastHeight)
{
    // libjpeg rounds a scaled side up: ceil(side * eighths / 8).
    const auto reaches = [](int side, int eighths, int target) {
        return (static_cast<long>(side) * eighths + FullScale - 1) / FullScale >= target;
    };
    // 1000 x 800 for at least 300 x 200: 1 gives 125 wide, 2 gives 250, 3 gives 375 x 300, so the
    // answer is 3. A target larger than the picture ends at 8, the full size.
    int eighths = 1;
    while (eighths < FullScale && !(reaches(width, eighths, atLeastWidth) && reaches(height, eighths, atLeastHeight)))
        ++eighths;
    return eighths;
}

bool DecodeJpegScaled(const unsigned char* data, std::size_t size, int eighths, DecodedJpeg& decoded,
                      std::string* error)
{
    jpeg_decompress_struct info{};
    JpegError errors;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        if (error)
            *error = errors.message;
        return false;
    }
    StartReading(info, errors, data, size);
    if (info.num_components != 1 && info.num_components != 3) {
        std::snprintf(errors.message, sizeof errors.message, "a JPEG of %d components", info.num_components);
        // Joins the path of libjpeg's own errors, so clean-up and message copying exist once.
        std::longjmp(errors.jump, 1);
    }
    info.scale_num = static_cast<unsigned>(std::clamp(eighths, 1, FullScale));
    info.scale_denom = FullScale;
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    // The samples live in the caller's vector, so a jump skips no
    // destructor here.
    const std::size_t rowBytes = std::size_t{info.output_width} * std::size_t(info.output_components);
    // From here on a failure leaves decoded partly filled; its contents count only when true is
    // returned.
    decoded.width = static_cast<int>(info.output_width);
    decoded.height = static_cast<int>(info.output_height);
    decoded.components = info.output_components;
    bool sized = true;
    try {
        decoded.samples.resize(rowBytes * info.output_height);
    } catch (...) {
        // Only noted here; the jump waits until the handler is left, since longjmp must not skip
        // the end of a caught exception.
        sized = false;
    }
    if (!sized) {
        std::snprintf(errors.message, sizeof errors.message, "out of memory");
        std::longjmp(errors.jump, 1);
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.samples.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    decoded.cutShort = errors.cutShort;
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace folvara::base
