// SPDX-License-Identifier: AGPL-3.0-or-later
// The language a book gets from the scripts and common words of its text.
#include "oebps/LanguageGuess.h"

#include <gtest/gtest.h>

#include <string>

using folvara::oebps::LanguageGuess;

namespace
{

// The name becomes the last part of the test's name through the lambda at the end, so it has to be
// unique and made of letters and digits only.
struct LanguageCase {
    const char* name;
    std::u32string text;
    const char* language;
};

class LanguageGuessTest : public testing::TestWithParam<LanguageCase>
{
};

} // namespace

TEST_P(LanguageGuessTest, NamesTheLanguageOfTheMostFrequentScriptAndWords)
{
    LanguageGuess guess;
    // The text goes in one code point at a time with no mark for its end, so language() also has
    // to cope with a last word that no blank has closed.
    for (char32_t c : GetParam().text)
        guess.add(static_cast<std::int32_t>(c));
    EXPECT_EQ(guess.language(), GetParam().language);
}

// English is the answer when nothing else is clear: for no letters at all, and for a single common
// German word. Kana decide for Japanese even when fewer than the Han characters, here three
// against five. One Persian letter among 56 Arabic ones does not change the language. Latin is
// weighed by words against Han characters: four characters win over three commands with 28
// letters, but one character loses to a sentence of seven words.
INSTANTIATE_TEST_SUITE_P(
    Texts, LanguageGuessTest,
    testing::Values(LanguageCase{"empty", U"", "en"}, LanguageCase{"digitsOnly", U"12 34 2019", "en"},
                    LanguageCase{"english", U"The quick brown fox", "en"},
                    LanguageCase{"chinese", U"\u4E2D\u6587\u7684\u4E66 with a few Latin", "zh"},
                    LanguageCase{"japanese", U"\u65E5\u672C\u8A9E\u306E\u672C\u3092\u8AAD\u3080", "ja"},
                    LanguageCase{"korean", U"\uD55C\uAD6D\uC5B4 \uCC45", "ko"},
                    LanguageCase{"russian", U"\u0420\u0443\u0441\u0441\u043A\u0438\u0439 text", "ru"},
                    LanguageCase{"arabic", U"\u0627\u0644\u0639\u0631\u0628\u064A\u0629", "ar"},
                    LanguageCase{"persian", U"\u0641\u0627\u0631\u0633\u06CC \u067E\u0698\u0648\u0647\u0634", "fa"},
                    // One Persian name in an Arabic text.
                    LanguageCase{
                        "arabicQuotingPersian",
                        U"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0627\u0644\u0639\u0631\u0628\u064A\u0629 "
                        U"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0627\u0644\u0639\u0631\u0628\u064A\u0629 "
                        U"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0627\u0644\u0639\u0631\u0628\u064A\u0629 "
                        U"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0627\u0644\u0639\u0631\u0628\u064A\u0629 "
                        U"\u067E",
                        "ar"},
                    LanguageCase{"hebrew", U"\u05E2\u05D1\u05E8\u05D9\u05EA", "he"},
                    LanguageCase{"greek", U"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC", "el"},
                    LanguageCase{"englishWithOneKanji", U"A long English sentence with \u65E5 in it", "en"},
                    // More Latin letters than Han characters, but fewer words.
                    LanguageCase{"chineseWithLatinCommands",
                                 U"\u4E2D\u6587\u7684\u4E66 \\documentclass \\usepackage \\begin", "zh"},
                    LanguageCase{"german", U"Das ist nicht der Text, und die Leser sind mit ihm zufrieden.", "de"},
                    LanguageCase{"french", U"Les livres des enfants sont dans une salle pour tous.", "fr"},
                    LanguageCase{"spanish", U"El libro de los ni\u00F1os y las ni\u00F1as es para todos.", "es"},
                    LanguageCase{"englishQuotingGerman", U"The word die is German for the, and it is common.", "en"},
                    LanguageCase{"oneGermanWord", U"Die Bibliothek", "en"}),
    [](const auto& info) { return std::string(info.param.name); });
