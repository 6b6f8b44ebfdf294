// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/ByteWriter.h"

namespace folvara::mobi
{

// Builds a record front to back, splitting integers into bytes with the most significant first;
// the patch methods overwrite bytes already appended.
void ByteWriter::u16(std::uint16_t value)
{
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

void ByteWriter::u32(std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::append(std::string_view text)
{
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ByteWriter::padTo(std::size_t multiple)
{
    // `multiple` must not be zero. With 4, a size of 10 grows to 12 and a size of 12 stays.
    while (bytes_.size() % multiple != 0)
        bytes_.push_back(0);
}

void ByteWriter::patchU32(std::size_t offset, std::uint32_t value)
{
    // The four bytes must already exist: nothing checks the index or grows the buffer.
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void ByteWriter::patchU16(std::size_t offset, std::uint16_t value)
{
    bytes_[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value);
}

} // namespace folvara::mobi
