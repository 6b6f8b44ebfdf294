// SPDX-License-Identifier: AGPL-3.0-or-later
// What the text of the whole book says about it: its language (for books
// that do not name theirs) and the size of its body text (for relative font
// sizes).
#pragma once

#include "model/TextPage.h"
#include "oebps/LanguageGuess.h"

#include <cstdint>
#include <map>
#include <string>

namespace folvara::oebps
{

class TextTally
{
  public:
    // One character of the text in its style (null: unstyled).
    void add(std::int32_t codePoint, const TextStyle* style);
    // The end of a line or paragraph, which also ends a word.
    void endLine() { language_.add(' '); }

    std::string language() const { return language_.language(); }
    // The size most characters are set in; 0 before any text.
    float bodySize() const;

  private:
    LanguageGuess language_;
    std::map<float, std::int64_t> charsBySize_;
};

} // namespace folvara::oebps
