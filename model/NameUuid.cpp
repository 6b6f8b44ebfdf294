// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/NameUuid.h"

#include <cstdio>

namespace folvara::model
{

// Formats 16 bytes as a lowercase UUID URN, working on its own copy of them.
std::string NameUuidUrn(std::array<unsigned char, 16> bytes)
{
    constexpr unsigned char kVersion5 = 0x50;
    constexpr unsigned char kVariant = 0x80;
    // Only the high four bits change: 0xAB becomes 0x5B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | kVersion5);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | kVariant);
    std::string uuid = "urn:uuid:";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        uuid += hex;
        // Hyphens follow bytes 4, 6, 8 and 10, giving groups of 8-4-4-4-12 digits.
        if (i == 3 || i == 5 || i == 7 || i == 9)
            uuid += '-';
    }
    return uuid;
}

} // namespace folvara::model
