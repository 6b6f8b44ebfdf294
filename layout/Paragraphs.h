// SPDX-License-Identifier: AGPL-3.0-or-later
// Paragraphs made of lines: a line's text appended to the paragraph, the
// join between two lines (a space, nothing after a hyphen inside a word or
// between Chinese and Japanese lines, the hyphen of a compound kept through
// the Vocabulary), and the lines of a code block with their blanks rebuilt
// from where the letters stand.
#pragma once

#include "layout/PageLines.h"
#include "layout/Vocabulary.h"
#include "model/Flow.h"

#include <string>

namespace folvara::layout
{

using model::FlowParagraph;
using model::FlowPiece;

// The width of the line's first word, which would have fitted at the end of
// the line before if that one had not ended its paragraph.
float FirstWordWidth(const VisualLine& line);
// The last piece of the paragraph that holds text; null for none.
FlowPiece* LastTextPiece(FlowParagraph& paragraph);
// Ends the paragraph's text so that the next line follows: a soft hyphen is
// dropped, a hyphen inside a broken word too, nothing between Chinese or
// Japanese characters, else one ordinary space.
void JoinLines(FlowParagraph& paragraph, const VisualLine& next, const Vocabulary& vocabulary);
bool IsMonospace(const Glyph& g);
// Appends the line's text, without blanks at its ends and without soft
// hyphens inside it, merging runs of one style.
void AppendText(FlowParagraph& paragraph, const VisualLine& line);
// The width of one character of a code line.
float CharacterAdvance(const VisualLine& line);
// How many characters of the given advance fit in width (at most a sane
// number).
long ColumnsIn(float width, float advance);
// Appends a code line's text with its blanks rebuilt from where its letters
// stand.
void AppendCodeText(FlowParagraph& paragraph, const VisualLine& line, float advance);

} // namespace folvara::layout
