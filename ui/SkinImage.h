// A decoded toolbar picture: 32-bit premultiplied pixels (QImage's
// ARGB32_Premultiplied, blue-green-red-alpha bytes in memory), decoded by
// stb_image, and the stretched drawing of such pictures.
//
// UI thread only (QImage may be used elsewhere, the drawing helpers paint).
// Nothing here throws.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>

class QPainter;

class CSkinImage
{
  public:
    // Reads and decodes a picture file. False, leaving no picture, when the
    // file cannot be read, is empty or is not a picture. A pixel that equals
    // colourKey once stored (0xAARRGGBB) becomes fully transparent; with the
    // key 0 only pixels that are transparent black already match.
    bool LoadFromFile(const QString& path, std::uint32_t colourKey);
    bool LoadFromMemory(const unsigned char* bytes, std::size_t size, std::uint32_t colourKey);

    // The picture drawn stretched over width x height pixels filled with
    // background (0 means the picture's own width or height); a null image
    // when no picture is loaded.
    QImage CreateBitmap(int width, int height, const QColor& background) const;

    bool IsLoaded() const { return !m_bitmap.isNull(); }
    const QImage& Bitmap() const { return m_bitmap; }
    int Width() const { return m_bitmap.width(); }
    int Height() const { return m_bitmap.height(); }
    // True when at least one pixel is not fully opaque (or matched the key).
    bool HasAlpha() const { return m_hasAlpha; }

  private:
    QImage m_bitmap;
    bool m_hasAlpha = false;
};

// Draws the source part of bitmap stretched onto destination, only where it
// meets clip. Pictures with alpha (or a constantAlpha below 255) are blended
// over what is there; opaque ones are copied. The proportions are not kept.
void DrawStretched(QPainter& target, const QImage& bitmap, const QRect& destination, const QRect& clip,
                   const QRect& source, bool hasAlpha, int constantAlpha);
