#include "oebps/Paragraph.h"

#include "oebps/PageFile.h"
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

// The schemes a reading system opens outside the book. Other addresses (a
// script, a file of the reader's machine) are not kept as links.
bool IsWebAddress(std::string_view uri)
{
    static constexpr std::array<std::string_view, 4> Schemes = {"http:", "https:", "mailto:", "ftp:"};
    for (std::string_view scheme : Schemes) {
        if (uri.size() <= scheme.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < scheme.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(uri[i])) == scheme[i];
        if (same)
            return true;
    }
    return false;
}

} // namespace

std::string LinkHref(const folvara::model::LinkTarget& target)
{
    if (target.page > 0) {
        std::string href = "#page-" + std::to_string(target.page);
        // The place on the page, for the generator to find the heading there.
        if (target.y && std::isfinite(*target.y))
            href += ":" + std::to_string(std::lround(std::clamp(*target.y, -1e6f, 1e6f)));
        return href;
    }
    if (IsWebAddress(target.uri))
        return target.uri;
    return {};
}

CParagraph::CParagraph(CPageFile& pageFile) : pageFile_(pageFile)
{
    text_.reserve(InitialCapacity);
    Reset();
}

void CParagraph::BeginStyle(const TextStyle& style, bool startsLine)
{
    const char* separator = startsLine ? "&nbsp;" : "";
    if (atStart_) {
        AppendSpanStart(text_, style);
        atStart_ = false;
    } else if (currentStyle_->id == style.id) {
        text_ += separator;
    } else {
        CloseLink();
        text_ += "</span>";
        text_ += separator;
        AppendSpanStart(text_, style);
    }
    currentStyle_ = &style;
}

void CParagraph::SetLink(const std::string& href)
{
    if (href == linkHref_ || atStart_)
        return;
    CloseLink();
    if (href.empty())
        return;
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
    AppendXmlTextChar(text_, codePoint);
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
