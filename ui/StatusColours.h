// SPDX-License-Identifier: AGPL-3.0-or-later
// The colours of the file list's status texts and of links, read from the
// palette they are drawn on, so that they stay readable on a dark one.
//
// Any thread (pure functions of a palette). Never throws.
#pragma once

#include <QColor>
#include <QPalette>

namespace folvara::ui
{

// True when text is drawn light on dark: the base (list) colour is darker
// than the text colour.
bool IsDarkPalette(const QPalette& palette);

// Link blue (0, 0, 255) on a light palette; the palette's own link colour on
// a dark one, where pure blue is hardly readable.
QColor LinkColour(const QPalette& palette);

// The colour of a failure: a red that reads on the palette's base colour.
QColor ErrorColour(const QPalette& palette);

} // namespace folvara::ui
