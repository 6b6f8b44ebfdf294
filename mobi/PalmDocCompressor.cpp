// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/PalmDocCompressor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace folvara::mobi
{

namespace
{

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 10;
constexpr int kMaxDistance = 2047;
constexpr int kMaxRun = 8;
// Matches this long are followed into the next place without a search.
constexpr int kInheritFrom = 8;

enum Kind : std::uint8_t { Literal, SpacePair, Match, Run };

// Bytes 0x01-0x08 and 0x80-0xFF would be read as commands, so they travel
// only inside literal runs.
bool isSafeLiteral(std::uint8_t byte)
{
    return byte == 0 || (byte >= 0x09 && byte <= 0x7F);
}

template <int Bits> unsigned hashOf3(const std::uint8_t* p)
{
    const std::uint32_t key = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    return (key * 2654435761u) >> (32 - Bits);
}

template <int Bits> unsigned hashOf4(const std::uint8_t* p)
{
    std::uint32_t key;
    std::memcpy(&key, p, 4);
    return (key * 2654435761u) >> (32 - Bits);
}

// Bytes two places have in common, up to 10; both must be readable for 16
// bytes (the piece is copied into a padded buffer).
int commonPrefix(const std::uint8_t* a, const std::uint8_t* b)
{
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y)
        return std::countr_zero(x ^ y) / 8;
    if (a[8] != b[8])
        return 8;
    return a[9] != b[9] ? 9 : 10;
}

} // namespace

PalmDocCompressor::PalmDocCompressor(int searchDepth, bool allowOverlap)
    : searchDepth_(searchDepth), allowOverlap_(allowOverlap)
{
}

void PalmDocCompressor::findMatches(const std::uint8_t* p, int n)
{
    // Absolute positions: this piece starts at base_; anything below it is
    // from an earlier piece and ends a chain.
    if (base_ > 0xF0000000u) { // start over long before the count overflows
        head_.fill(0);
        lastThree_.fill(0);
        base_ = kMaxPiece;
    }
    const std::uint32_t base = base_;
    base_ += kMaxPiece;
    for (int i = 0; i < n; ++i) {
        matchLength_[i] = 0;
        if (i + kMinMatch > n)
            continue;
        const int longestPossible = std::min(kMaxMatch, n - i);
        int best = 0;
        int bestDistance = 0;

        // One place into a long match, the same distance gives a match at
        // most one byte shorter: it is taken without a search (position 0
        // never starts a chain), which costs a fraction of a percent in size
        // and saves a good part of the time.
        const bool inherit = searchDepth_ < kExhaustive && i > 0 && matchLength_[i - 1] >= kInheritFrom;
        if (inherit) {
            const int distance = matchDistance_[i - 1];
            const int limit = allowOverlap_ ? longestPossible : std::min(longestPossible, distance);
            best = std::min(limit, commonPrefix(p + i - distance, p + i));
            bestDistance = distance;
        }

        // The padding after the piece makes the 4-byte hash safe to take.
        const unsigned h4 = hashOf4<kHashBits>(p + i);
        int depth = searchDepth_;
        for (std::uint32_t at = inherit ? 0 : head_[h4]; at >= base && depth-- > 0 && best < longestPossible;
             at = previous_[at - base]) {
            const int candidate = static_cast<int>(at - base);
            const int distance = i - candidate;
            if (distance > kMaxDistance)
                break;
            const int limit = allowOverlap_ ? longestPossible : std::min(longestPossible, distance);
            // Only a candidate that also matches the byte after the best
            // match so far can beat it.
            if (limit <= best || p[candidate + best] != p[i + best])
                continue;
            const int length = std::min(limit, commonPrefix(p + candidate, p + i));
            if (length > best) {
                best = length;
                bestDistance = distance;
            }
        }
        // A 3-byte match is looked for only where the chains found nothing
        // longer; the place is recorded everywhere.
        const unsigned h3 = hashOf3<kHashBits>(p + i);
        if (const std::uint32_t at = lastThree_[h3]; best < kMinMatch && at >= base) {
            const int candidate = static_cast<int>(at - base);
            const int distance = i - candidate;
            if (distance <= kMaxDistance && (allowOverlap_ || distance >= kMinMatch) && p[candidate] == p[i] &&
                p[candidate + 1] == p[i + 1] && p[candidate + 2] == p[i + 2]) {
                best = kMinMatch;
                bestDistance = distance;
            }
        }
        lastThree_[h3] = base + static_cast<std::uint32_t>(i);

        if (best < kMinMatch && searchDepth_ >= kExhaustive) {
            // The latest place of these three bytes may be taken by another
            // prefix of the same hash; the exhaustive search looks at all.
            for (int candidate = i - (allowOverlap_ ? 1 : kMinMatch); candidate >= 0 && i - candidate <= kMaxDistance;
                 --candidate)
                if (p[candidate] == p[i] && p[candidate + 1] == p[i + 1] && p[candidate + 2] == p[i + 2]) {
                    best = kMinMatch;
                    bestDistance = i - candidate;
                    break;
                }
        }
        if (best >= kMinMatch) {
            matchLength_[i] = static_cast<std::uint8_t>(best);
            matchDistance_[i] = static_cast<std::uint16_t>(bestDistance);
        }
        previous_[i] = head_[h4];
        head_[h4] = base + static_cast<std::uint32_t>(i);
    }
}

