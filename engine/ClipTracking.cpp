// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/ClipTracking.h"

namespace engine
{

namespace
{

// Rounds the minimum down and the maximum up: (0.2, 0.8)-(3.1, 4.5) becomes (0, 0)-(4, 5).
fz_rect RoundedOut(fz_rect r)
{
    return fz_rect_from_irect(fz_irect_from_rect(r));
}

// Tracks the path's bounding box after ctm, not its exact shape. The null stroke measures the
// filled area; the stroke variant below passes its stroke so the line width counts.
void ClipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_rect)
{
    ClipsOf(dev).push(ctx, fz_bound_path(ctx, path, nullptr, ctm));
}

void ClipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                    fz_rect)
{
    ClipsOf(dev).push(ctx, fz_bound_path(ctx, path, stroke, ctm));
}

void ClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect)
{
    ClipsOf(dev).push(ctx, fz_bound_text(ctx, text, nullptr, ctm));
}

void ClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                    fz_rect)
{
    ClipsOf(dev).push(ctx, fz_bound_text(ctx, text, stroke, ctm));
}

// MuPDF images occupy the unit square, so transforming it by ctm gives the box the mask covers.
void ClipImageMask(fz_context* ctx, fz_device* dev, fz_image*, fz_matrix ctm, fz_rect)
{
    ClipsOf(dev).push(ctx, fz_transform_rect(fz_unit_rect, ctm));
}

void PopClip(fz_context*, fz_device* dev)
{
    ClipsOf(dev).pop();
}

// A soft mask clips to its area from its start until its pop_clip; what is
// drawn while it is built counts like anything else.
void BeginMask(fz_context* ctx, fz_device* dev, fz_rect area, int, fz_colorspace*, const float*, fz_color_params)
{
    ClipsOf(dev).push(ctx, area);
}

// Pops nothing: the entry from BeginMask must last until the matching pop_clip.
void EndMask(fz_context*, fz_device*)
{
}

// Balanced by end_group, which TrackClips binds to PopClip.
void BeginGroup(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace*, int, int, int, float)
{
    ClipsOf(dev).push(ctx, area);
}

// A tile's cell is drawn once, where the pattern starts, clipped to the cell
// itself: that place may lie outside the clipping in force.
int BeginTile(fz_context* ctx, fz_device* dev, fz_rect, fz_rect view, float, float, fz_matrix ctm, int)
{
    ClipsOf(dev).push(ctx, fz_transform_rect(view, ctm), true);
    // Zero tells MuPDF that no cached tile exists, so the cell's contents are still replayed.
    return 0;
}

} // namespace

ClipStack::ClipStack(fz_rect area, bool wholeUnits) : wholeUnits_(wholeUnits)
{
    clips_.reserve(32);
    clips_.push_back(wholeUnits ? RoundedOut(area) : area);
}

void ClipStack::push(fz_context* ctx, fz_rect bounds, bool fromArea) noexcept
{
    if (wholeUnits_)
        bounds = RoundedOut(bounds);
    // An allocation failure must not unwind through MuPDF's C frames, so it ends here as a
    // warning.
    try {
        clips_.push_back(fz_intersect_rect(bounds, fromArea ? area() : current()));
    } catch (...) {
        fz_warn(ctx, "out of memory for clipping");
    }
}

// Keeps the bottom entry even on a surplus pop, so current() and area() always have a box to
// return.
void ClipStack::pop() noexcept
{
    if (clips_.size() > 1)
        clips_.pop_back();
}

// Stores the pointer without taking ownership, so *clips must outlive the device's use.
void TrackClips(ClipTrackingDevice* dev, ClipStack* clips)
{
    dev->base.clip_path = ClipPath;
    dev->base.clip_stroke_path = ClipStrokePath;
    dev->base.clip_text = ClipText;
    dev->base.clip_stroke_text = ClipStrokeText;
    dev->base.clip_image_mask = ClipImageMask;
    dev->base.pop_clip = PopClip;
    dev->base.begin_mask = BeginMask;
    dev->base.end_mask = EndMask;
    dev->base.begin_group = BeginGroup;
    dev->base.end_group = PopClip;
    dev->base.begin_tile = BeginTile;
    dev->base.end_tile = PopClip;
    dev->clips = clips;
}

// The cast holds only for devices whose struct starts with a ClipTrackingDevice, whose own first
// member is the fz_device.
ClipStack& ClipsOf(fz_device* dev)
{
    return *reinterpret_cast<ClipTrackingDevice*>(dev)->clips;
}

} // namespace engine
