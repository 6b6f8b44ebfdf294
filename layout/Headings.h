// SPDX-License-Identifier: AGPL-3.0-or-later
// Headings: lines set larger than the document's body text, ranked by their
// size among the heading sizes it uses, or bold lines of the body size; and
// what a heading is not: a section number or a page number standing alone
// ("1", "1.6", "iii") is part of the heading beside it or no heading at all.
#pragma once

#include "layout/PageLines.h"
#include "model/Flow.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace folvara::layout
{

// True when the paragraph's text is only a number (arabic digits with dots,
// or a lower-case roman numeral) and the punctuation around it.
bool IsBareNumber(const model::FlowParagraph& paragraph);
// A word and a number, arabic or roman, or a letter: "Chapter 3", "Part IV",
// "Appendix B".
bool IsChapterLabel(const model::FlowParagraph& paragraph);
// The paragraph's first character that is not blank is a digit.
bool StartsWithDigit(const model::FlowParagraph& paragraph);

// The sizes a document sets its text in, learnt page by page.
class HeadingSizes
{
  public:
    // Counts the characters of each size and notes the sizes of lines set
    // larger than the body.
    void Learn(const std::vector<VisualLine>& lines);
    // The size most characters have so far (10 before any).
    float BodySize() const;
    // The kind of a block of so many lines and characters, set in size
    // (bold when every letter is): a heading of rank 1 to 3 or a paragraph.
    model::FlowKind Kind(float size, bool bold, std::size_t lines, std::size_t characters) const;

  private:
    std::map<float, std::int64_t> charactersBySize_;
    std::set<float> headingSizes_;
};

} // namespace folvara::layout
