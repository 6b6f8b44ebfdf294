// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/CssValues.h"

#include "mobi/Ascii.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

namespace folvara::mobi
{

// Turns the text of CSS values into numbers: lengths and font sizes into points, colours into
// 24-bit values, and box shorthands into four parts. fontSizeInPoints tries its keywords first and
// then hands the text to lengthInPoints with the parent's size as the base for both em and
// percent. Text that cannot be read gives an empty result instead of a default, so the caller
// chooses what to do. Apart from constant tables no state is kept.
std::optional<float> lengthInPoints(std::string_view text, float emBase, std::optional<float> percentBase)
{
    float number = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [rest, error] = std::from_chars(begin, end, number);
    if (error != std::errc())
        return std::nullopt;
    // What follows the number is the unit: "1.5em" leaves "em", and with an `emBase` of 12 gives
    // 18.
    const std::string unit = asciiLowered(std::string_view(rest, static_cast<std::size_t>(end - rest)));
    if (unit == "pt")
        return number;
    // CSS has 96 pixels and 72 points to the inch, so 16px is 12pt.
    if (unit == "px")
        return number * 0.75f;
    if (unit == "em")
        return number * emBase;
    if (unit == "ex")
        return number * emBase * 0.5f;
    if (unit == "rem")
        return number * kMediumPt;
    if (unit == "in")
        return number * 72.0f;
    if (unit == "cm")
        return number * 72.0f / 2.54f;
    if (unit == "mm")
        return number * 72.0f / 25.4f;
    if (unit == "pc")
        return number * 12.0f;
    if (unit == "%")
        return percentBase ? std::optional<float>(number / 100.0f * *percentBase) : std::nullopt;
    // Zero is the one number accepted without a unit.
    if (unit.empty() && number == 0)
        return 0.0f;
    return std::nullopt;
}

std::optional<float> fontSizeInPoints(std::string_view value, float parentPt)
{
    static const std::unordered_map<std::string_view, float> keywords = {
        {"xx-small", 7.0f}, {"x-small", 7.5f},  {"small", 10.0f},    {"medium", 12.0f},
        {"large", 13.5f},   {"x-large", 18.0f}, {"xx-large", 24.0f},
    };
    const std::string key = asciiLowered(value);
    if (const auto found = keywords.find(key); found != keywords.end())
        return found->second;
    if (key == "smaller")
        return parentPt / 1.2f;
    if (key == "larger")
        return parentPt * 1.2f;
    // With a parent of 10, "120%" and "1.2em" both give 12. Zero and negative sizes are refused
    // below.
    const auto size = lengthInPoints(value, parentPt, parentPt);
    if (size && *size > 0)
        return size;
    return std::nullopt;
}

std::optional<std::uint32_t> parseColor(std::string_view value)
{
    static const std::unordered_map<std::string_view, std::uint32_t> named = {
        {"black", 0x000000},  {"white", 0xFFFFFF},   {"red", 0xFF0000},    {"green", 0x008000},  {"blue", 0x0000FF},
        {"yellow", 0xFFFF00}, {"gray", 0x808080},    {"grey", 0x808080},   {"silver", 0xC0C0C0}, {"maroon", 0x800000},
        {"purple", 0x800080}, {"fuchsia", 0xFF00FF}, {"lime", 0x00FF00},   {"olive", 0x808000},  {"navy", 0x000080},
        {"teal", 0x008080},   {"aqua", 0x00FFFF},    {"orange", 0xFFA500},
    };
    const std::string text = asciiLowered(value);
    if (const auto found = named.find(text); found != named.end())
        return found->second;
    // The text is already lowered, so capitals need no case here; -1 marks a character that is no
    // hex digit.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (!text.empty() && text[0] == '#') {
        std::uint32_t color = 0;
        if (text.size() == 7) {
            for (std::size_t i = 1; i < 7; ++i) {
                if (hex(text[i]) < 0)
                    return std::nullopt;
                color = color * 16 + static_cast<std::uint32_t>(hex(text[i]));
            }
            return color;
        }
        if (text.size() == 4) {
            for (std::size_t i = 1; i < 4; ++i) {
                if (hex(text[i]) < 0)
                    return std::nullopt;
                // Times 17 doubles a hex digit: 8 becomes 136, which is 0x88, so "#f80" gives
                // 0xFF8800.
                color = color * 256 + static_cast<std::uint32_t>(hex(text[i]) * 17);
            }
            return color;
        }
        return std::nullopt;
    }
    // Text that starts with "rgb(" and ends in ')' has at least five characters, so the size() - 5
    // below cannot wrap around.
    if (text.rfind("rgb(", 0) == 0 && text.back() == ')') {
        std::uint32_t color = 0;
        int channels = 0;
        // The words point into this string, so it lives as long as the loop.
        std::string spaced = text.substr(4, text.size() - 5);
        // With commas turned into spaces, "255,0,0" and "255 0 0" split alike.
        std::replace(spaced.begin(), spaced.end(), ',', ' ');
        for (std::string_view part : asciiWords(spaced)) {
            float number = 0;
            const auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), number);
            if (error != std::errc())
                return std::nullopt;
            // 100% becomes 255.
            if (rest != part.data() + part.size() && *rest == '%')
                number = number * 2.55f;
            // Clamping keeps a channel within its eight bits, so 300 counts as 255 and -5 as 0 and
            // neither spills into its neighbour.
            color = color * 256 + static_cast<std::uint32_t>(std::clamp(std::lround(number), 0L, 255L));
            ++channels;
        }
        // Another number of channels falls through to the empty result.
        if (channels == 3)
            return color;
    }
    return std::nullopt;
}

std::vector<std::string_view> boxSides(std::string_view value)
{
    // The parts are views into `value`, so its text must outlive the returned list.
    std::vector<std::string_view> parts = asciiWords(value);
    if (parts.empty() || parts.size() > 4)
        return {};
    // Missing sides copy the opposite one, and a single part serves all four. "1px 2px" first
    // gains bottom = top, then left = right, giving 1px 2px 1px 2px.
    while (parts.size() < 4)
        parts.push_back(parts[parts.size() == 3 ? 1 : (parts.size() == 2 ? 0 : 0)]);
    return parts;
}

} // namespace folvara::mobi
