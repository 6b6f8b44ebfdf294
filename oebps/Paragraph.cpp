// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/Paragraph.h"

#include "model/InlinePicture.h"

#include "oebps/PageFile.h"
#include "oebps/WebAddress.h"
#include "oebps/XmlText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

namespace
{

// Most paragraphs fit, so one allocation serves the whole block.
constexpr std::size_t InitialCapacity = 10240;

void AppendSpanStart(std::string& text, const TextStyle& style)
{
    text += "<span class=\"s";
    text += std::to_string(style.id);
    text += "\">";
}

} // namespace

std::string LinkHref(const folvara::model::LinkTarget& target)
{
    // A page above 0 takes precedence over the uri. The clamp comes before lround so that a huge y
    // still fits: page 12 with y 87.6 gives "#page-12:88", while a NaN or infinite y leaves
    // "#page-12".
    if (target.page > 0) {
        std::string href = "#page-" + std::to_string(target.page);
        // The place on the page, for the generator to find the heading there.
        if (target.y && std::isfinite(*target.y))
            href += ":" + std::to_string(std::lround(std::clamp(*target.y, -1e6f, 1e6f)));
        return href;
    }
    return folvara::oebps::linkableAddress(target.uri);
}

CParagraph::CParagraph(CPageFile& pageFile, const folvara::oebps::PictureFiles& pictures)
    : pageFile_(pageFile), pictures_(pictures)
{
    text_.reserve(InitialCapacity);
    Reset();
}

void CParagraph::BeginStyle(const TextStyle& style, bool startsLine)
{
    const char* separator = startsLine ? "&nbsp;" : "";
    // Tested first because currentStyle_ is null until the first span opens.
    if (atStart_) {
        AppendSpanStart(text_, style);
        atStart_ = false;
    } else if (currentStyle_->id == style.id) {
        text_ += separator;
    } else {
        // The link element sits inside the span, so it must end first. This also clears linkHref_,
        // without which the next SetLink with the same href would return early and leave the new
        // span unlinked.
        CloseLink();
        text_ += "</span>";
        text_ += separator;
        AppendSpanStart(text_, style);
    }
    // Only the address is kept, so the style must still be alive at the next BeginStyle of this
    // paragraph.
    currentStyle_ = &style;
}

void CParagraph::SetLink(const std::string& href)
{
    // Before the first span there is nothing to hold a link, so the call is dropped, not
    // remembered.
    if (href == linkHref_ || atStart_)
        return;
    CloseLink();
    if (href.empty())
        return;
    // Only the written copy is escaped; linkHref_ keeps the raw href, which the next call compares
    // with its own.
    text_ += "<a href=\"" + XmlEscaped(href) + "\">";
    linkHref_ = href;
}

void CParagraph::CloseLink()
{
    if (linkHref_.empty())
        return;
    text_ += "</a>";
    linkHref_.clear();
}

void CParagraph::AppendChar(std::int32_t codePoint)
{
    if (const std::int32_t picture = folvara::model::InlinePictureNumber(static_cast<char32_t>(codePoint))) {
        AppendInlinePicture(text_, pictures_.name(picture), pictures_.pixelHeight(picture));
        return;
    }
    AppendPageTextChar(text_, codePoint);
}

void CParagraph::Flush()
{
    if (!atStart_) {
        CloseLink();
        text_ += "</span></p>\r\n";
        pageFile_.Write(text_);
    }
    Reset();
}

void CParagraph::Reset()
{
    text_.assign("<p>");
    currentStyle_ = nullptr;
    atStart_ = true;
    linkHref_.clear();
}
