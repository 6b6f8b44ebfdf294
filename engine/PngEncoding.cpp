#include "engine/PngEncoding.h"

#include "engine/MuPdf.h"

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

} // namespace

bool EncodePng(fz_context* ctx, fz_pixmap* pixmap, std::vector<unsigned char>& png, std::string* error)
{
    Pixmap opaque(ctx);
    Buffer buffer(ctx);
    const bool encoded = Guarded(
        ctx,
        [&] {
            if (fz_pixmap_alpha(ctx, pixmap))
                opaque.reset(NewOpaqueCopy(ctx, pixmap));
            buffer.reset(
                fz_new_buffer_from_pixmap_as_png(ctx, opaque ? opaque.get() : pixmap, fz_default_color_params));
        },
        error);
    if (!encoded)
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
