// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/StyleIndex.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <functional>

namespace engine
{

namespace
{

// Equal floats must hash alike: -0 and +0 are equal, their bits are not.
std::size_t HashFloat(float value) noexcept
{
    return std::hash<float>{}(value == 0 ? 0.0f : value);
}

void Combine(std::size_t& seed, std::size_t value) noexcept
{
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

// Whether the font sets every glyph on one advance: its flags say so, or
// the face's own header does, or a narrow letter and a wide one have one
// advance, where the document's font descriptor leaves the flag out (many
// embedded Type 1 typewriter faces). A subset face without letters of both
// kinds says nothing (in many faces i, l and the point are one width).
bool IsMonospaced(fz_context* ctx, fz_font* font)
{
    if (fz_font_is_monospaced(ctx, font))
        return true;
    const auto face = static_cast<FT_Face>(fz_font_ft_face(ctx, font));
    if (face && FT_IS_FIXED_WIDTH(face))
        return true;
    const auto advanceOf = [&](std::initializer_list<int> letters) {
        for (const int c : letters)
            if (const int glyph = fz_encode_character(ctx, font, c); glyph > 0)
                return fz_advance_glyph(ctx, font, glyph, 0);
        return 0.0f;
    };
    float narrow = 0, wide = 0;
    fz_try(ctx)
    {
        narrow = advanceOf({'i', 'l', '.', 'j', 't'});
        wide = advanceOf({'m', 'M', 'W', 'w'});
    }
    fz_catch(ctx)
    {
        return false;
    }
    return narrow > 0 && std::fabs(wide - narrow) < 0.001f;
}

FontFamily FamilyOf(fz_context* ctx, fz_font* font)
{
    if (IsMonospaced(ctx, font))
        return FontFamily::Monospace;
    if (fz_font_is_serif(ctx, font))
        return FontFamily::Serif;
    return FontFamily::SansSerif;
}

void DescribeFont(fz_context* ctx, fz_font* font, TextStyle& style)
{
    if (!font)
        return;
    style.fontName = fz_font_name(ctx, font);
    style.family = FamilyOf(ctx, font);
    if (auto face = static_cast<FT_Face>(fz_font_ft_face(ctx, font))) {
        style.hasFace = true;
        style.faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        style.faceItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    }
}

} // namespace

bool StyleIndex::Key::operator==(const Key& other) const
{
    return font == other.font && size == other.size && writingMode == other.writingMode && color[0] == other.color[0] &&
           color[1] == other.color[1] && color[2] == other.color[2];
}

std::size_t StyleIndex::KeyHash::operator()(const Key& key) const noexcept
{
    std::size_t seed = std::hash<const void*>{}(key.font);
    Combine(seed, HashFloat(key.size));
    Combine(seed, std::hash<std::int32_t>{}(key.writingMode));
    for (const float component : key.color)
        Combine(seed, HashFloat(component));
    return seed;
}

StyleIndex::~StyleIndex()
{
    for (const auto& entry : styles_)
        fz_drop_font(ctx_, entry.first.font);
}

const TextStyle* StyleIndex::Lookup(fz_font* font, float size, std::int32_t writingMode, const float color[3])
{
    const Key key{font, size, writingMode, {color[0], color[1], color[2]}};
    if (const auto found = styles_.find(key); found != styles_.end())
        return found->second;
    TextStyle style;
    style.size = size;
    style.writingMode = writingMode;
    for (int i = 0; i < 3; ++i)
        style.color[i] = color[i];
    DescribeFont(ctx_, font, style);
    const TextStyle* made = sheet_.Add(std::move(style));
    // The font is kept only once its entry exists, as the entries are what
    // the destructor drops.
    styles_.emplace(key, made);
    fz_keep_font(ctx_, font);
    return made;
}

} // namespace engine
