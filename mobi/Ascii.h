// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// ASCII helpers for markup and CSS, which name their keywords in ASCII.
#include <string>
#include <string_view>
#include <vector>

namespace folvara::mobi
{

inline bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// `text` with A-Z made lower case; other bytes (UTF-8 included) unchanged.
inline std::string asciiLowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The words of `text` between runs of ASCII whitespace.
inline std::vector<std::string_view> asciiWords(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isAsciiSpace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isAsciiSpace(text[i]))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

} // namespace folvara::mobi
