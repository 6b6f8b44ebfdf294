// SPDX-License-Identifier: AGPL-3.0-or-later
// Finds what of a page's text reads only as a picture: display formulas (a
// line, or a stack of lines such as a fraction, set mostly in maths fonts,
// standing apart from the text; its equation number "(3)" stays text) and
// runs of glyphs that have no Unicode meaning (symbol fonts, Type 3 glyphs,
// characters of the private use planes), which are drawn inside their line.
#pragma once

#include "model/TextPage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine
{

// True for a character that names no letter a reader could show: U+FFFD,
// which MuPDF gives a glyph it cannot map, control characters (a glyph's
// code taken for a character), and the supplementary private use planes.
bool HasNoMeaning(std::int32_t c);

// False for a page with no glyph in a maths font, no maths symbol and no
// glyph without meaning: a cheap look that spares a page of plain text
// the search for formulas.
bool MayHoldFormulas(const TextPage& page);

// The boxes of the page's display formulas, top first, each a little
// larger than its glyphs so that rules and accents above and below them
// are in it.
std::vector<Rect> FindDisplayFormulas(const TextPage& page);

// The equation number "(n)" that stands right of a display formula, in its
// rows: where its opening bracket is, the size of its text and the height
// of its line's maths axis, on which the formula's picture is centred when
// it stands inside the number's line.
struct EquationNumber {
    Rect open;
    float em = 1;
    float axis = 0;
};

std::optional<EquationNumber> FindEquationNumber(const TextPage& page, const Rect& formula);

// A run of glyphs without meaning inside one span, and the band to draw for
// it: as wide as the glyphs, centred on the line's maths axis and at least
// a line of text tall (model/InlinePicture.h).
struct GlyphRun {
    std::size_t block = 0, line = 0, span = 0;
    std::size_t first = 0, count = 0; // characters of the span
    Rect glyphs;                      // the box of the glyphs
    Rect band;
    float em = 1; // the size of the span's text, which the picture's ems count in
};

// The run's band widened to hold ink (the glyphs' outlines; nothing when
// empty), still centred on the axis, so that a tall glyph is not cut.
Rect BandAroundInk(const GlyphRun& run, const Rect& ink);

// The page's runs in reverse order of their place in the page's lists, so
// that replacing one leaves the places of the others as they are.
std::vector<GlyphRun> FindGlyphsWithoutMeaning(const TextPage& page);

} // namespace engine
