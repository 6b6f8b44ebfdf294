// SPDX-License-Identifier: AGPL-3.0-or-later
// The words a document spells, to decide what a hyphen at a line's end is:
// a break inside one word ("manip-" "ulation", joined without it) or the
// hyphen of a compound ("well-" "known", kept).
//
// Learns from the text inside lines only: a line's first word may be the
// tail of a broken word and its last one the head, so neither is counted.
// Memory grows with the document's vocabulary, not with its length.
#pragma once

#include "layout/PageLines.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace folvara::layout
{

class Vocabulary
{
  public:
    void Learn(const std::vector<VisualLine>& lines);

    // Whether "head-" at a line's end followed by "tail" at the next line's
    // start keeps its hyphen. head and tail are the letters next to the
    // break as they stand on the page. Decided by the document's own
    // spellings first ("well-known" or "wellknown" elsewhere), then by the
    // letters: a name written in capitals inside one word, its head
    // capitalised, is joined ("Fc-" "ConfigLoadAndParse"); a capital or
    // digit after the break, or a head of three
    // letters or more that the document uses as a word of its own, followed
    // by a word or after five letters or more, make a compound; else the
    // word is joined.
    bool KeepsHyphen(const std::u32string& head, const std::u32string& tail) const;

  private:
    std::unordered_set<std::u32string> words_;
    std::unordered_set<std::u32string> compounds_;
};

// True for the characters that end a line broken inside a word with a
// visible hyphen.
bool IsLineEndHyphen(char32_t c);

} // namespace folvara::layout
