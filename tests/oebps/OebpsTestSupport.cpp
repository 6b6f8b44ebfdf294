// SPDX-License-Identifier: AGPL-3.0-or-later
#include "tests/oebps/OebpsTestSupport.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace oebps_test
{

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the CR LF line ends that the tests compare. A missing file throws, so it
    // cannot pass for an empty one.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace
{

// Keeps only the first fatal error, since later ones often just follow from it; lesser errors are
// ignored.
void CollectError(void* context, xmlErrorPtr error)
{
    auto* problem = static_cast<std::string*>(context);
    if (error->level != XML_ERR_FATAL || !problem->empty())
        return;
    *problem = "line " + std::to_string(error->line) + ": " + (error->message ? error->message : "?");
}

} // namespace

std::string XmlProblem(const std::string& bytes)
{
    std::string problem;
    // The handler outlives this call unless it is reset, and it points to a local string, so it is
    // cleared before returning.
    xmlSetStructuredErrorFunc(&problem, CollectError);
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    xmlDocPtr document =
        xmlCtxtReadMemory(parser, bytes.data(), static_cast<int>(bytes.size()), "test.xml", nullptr, XML_PARSE_NONET);
    // Covers a failure for which no fatal error was reported; an empty result means well-formed.
    if ((!document || !parser->wellFormed) && problem.empty())
        problem = "not well-formed";
    xmlFreeDoc(document);
    xmlFreeParserCtxt(parser);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return problem;
}

TextSpan Span(const TextStyle* style, std::u32string_view text, Rect box)
{
    TextSpan span;
    span.style = style;
    span.box = box;
    // The characters share the box evenly: nine letters from 10 to 100 are 10 wide each. Empty
    // text would otherwise divide by zero.
    const float width = text.empty() ? 0 : (box.x1 - box.x0) / static_cast<float>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const float x0 = box.x0 + width * static_cast<float>(i);
        span.chars.push_back(TextChar{static_cast<std::int32_t>(text[i]), Rect{x0, box.y0, x0 + width, box.y1}});
    }
    return span;
}

TextLine Line(Rect box, std::vector<TextSpan> spans)
{
    return TextLine{box, std::move(spans)};
}

TextBlock Block(std::vector<TextLine> lines)
{
    TextBlock block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Rect& box = lines[i].box;
        // The first line replaces the default box; merging with it could stretch the block to the
        // origin.
        if (i == 0) {
            block.box = box;
            continue;
        }
        block.box.x0 = std::min(block.box.x0, box.x0);
        block.box.y0 = std::min(block.box.y0, box.y0);
        block.box.x1 = std::max(block.box.x1, box.x1);
        block.box.y1 = std::max(block.box.y1, box.y1);
    }
    block.lines = std::move(lines);
    return block;
}

// Returns what stands between the page's own anchor paragraph and the next one, or the footer for
// the last page of the file.
std::string PageBody(const std::string& pageFile, int pageNumber)
{
    const std::string anchor = "<p><a id=\"page-" + std::to_string(pageNumber) + "\"></a></p>\r\n";
    const auto start = pageFile.find(anchor);
    if (start == std::string::npos)
        throw std::runtime_error("no anchor for page " + std::to_string(pageNumber));
    const auto bodyStart = start + anchor.size();
    auto end = pageFile.find("<p><a id=\"page-", bodyStart);
    if (end == std::string::npos)
        end = pageFile.rfind("</body>\r\n</html>\r\n");
    return pageFile.substr(bodyStart, end - bodyStart);
}

} // namespace oebps_test
