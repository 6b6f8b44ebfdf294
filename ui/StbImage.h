// The one place that calls stb_image: PNG bytes in, 8-bit RGBA pixels out.
// Thread-safe (stb_image keeps no state here). Never throws.
#pragma once

#include <cstddef>
#include <memory>

struct StbPixels {
    struct Free {
        void operator()(unsigned char* pixels) const;
    };
    std::unique_ptr<unsigned char, Free> pixels; // null when decoding failed
    int width = 0;
    int height = 0;
};

StbPixels DecodeRgba(const unsigned char* bytes, std::size_t size);
