// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/BookFlow.h"

#include <algorithm>

namespace folvara::mobi
{

// A new key gets the current length of anchorKeys as its number, and a known one keeps its old
// number: "a#", "b#", "a#" give 0, 1, 0. The vector and the index must grow together, so entries
// are to be added only through here.
std::uint32_t BookFlow::keyFor(const std::string& key)
{
    const auto [it, added] = keyIndex_.emplace(key, static_cast<std::uint32_t>(anchorKeys.size()));
    if (added)
        anchorKeys.push_back(key);
    return it->second;
}

std::size_t InlineFormatHash::operator()(const InlineFormat& f) const
{
    // The + 1 turns -1..1 into 0..2, so no negative value is shifted. Bold superscript gives 1 |
    // (2 << 5) = 65.
    std::size_t flags = (f.bold ? 1u : 0u) | (f.italic ? 2u : 0u) | (f.underline ? 4u : 0u) | (f.strike ? 8u : 0u) |
                        (f.monospace ? 16u : 0u) | (std::size_t(f.vertical + 1) << 5);
    return std::hash<float>()(f.sizePt) ^ (std::size_t(f.color) << 8) ^ (flags * 0x9E3779B97F4A7C15ull);
}

std::uint32_t BookFlow::formatFor(const InlineFormat& format)
{
    const auto [it, added] = formatIndex_.emplace(format, static_cast<std::uint32_t>(formats.size()));
    if (added)
        formats.push_back(format);
    return it->second;
}

std::uint32_t BookFlow::imageFor(const std::string& name)
{
    const auto [it, added] = imageIndex_.emplace(name, static_cast<std::uint32_t>(imageNames.size()));
    if (added)
        imageNames.push_back(name);
    return it->second;
}

float BookFlow::bodySize() const
{
    float best = 12.0f;
    std::uint64_t bestCount = 0;
    // On equal counts the smaller size wins, so the result does not depend on the map's iteration
    // order.
    for (const auto& [size, count] : sizeHistogram)
        if (count > bestCount || (count == bestCount && size < best)) {
            best = size;
            bestCount = count;
        }
    return best;
}

} // namespace folvara::mobi
