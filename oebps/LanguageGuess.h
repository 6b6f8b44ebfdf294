// SPDX-License-Identifier: AGPL-3.0-or-later
// The book's language guessed from its text, for documents that do not name
// their language.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace folvara::oebps
{

// Counts the words of the text by script, a Han, kana or Hangul character
// counting as a word of its own (those scripts write a word in one or two
// characters, where alphabets take several letters), and names the language
// the most frequent script suggests: Han -> "zh", kana -> "ja", Hangul ->
// "ko", Cyrillic -> "ru", Arabic -> "ar" ("fa" when Persian letters are
// common),
// Hebrew -> "he", Greek -> "el". Japanese text mixes kana with Han: any
// notable share of kana means "ja". Latin text is told apart by its most
// common short words ("und", "der" -> "de"; "les", "des" -> "fr" and so on),
// and is "en" when none of them stand out; no words at all give "en".
class LanguageGuess
{
  public:
    void add(std::int32_t codePoint);
    std::string language() const;

  private:
    enum Script { Latin, Greek, Cyrillic, Hebrew, Arabic, Han, Kana, Hangul, ScriptCount, NoScript = ScriptCount };
    static Script scriptOf(std::int32_t codePoint);
    void endWord();
    std::string latinLanguage() const;

    std::array<std::int64_t, ScriptCount> words_{};
    std::int64_t arabicLetters_ = 0;
    std::int64_t persianLetters_ = 0;
    Script wordScript_ = NoScript;
    // The Latin word being read, lower case (ASCII letters only; longer
    // words are no common short words and are not kept).
    std::string latinWord_;
    bool latinWordTooLong_ = false;
    // How often each language's common words occurred.
    std::map<std::string, std::int64_t> commonWords_;
};

} // namespace folvara::oebps
