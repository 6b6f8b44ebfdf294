// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/GlyphInk.h"

#include "engine/MuPdf.h"
#include "model/Geometry.h"

#include <string>

namespace engine
{

namespace
{

// A glyph's origin may lie this far (page units) outside its character's
// box, which MuPDF rounds.
constexpr float OriginTolerance = 0.5f;

// Lives on GlyphInk's stack for one replay. The two lists run in parallel: the ink gathered for
// entry b of boxes goes to entry b of inks, so both must keep the same length.
struct InkState {
    const std::vector<Rect>* boxes;
    std::vector<Rect>* inks;
    Rect reach; // all boxes: glyphs outside it are passed over cheaply
    bool (*counts)(std::int32_t c) = nullptr;
};

// base has to stay the first member, since MuPDF hands the callbacks a pointer to it and Bound
// casts that pointer back to the whole struct.
struct InkDevice {
    fz_device base;
    InkState* state;
};

// Edges count as inside: a box from x = 10 to 20 holds origins from 9.5 to 20.5. Neighbouring
// boxes can therefore both hold one origin.
bool Holds(const Rect& box, fz_point p)
{
    return p.x >= box.x0 - OriginTolerance && p.x <= box.x1 + OriginTolerance && p.y >= box.y0 - OriginTolerance &&
           p.y <= box.y1 + OriginTolerance;
}

bool IsEmpty(const Rect& r)
{
    return r.x1 <= r.x0 || r.y1 <= r.y0;
}

void Bound(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    InkState& state = *reinterpret_cast<InkDevice*>(dev)->state;
    for (const fz_text_span* span = text->head; span; span = span->next) {
        fz_matrix trm = span->trm;
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item& item = span->items[i];
            // A negative glyph id marks an item that carries a character but paints nothing.
            if (item.gid < 0 || (state.counts && !state.counts(item.ucs)))
                continue;
            const fz_point origin = fz_transform_point(fz_make_point(item.x, item.y), ctm);
            // The same tolerance applies here as for the single boxes, so this test drops no glyph
            // that one of them would hold.
            if (!Holds(state.reach, origin))
                continue;
            for (std::size_t b = 0; b < state.boxes->size(); ++b) {
                if (!Holds((*state.boxes)[b], origin))
                    continue;
                // The span's matrix holds the size and slant its glyphs share; only the
                // translation changes from glyph to glyph.
                trm.e = item.x;
                trm.f = item.y;
                const fz_rect ink = fz_bound_glyph(ctx, span->font, item.gid, fz_concat(trm, ctm));
                // A blank glyph such as a space has no outline to add.
                if (fz_is_empty_rect(ink) || fz_is_infinite_rect(ink))
                    break;
                const Rect found{ink.x0, ink.y0, ink.x1, ink.y1};
                Rect& union_ = (*state.inks)[b];
                // The first outline replaces the starting Rect, whose own corner would otherwise
                // be drawn into the union.
                union_ = IsEmpty(union_) ? found : Union(union_, found);
                // The first box that holds the origin takes the glyph, so where boxes overlap
                // their order decides.
                break;
            }
        }
    }
}

void FillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace*, const float*, float,
              fz_color_params)
{
    Bound(ctx, dev, text, ctm);
}

// The stroke's width is not added: the glyph is bounded as if it were filled.
void StrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                fz_colorspace*, const float*, float, fz_color_params)
{
    Bound(ctx, dev, text, ctm);
}

} // namespace

std::vector<Rect> GlyphInk(fz_context* ctx, fz_display_list* list, fz_rect area, const std::vector<Rect>& boxes,
                           fz_cookie* cookie, bool (*counts)(std::int32_t c))
{
    std::vector<Rect> inks(boxes.size(), Rect{});
    if (boxes.empty())
        return inks;
    // front() relies on the return above for an empty list.
    InkState state{&boxes, &inks, boxes.front(), counts};
    for (const Rect& box : boxes)
        state.reach = Union(state.reach, box);
    // Declared after state, so it is destroyed first and no device outlives the state it points
    // to.
    Device device(ctx);
    std::string error;
    const bool done = Guarded(
        ctx,
        [&] {
            auto* dev = fz_new_derived_device(ctx, InkDevice);
            dev->base.fill_text = FillText;
            dev->base.stroke_text = StrokeText;
            dev->state = &state;
            device.reset(&dev->base);
            fz_run_display_list(ctx, list, device.get(), fz_identity, area, cookie);
            fz_close_device(ctx, device.get());
        },
        &error);
    if (!done)
        fz_warn(ctx, "cannot measure the ink of glyphs: %s", error.c_str());
    return inks;
}

} // namespace engine
