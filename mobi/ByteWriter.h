// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Big-endian byte buffer for the binary records of a MOBI file.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace folvara::mobi
{

using Bytes = std::vector<std::uint8_t>;

// Appends integers in big-endian order (every integer in a MOBI file is),
// raw bytes, and padding. Never throws except std::bad_alloc.
class ByteWriter
{
  public:
    // Room for `total` bytes, so that a writer of known size never grows.
    void reserve(std::size_t total) { bytes_.reserve(total); }
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void append(std::string_view text);
    void append(const Bytes& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void append(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
    void fill(std::uint8_t value, std::size_t count) { bytes_.insert(bytes_.end(), count, value); }
    // Zero bytes until the size is a multiple of `multiple`.
    void padTo(std::size_t multiple);
    // Overwrites four bytes already written at `offset`.
    void patchU32(std::size_t offset, std::uint32_t value);
    void patchU16(std::size_t offset, std::uint16_t value);

    std::size_t size() const { return bytes_.size(); }
    const Bytes& bytes() const { return bytes_; }
    Bytes take() { return std::move(bytes_); }

  private:
    Bytes bytes_;
};

} // namespace folvara::mobi
