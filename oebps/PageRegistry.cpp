// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/PageRegistry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace
{

// The letters and digits of a title in lower case, to match an outline entry
// with a heading whatever blanks, punctuation or case they differ in.
std::string Comparable(std::string_view title)
{
    std::string key;
    for (const char c : title) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u))
            key += static_cast<char>(std::tolower(u));
    }
    return key;
}

// True when the heading's text is the outline entry's title, maybe after
// the section number the outline leaves out ("7.1.2 SHA224" for "SHA224"),
// both made comparable.
bool HeadingHasTitle(std::string_view heading, std::string_view title)
{
    if (heading.size() < title.size() || heading.substr(heading.size() - title.size()) != title)
        return false;
    const std::string_view number = heading.substr(0, heading.size() - title.size());
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void PageRegistry::AddPageFile(const std::string& name)
{
    pageFiles_.push_back(name);
    pagesByFile_[name].clear();
}

void PageRegistry::AddPageNumber(const std::string& name, std::int32_t pageNumber)
{
    const auto file = pagesByFile_.find(name);
    if (file == pagesByFile_.end())
        return;
    file->second.push_back(pageNumber);
    pageOrdinals_.emplace(pageNumber, nextOrdinal_++);
}

void PageRegistry::AddHeading(const std::string& file, const std::string& id, int level, const std::string& title,
                              const HeadingPlace& place)
{
    headings_.push_back(Heading{file, id, title, std::clamp(level, 1, 3), place, nextOrdinal_++});
}

std::string PageRegistry::HeadingAtPlace(std::int32_t pageNumber, std::optional<float> y) const
{
    const Heading* heading = HeadingNear(pageNumber, y);
    return heading ? heading->file + "#" + heading->id : std::string();
}

const PageRegistry::Heading* PageRegistry::HeadingNear(std::int32_t pageNumber, std::optional<float> y) const
{
    // A destination names the top of the view: at the heading's top or up
    // to a couple of its lines above (the space a typesetter leaves over a
    // heading); one line below still falls on the heading's own line (a
    // destination at its baseline). Farther off it names other text.
    constexpr float LinesBelow = 2, LinesAbove = 1;
    const Heading* best = nullptr;
    float bestDistance = 0;
    for (const Heading& heading : headings_) {
        const HeadingPlace& place = heading.place;
        if (place.pageNumber != pageNumber)
            continue;
        if (!y) {
            if (place.opensPage)
                return &heading;
            continue;
        }
        const float below = place.top - *y, height = std::max(place.lineHeight, 1.0f);
        // Nothing of the page stands above the heading that opens it.
        const bool aboveOpening = place.opensPage && below > 0;
        if (!aboveOpening && (below > LinesBelow * height || below < -LinesAbove * height))
            continue;
        if (!best || std::fabs(below) < bestDistance) {
            best = &heading;
            bestDistance = std::fabs(below);
        }
    }
    return best;
}

const PageRegistry::Heading* PageRegistry::HeadingTitled(std::int32_t pageNumber, const std::string& title,
                                                         std::optional<float> y) const
{
    const std::string wanted = Comparable(title);
    if (!wanted.empty())
        for (const Heading& heading : headings_)
            if (heading.place.pageNumber == pageNumber && HeadingHasTitle(Comparable(heading.title), wanted))
                return &heading;
    return HeadingNear(pageNumber, y);
}

const std::string* PageRegistry::FileHoldingPage(std::int32_t pageNumber) const
{
    if (pageNumber <= 0)
        return nullptr;
    for (const std::string& file : pageFiles_) {
        const auto& pages = pagesByFile_.at(file);
        if (std::find(pages.begin(), pages.end(), pageNumber) != pages.end())
            return &file;
    }
    return nullptr;
}

std::size_t PageRegistry::PageOrdinal(std::int32_t pageNumber) const
{
    const auto ordinal = pageOrdinals_.find(pageNumber);
    return ordinal != pageOrdinals_.end() ? ordinal->second : 0;
}
