/*
 * Stores a document's text styles in a growing list where a style's id is its position. Lookup
 * searches that list and appends a style with the font's details when nothing matches, while Add
 * appends without searching. With a context, both take one font reference per style, which the
 * destructor gives back. Each style is allocated separately, so returned pointers stay valid as
 * the list grows.
 */
#include "engine/TextPage.h"

#include <mupdf/fitz.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{

bool SameColor(const float a[3], const float b[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

void DescribeFont(fz_context* ctx, fz_font* font, TextStyle& style)
{
    if (!ctx || !font)
        return;
    style.fontName = fz_font_name(ctx, font);
    if (auto face = static_cast<FT_Face>(fz_font_ft_face(ctx, font))) {
        style.hasFace = true;
        style.faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        style.faceItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    }
}

} // namespace

TextSheet::~TextSheet()
{
    // Without a context Lookup and Add took no references, so there are none to drop.
    if (!ctx_)
        return;
    for (auto& style : styles_)
        fz_drop_font(ctx_, style->font);
}

TextStyle* TextSheet::Lookup(fz_font* font, float size, std::int32_t writingMode, const float color[3])
{
    // Newest first, as the chain of styles has always been searched.
    for (auto it = styles_.rbegin(); it != styles_.rend(); ++it) {
        TextStyle& style = **it;
        if (style.font == font && style.size == size && style.writingMode == writingMode &&
            SameColor(style.color, color))
            return &style;
    }
    TextStyle style;
    style.font = ctx_ ? fz_keep_font(ctx_, font) : font;
    style.size = size;
    style.writingMode = writingMode;
    for (int i = 0; i < 3; ++i)
        style.color[i] = color[i];
    DescribeFont(ctx_, font, style);
    // Taken before the append, so it equals the new style's position: with three styles held, the
    // next id is 3.
    style.id = static_cast<std::int32_t>(styles_.size());
    styles_.push_back(std::make_unique<TextStyle>(std::move(style)));
    return styles_.back().get();
}

TextStyle* TextSheet::Add(TextStyle style)
{
    style.id = static_cast<std::int32_t>(styles_.size());
    if (ctx_ && style.font)
        fz_keep_font(ctx_, style.font);
    styles_.push_back(std::make_unique<TextStyle>(std::move(style)));
    return styles_.back().get();
}
