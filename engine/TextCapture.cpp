// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/TextCapture.h"

#include "engine/MuPdf.h"
#include "engine/StyleIndex.h"
#include "model/Geometry.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace engine
{

namespace
{

using RgbColor = std::array<float, 3>;

struct RgbColorHash {
    std::size_t operator()(const RgbColor& colour) const noexcept
    {
        // Equal floats must hash alike: -0 and +0 are equal, their bits are not.
        std::size_t seed = 0;
        for (const float component : colour)
            seed = seed * 1000003u ^ std::hash<float>{}(component == 0 ? 0.0f : component);
        return seed;
    }
};

// The colours of one page in order of first use, each found by hash: a page
// may hold tens of thousands of them.
struct Palette {
    std::vector<RgbColor> colours;
    std::unordered_map<RgbColor, int, RgbColorHash> index;
};

// MuPDF's structured text keeps a text colour only as an 8-bit sRGB value.
// To keep the exact colour, this device stands in front of the structured
// text device and hands it, instead of each run's colour, the index of that
// colour in a palette; the index comes back as the characters' "colour".
// Index 0 is black: MuPDF gives clipping and invisible text colour 0.
struct PaletteDevice {
    fz_device base;
    fz_device* target;
    Palette* palette;
};

constexpr int PaletteSize = 1 << 24;

// The palette index of colour, added when new; 0 (black) when the palette
// is full or memory runs out.
int PaletteIndex(Palette& palette, const RgbColor& colour) noexcept
{
    if (const auto found = palette.index.find(colour); found != palette.index.end())
        return found->second;
    if (palette.colours.size() >= PaletteSize)
        return 0;
    try {
        const int index = static_cast<int>(palette.colours.size());
        palette.colours.push_back(colour);
        palette.index.emplace(colour, index);
        return index;
    } catch (...) {
        // A colour without its index entry is only found again by a new
        // entry, so the palette stays consistent.
        return 0;
    }
}

// The run's colour as RGB from 0 to 1, by MuPDF's colour conversion; black
// when there is no colour space (as for a pattern).
RgbColor ToRgb(fz_context* ctx, fz_colorspace* space, const float* colour, fz_color_params params)
{
    RgbColor rgb = {0, 0, 0};
    if (space && colour)
        fz_convert_color(ctx, space, colour, fz_device_rgb(ctx), rgb.data(), nullptr, params);
    return rgb;
}

// An RGB colour whose 8-bit form (each component times 255, truncated) is
// the index.
void IndexAsColour(int index, float out[3])
{
    out[0] = (static_cast<float>((index >> 16) & 0xFF) + 0.5f) / 255;
    out[1] = (static_cast<float>((index >> 8) & 0xFF) + 0.5f) / 255;
    out[2] = (static_cast<float>(index & 0xFF) + 0.5f) / 255;
}

void FillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* space,
              const float* colour, float alpha, fz_color_params params)
{
    auto* self = reinterpret_cast<PaletteDevice*>(dev);
    float tag[3];
    IndexAsColour(PaletteIndex(*self->palette, ToRgb(ctx, space, colour, params)), tag);
    fz_fill_text(ctx, self->target, text, ctm, fz_device_rgb(ctx), tag, alpha, params);
}

void StrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace* space, const float* colour, float alpha, fz_color_params params)
{
    auto* self = reinterpret_cast<PaletteDevice*>(dev);
    float tag[3];
    IndexAsColour(PaletteIndex(*self->palette, ToRgb(ctx, space, colour, params)), tag);
    fz_stroke_text(ctx, self->target, text, stroke, ctm, fz_device_rgb(ctx), tag, alpha, params);
}

void ClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor)
{
    fz_clip_text(ctx, reinterpret_cast<PaletteDevice*>(dev)->target, text, ctm, scissor);
}

void ClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                    fz_rect scissor)
{
    fz_clip_stroke_text(ctx, reinterpret_cast<PaletteDevice*>(dev)->target, text, stroke, ctm, scissor);
}

void IgnoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    fz_ignore_text(ctx, reinterpret_cast<PaletteDevice*>(dev)->target, text, ctm);
}

// MuPDF checks that a device's clips, masks, groups and tiles nest, so every
// one of them is passed on, not only those made by text.
void ClipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm, fz_rect scissor)
{
    fz_clip_path(ctx, reinterpret_cast<PaletteDevice*>(dev)->target, path, evenOdd, ctm, scissor);
}

void ClipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                    fz_rect scissor)
{
    fz_clip_stroke_path(ctx, reinterpret_cast<PaletteDevice*>(dev)->target, path, stroke, ctm, scissor);
}

void ClipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor)
{
    fz_clip_image_mask(ctx, reinterpret_cast<PaletteDevice*>(dev)->target, image, ctm, scissor);
}

void PopClip(fz_context* ctx, fz_device* dev)
{
    fz_pop_clip(ctx, reinterpret_cast<PaletteDevice*>(dev)->target);
}

void BeginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* space,
               const float* backdrop, fz_color_params params)
{
    fz_begin_mask(ctx, reinterpret_cast<PaletteDevice*>(dev)->target, area, luminosity, space, backdrop, params);
}

void EndMask(fz_context* ctx, fz_device* dev)
{
    fz_end_mask(ctx, reinterpret_cast<PaletteDevice*>(dev)->target);
}

void BeginGroup(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* space, int isolated, int knockout,
                int blendMode, float alpha)
{
    fz_begin_group(ctx, reinterpret_cast<PaletteDevice*>(dev)->target, area, space, isolated, knockout, blendMode,
                   alpha);
}

void EndGroup(fz_context* ctx, fz_device* dev)
{
    fz_end_group(ctx, reinterpret_cast<PaletteDevice*>(dev)->target);
}

int BeginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xStep, float yStep, fz_matrix ctm,
              int id)
{
    return fz_begin_tile_id(ctx, reinterpret_cast<PaletteDevice*>(dev)->target, area, view, xStep, yStep, ctm, id);
}

void EndTile(fz_context* ctx, fz_device* dev)
{
    fz_end_tile(ctx, reinterpret_cast<PaletteDevice*>(dev)->target);
}

void CloseDevice(fz_context* ctx, fz_device* dev)
{
    fz_close_device(ctx, reinterpret_cast<PaletteDevice*>(dev)->target);
}

// Raises MuPDF errors.
fz_device* NewPaletteDevice(fz_context* ctx, fz_device* target, Palette* palette)
{
    auto* dev = fz_new_derived_device(ctx, PaletteDevice);
    dev->base.fill_text = FillText;
    dev->base.stroke_text = StrokeText;
    dev->base.clip_text = ClipText;
    dev->base.clip_stroke_text = ClipStrokeText;
    dev->base.ignore_text = IgnoreText;
    dev->base.clip_path = ClipPath;
    dev->base.clip_stroke_path = ClipStrokePath;
    dev->base.clip_image_mask = ClipImageMask;
    dev->base.pop_clip = PopClip;
    dev->base.begin_mask = BeginMask;
    dev->base.end_mask = EndMask;
    dev->base.begin_group = BeginGroup;
    dev->base.end_group = EndGroup;
    dev->base.begin_tile = BeginTile;
    dev->base.end_tile = EndTile;
    dev->base.close_device = CloseDevice;
    dev->target = target;
    dev->palette = palette;
    return &dev->base;
}

Rect ToRect(const fz_rect& r)
{
    return Rect{r.x0, r.y0, r.x1, r.y1};
}

void Include(Rect& box, const Rect& part, bool first)
{
    if (first) {
        box = part;
        return;
    }
    box = Union(box, part);
}

TextLine ConvertLine(const fz_stext_line& line, const std::vector<RgbColor>& palette, StyleIndex& styles)
{
    TextLine result;
    result.box = ToRect(line.bbox);
    for (const fz_stext_char* ch = line.first_char; ch; ch = ch->next) {
        const auto index = static_cast<size_t>(ch->color);
        const RgbColor colour = index < palette.size() ? palette[index] : RgbColor{0, 0, 0};
        const TextStyle* style = styles.Lookup(ch->font, ch->size, line.wmode, colour.data());
        if (result.spans.empty() || result.spans.back().style != style) {
            result.spans.emplace_back();
            result.spans.back().style = style;
        }
        TextSpan& span = result.spans.back();
        const Rect box = ToRect(fz_rect_from_quad(ch->quad));
        Include(span.box, box, span.chars.empty());
        span.chars.push_back(TextChar{ch->c, box});
    }
    return result;
}

} // namespace

bool CaptureText(fz_context* ctx, fz_display_list* list, fz_rect pageBounds, StyleIndex& styles, TextPage& page,
                 std::string* error, fz_cookie* cookie)
{
    Palette palette;
    palette.colours.reserve(16);
    palette.colours.push_back({0, 0, 0});
    palette.index.emplace(RgbColor{0, 0, 0}, 0);
    StextPage stext(ctx);
    Device extractor(ctx);
    Device front(ctx);
    const bool done = Guarded(
        ctx,
        [&] {
            stext.reset(fz_new_stext_page(ctx, pageBounds));
            fz_stext_options options = {};
            extractor.reset(fz_new_stext_device(ctx, stext.get(), &options));
            front.reset(NewPaletteDevice(ctx, extractor.get(), &palette));
            fz_run_display_list(ctx, list, front.get(), fz_identity, fz_infinite_rect, cookie);
            fz_close_device(ctx, front.get());
        },
        error);
    if (!done)
        return false;

    page.pageBox = ToRect(pageBounds);
    for (const fz_stext_block* block = stext.get()->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        TextBlock& result = page.blocks.emplace_back();
        result.box = ToRect(block->bbox);
        for (const fz_stext_line* line = block->u.t.first_line; line; line = line->next)
            result.lines.push_back(ConvertLine(*line, palette.colours, styles));
    }
    return true;
}

} // namespace engine
