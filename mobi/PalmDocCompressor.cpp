#include "mobi/PalmDocCompressor.h"

#include <algorithm>
#include <limits>

namespace folvara::mobi {

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 10;
constexpr int kMaxDistance = 2047;
constexpr int kMaxRun = 8;

enum Kind : std::uint8_t { Literal, SpacePair, Match, Run };

// Bytes 0x01-0x08 and 0x80-0xFF would be read as commands, so they travel
// only inside literal runs.
bool isSafeLiteral(std::uint8_t byte)
{
    return byte == 0 || (byte >= 0x09 && byte <= 0x7F);
}

unsigned hashOf(const std::uint8_t* p)
{
    const std::uint32_t key = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    return (key * 2654435761u) >> 20;
}

} // namespace

PalmDocCompressor::PalmDocCompressor(int searchDepth, bool allowOverlap)
    : searchDepth_(searchDepth), allowOverlap_(allowOverlap)
{
}

void PalmDocCompressor::findMatches(const std::uint8_t* p, int n)
{
    head_.fill(-1);
    for (int i = 0; i < n; ++i) {
        matchLength_[i] = 0;
        if (i + kMinMatch > n)
            continue;
        const unsigned h = hashOf(p + i);
        const int longestPossible = std::min(kMaxMatch, n - i);
        int best = 0;
        int bestDistance = 0;
        int depth = searchDepth_;
        for (int candidate = head_[h]; candidate >= 0 && depth-- > 0; candidate = previous_[candidate]) {
            const int distance = i - candidate;
            if (distance > kMaxDistance)
                break;
            const int limit = allowOverlap_ ? longestPossible : std::min(longestPossible, distance);
            if (limit <= best)
                continue;
            int length = 0;
            while (length < limit && p[candidate + length] == p[i + length])
                ++length;
            if (length > best) {
                best = length;
                bestDistance = distance;
                if (best == longestPossible)
                    break;
            }
        }
        if (best >= kMinMatch) {
            matchLength_[i] = static_cast<std::uint8_t>(best);
            matchDistance_[i] = static_cast<std::uint16_t>(bestDistance);
        }
        previous_[i] = head_[h];
        head_[h] = static_cast<std::int16_t>(i);
    }
}

void PalmDocCompressor::compress(std::string_view piece, Bytes& out)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(piece.data());
    const int n = static_cast<int>(std::min(piece.size(), kMaxPiece));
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
        for (int length = matchLength_[i]; length >= kMinMatch; --length)
            consider(2 + cost_[i + length], Match, length);
        if (isSafeLiteral(p[i]))
            consider(1 + cost_[i + 1], Literal, 1);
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
