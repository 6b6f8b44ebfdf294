// SPDX-License-Identifier: AGPL-3.0-or-later
// Text colours made readable on a white e-ink page.
//
// Light colours (#bdbdbd, #00ff00, white) are faint or invisible on a white
// page. A colour whose contrast against white is below 3:1 (the WCAG
// contrast ratio of relative luminances) is darkened, keeping its hue and
// saturation, to the lightest shade that reaches 4.5:1; every other colour is
// kept as it is.
#pragma once

namespace folvara::oebps
{

struct RgbColor {
    float r = 0, g = 0, b = 0; // each from 0 to 1
};

// The WCAG contrast ratio of the colour against white, from 1 to 21.
double contrastAgainstWhite(const RgbColor& color);

// The colour itself when it reads well enough on white, else its darkened
// shade (see above).
RgbColor readableOnWhite(const RgbColor& color);

} // namespace folvara::oebps
