// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// PalmDOC LZ77: the standard compression of MOBI text records.
#include "mobi/ByteWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folvara::mobi
{

// Compresses one text piece (at most 4096 bytes) at a time; matches never
// reach into an earlier piece. The parse is close to optimal:
// for every position the longest match is looked for (every distance costs
// the same, so a 3-byte match needs only the latest place of those three
// bytes; longer ones come from `searchDepth` candidates sharing four bytes;
// one place into a match of 8 or more the same distance is kept unsearched),
// then a backward pass picks the cheapest mix of literals, literal runs,
// space pairs and back-references (each the longest found, or one byte less).
// Back-references never overlap the bytes they produce unless
// `allowOverlap` is set (devices are not known to accept overlapping ones).
// One object per thread; it keeps its tables between calls for speed.
class PalmDocCompressor
{
  public:
    static constexpr std::size_t kMaxPiece = 4096;

    // A depth of kExhaustive or more searches every candidate at every
    // position: the smallest output PalmDOC allows (for comparisons; slow).
    static constexpr int kExhaustive = 1 << 20;

    explicit PalmDocCompressor(int searchDepth = 8, bool allowOverlap = false);

    // Appends the compressed form of `piece` to `out`.
    void compress(std::string_view piece, Bytes& out);

    // The reader's side: nothing is returned for a stream that is cut short
    // or refers back before its start.
    static std::optional<std::string> decompress(const std::uint8_t* data, std::size_t size);

  private:
    void findMatches(const std::uint8_t* piece, int size);

    static constexpr int kHashBits = 15;

    int searchDepth_;
    bool allowOverlap_;
    // Positions are counted across calls, so the hash heads of earlier
    // pieces read as "before this piece" and need no clearing.
    std::uint32_t base_ = kMaxPiece;
    std::array<std::uint32_t, 1 << kHashBits> head_{};      // chains of 4-byte prefixes
    std::array<std::uint32_t, 1 << kHashBits> lastThree_{}; // latest place of a 3-byte prefix
    std::array<std::uint32_t, kMaxPiece> previous_{};
    std::array<std::uint8_t, kMaxPiece + 16> padded_{}; // the piece, zeros after it
    std::array<std::uint8_t, kMaxPiece> matchLength_{};
    std::array<std::uint16_t, kMaxPiece> matchDistance_{};
    std::array<std::uint32_t, kMaxPiece + 1> cost_{};
    std::array<std::uint8_t, kMaxPiece> step_{};
    std::array<std::uint8_t, kMaxPiece> kind_{};
};

} // namespace folvara::mobi
