// The book's language guessed from the scripts of its text, for documents
// that do not name their language.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace folvara::oebps
{

// Counts the letters of the text by script and names the language the
// most frequent script suggests: Han -> "zh", kana -> "ja", Hangul -> "ko",
// Cyrillic -> "ru", Arabic -> "ar" ("fa" when Persian letters occur),
// Hebrew -> "he", Greek -> "el", Latin (and no letters at all) -> "en".
// Japanese text mixes kana with Han: any notable share of kana means "ja".
class LanguageGuess
{
  public:
    void add(std::int32_t codePoint);
    std::string language() const;

  private:
    enum Script { Latin, Greek, Cyrillic, Hebrew, Arabic, Han, Kana, Hangul, ScriptCount };
    std::array<std::int64_t, ScriptCount> letters_{};
    std::int64_t persianLetters_ = 0;
};

} // namespace folvara::oebps
