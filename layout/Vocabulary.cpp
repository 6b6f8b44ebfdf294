// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Vocabulary.h"

#include "layout/Characters.h"

#include <unicode/uchar.h>

namespace folvara::layout
{
namespace
{

std::u32string Lower(const std::u32string& word)
{
    std::u32string lower;
    lower.reserve(word.size());
    for (const char32_t c : word)
        lower += static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
    return lower;
}

// The word without the punctuation around it.
std::u32string Trimmed(const std::u32string& token)
{
    std::size_t begin = 0, end = token.size();
    while (begin < end && !IsLetter(token[begin]))
        ++begin;
    while (end > begin && !IsLetter(token[end - 1]))
        --end;
    return token.substr(begin, end - begin);
}

// A name written in capitals inside one word ("LoadAndParse"): a small
// letter followed by a capital.
bool HasInnerCapital(const std::u32string& word)
{
    for (std::size_t i = 1; i < word.size(); ++i)
        if (u_islower(static_cast<UChar32>(word[i - 1])) && u_isupper(static_cast<UChar32>(word[i])))
            return true;
    return false;
}

} // namespace

bool IsLineEndHyphen(char32_t c)
{
    return c == '-' || c == 0x2010;
}

void Vocabulary::Learn(const std::vector<VisualLine>& lines)
{
    std::vector<std::u32string> tokens;
    for (const VisualLine& line : lines) {
        tokens.clear();
        std::u32string token;
        for (const Glyph& g : line.glyphs) {
            if (g.c == ' ' || g.c == 0xA0 || g.c == '/') {
                if (!token.empty())
                    tokens.push_back(std::move(token));
                token.clear();
            } else {
                token += g.c;
            }
        }
        if (!token.empty())
            tokens.push_back(std::move(token));
        for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
            const std::u32string word = Lower(Trimmed(tokens[i]));
            if (word.empty())
                continue;
            bool compound = false, plain = true;
            for (std::size_t k = 0; k < word.size(); ++k) {
                if (IsLineEndHyphen(word[k]))
                    compound = compound || (k > 0 && k + 1 < word.size());
                plain = plain && IsLetter(word[k]);
            }
            if (compound)
                compounds_.insert(word);
            else if (plain)
                words_.insert(word);
        }
    }
}

bool Vocabulary::KeepsHyphen(const std::u32string& head, const std::u32string& tail) const
{
    if (head.empty() || tail.empty())
        return true;
    const std::u32string lowerHead = Lower(head), lowerTail = Lower(tail);
    if (compounds_.count(lowerHead + U"-" + lowerTail) || compounds_.count(lowerHead + U"\u2010" + lowerTail))
        return true;
    if (words_.count(lowerHead + lowerTail))
        return false;
    const auto first = static_cast<UChar32>(tail.front());
    // A program's name in capitals inside one word, broken at one of them
    // ("Fc-" "ConfigLoadAndParse"), is one word.
    if (u_isupper(static_cast<UChar32>(head.front())) && HasInnerCapital(tail))
        return false;
    if (u_isupper(first) || u_isdigit(first))
        return true;
    // A head the document uses as a word of its own begins a compound when
    // the tail is a word too ("well-" "known") or the head is long
    // ("twenty-" "six"); short heads often stand before a suffix ("hear-"
    // "ing") or are prefixes ("in-" "formation").
    if (lowerHead.size() < 3 || !words_.count(lowerHead))
        return false;
    return words_.count(lowerTail) || (lowerHead.size() >= 5 && lowerTail.size() >= 3);
}

} // namespace folvara::layout
