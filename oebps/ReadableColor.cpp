// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/ReadableColor.h"

#include <algorithm>
#include <cmath>

namespace folvara::oebps
{
namespace
{

constexpr double TooFaint = 3.0;      // below this a colour is changed
constexpr double ReadableRatio = 4.5; // what a changed colour reaches

double linearChannel(double c)
{
    // The sRGB curve is linear near black and a power curve above that.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const RgbColor& color)
{
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * linearChannel(color.r) + 0.7152 * linearChannel(color.g) + 0.0722 * linearChannel(color.b);
}

struct Hsl {
    double h = 0, s = 0, l = 0;
};

Hsl toHsl(const RgbColor& c)
{
    const double maxC = std::max({c.r, c.g, c.b});
    const double minC = std::min({c.r, c.g, c.b});
    Hsl hsl;
    hsl.l = (maxC + minC) / 2;
    const double delta = maxC - minC;
    // A grey, black or white has no hue; returning here with h and s at 0 also avoids dividing by
    // zero below.
    if (delta <= 0)
        return hsl;
    hsl.s = delta / (1 - std::abs(2 * hsl.l - 1));
    // Adding 6 before fmod keeps hues on the blue side of red from going negative: (1, 0, 0.5)
    // gives -0.5 + 6 = 5.5.
    if (maxC == c.r)
        hsl.h = std::fmod((c.g - c.b) / delta + 6, 6.0);
    else if (maxC == c.g)
        hsl.h = (c.b - c.r) / delta + 2;
    else
        hsl.h = (c.r - c.g) / delta + 4;
    return hsl; // h in sextants, 0 to 6
}

RgbColor fromHsl(const Hsl& hsl)
{
    const double chroma = (1 - std::abs(2 * hsl.l - 1)) * hsl.s;
    const double x = chroma * (1 - std::abs(std::fmod(hsl.h, 2.0) - 1));
    // The channels are built from 0 up to chroma; adding m to each centres them on the wanted
    // lightness.
    const double m = hsl.l - chroma / 2;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hsl.h) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    return {static_cast<float>(r + m), static_cast<float>(g + m), static_cast<float>(b + m)};
}

} // namespace

double contrastAgainstWhite(const RgbColor& color)
{
    return 1.05 / (relativeLuminance(color) + 0.05);
}

RgbColor readableOnWhite(const RgbColor& color)
{
    // A ratio between the two limits, such as 3.5, is left alone; only colours below 3 are moved
    // up to 4.5.
    if (contrastAgainstWhite(color) >= TooFaint)
        return color;
    // Lightness lowers luminance monotonically at a fixed hue and saturation:
    // search the lightest shade that reaches the ratio.
    Hsl hsl = toHsl(color);
    // Throughout the search dark reaches the ratio (black has 21) and light does not. For white,
    // the first middle 0.5 gives about 3.98 and becomes light, then 0.25 gives about 10.4 and
    // becomes dark; greys settle near 0.465.
    double dark = 0, light = hsl.l;
    for (int step = 0; step < 30; ++step) {
        Hsl middle = hsl;
        middle.l = (dark + light) / 2;
        if (contrastAgainstWhite(fromHsl(middle)) >= ReadableRatio)
            dark = middle.l;
        else
            light = middle.l;
    }
    // The dark end is taken because it is the one known to meet the ratio.
    hsl.l = dark;
    return fromHsl(hsl);
}

} // namespace folvara::oebps
