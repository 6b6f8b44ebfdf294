// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/MarkupWriter.h"

#include "base/XmlEscape.h"

#include <cstdio>
#include <optional>

using folvara::base::appendEscaped;

namespace folvara::mobi
{

namespace
{

// Turns the flow into one HTML string in a single pass over its items, then patches the links.
// Anchors write nothing themselves: their keys wait in a pending list until the next opening tag,
// whose offset they take. Links and guide entries are written with a fixed-width run of zeros and
// remembered, because their targets may come later. Once the body is complete, each run is
// overwritten with the target's offset, so no recorded offset moves. Inline formatting is a stack
// of open tags, changed only as far as the next text needs and emptied at block and link
// boundaries.
constexpr int LargestFontSizeStep = 6;
// Ten digits hold the largest 32-bit offset, 4294967295. The width must match the %010u in
// resolveLinks, or the patching would shift the text behind it.
constexpr std::string_view kPlaceholder = "0000000000";

struct Tag {
    std::string open;
    std::string_view close;
};

// The order of the tags is fixed because openFormat compares lists from the front: going from
// italic to italic and bold keeps the i tag open and only adds b. Step 3 is the normal size and
// needs no font tag.
std::vector<Tag> tagsFor(const InlineFormat& format, float bodyPt)
{
    std::vector<Tag> tags;
    if (const int step = fontSizeStep(format.sizePt, bodyPt); step != 3)
        tags.push_back({"<font size=\"" + std::to_string(step) + "\">", "</font>"});
    if (format.monospace)
        tags.push_back({"<tt>", "</tt>"});
    if (format.italic)
        tags.push_back({"<i>", "</i>"});
    if (format.bold)
        tags.push_back({"<b>", "</b>"});
    if (format.color != 0) {
        char color[32];
        // The mask drops the bits above the low 24, so the value always prints as six hex digits.
        std::snprintf(color, sizeof color, "<font color=\"#%06x\">", format.color & 0xFFFFFFu);
        tags.push_back({color, "</font>"});
    }
    if (format.strike)
        tags.push_back({"<s>", "</s>"});
    if (format.underline)
        tags.push_back({"<u>", "</u>"});
    if (format.vertical > 0)
        tags.push_back({"<sup>", "</sup>"});
    else if (format.vertical < 0)
        tags.push_back({"<sub>", "</sub>"});
    return tags;
}

class Writer
{
  public:
    Writer(const BookFlow& flow, const std::vector<PictureSlot>& pictures, Diagnostics& diagnostics)
        : flow_(flow), pictures_(pictures), diagnostics_(diagnostics)
    {
        // One slot per anchor key, with -1 meaning not placed yet.
        markup_.anchorOffsets.assign(flow.anchorKeys.size(), -1);
        const float body = flow.bodySize();
        formatTags_.reserve(flow.formats.size());
        for (const InlineFormat& format : flow.formats)
            formatTags_.push_back(tagsFor(format, body));
    }

    // Can be called only once per Writer, as it moves the finished markup out at the end.
    Markup write(const std::vector<GuideLink>& guide)
    {
        std::string& out = markup_.text;
        std::size_t expected = 256;
        for (const FlowItem& item : flow_.items)
            expected += item.text.size() + item.attributes.size() + 8;
        out.reserve(expected + expected / 4);

        out += "<html><head><guide>";
        for (const GuideLink& link : guide) {
            out += "<reference type=\"";
            appendEscaped(out, link.type, true);
            out += "\" title=\"";
            appendEscaped(out, link.title, true);
            out += "\" ";
            // The guide precedes the body, so none of its targets has an offset yet. UINT32_MAX
            // marks a link that belongs to no document.
            addPlaceholder(link.key, UINT32_MAX);
            out += " />";
        }
        out += "</guide></head><body>";
        markup_.bodyStart = static_cast<std::uint32_t>(out.size());

        for (const FlowItem& item : flow_.items)
            writeItem(item);
        closeFormats();
        // Anchors after the last opening tag have nothing left to wait for, so they land on the
        // body's closing tag. Formats must be closed first, or these offsets would point at a
        // formatting end tag instead.
        resolvePending();
        markup_.bodyEnd = static_cast<std::uint32_t>(out.size());
        out += "</body></html>";

        // Has to come after the last resolvePending, since it reads the final anchor offsets.
        resolveLinks();
        return std::move(markup_);
    }

