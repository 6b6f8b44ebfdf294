// SPDX-License-Identifier: AGPL-3.0-or-later
// Running headers, footers and page numbers: lines in a page's top or bottom
// band that recur on the pages next to it once digits and roman numerals are
// set aside, and lines there that are nothing but a page number. A line set
// as a heading is never one, nor is a page's text when all of it recurs.
// Light text that recurs at its place from page to page, anywhere on the
// page, is a watermark and goes the same way.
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
    // number or a line that recurs within a page or two, standing in a band
    // and no larger than the body text (bodySize), and any other piece of a
    // band row that holds one ("Title ... Chapter 3"). A recurring line
    // counts only where it stands at about the height it has on the other
    // page.
    std::vector<bool> Running(const std::vector<VisualLine>& lines, const Rect& pageBox, std::int32_t pageNumber,
                              float bodySize) const;

    // The line's text in lower case without digits, roman numerals, blanks
    // and punctuation, and its size; empty for a page number.
    static std::u32string Key(const VisualLine& line);
    // The keys of the parts of a line that a wide gap parts (none for a
    // line in one piece), and NumberAtAnEnd when its first or last part is
    // a page number.
    static std::vector<std::u32string> PartKeys(const VisualLine& line);
    static std::u32string NumberAtAnEnd(const VisualLine& line);
    // Where each part of the line begins (one part: {0}).
    static std::vector<std::size_t> PartStarts(const VisualLine& line);
    // The values of the page numbers at the ends of a line in parts (a
    // section's number at one end, the page's at the other).
    static std::vector<long> EndNumbers(const VisualLine& line, const std::vector<std::size_t>& starts);
    // Whether every character of the line is set in a light colour, as a
    // watermark is.
    static bool IsLightLine(const VisualLine& line);
    // For each line, whether it stands in the top or bottom band of the page:
    // within a share of the page's height from its edge, or among the first
    // or last few lines (pages set on a shorter measure than their paper).
    static std::vector<bool> Bands(const std::vector<VisualLine>& lines, const Rect& pageBox);

  private:
    // The pages a key was last seen on, in order, and the height it stood
    // at on each: a running line keeps its place from page to page, where
    // a line of body text that happens to recur does not.
    static constexpr std::size_t RecentPages = 4;
    struct Sighting {
        std::int32_t page = 0;
        float middle = 0; // halfway between its top and bottom
    };
    struct Seen {
        std::vector<Sighting> sightings;
    };
    bool Recurs(const std::u32string& key, std::int32_t pageNumber, const VisualLine& line) const;
    // Whether a page number's value goes up with the pages (some page within
    // reach shows the number that page would have) or recurs as it is, more
    // so than any other number of its page. True when no page within reach
    // shows a number at all.
    bool RunsWithPages(long number, std::int32_t pageNumber) const;
    // How many numbers on the pages within reach are in step with this one.
    int PagesInStep(long number, std::int32_t pageNumber) const;
    // A number alone in a page's band, or at one end of a band line, with
    // the page it stands on.
    struct PrintedNumber {
        std::int32_t page = 0;
        long number = 0;
    };
    std::vector<PrintedNumber> numbers_;
    static std::u32string Key(const VisualLine& line, std::size_t begin, std::size_t end);
    std::unordered_map<std::u32string, Seen> seen_;
    std::int32_t pagesSincePruning_ = 0;
};

} // namespace folvara::layout
