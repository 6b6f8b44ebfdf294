// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/LanguageGuess.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace folvara::oebps
{
namespace
{

// Common words are short; a longer word is not looked up.
constexpr std::size_t LongestCommonWord = 5;
// Persian text uses its own letters (keheh, Farsi yeh above all) for at
// least this share of its letters; Arabic text only in names and quotations.
constexpr std::int64_t PersianLetterPercent = 2;
// Kana make at least this share (in tenths) of Japanese text; the rest is Han.
constexpr std::int64_t KanaTenthsOfJapanese = 1;
// A language other than English needs this many of its common words, and
// more than English's, before the Latin text is taken for it.
constexpr std::int64_t LeastCommonWords = 3;

struct CommonWords {
    std::string_view language;
    std::initializer_list<std::string_view> words;
};

// Words frequent in a language (articles, conjunctions, prepositions) and
// rare in English.
const CommonWords LatinLanguages[] = {
    {"en", {"the", "and", "of", "to", "is", "that", "with", "for", "this", "are", "which"}},
    {"de", {"der", "die", "und", "das", "ist", "nicht", "mit", "sich", "ein", "eine", "auf", "auch", "dem", "den"}},
    {"fr", {"les", "des", "est", "une", "dans", "pour", "pas", "qui", "sur", "avec", "sont", "aux", "du", "au"}},
    {"es", {"el", "los", "las", "del", "por", "una", "con", "para", "como", "pero", "y", "es"}},
    {"it", {"il", "di", "che", "gli", "della", "sono", "per", "non", "una", "nel", "alla"}},
    {"pt", {"os", "da", "em", "um", "uma", "para", "com", "dos", "das", "mais", "não"}},
    {"nl", {"het", "een", "van", "en", "ik", "niet", "zijn", "dat", "voor", "met", "ook"}},
};

bool isPersianLetter(std::int32_t c)
{
    // Letters Persian adds to the Arabic alphabet (pe, che, zhe, gaf, keheh,
    // Farsi yeh) and their presentation forms.
    switch (c) {
    case 0x067E:
    case 0x0686:
    case 0x0698:
    case 0x06AF:
    case 0x06A9:
    case 0x06CC:
    case 0xFB56:
    case 0xFB7A:
    case 0xFB8A:
    case 0xFB92:
        return true;
    default:
        return false;
    }
}

} // namespace

LanguageGuess::Script LanguageGuess::scriptOf(std::int32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7))
        return Latin;
    if (c >= 0x0370 && c <= 0x03FF)
        return Greek;
    if (c >= 0x0400 && c <= 0x04FF)
        return Cyrillic;
    if (c >= 0x0590 && c <= 0x05FF)
        return Hebrew;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFEFF))
        return Arabic;
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF))
        return Kana;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x2FFFF))
        return Han;
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF))
        return Hangul;
    return NoScript;
}

void LanguageGuess::add(std::int32_t c)
{
    const Script script = scriptOf(c);
    if (script == Arabic) {
        ++arabicLetters_;
        if (isPersianLetter(c))
            ++persianLetters_;
    }
    const bool characterIsWord = script == Han || script == Kana || script == Hangul;
    if (script != wordScript_ || characterIsWord)
        endWord();
    if (script == NoScript)
        return;
    if (script != wordScript_)
        ++words_[script];
    wordScript_ = characterIsWord ? NoScript : script;
    if (script != Latin || latinWordTooLong_)
        return;
    if (latinWord_.size() == LongestCommonWord) {
        latinWordTooLong_ = true;
        return;
    }
    if (c < 0x80)
        latinWord_ += static_cast<char>(c | 0x20);
    else if (c == 0x00E3 || c == 0x00C3) // the "ã" of "não"
        latinWord_ += "\xC3\xA3";
    else
        latinWordTooLong_ = true; // no common word of the lists holds other letters
}

void LanguageGuess::endWord()
{
    if (wordScript_ == Latin && !latinWordTooLong_ && !latinWord_.empty()) {
        for (const CommonWords& language : LatinLanguages)
            if (std::find(language.words.begin(), language.words.end(), latinWord_) != language.words.end())
                ++commonWords_[std::string(language.language)];
    }
    latinWord_.clear();
    latinWordTooLong_ = false;
    wordScript_ = NoScript;
}

std::string LanguageGuess::latinLanguage() const
{
    // The text read so far includes the word being read.
    LanguageGuess finished = *this;
    finished.endWord();
    const auto& counts = finished.commonWords_;
    const auto english = counts.find("en");
    const std::int64_t englishWords = english == counts.end() ? 0 : english->second;
    std::pair<std::string, std::int64_t> best{"en", englishWords};
    for (const auto& [language, count] : counts)
        if (count > best.second)
            best = {language, count};
    if (best.first != "en" && best.second < LeastCommonWords)
        return "en";
    return best.first;
}

std::string LanguageGuess::language() const
{
    const std::array<std::int64_t, ScriptCount>& words = words_;
    // Kana are a minority in Japanese text, which is mostly Han.
    if (words[Kana] > 0 && words[Kana] * 10 >= (words[Han] + words[Kana]) * KanaTenthsOfJapanese &&
        words[Kana] + words[Han] >= words[Latin])
        return "ja";
    // Latin words (commands, names, formulas) are common in texts of other
    // scripts, the reverse is rare: Latin loses a tie.
    const auto most = std::max_element(words.begin() + 1, words.end());
    if (*most == 0 && words[Latin] == 0)
        return "en";
    if (words[Latin] > *most)
        return latinLanguage();
    switch (static_cast<Script>(most - words.begin())) {
    case Greek:
        return "el";
    case Cyrillic:
        return "ru";
    case Hebrew:
        return "he";
    case Arabic:
        return persianLetters_ * 100 >= arabicLetters_ * PersianLetterPercent ? "fa" : "ar";
    case Han:
        return "zh";
    case Kana:
        return "ja";
    case Hangul:
        return "ko";
    default:
        return latinLanguage();
    }
}

} // namespace folvara::oebps