  private:
    struct Placeholder {
        std::size_t position; // of the first digit
        std::uint32_t key;
        std::uint32_t document; // where the link is, for messages; UINT32_MAX for the guide
    };

    void writeItem(const FlowItem& item)
    {
        std::string& out = markup_.text;
        switch (item.kind) {
        case FlowItem::Kind::Anchor:
            pending_.push_back(item.target);
            break;
        case FlowItem::Kind::BlockStart:
            closeFormats();
            startTag();
            out += '<';
            out += item.text;
            out += item.attributes;
            out += '>';
            break;
        case FlowItem::Kind::BlockEnd:
            // Pending targets are not resolved here: an anchor just before a block's end moves on
            // to the next opening tag.
            closeFormats();
            out += "</";
            out += item.text;
            out += '>';
            break;
        case FlowItem::Kind::Text:
            // Opening a format may write a tag that takes the pending targets. Only if it wrote
            // none, as when the text continues in the same format, does an empty a element give
            // them a tag to land on.
            openFormat(item.format);
            if (!pending_.empty()) {
                startTag();
                out += "<a></a>";
            }
            appendEscaped(out, item.text, false);
            break;
        case FlowItem::Kind::LineBreak:
            startTag();
            out += "<br/>";
            break;
        case FlowItem::Kind::Rule:
            closeFormats();
            startTag();
            out += "<hr/>";
            break;
        case FlowItem::Kind::Image: {
            const PictureSlot& slot = pictures_[item.target];
            // A picture left out writes no tag, so pending targets keep waiting.
            if (!slot.present)
                break;
            char tag[128];
            std::snprintf(tag, sizeof tag, "<img recindex=\"%05u\" align=\"baseline\" width=\"%d\" height=\"%d\"/>",
                          slot.recindex, slot.width, slot.height);
            startTag();
            out += tag;
            break;
        }
        case FlowItem::Kind::LinkStart:
            // Formats are closed around both link tags so that the elements nest properly; the
            // next text reopens what it needs inside the link.
            closeFormats();
            startTag();
            if (item.target == FlowItem::kExternal) {
                out += "<a href=\"";
                appendEscaped(out, item.text, true);
                out += "\">";
            } else {
                out += "<a ";
                addPlaceholder(item.target, item.document);
                out += '>';
            }
            break;
        case FlowItem::Kind::LinkEnd:
            closeFormats();
            out += "</a>";
            break;
        case FlowItem::Kind::PageBreak:
            closeFormats();
            startTag();
            out += "<mbp:pagebreak/>";
            break;
        }
    }

    void addPlaceholder(std::uint32_t key, std::uint32_t document)
    {
        std::string& out = markup_.text;
        out += "filepos=";
        // Stored as an offset rather than a pointer, so it stays valid when the text reallocates.
        placeholders_.push_back({out.size(), key, document});
        out += kPlaceholder;
    }

    // Targets waiting for the next tag land on its '<'.
    void startTag() { resolvePending(); }

    void resolvePending()
    {
        for (std::uint32_t key : pending_)
            if (markup_.anchorOffsets[key] < 0)
                markup_.anchorOffsets[key] = static_cast<std::int64_t>(markup_.text.size());
        pending_.clear();
    }

