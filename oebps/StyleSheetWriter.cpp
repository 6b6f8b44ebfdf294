// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/StyleSheetWriter.h"

#include "oebps/ReadableColor.h"
#include "oebps/TextFile.h"
#include "oebps/XmlText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

const std::string_view FixedStyleRules =
    "p{margin: 0.25em 0; padding: 0.25em; text-align: justify; text-indent: 0.75em;}\r\n"
    ".imgdiv{width:100%;text-align:center;}\r\n"
    ".imgbase{max-width:100%;height:auto;}\r\n"
    "p.txtcenter{text-align:center;}\r\n"
    "p.txtright{text-align:right;}\r\n"
    "td{vertical-align:top;}\r\n"
    "h1,h2,h3{text-align:left;text-indent:0;}\r\n"
    "p.code{text-align:left;text-indent:0;}\r\n"
    "div.pagepic{page-break-before:always;page-break-after:always;margin:0;padding:0;text-align:center;}\r\n"
    "img.pagepic{max-width:100%;max-height:100%;height:auto;}\r\n"
    "h1.pagetitle{font-size:0.8em;margin:0;padding:0;}\r\n";

namespace
{

// The font name without its subset prefix ("ABCDEF+Arial-BoldMT").
std::string_view FamilyName(std::string_view fontName)
{
    const auto plus = fontName.find('+');
    return plus == std::string_view::npos ? fontName : fontName.substr(plus + 1);
}

// A colour component (0 to 1) as a byte: times 255, cut toward zero.
unsigned ColorByte(float component)
{
    const double scaled = std::isfinite(component) ? std::fmod(component * 255.0, 65536.0) : 0.0;
    return static_cast<unsigned>(static_cast<long>(scaled)) & 0xFF;
}

// The generic family that ends a font-family list, so a reader without the
// font still sets the text in the right kind of face (fixed-width code).
std::string_view GenericFamily(FontFamily family)
{
    switch (family) {
    case FontFamily::Monospace:
        return "monospace";
    case FontFamily::Serif:
        return "serif";
    case FontFamily::SansSerif:
        break;
    }
    return "sans-serif";
}

// A length in em with up to three decimals and no trailing zeros ("0.75").
std::string EmText(float em)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::isfinite(em) ? std::clamp(em, 0.0f, 1000.0f) : 1.0f);
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result;
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace

bool IsItalicFont(const TextStyle& style)
{
    if (style.hasFace && style.faceItalic)
        return true;
    return Contains(style.fontName, "Italic") || Contains(style.fontName, "Oblique");
}

bool IsBoldFont(const TextStyle& style)
{
    if (style.hasFace && style.faceBold)
        return true;
    return Contains(style.fontName, "Bold");
}

std::string CStyleSheetWriter::StyleRule(const TextStyle& style) const
{
    std::string rule = "span.s" + std::to_string(style.id) + " {";
    if (!flags_.ignoreFontFamily) {
        rule += "font-family:\"" + CssStringEscaped(FamilyName(style.fontName)) + "\", ";
        rule += GenericFamily(style.family);
        rule += "; ";
    }
    // Code keeps its indentation: a fixed-width font's runs of blanks are
    // the layout of its lines.
    if (style.family == FontFamily::Monospace)
        rule += "white-space:pre-wrap; ";
    if (!flags_.ignoreFontSize) {
        char size[64];
        const float points = largestSize_ > 0 ? std::min(style.size, largestSize_) : style.size;
        if (bodySize_ > 0)
            std::snprintf(size, sizeof size, "font-size:%sem;", EmText(points / bodySize_).c_str());
        else
            std::snprintf(size, sizeof size, "font-size:%gpt;", static_cast<double>(points));
        rule += size;
    }
    if (!flags_.ignoreFontColor) {
        // Text too light for a white e-ink page is darkened, keeping its hue.
        const folvara::oebps::RgbColor readable =
            folvara::oebps::readableOnWhite({style.color[0], style.color[1], style.color[2]});
        const unsigned r = ColorByte(readable.r), g = ColorByte(readable.g), b = ColorByte(readable.b);
        if (r != 0 || g != 0 || b != 0) {
            char color[32];
            std::snprintf(color, sizeof color, " color:#%02x%02x%02x;", r, g, b);
            rule += color;
        }
    }
    if (!flags_.ignoreItalic && IsItalicFont(style))
        rule += "font-style:italic;";
    if (!flags_.ignoreBold && IsBoldFont(style))
        rule += "font-weight:bold;";
    rule += "}\r\n";
    return rule;
}

std::string CStyleSheetWriter::StyleSheetText(const TextSheet& sheet) const
{
    std::string text(FixedStyleRules);
    // A heading's spans carry its size; relative to a heading's own larger
    // default size they would come out larger still (the MOBI builder makes
    // points relative to the body text too).
    if (!flags_.ignoreFontSize && !sheet.Styles().empty())
        text += "h1,h2,h3{font-size:1em;}\r\n";
    // Newest style first, as readers of these sheets have always seen them.
    const auto& styles = sheet.Styles();
    for (auto it = styles.rbegin(); it != styles.rend(); ++it)
        text += StyleRule(**it);
    return text;
}

bool CStyleSheetWriter::WriteStyleSheet(const std::filesystem::path& folder, const TextSheet& sheet,
                                        std::string& error) const
{
    return WriteTextFile(folder / "styles.css", StyleSheetText(sheet), error);
}
