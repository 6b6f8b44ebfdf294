// SPDX-License-Identifier: AGPL-3.0-or-later
// The clipping in force while a display list is replayed: a device part that
// keeps the stack of clip boxes, for the devices that look at what a page
// paints (its drawings, its pictures) without drawing it.
#pragma once

#include <mupdf/fitz.h>

#include <vector>

namespace engine
{

// The boxes of the clips in force, innermost last; the bottom entry is the
// area being replayed, which is never popped.
class ClipStack
{
  public:
    // wholeUnits: every clip is rounded out to whole units (as the area is).
    explicit ClipStack(fz_rect area, bool wholeUnits = false);

    fz_rect current() const { return clips_.back(); }
    fz_rect area() const { return clips_.front(); }
    // Narrows the clipping to bounds; fromArea: the new clip does not depend
    // on the one in force (a tile's cell is drawn where the tile starts).
    void push(fz_context* ctx, fz_rect bounds, bool fromArea = false) noexcept;
    void pop() noexcept;

  private:
    std::vector<fz_rect> clips_;
    bool wholeUnits_;
};

// The first member of a device that tracks the clipping: a device made with
// fz_new_derived_device whose struct starts with a ClipTrackingDevice.
struct ClipTrackingDevice {
    fz_device base;
    ClipStack* clips;
};

// Sets dev's clip, mask, group and tile callbacks to keep *clips up to date.
void TrackClips(ClipTrackingDevice* dev, ClipStack* clips);

// The clip stack of a device set up by TrackClips.
ClipStack& ClipsOf(fz_device* dev);

} // namespace engine
