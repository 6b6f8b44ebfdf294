// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/StatusColours.h"

namespace folvara::ui
{

bool IsDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

QColor LinkColour(const QPalette& palette)
{
    return IsDarkPalette(palette) ? palette.color(QPalette::Link) : QColor(0, 0, 255);
}

QColor ErrorColour(const QPalette& palette)
{
    // Qt's palettes have no error role; these two reds keep a contrast of
    // at least 4.5 : 1 on white and on a near-black list.
    return IsDarkPalette(palette) ? QColor(0xff, 0x7b, 0x72) : QColor(0xc0, 0x1c, 0x28);
}

} // namespace folvara::ui
