// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/PngEncoding.h"

#include "engine/MuPdf.h"

#include <png.h>

namespace engine
{

namespace
{

// The pixmap laid over white, without its alpha channel. MuPDF's samples
// are premultiplied, so over white a colour sample c of alpha a is c + 255 - a.
// Raises MuPDF errors.
fz_pixmap* NewOpaqueCopy(fz_context* ctx, fz_pixmap* pixmap)
{
    const int width = fz_pixmap_width(ctx, pixmap), height = fz_pixmap_height(ctx, pixmap);
    const int components = fz_pixmap_components(ctx, pixmap);
    fz_pixmap* opaque = fz_new_pixmap(ctx, fz_pixmap_colorspace(ctx, pixmap), width, height, nullptr, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = fz_pixmap_samples(ctx, pixmap) + y * fz_pixmap_stride(ctx, pixmap);
        unsigned char* to = fz_pixmap_samples(ctx, opaque) + y * fz_pixmap_stride(ctx, opaque);
        for (int x = 0; x < width; ++x, from += components) {
            const int alpha = from[components - 1];
            for (int i = 0; i < components - 1; ++i)
                *to++ = static_cast<unsigned char>(from[i] + 255 - alpha);
        }
    }
    return opaque;
}

using Buffer = Handle<fz_buffer, fz_drop_buffer>;

struct PngOutput {
    std::vector<unsigned char>* bytes;
    bool outOfMemory = false;
};

void AppendPngBytes(png_structp png, png_bytep data, size_t length)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    try {
        output->bytes->insert(output->bytes->end(), data, data + length);
    } catch (...) {
        output->outOfMemory = true;
    }
    if (output->outOfMemory)
        png_error(png, "out of memory");
}

void FailPng(png_structp png, png_const_charp message)
{
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text)
        *text = message;
    png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp)
{
}

// Grey or RGB samples as PNG. libpng leaves by longjmp on an error; every
// jump lands in this frame, whose objects all stand before the setjmp, and
// the callbacks it passes through hold no object with a destructor.
bool EncodeSamples(const unsigned char* samples, int width, int height, int components, std::ptrdiff_t stride,
                   PngEffort effort, std::vector<unsigned char>& png, std::string* error)
{
    std::string message = "cannot write the PNG";
    PngOutput output{&png};
    png.clear();
    try {
        // The samples and a little for the headers, so the bytes are copied once.
        png.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                        static_cast<std::size_t>(components) / (effort == PngEffort::Fast ? 1 : 4) +
                    static_cast<std::size_t>(height) + 4096);
    } catch (...) {
        // Without the room the bytes are still appended, copied more often.
    }
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, FailPng, IgnorePngWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        if (error)
            *error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        if (error)
            *error = message;
        return false;
    }
    png_set_write_fn(writer, &output, AppendPngBytes, nullptr);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 components == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (effort == PngEffort::Fast) {
        // Stored, not deflated: the builder reads the file once, from a disk
        // that writes bytes faster than deflate can make fewer of them.
        png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(writer, 0);
    }
    png_write_info(writer, info);
    for (int y = 0; y < height; ++y)
        png_write_row(writer, samples + y * stride);
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return true;
}

} // namespace

bool EncodePng(fz_context* ctx, fz_pixmap* pixmap, PngEffort effort, std::vector<unsigned char>& png,
               std::string* error)
{
    Pixmap opaque(ctx);
    if (fz_pixmap_alpha(ctx, pixmap) && !Guarded(
                                            ctx, [&] { opaque.reset(NewOpaqueCopy(ctx, pixmap)); }, error))
        return false;
    fz_pixmap* picture = opaque ? opaque.get() : pixmap;
    const int components = fz_pixmap_components(ctx, picture);
    if (components == 1 || components == 3)
        return EncodeSamples(fz_pixmap_samples(ctx, picture), fz_pixmap_width(ctx, picture),
                             fz_pixmap_height(ctx, picture), components, fz_pixmap_stride(ctx, picture), effort, png,
                             error);

    // Anything else is MuPDF's to refuse or to write.
    Buffer buffer(ctx);
    if (!Guarded(
            ctx, [&] { buffer.reset(fz_new_buffer_from_pixmap_as_png(ctx, picture, fz_default_color_params)); }, error))
        return false;
    unsigned char* data = nullptr;
    const size_t length = fz_buffer_storage(ctx, buffer.get(), &data);
    try {
        png.assign(data, data + length);
    } catch (...) {
        if (error)
            *error = "out of memory";
        return false;
    }
    return true;
}

} // namespace engine
