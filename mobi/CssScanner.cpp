// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/CssScanner.h"

#include <cctype>

namespace folvara::mobi
{

namespace
{

// Cuts CSS into pieces in one forward pass. Each round looks at the byte at `i`, decides the kind
// of piece it starts, finds where that piece stops, hands it to the visitor and goes on from
// there. A piece has at least one byte, so the loop ends and no byte is skipped or seen twice. The
// pieces are views into the caller's text and last only as long as it does.
bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '#' || c == '%' || c == '_' || c == '-' ||
           c == '+';
}

bool isTrimmed(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\'';
}

} // namespace

void scanCss(std::string_view css, const std::function<void(const CssPiece&)>& visit)
{
    using Kind = CssPiece::Kind;
    std::size_t i = 0;
    while (i < css.size()) {
        const char c = css[i];
        std::size_t stop = i + 1;
        Kind kind = Kind::Other;
        std::string_view address;
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t end = css.find("*/", i + 2);
            stop = end == std::string_view::npos ? css.size() : end + 2;
            kind = Kind::Comment;
        } else if (c == '"' || c == '\'') {
            // A backslash takes the next character with it, so an escaped quote does not close the
            // string. That step can pass the end of the text, which the min below corrects.
            while (stop < css.size() && css[stop] != c)
                stop += css[stop] == '\\' ? 2 : 1;
            stop = std::min(stop + 1, css.size());
            kind = Kind::String;
        } else if (c == '{' || c == '}' || c == ';') {
            kind = c == '{' ? Kind::OpenBrace : c == '}' ? Kind::CloseBrace : Kind::Semicolon;
        } else if (isWordCharacter(c)) {
            while (stop < css.size() && isWordCharacter(css[stop]))
                ++stop;
            kind = Kind::Word;
            const std::string_view word = css.substr(i, stop - i);
            if (stop < css.size() && css[stop] == '(' && (word == "url" || word == "URL")) {
                const std::size_t close = css.find(')', stop);
                const std::size_t end = close == std::string_view::npos ? css.size() : close;
                address = css.substr(stop + 1, end - stop - 1);
                while (!address.empty() && isTrimmed(address.front()))
                    address.remove_prefix(1);
                while (!address.empty() && isTrimmed(address.back()))
                    address.remove_suffix(1);
                // Stopping before the ')' makes it a piece of its own in the next round.
                stop = end;
                kind = Kind::Url;
            }
        }
        visit({kind, css.substr(i, stop - i), address});
        i = stop;
    }
}

} // namespace folvara::mobi
