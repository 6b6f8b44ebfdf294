// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// CSS property values as MOBI 6 needs them: lengths in points, font sizes,
// colours, box shorthands.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace folvara::mobi
{

// The font size of CSS "medium", in points.
inline constexpr float kMediumPt = 12.0f;

// A CSS length in points. `emBase` is the font size em refers to; percent
// values are only meaningful for font sizes (`percentBase`).
std::optional<float> lengthInPoints(std::string_view text, float emBase,
                                    std::optional<float> percentBase = std::nullopt);

// A font-size value (length, percentage or keyword) in points; nothing for
// a value that is not one or not positive.
std::optional<float> fontSizeInPoints(std::string_view value, float parentPt);

// 0xRRGGBB of a colour name, #rgb, #rrggbb or rgb(...); nothing otherwise.
std::optional<std::uint32_t> parseColor(std::string_view value);

// Top, right, bottom, left of a margin or padding shorthand; empty when it
// has no or more than four parts.
std::vector<std::string_view> boxSides(std::string_view value);

} // namespace folvara::mobi
