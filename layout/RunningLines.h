// Running headers, footers and page numbers: lines in a page's top or bottom
// band that repeat on other pages once digits and roman numerals are set
// aside, and lines there that are nothing but a page number.
//
// The layout shows every page to Learn when it enters its look-ahead window
// and asks IsRunning when the page leaves it, so a header is known from the
// pages before and the few after. Keeps only band lines' keys, and forgets
// the ones not seen again for a while, so its memory does not grow with the
// page count.
#pragma once

#include "layout/PageLines.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace folvara::layout
{

class RunningLines
{
  public:
    // Notes the band lines of a page (its lines top to bottom).
    void Learn(std::int32_t pageNumber, const std::vector<VisualLine>& lines, const Rect& pageBox);
    // For each line of the page, whether it is a running line: a page
    // number or a line that repeats on another page, standing in a band, and
    // any other piece of a band row that holds one ("Title ... Chapter 3").
    std::vector<bool> Running(const std::vector<VisualLine>& lines, const Rect& pageBox) const;

    // The line's text in lower case without digits, roman numerals, blanks
    // and punctuation, and its size; empty for a page number.
    static std::u32string Key(const VisualLine& line);
    // For each line, whether it stands in the top or bottom band of the page:
    // within a share of the page's height from its edge, or among the first
    // or last few lines (pages set on a shorter measure than their paper).
    static std::vector<bool> Bands(const std::vector<VisualLine>& lines, const Rect& pageBox);

  private:
    struct Seen {
        std::int32_t pages = 0;
        std::int32_t lastPage = 0;
    };
    std::unordered_map<std::u32string, Seen> seen_;
    std::int32_t pagesSincePruning_ = 0;
};

} // namespace folvara::layout
