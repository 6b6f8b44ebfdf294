// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The two variable-width integer flavours of the MOBI format: 7 bits per
// byte, most significant group first.
#include "mobi/ByteWriter.h"

#include <cstdint>
#include <optional>

namespace folvara::mobi
{

// Forward vwi: the last byte has bit 7 set (index entries, CNCX, TBS).
void appendForwardVwi(Bytes& out, std::uint32_t value);
// Backward vwi: the first byte has bit 7 set; readers take it from the end
// of a buffer (the sizes of trailing entries).
void appendBackwardVwi(Bytes& out, std::uint32_t value);

// Decoders, for reading our own records back. `consumed` receives the byte
// count; nothing is returned when the bytes run out before the value ends.
std::optional<std::uint32_t> readForwardVwi(const std::uint8_t* data, std::size_t size, std::size_t& consumed);
// Reads the backward vwi that ends at data + size.
std::optional<std::uint32_t> readBackwardVwi(const std::uint8_t* data, std::size_t size, std::size_t& consumed);

} // namespace folvara::mobi
