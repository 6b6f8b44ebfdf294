// SPDX-License-Identifier: AGPL-3.0-or-later
#include "tests/support/CncxString.h"

// Follows the record list offset >> 16 steps, then reads the length seven bits a byte, highest
// first, up to a byte with its top bit set (0x01 0x82 gives 130), and returns that many bytes.
std::string cncxString(const MOBIPdbRecord* cncx, std::uint32_t offset)
{
    for (std::uint32_t record = offset >> 16; record > 0 && cncx; --record)
        cncx = cncx->next;
    if (!cncx)
        return "<no CNCX record>";
    std::size_t position = offset & 0xFFFF;
    std::uint32_t length = 0;
    while (position < cncx->size) {
        const unsigned char byte = cncx->data[position++];
        length = (length << 7) | (byte & 0x7F);
        if (byte & 0x80)
            break;
    }
    if (position + length > cncx->size)
        return "<label out of range>";
    return std::string(reinterpret_cast<const char*>(cncx->data + position), length);
}