    void openFormat(std::uint32_t format)
    {
        const std::vector<Tag>& wanted = formatTags_[format];
        // Keeps the longest common front part of the two tag lists. With font and i open and font
        // and b wanted, it closes i, leaves font alone and opens b. The text of the tags is
        // compared, since equal tags of two formats are separate objects.
        std::size_t common = 0;
        while (common < open_.size() && common < wanted.size() && open_[common]->open == wanted[common].open)
            ++common;
        while (open_.size() > common) {
            markup_.text += open_.back()->close;
            open_.pop_back();
        }
        for (std::size_t i = common; i < wanted.size(); ++i) {
            startTag();
            markup_.text += wanted[i].open;
            open_.push_back(&wanted[i]);
        }
    }

    void closeFormats()
    {
        while (!open_.empty()) {
            markup_.text += open_.back()->close;
            open_.pop_back();
        }
    }

    void resolveLinks()
    {
        for (const Placeholder& placeholder : placeholders_) {
            const std::string& key = flow_.anchorKeys[placeholder.key];
            std::optional<std::uint32_t> offset;
            if (markup_.anchorOffsets[placeholder.key] >= 0) {
                offset = static_cast<std::uint32_t>(markup_.anchorOffsets[placeholder.key]);
            } else {
                // The exact target was never placed, so the link falls back to the start of its
                // document, with a warning for each such link. The guide's marker is tested before
                // it could be used as an index into the documents.
                offset = markup_.offsetOf(flow_, placeholder.key);
                const std::string where =
                    placeholder.document == UINT32_MAX ? std::string("guide") : flow_.documents[placeholder.document];
                const std::string file = key.substr(0, key.find('#'));
                diagnostics_.warning(where,
                                     "link target '" + key + "' not found; the link goes to the start of " + file);
            }
            char digits[16];
            // If the document has no placed start either, the link goes to the start of the body.
            std::snprintf(digits, sizeof digits, "%010u", offset.value_or(markup_.bodyStart));
            markup_.text.replace(placeholder.position, kPlaceholder.size(), digits);
        }
    }

    const BookFlow& flow_;
    const std::vector<PictureSlot>& pictures_;
    Diagnostics& diagnostics_;
    Markup markup_;
    std::vector<std::vector<Tag>> formatTags_;
    // Points into formatTags_, which therefore must not change after the constructor.
    std::vector<const Tag*> open_;
    std::vector<std::uint32_t> pending_;
    std::vector<Placeholder> placeholders_;
};

} // namespace

int fontSizeStep(float sizePt, float bodyPt)
{
    // Without a usable body size the ratio is 1, giving the normal step 3. Otherwise 18 points
    // over 12 is 1.5 and gives step 5, and 10 over 12 is about 0.83 and gives step 2.
    const float ratio = bodyPt > 0 ? sizePt / bodyPt : 1.0f;
    if (ratio < 0.8f)
        return 1;
    if (ratio < 0.95f)
        return 2;
    if (ratio < 1.1f)
        return 3;
    if (ratio < 1.3f)
        return 4;
    if (ratio < 1.6f)
        return 5;
    // The largest step sets a title's long word wider than a small
    // screen: larger text stays one step below it.
    return LargestFontSizeStep;
}

std::optional<std::uint32_t> Markup::offsetOf(const BookFlow& flow, std::uint32_t key) const
{
    if (key < anchorOffsets.size() && anchorOffsets[key] >= 0)
        return static_cast<std::uint32_t>(anchorOffsets[key]);
    const std::string& name = flow.anchorKeys[key];
    // Keeps the name up to and including the hash sign: ch1.html#n3 becomes ch1.html#, the key
    // that stands for the document's start.
    const std::string documentKey = name.substr(0, name.find('#') + 1);
    for (std::size_t i = 0; i < flow.anchorKeys.size(); ++i)
        if (flow.anchorKeys[i] == documentKey && anchorOffsets[i] >= 0)
            return static_cast<std::uint32_t>(anchorOffsets[i]);
    return std::nullopt;
}

Markup writeMarkup(const BookFlow& flow, const std::vector<PictureSlot>& pictures, const std::vector<GuideLink>& guide,
                   Diagnostics& diagnostics)
{
    return Writer(flow, pictures, diagnostics).write(guide);
}

} // namespace folvara::mobi
