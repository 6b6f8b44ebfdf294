// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/LinkSpans.h"

#include "model/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

using folvara::model::PageLink;

// The page's leading links by position: a grid over their common box, each
// cell listing (in the page's order) the links that overlap it, so that a
// character is tested against the links near it only. Links that span much
// of the grid are kept apart, or a few page-wide links would fill every
// cell.
class LinkIndex
{
  public:
    explicit LinkIndex(const std::vector<PageLink>& links)
    {
        for (const PageLink& link : links)
            if ((link.target.page > 0 || !link.target.uri.empty()) && link.box.x0 <= link.box.x1 &&
                link.box.y0 <= link.box.y1)
                leading_.push_back(&link);
        if (leading_.empty())
            return;
        area_ = leading_.front()->box;
        for (const PageLink* link : leading_)
            area_ = Rect{std::min(area_.x0, link->box.x0), std::min(area_.y0, link->box.y0),
                         std::max(area_.x1, link->box.x1), std::max(area_.y1, link->box.y1)};
        side_ = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(leading_.size()))), 1, kLargestSide);
        cells_.resize(static_cast<std::size_t>(side_) * side_);
        for (std::size_t order = 0; order < leading_.size(); ++order) {
            const Rect& box = leading_[order]->box;
            const int column0 = Column(box.x0), column1 = Column(box.x1), row0 = Row(box.y0), row1 = Row(box.y1);
            if ((column1 - column0 + 1) * (row1 - row0 + 1) > kMostCellsPerLink) {
                wide_.push_back(order);
                continue;
            }
            for (int row = row0; row <= row1; ++row)
                for (int column = column0; column <= column1; ++column)
                    cells_[static_cast<std::size_t>(row) * side_ + column].push_back(order);
        }
    }

    // The first link in the page's order whose box holds (x, y); null for none.
    const PageLink* At(float x, float y) const
    {
        if (leading_.empty() || !(x >= area_.x0 && x <= area_.x1 && y >= area_.y0 && y <= area_.y1))
            return nullptr;
        std::size_t first = leading_.size();
        const auto consider = [&](const std::vector<std::size_t>& orders) {
            for (const std::size_t order : orders) {
                if (order >= first)
                    break;
                const Rect& box = leading_[order]->box;
                if (x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1) {
                    first = order;
                    break;
                }
            }
        };
        consider(cells_[static_cast<std::size_t>(Row(y)) * side_ + Column(x)]);
        consider(wide_);
        return first < leading_.size() ? leading_[first] : nullptr;
    }

  private:
    static constexpr int kLargestSide = 256;
    static constexpr int kMostCellsPerLink = 64;

    static int Cell(float at, float from, float to, int side)
    {
        if (!(to > from))
            return 0;
        const double share = (static_cast<double>(at) - from) / (static_cast<double>(to) - from);
        // Infinite boxes give no share at all; they fall into the edge cells.
        if (!(share > 0))
            return 0;
        if (!(share < 1))
            return side - 1;
        return static_cast<int>(share * side);
    }
    int Column(float x) const { return Cell(x, area_.x0, area_.x1, side_); }
    int Row(float y) const { return Cell(y, area_.y0, area_.y1, side_); }

    std::vector<const PageLink*> leading_; // in the page's order
    Rect area_{};
    int side_ = 1;
    std::vector<std::vector<std::size_t>> cells_;
    std::vector<std::size_t> wide_;
};

// The span cut into runs of one link (or none).
void SplitSpan(TextSpan& span, const LinkIndex& links, std::vector<TextSpan>& out)
{
    const PageLink* current = nullptr;
    for (std::size_t i = 0; i < span.chars.size(); ++i) {
        const TextChar& ch = span.chars[i];
        const PageLink* link = links.At((ch.box.x0 + ch.box.x1) / 2, (ch.box.y0 + ch.box.y1) / 2);
        if (i == 0 || link != current) {
            TextSpan& piece = out.emplace_back();
            piece.style = span.style;
            piece.box = ch.box;
            if (link)
                piece.link = link->target;
            current = link;
        }
        out.back().chars.push_back(ch);
        out.back().box = Union(out.back().box, ch.box);
    }
}

} // namespace

void MarkLinkedText(TextPage& page, const std::vector<PageLink>& links)
{
    if (links.empty())
        return;
    const LinkIndex index(links);
    for (TextBlock& block : page.blocks) {
        for (TextLine& line : block.lines) {
            std::vector<TextSpan> spans;
            spans.reserve(line.spans.size());
            for (TextSpan& span : line.spans) {
                if (span.chars.empty())
                    spans.push_back(std::move(span));
                else
                    SplitSpan(span, index, spans);
            }
            line.spans = std::move(spans);
        }
    }
}

} // namespace engine
