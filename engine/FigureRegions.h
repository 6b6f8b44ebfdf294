// SPDX-License-Identifier: AGPL-3.0-or-later
// Finds a page's drawings: the vector paths and shadings of its display
// list, gathered into regions where they lie close together. Rules,
// underlines, table lines, page frames and boxes around text are no
// drawing; the short labels next to a drawing belong to it.
#pragma once

#include "model/TextPage.h"

#include <mupdf/fitz.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// What one painted path or shading looks like to the census.
enum class MarkKind {
    Rule,    // a thin straight line along an axis, or a thin filled bar
    Panel,   // a filled rectangle along the axes, wider and taller than a rule
    Drawing, // anything with a curve or a slanted line, or a shading
};

struct DrawingMark {
    Rect box;
    MarkKind kind = MarkKind::Rule;
};

// Replays list over area and lists what it paints with paths and shadings
// (text and pictures are passed over). Returns false with MuPDF's message
// in *error when the replay failed; never throws. A page of text alone
// gives an empty list at the cost of one walk of its list.
bool CollectDrawingMarks(fz_context* ctx, fz_display_list* list, fz_rect area, std::vector<DrawingMark>& marks,
                         std::string* error, fz_cookie* cookie = nullptr);

// The regions of the page that hold a drawing, top first: clusters of
// marks that hold a curve, a slanted line or a shading (or several panels,
// as a bar chart does), widened by the rules that touch them and by the
// short lines of text inside or beside them. A caption ("Figure 3: ...")
// is never taken in.
std::vector<Rect> FindFigureRegions(const std::vector<DrawingMark>& marks, const TextPage& text);

// True for a line that opens a caption: "Figure 3", "Fig. 3.", "Table II",
// "Рис. 3", "图 3".
bool IsCaption(std::u32string_view text);

} // namespace engine
