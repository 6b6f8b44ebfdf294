// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/XmlText.h"

#include "base/Utf8.h"
#include "model/InlinePicture.h"

#include <cstdio>

namespace
{

// Turns code points and UTF-8 bytes into text for XML and CSS. The whole-string functions go
// through Transcode, which decodes one character at a time and hands it to a callback that escapes
// and appends it. The rules for XML characters sit in AppendXmlTextChar; XmlEscaped and
// AppendPageTextChar deal with their own exceptions first and then call it. The Append functions
// add to the caller's string and leave what it holds in place.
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
    // A sequence cut off by the end of the text uses up only its lead byte; the bytes after it are
    // then decoded on their own.
    if (pos + length > text.size()) {
        ++pos;
        return ReplacementCharacter;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!folvara::base::isUtf8Continuation(text[pos + i])) {
            ++pos;
            return ReplacementCharacter;
        }
        // Each continuation byte adds six bits: for C3 A9, c starts as 3 and becomes 3 << 6 | 0x29
        // = 0xE9.
        c = (c << 6) | (byte & 0x3F);
    }
    // Catches overlong forms: C0 AF decodes to 0x2F, below the minimum of 0x80, and ends as two
    // replacement characters, one for each byte.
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

void AppendXmlTextChar(std::string& out, std::int32_t codePoint)
{
    // Has to come before the IsXmlChar test, which would drop a surrogate without a trace instead
    // of replacing it.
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
        folvara::base::appendUtf8(out, codePoint);
}

void AppendPageTextChar(std::string& out, std::int32_t codePoint)
{
    // The limit takes out planes 15 and 16 whole; private use characters from U+E000 on stay.
    if (!IsScalarValue(codePoint) || codePoint == ReplacementCharacter || codePoint >= 0xF0000)
        return;
    AppendXmlTextChar(out, codePoint);
}

void AppendInlinePicture(std::string& out, std::string_view fileName, std::int32_t pixelHeight)
{
    using namespace folvara::model;
    const float heightEm =
        pixelHeight > 0 ? static_cast<float>(pixelHeight) / InlinePicturePixelsPerEm : 2 * InlinePictureHalfEm;
    char size[96];
    // A positive vertical-align raises the picture, so the drop is negated.
    std::snprintf(size, sizeof size, "height:%.2fem;vertical-align:%.2fem", static_cast<double>(heightEm),
                  static_cast<double>(-InlinePictureDropEm(heightEm)));
    out += "<img alt=\"\" src=\"";
    out += XmlEscaped(fileName);
    out += "\" style=\"";
    out += size;
    out += "\" />";
}

std::string XmlEscaped(std::string_view utf8)
{
    return Transcode(utf8, [](std::string& out, std::int32_t c) {
        // AppendXmlTextChar leaves quotes bare, and a bare one would end a double-quoted
        // attribute.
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
            // A line feed becomes "\a " and NUL "\fffd ", the longest case: six characters and the
            // terminator fit the eight bytes.
            std::snprintf(escape, sizeof escape, "\\%x ", c == 0 ? ReplacementCharacter : c);
            out += escape;
        } else {
            folvara::base::appendUtf8(out, c);
        }
    });
}
