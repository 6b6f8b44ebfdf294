// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/XmlText.h"

#include "model/InlinePicture.h"

#include <cstdio>

namespace
{

bool IsScalarValue(std::int32_t c)
{
    return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// XML 1.0: #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF].
bool IsXmlChar(std::int32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the character at text[pos] and moves pos past it. A byte that does
// not start a well-formed sequence (overlong, surrogate, cut off) gives
// U+FFFD and moves on by one byte.
std::int32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    std::int32_t c = 0;
    std::int32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return ReplacementCharacter;
    }
    if (pos + length > text.size()) {
        ++pos;
        return ReplacementCharacter;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte)) {
            ++pos;
            return ReplacementCharacter;
        }
        c = (c << 6) | (byte & 0x3F);
    }
    if (c < minimum || !IsScalarValue(c)) {
        ++pos;
        return ReplacementCharacter;
    }
    pos += length;
    return c;
}

template <typename Append> std::string Transcode(std::string_view utf8, Append append)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        append(out, DecodeUtf8(utf8, pos));
    return out;
}

} // namespace

void AppendUtf8(std::string& out, std::int32_t c)
{
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

void AppendXmlTextChar(std::string& out, std::int32_t codePoint)
{
    if (!IsScalarValue(codePoint))
        codePoint = ReplacementCharacter;
    switch (codePoint) {
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '&':
        out += "&amp;";
        return;
    }
    if (IsXmlChar(codePoint))
        AppendUtf8(out, codePoint);
}

void AppendPageTextChar(std::string& out, std::int32_t codePoint)
{
    if (!IsScalarValue(codePoint) || codePoint == ReplacementCharacter || codePoint >= 0xF0000)
        return;
    AppendXmlTextChar(out, codePoint);
}

void AppendInlinePicture(std::string& out, std::string_view fileName)
{
    char size[96];
    std::snprintf(size, sizeof size, "height:%.2fem;vertical-align:-%.2fem",
                  static_cast<double>(folvara::model::InlinePictureHeightEm),
                  static_cast<double>(folvara::model::InlinePictureDropEm));
    out += "<img alt=\"\" src=\"";
    out += XmlEscaped(fileName);
    out += "\" style=\"";
    out += size;
    out += "\" />";
}

std::string XmlEscaped(std::string_view utf8)
{
    return Transcode(utf8, [](std::string& out, std::int32_t c) {
        if (c == '"')
            out += "&quot;";
        else
            AppendXmlTextChar(out, c);
    });
}

std::string CssStringEscaped(std::string_view utf8)
{
    return Transcode(utf8, [](std::string& out, std::int32_t c) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // A CSS string cannot hold a line break or NUL; a hexadecimal
            // escape (ended by a blank) keeps the rule intact.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%x ", c == 0 ? ReplacementCharacter : c);
            out += escape;
        } else {
            AppendUtf8(out, c);
        }
    });
}

std::string_view CutAtCharBoundary(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8;
    std::size_t end = maxBytes;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(utf8[end])))
        --end;
    return utf8.substr(0, end);
}
