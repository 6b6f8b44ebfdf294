// SPDX-License-Identifier: AGPL-3.0-or-later
// UTF-8 text for the XML and CSS files the OEBPS writers produce.
//
// Every file we write must be well-formed XML (or valid CSS), whatever the
// document gives us: characters XML 1.0 forbids are dropped, code points that
// are no Unicode scalar values (surrogates, above U+10FFFF, negative) and
// broken UTF-8 become U+FFFD, markup characters are escaped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::int32_t ReplacementCharacter = 0xFFFD;

// Appends the character as page text: "&lt;", "&gt;", "&amp;" for the markup
// characters, nothing for a character XML forbids (NUL among them), U+FFFD
// for a non-scalar value, else its UTF-8 bytes. Quotes stay as they are.
void AppendXmlTextChar(std::string& out, std::int32_t codePoint);

// Appends a character of the document's text: as AppendXmlTextChar, but
// what names no character a reader could show (U+FFFD, a value that is no
// scalar value, the supplementary private use planes, where the engine's
// inline pictures live) is dropped: no book shows a replacement character.
void AppendPageTextChar(std::string& out, std::int32_t codePoint);

// Appends the image element of an inline picture whose file is fileName and
// which is pixelHeight pixels tall (0: not known, a line's band): as tall
// as the band the engine drew, standing on the line as the glyphs did.
void AppendInlinePicture(std::string& out, std::string_view fileName, std::int32_t pixelHeight);

// The UTF-8 text made fit for element content and attribute values alike:
// &, <, > and " escaped, forbidden characters dropped, broken UTF-8 replaced.
std::string XmlEscaped(std::string_view utf8);

// The text made fit for a double-quoted CSS string: quote and backslash
// escaped, control characters as hexadecimal escapes, broken UTF-8 replaced.
std::string CssStringEscaped(std::string_view utf8);
