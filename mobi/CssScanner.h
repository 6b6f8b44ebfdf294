// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The one CSS scanner of the builder: both the cascade's style sheet reader
// and the KF8 style sheet writer see CSS through it, so comments, strings
// and url(...) are told apart from structure in one place.
#include <functional>
#include <string_view>

namespace folvara::mobi
{

struct CssPiece {
    enum class Kind {
        Comment,    // /* ... */ (unclosed: to the end)
        String,     // "..." or '...' with its quotes (unclosed: to the end)
        Url,        // "url(" up to, not including, its ')'; `address` holds the trimmed address
        OpenBrace,  // {
        CloseBrace, // }
        Semicolon,  // ;
        Word,       // letters, digits and . # % _ - +: a number with its unit, a name, a colour
        Other,      // any other single byte (spaces, ':', ',', '(', ')', '>', ...)
    };
    Kind kind;
    std::string_view text;
    std::string_view address; // Url only
};

// Calls `visit` for each piece of `css` in order; the pieces' texts joined
// give `css` back byte for byte.
void scanCss(std::string_view css, const std::function<void(const CssPiece&)>& visit);

} // namespace folvara::mobi
