/*
 * Greys an image in place by replacing each pixel that differs from the first one with a single
 * grey level. MakeGrayBitmap picks the routine by pixel format: one walks whole bytes, the other
 * unpacks 16-bit values. Both take the background from the top-left pixel before changing anything
 * and share Midpoint for the grey.
 */
#include "ui/GrayBitmap.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{

int Midpoint(int a, int b, int c)
{
    // The middle value has no influence: 200, 100, 30 gives (200 + 30) / 2 = 115. The result never
    // exceeds the largest channel, so a premultiplied colour stays within its alpha.
    return (std::max({a, b, c}) + std::min({a, b, c})) / 2;
}

// Pixels of 3 or 4 bytes: the first three bytes are the colour in any order.
void GrayBytePixels(QImage& bitmap, int bytesPerPixel)
{
    unsigned char background[3];
    std::memcpy(background, bitmap.constScanLine(0), 3);
    for (int y = 0; y < bitmap.height(); ++y) {
        unsigned char* pixel = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x, pixel += bytesPerPixel) {
            // Only colour is compared, so a background-coloured pixel is kept whatever its alpha.
            if (std::memcmp(pixel, background, 3) == 0)
                continue;
            const auto gray = static_cast<unsigned char>(Midpoint(pixel[0], pixel[1], pixel[2]));
            pixel[0] = pixel[1] = pixel[2] = gray;
        }
    }
}

// 5-6-5 pixels: green has one bit more, so it is compared at 5 bits.
void GrayRgb565Pixels(QImage& bitmap)
{
    const std::uint16_t background = *reinterpret_cast<const std::uint16_t*>(bitmap.constScanLine(0));
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* pixel = reinterpret_cast<std::uint16_t*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x, ++pixel) {
            const std::uint16_t value = *pixel;
            if (value == background)
                continue;
            // Pure red (31, 0, 0) gives 15; green is then widened to six bits, 15 to 30 and 31 to
            // 63.
            const int gray = Midpoint(value >> 11, (value >> 6) & 0x1F, value & 0x1F);
            *pixel = static_cast<std::uint16_t>(gray << 11 | (gray << 1 | gray >> 4) << 5 | gray);
        }
    }
}

} // namespace

void MakeGrayBitmap(QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    switch (bitmap.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX8888:
        GrayBytePixels(bitmap, 4);
        break;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        GrayBytePixels(bitmap, 3);
        break;
    case QImage::Format_RGB16:
        GrayRgb565Pixels(bitmap);
        break;
    default:
        break;
    }
}
