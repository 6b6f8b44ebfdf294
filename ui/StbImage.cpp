/*
 * Compiles the stb_image implementation into this unit and wraps its memory decoder. The pixels
 * come back in an owning pointer whose deleter is stb_image's own free function.
 */
#include "ui/StbImage.h"

#include <climits>

// The skin holds PNG files only; the other decoders stay out of the program.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

void StbPixels::Free::operator()(unsigned char* pixels) const
{
    stbi_image_free(pixels);
}

StbPixels DecodeRgba(const unsigned char* bytes, std::size_t size)
{
    StbPixels result;
    // stb_image takes the length as an int, so larger sizes are refused before the cast.
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return result;
    int channelsInFile = 0;
    // The final 4 asks for RGBA whatever the file holds; pictures without alpha get 255.
    result.pixels.reset(
        stbi_load_from_memory(bytes, static_cast<int>(size), &result.width, &result.height, &channelsInFile, 4));
    if (!result.pixels)
        result.width = result.height = 0;
    return result;
}
