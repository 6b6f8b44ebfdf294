#include "mobi/Kf8StyleSheet.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace folvara::mobi
{

namespace
{

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '#' || c == '%' || c == '_' || c == '-' ||
           c == '+';
}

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
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", em);
    std::string number(text);
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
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
    if (i == digits || word.size() - i != 2)
        return std::string(word);
    const double factor = pointsPer(word.substr(i));
    if (factor == 0.0)
        return std::string(word);
    const std::string number(word.substr(0, i));
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !std::isfinite(value))
        return std::string(word);
    return formatEm(value * factor / (bodyPt > 0 ? bodyPt : 12.0f));
}

} // namespace

std::string relativeCss(std::string_view css, float bodyPt, bool declarationsOnly, const CssUrlMapper& mapUrl)
{
    std::string out;
    out.reserve(css.size());
    int depth = declarationsOnly ? 1 : 0;
    std::size_t i = 0;
    while (i < css.size()) {
        const char c = css[i];
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t end = css.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? css.size() : end + 2;
            out.append(css.substr(i, stop - i));
            i = stop;
        } else if (c == '"' || c == '\'') {
            std::size_t stop = i + 1;
            while (stop < css.size() && css[stop] != c)
                stop += css[stop] == '\\' ? 2 : 1;
            stop = std::min(stop + 1, css.size());
            out.append(css.substr(i, stop - i));
            i = stop;
        } else if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
            if (depth < 0)
                depth = 0;
            out.push_back(c);
            ++i;
        } else if (isWordCharacter(c)) {
            std::size_t stop = i;
            while (stop < css.size() && isWordCharacter(css[stop]))
                ++stop;
            const std::string_view word = css.substr(i, stop - i);
            if (stop < css.size() && css[stop] == '(' && (word == "url" || word == "URL")) {
                const std::size_t close = css.find(')', stop);
                const std::size_t end = close == std::string_view::npos ? css.size() : close;
                std::string_view address = css.substr(stop + 1, end - stop - 1);
                while (!address.empty() && (std::isspace(static_cast<unsigned char>(address.front())) ||
                                            address.front() == '"' || address.front() == '\''))
                    address.remove_prefix(1);
                while (!address.empty() && (std::isspace(static_cast<unsigned char>(address.back())) ||
                                            address.back() == '"' || address.back() == '\''))
                    address.remove_suffix(1);
                const std::string replacement = mapUrl ? mapUrl(address) : std::string();
                if (replacement.empty())
                    out.append(css.substr(i, end - i));
                else
                    out.append("url(" + replacement);
                i = end;
                continue;
            }
            out.append(depth > 0 ? convertWord(word, bodyPt) : std::string(word));
            i = stop;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

} // namespace folvara::mobi
