// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/Kf8StyleSheet.h"

#include "mobi/CssScanner.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace folvara::mobi
{

namespace
{

// Points per unit of the absolute CSS units; 0 for anything else.
double pointsPer(std::string_view unit)
{
    std::string lower(unit);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "pt")
        return 1.0;
    if (lower == "px")
        return 0.75;
    if (lower == "pc")
        return 12.0;
    if (lower == "in")
        return 72.0;
    if (lower == "cm")
        return 72.0 / 2.54;
    if (lower == "mm")
        return 72.0 / 25.4;
    return 0.0;
}

std::string formatEm(double em)
{
    // Three decimals are printed and then shortened, so 1.500 becomes 1.5em. The zero loop stops
    // at the decimal point at the latest, so 10.000 turns into 10. and then 10, keeping the zero
    // that belongs to the whole number.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", em);
    std::string number(text);
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    // A length that rounds to zero loses its unit, and its sign too: -0.0001 prints as -0.000 and
    // ends up as 0.
    if (number == "0" || number == "-0")
        return "0";
    return number + "em";
}

// The word as an em length, or the word itself when it is no absolute length.
std::string convertWord(std::string_view word, float bodyPt)
{
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    const std::size_t digits = i;
    while (i < word.size() && (std::isdigit(static_cast<unsigned char>(word[i])) || word[i] == '.'))
        ++i;
    // Needs at least one digit or point, then exactly two characters, the length of every unit
    // pointsPer knows. 12pt goes on; bold, 50% and 1.5rem come back untouched.
    if (i == digits || word.size() - i != 2)
        return std::string(word);
    const double factor = pointsPer(word.substr(i));
    if (factor == 0.0)
        return std::string(word);
    const std::string number(word.substr(0, i));
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // The scan above accepts points anywhere, so strtod has to consume the whole number: 1.2.3pt
    // and a lone point before a unit are kept as written.
    if (end != number.c_str() + number.size() || !std::isfinite(value))
        return std::string(word);
    // 24px is 18 points, which over a 12 point body gives 1.5em. A body size of zero or less
    // counts as 12, which avoids dividing by zero.
    return formatEm(value * factor / (bodyPt > 0 ? bodyPt : 12.0f));
}

} // namespace

std::string relativeCss(std::string_view css, float bodyPt, bool declarationsOnly, const CssUrlMapper& mapUrl)
{
    using Kind = CssPiece::Kind;
    std::string out;
    out.reserve(css.size());
    // The inside of a style attribute has no braces around it, so it starts as if one block were
    // already open.
    int depth = declarationsOnly ? 1 : 0;
    scanCss(css, [&](const CssPiece& piece) {
        switch (piece.kind) {
        case Kind::OpenBrace:
            ++depth;
            break;
        case Kind::CloseBrace:
            // Held at zero for a stray closing brace; a negative depth would leave the next rule
            // block at depth 0 and its lengths unconverted.
            depth = depth > 0 ? depth - 1 : 0;
            break;
        case Kind::Word:
            if (depth > 0) {
                out += convertWord(piece.text, bodyPt);
                return;
            }
            break;
        case Kind::Url:
            if (const std::string replacement = mapUrl ? mapUrl(piece.address) : std::string(); !replacement.empty()) {
                out += "url(" + replacement;
                return;
            }
            break;
        default:
            break;
        }
        out += piece.text;
    });
    return out;
}

} // namespace folvara::mobi
