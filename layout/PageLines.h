// SPDX-License-Identifier: AGPL-3.0-or-later
// The visual lines of one captured page: the pieces the text extraction
// made of one printed line (a subscript, a change of font) put back
// together, with the measures the layout rules need.
#pragma once

#include "layout/Tables.h"
#include "model/Cjk.h"
#include "model/TextPage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace folvara::layout
{

struct Glyph {
    char32_t c = 0;
    const TextStyle* style = nullptr;
    float x0 = 0, x1 = 0;
    // Where the glyph's span links to; shared by the span's glyphs, null for
    // none. The page it came from is gone by the time the layout writes it.
    std::shared_ptr<const folvara::model::LinkTarget> link;
    // The foot of its box (0 for a blank the layout put in).
    float y1 = 0;
};

struct VisualLine {
    Rect box;
    std::vector<Glyph> glyphs; // in logical order (right-to-left text reordered)
    float size = 0;            // the size most of its characters have
    // Another size that at least a third of its characters have (a word in
    // small capitals in a short line), else 0.
    float otherSize = 0;
    // Where most of its glyphs' boxes end below: the line's place from one
    // line to the next, which one tall sign (a sum in a symbol font whose
    // box is far taller than its ink) does not move as it moves the box.
    float foot = 0;
    bool bold = false;        // every letter is set in a bold face
    bool rightToLeft = false; // its first strong character is right to left
    // It ended in leader dots (taken off) and maybe a page number: a row of
    // a table of contents or an index, which ends its paragraph.
    bool leader = false;
    // It ends in a short bracketed label at the right margin (the kind of a
    // definition, "[Function]"), which ends its paragraph.
    bool endLabel = false;
    // Drawn at an angle across the page: kept out of the columns and read
    // after the page's text.
    bool offFlow = false;
    // Where it stands in a table of its page (table 0: in none).
    TablePlace table;
    // The ends of the line in reading direction: for a right-to-left line
    // "start" is its right edge, mirrored (negated) so that the same rules
    // apply to both directions.
    float start() const { return rightToLeft ? -box.x1 : box.x0; }
    float end() const { return rightToLeft ? -box.x0 : box.x1; }
    std::u32string Text() const;
};

// True when the style's face is bold, or its name says so.
bool IsBoldStyle(const TextStyle& style);
// True for letters of the right-to-left scripts (Hebrew, Arabic, Syriac,
// Thaana, N'Ko and their presentation forms).
bool IsRightToLeftLetter(char32_t c);
using model::IsCjk;

// A listing's line number, set small in the margin, is at most this share
// of its code's size: the line keeps it, and the code stays code.
inline constexpr float LineNumberShare = 0.75f;

// The page's lines, top to bottom, without blank ones, then the lines drawn
// at an angle (offFlow). Pieces of text on one baseline make one line unless
// a gutter parts them: a vertical band of white that runs on through the
// lines above and below (WhiteBands). A gap only this line has (a loose
// justified line, a list label standing off its item, leader dots, the
// blanks of a code line when codeGaps is set) stays inside the line. A gap
// between two glyphs wider than a share of their size is a word space
// whether or not the page draws one. Text outside the page box is left out;
// light angled text (a watermark) too.
std::vector<VisualLine> ExtractLines(const TextPage& page, bool codeGaps = false);

} // namespace folvara::layout
