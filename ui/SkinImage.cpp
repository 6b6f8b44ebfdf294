/*
 * Turns picture bytes into premultiplied 32-bit pixels and paints them stretched. Loading from a
 * file ends in loading from memory, which decodes, premultiplies and applies the colour key in one
 * pass. That pass also finds out whether the picture has alpha, and drawing later uses the answer
 * to choose between blending and plain copying.
 */
#include "ui/SkinImage.h"

#include "ui/StbImage.h"

#include <QFile>
#include <QPainter>

bool CSkinImage::LoadFromFile(const QString& path, std::uint32_t colourKey)
{
    // Cleared before the file is opened, so a failed load never leaves the former picture in
    // place.
    m_bitmap = QImage();
    m_hasAlpha = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const QByteArray bytes = file.readAll();
    // readAll reports a read error only by returning fewer bytes, so the sizes are compared.
    if (bytes.size() != file.size())
        return false;
    return LoadFromMemory(reinterpret_cast<const unsigned char*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size()), colourKey);
}

bool CSkinImage::LoadFromMemory(const unsigned char* bytes, std::size_t size, std::uint32_t colourKey)
{
    m_bitmap = QImage();
    m_hasAlpha = false;
    const StbPixels decoded = DecodeRgba(bytes, size);
    if (!decoded.pixels)
        return false;

    QImage bitmap(decoded.width, decoded.height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return false;
    bool hasAlpha = false;
    const unsigned char* rgba = decoded.pixels.get();
    for (int y = 0; y < decoded.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bitmap.scanLine(y));
        for (int x = 0; x < decoded.width; ++x, rgba += 4) {
            const std::uint32_t alpha = rgba[3];
            std::uint32_t red = rgba[0], green = rgba[1], blue = rgba[2];
            if (alpha != 255) {
                // Premultiplied format needs each colour at or below alpha; the division rounds
                // down: 200 at alpha 128 becomes 25600 / 255 = 100.
                red = red * alpha / 255;
                green = green * alpha / 255;
                blue = blue * alpha / 255;
                hasAlpha = true;
            }
            std::uint32_t pixel = alpha << 24 | red << 16 | green << 8 | blue;
            // Compared after premultiplying: key 0xFFFF00FF matches opaque magenta, but magenta at
            // alpha 128 is stored as 0x80800080 and stays.
            if (pixel == colourKey) {
                pixel = 0;
                hasAlpha = true;
            }
            row[x] = pixel;
        }
    }
    m_bitmap = std::move(bitmap);
    m_hasAlpha = hasAlpha;
    return true;
}

QImage CSkinImage::CreateBitmap(int width, int height, const QColor& background) const
{
    if (!IsLoaded())
        return {};
    if (width == 0)
        width = Width();
    if (height == 0)
        height = Height();
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    result.fill(background);
    QPainter painter(&result);
    // The picture covers the whole result, so background shows only through its transparent
    // pixels.
    DrawStretched(painter, m_bitmap, result.rect(), result.rect(), m_bitmap.rect(), m_hasAlpha, 255);
    return result;
}

void DrawStretched(QPainter& target, const QImage& bitmap, const QRect& destination, const QRect& clip,
                   const QRect& source, bool hasAlpha, int constantAlpha)
{
    if (!destination.intersects(clip))
        return;
    target.save();
    // Intersecting keeps a clip the caller has already set; restore() brings back its clip, hint,
    // mode and opacity.
    target.setClipRect(clip, Qt::IntersectClip);
    // Scaled pictures stay crisp at their designed size and smooth otherwise.
    target.setRenderHint(QPainter::SmoothPixmapTransform, destination.size() != source.size());
    if (hasAlpha || constantAlpha != 255) {
        target.setCompositionMode(QPainter::CompositionMode_SourceOver);
        target.setOpacity(constantAlpha / 255.0);
    } else {
        target.setCompositionMode(QPainter::CompositionMode_Source);
    }
    target.drawImage(destination, bitmap, source);
    target.restore();
}
