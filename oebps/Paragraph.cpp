#include "oebps/Paragraph.h"

#include "oebps/PageFile.h"
#include "oebps/XmlText.h"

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
        text_ += "</span>";
        text_ += separator;
        AppendSpanStart(text_, style);
    }
    currentStyle_ = &style;
}

void CParagraph::AppendChar(std::int32_t codePoint)
{
    AppendXmlTextChar(text_, codePoint);
}

void CParagraph::Flush()
{
    if (!atStart_) {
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
}
