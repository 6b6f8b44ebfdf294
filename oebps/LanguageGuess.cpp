#include "oebps/LanguageGuess.h"

#include <algorithm>

namespace folvara::oebps
{
namespace
{

bool isPersianLetter(std::int32_t c)
{
    // Letters Persian adds to the Arabic alphabet: pe, che, zhe, gaf, keheh,
    // Farsi yeh.
    switch (c) {
    case 0x067E:
    case 0x0686:
    case 0x0698:
    case 0x06AF:
    case 0x06A9:
    case 0x06CC:
        return true;
    default:
        return false;
    }
}

} // namespace

void LanguageGuess::add(std::int32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F))
        ++letters_[Latin];
    else if (c >= 0x0370 && c <= 0x03FF)
        ++letters_[Greek];
    else if (c >= 0x0400 && c <= 0x04FF)
        ++letters_[Cyrillic];
    else if (c >= 0x0590 && c <= 0x05FF)
        ++letters_[Hebrew];
    else if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFEFF)) {
        ++letters_[Arabic];
        if (isPersianLetter(c) || c == 0xFB56 || c == 0xFB7A || c == 0xFB8A || c == 0xFB92)
            ++persianLetters_;
    } else if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF))
        ++letters_[Kana];
    else if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x2FFFF))
        ++letters_[Han];
    else if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF))
        ++letters_[Hangul];
}

std::string LanguageGuess::language() const
{
    // One Han, kana or Hangul character says about as much as a short word
    // of an alphabet, so a Chinese text quoting a few Latin words stays
    // Chinese.
    constexpr std::int64_t SyllableWeight = 4;
    std::array<std::int64_t, ScriptCount> weights = letters_;
    for (Script script : {Han, Kana, Hangul})
        weights[script] *= SyllableWeight;
    // Kana are a minority in Japanese text, which is mostly Han.
    if (letters_[Kana] * 10 >= letters_[Han] + letters_[Kana] && letters_[Kana] > 0 &&
        weights[Kana] + weights[Han] >= weights[Latin])
        return "ja";
    const auto most = std::max_element(weights.begin(), weights.end());
    if (*most == 0)
        return "en";
    switch (static_cast<Script>(most - weights.begin())) {
    case Greek:
        return "el";
    case Cyrillic:
        return "ru";
    case Hebrew:
        return "he";
    case Arabic:
        return persianLetters_ > 0 ? "fa" : "ar";
    case Han:
        return "zh";
    case Kana:
        return "ja";
    case Hangul:
        return "ko";
    default:
        return "en";
    }
}

} // namespace folvara::oebps
