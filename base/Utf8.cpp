// SPDX-License-Identifier: AGPL-3.0-or-later
#include "base/Utf8.h"

namespace folvara::base
{

// Splits a code point into six-bit groups, the lead byte's high bits telling how many bytes
// follow.
void appendUtf8(std::string& out, std::int32_t c)
{
    // A negative value becomes a huge unsigned one and fails every range test, so nothing is
    // appended.
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        // U+20AC gives E2 82 AC.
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

} // namespace folvara::base
