// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/VarInt.h"

namespace folvara::mobi
{

namespace
{

// The 7-bit groups of a value, most significant first.
int groupsOf(std::uint32_t value, std::uint8_t (&groups)[5])
{
    int count = 0;
    // Five groups of seven bits hold 35 bits, enough for a 32-bit value.
    std::uint8_t reversed[5];
    // The test comes last so that zero still yields one group.
    do {
        reversed[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    for (int i = 0; i < count; ++i)
        groups[i] = reversed[count - 1 - i];
    return count;
}

} // namespace

void appendForwardVwi(Bytes& out, std::uint32_t value)
{
    std::uint8_t groups[5];
    const int count = groupsOf(value, groups);
    // 300 has the groups 02 2C and is written as 02 AC.
    groups[count - 1] |= 0x80;
    out.insert(out.end(), groups, groups + count);
}

void appendBackwardVwi(Bytes& out, std::uint32_t value)
{
    std::uint8_t groups[5];
    const int count = groupsOf(value, groups);
    // The same 300 becomes 82 2C here; a value below 128 looks alike in both flavours.
    groups[0] |= 0x80;
    out.insert(out.end(), groups, groups + count);
}

std::optional<std::uint32_t> readForwardVwi(const std::uint8_t* data, std::size_t size, std::size_t& consumed)
{
    std::uint32_t value = 0;
    // Gives up after five bytes, the longest encoding written here; `consumed` is then left
    // unchanged.
    for (std::size_t i = 0; i < size && i < 5; ++i) {
        value = (value << 7) | (data[i] & 0x7F);
        if (data[i] & 0x80) {
            consumed = i + 1;
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> readBackwardVwi(const std::uint8_t* data, std::size_t size, std::size_t& consumed)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size && i < 5; ++i) {
        // Walks back from the last byte, so the low groups come first: for 82 2C, 44 and then 2 <<
        // 7 make 300.
        const std::uint8_t byte = data[size - 1 - i];
        value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if (byte & 0x80) {
            consumed = i + 1;
            return value;
        }
    }
    return std::nullopt;
}

} // namespace folvara::mobi
