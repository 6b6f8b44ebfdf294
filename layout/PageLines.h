// The visual lines of one captured page: the pieces the text extraction
// made of one printed line (a subscript, a change of font) put back
// together, with the measures the layout rules need.
#pragma once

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
};

struct VisualLine {
    Rect box;
    std::vector<Glyph> glyphs; // in logical order (right-to-left text reordered)
    float size = 0;            // the size most of its characters have
    bool bold = false;         // every letter is set in a bold face
    bool rightToLeft = false;  // its first strong character is right to left
    // It ended in leader dots (taken off) and maybe a page number: a row of
    // a table of contents or an index, which ends its paragraph.
    bool leader = false;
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

// The page's lines, top to bottom, without blank ones. A gap of an em or
// more between two letters parts them into different lines (they stand in
// different columns), except, when codeGaps is set, a gap between two
// letters of a fixed-width font, which is the run of blanks of a code line.
std::vector<VisualLine> ExtractLines(const TextPage& page, bool codeGaps = false);

} // namespace folvara::layout