void PalmDocCompressor::compress(std::string_view piece, Bytes& out)
{
    const int n = static_cast<int>(std::min(piece.size(), kMaxPiece));
    std::memcpy(padded_.data(), piece.data(), static_cast<std::size_t>(n));
    std::memset(padded_.data() + n, 0, padded_.size() - static_cast<std::size_t>(n));
    const std::uint8_t* p = padded_.data();
    findMatches(p, n);

    // Backward pass: cost_[i] is the smallest output for p[i..n).
    cost_[n] = 0;
    for (int i = n - 1; i >= 0; --i) {
        std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
        auto consider = [&](std::uint32_t cost, Kind kind, int step) {
            if (cost < best) {
                best = cost;
                kind_[i] = kind;
                step_[i] = static_cast<std::uint8_t>(step);
            }
        };
        if (p[i] == ' ' && i + 1 < n && p[i + 1] >= 0x40 && p[i + 1] <= 0x7F)
            consider(1 + cost_[i + 2], SpacePair, 2);
        // The longest match, and one byte less so that the next step may
        // start a byte earlier; shorter ones did not make the bench's book
        // any smaller and cost time at every place (the exhaustive search
        // still tries them all).
        const int shortest = searchDepth_ >= kExhaustive ? kMinMatch : std::max(kMinMatch, matchLength_[i] - 1);
        for (int length = matchLength_[i]; length >= shortest; --length)
            consider(2 + cost_[i + length], Match, length);
        // A literal run never beats single literals for bytes that may stand
        // alone, so runs need only start at bytes that may not.
        if (isSafeLiteral(p[i]))
            consider(1 + cost_[i + 1], Literal, 1);
        else
            for (int run = 1; run <= kMaxRun && i + run <= n; ++run)
                consider(1 + run + cost_[i + run], Run, run);
        cost_[i] = best;
    }

    for (int i = 0; i < n; i += step_[i]) {
        switch (kind_[i]) {
        case Literal:
            out.push_back(p[i]);
            break;
        case SpacePair:
            out.push_back(static_cast<std::uint8_t>(p[i + 1] ^ 0x80));
            break;
        case Match: {
            const unsigned value = 0x8000u | (unsigned(matchDistance_[i]) << 3) | unsigned(step_[i] - kMinMatch);
            out.push_back(static_cast<std::uint8_t>(value >> 8));
            out.push_back(static_cast<std::uint8_t>(value));
            break;
        }
        case Run:
            out.push_back(step_[i]);
            out.insert(out.end(), p + i, p + i + step_[i]);
            break;
        }
    }
}

std::optional<std::string> PalmDocCompressor::decompress(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    text.reserve(kMaxPiece);
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t c = data[i++];
        if (c >= 0x01 && c <= 0x08) {
            if (i + c > size)
                return std::nullopt;
            text.append(reinterpret_cast<const char*>(data + i), c);
            i += c;
        } else if (c <= 0x7F) {
            text.push_back(static_cast<char>(c));
        } else if (c >= 0xC0) {
            text.push_back(' ');
            text.push_back(static_cast<char>(c ^ 0x80));
        } else {
            if (i >= size)
                return std::nullopt;
            const unsigned value = (unsigned(c) << 8) | data[i++];
            const std::size_t distance = (value >> 3) & 0x7FF;
            const std::size_t length = (value & 7) + 3;
            if (distance == 0 || distance > text.size())
                return std::nullopt;
            for (std::size_t k = 0; k < length; ++k)
                text.push_back(text[text.size() - distance]);
        }
    }
    return text;
}

} // namespace folvara::mobi
