#include "engine/LinkSpans.h"

#include "model/Geometry.h"

#include <algorithm>

namespace engine
{

namespace
{

using folvara::model::PageLink;

const PageLink* LinkAt(const TextChar& ch, const std::vector<PageLink>& links)
{
    const float x = (ch.box.x0 + ch.box.x1) / 2, y = (ch.box.y0 + ch.box.y1) / 2;
    for (const PageLink& link : links) {
        const bool leads = link.target.page > 0 || !link.target.uri.empty();
        if (leads && x >= link.box.x0 && x <= link.box.x1 && y >= link.box.y0 && y <= link.box.y1)
            return &link;
    }
    return nullptr;
}

// The span cut into runs of one link (or none).
void SplitSpan(TextSpan& span, const std::vector<PageLink>& links, std::vector<TextSpan>& out)
{
    const PageLink* current = nullptr;
    for (std::size_t i = 0; i < span.chars.size(); ++i) {
        const TextChar& ch = span.chars[i];
        const PageLink* link = LinkAt(ch, links);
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
    for (TextBlock& block : page.blocks) {
        for (TextLine& line : block.lines) {
            std::vector<TextSpan> spans;
            spans.reserve(line.spans.size());
            for (TextSpan& span : line.spans) {
                if (span.chars.empty())
                    spans.push_back(std::move(span));
                else
                    SplitSpan(span, links, spans);
            }
            line.spans = std::move(spans);
        }
    }
}

} // namespace engine
