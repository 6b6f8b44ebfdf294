// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Cutting the book's text into text records with their trailing entries.
#include "mobi/ByteWriter.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace folvara::mobi
{

inline constexpr std::size_t kTextRecordSize = 4096;

enum class Compression { None, PalmDoc };

// A top-level table-of-contents entry as the trailing index data sees it:
// its number in the NCX index and the text range it covers.
struct TbsEntry {
    std::uint32_t index = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// The multibyte trailing entry of the piece that ends at `pieceEnd`: the
// continuation bytes of a UTF-8 character cut by the record boundary, then
// their count. A record that cuts nothing gets the single byte 00.
Bytes multibyteEntry(std::string_view text, std::size_t pieceEnd);

// The trailing index data of the record covering [start, end), ending with
// its own size as a backward vwi (81 alone when no entry touches it).
Bytes tbsEntry(const std::vector<TbsEntry>& entries, std::uint32_t start, std::uint32_t end);

// Splits `text` into 4096-byte pieces, compresses each on its own and
// appends the multibyte entry and, when `tbs` is given, the index data.
// Pieces are compressed on all cores; the result is in text order.
std::vector<Bytes> buildTextRecords(std::string_view text, Compression compression, const std::vector<TbsEntry>* tbs);

} // namespace folvara::mobi
