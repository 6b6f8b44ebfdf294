// SPDX-License-Identifier: AGPL-3.0-or-later
// The engine's side of a document's text styles: finds the style of a
// (font object, exact size, writing mode, colour) by hash, making it in the
// sheet the first time. Holds a reference to every font it has seen, so a
// font's address cannot be reused for another font while the index lives.
#pragma once

#include "model/TextPage.h"

#include <mupdf/fitz.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine
{

class StyleIndex
{
  public:
    // sheet receives the styles and must outlive the index; ctx must outlive
    // it too (the fonts are dropped in it).
    StyleIndex(fz_context* ctx, TextSheet& sheet) : ctx_(ctx), sheet_(sheet) {}
    ~StyleIndex();
    StyleIndex(const StyleIndex&) = delete;
    StyleIndex& operator=(const StyleIndex&) = delete;

    // The style for this font, size, writing mode and colour; made (with the
    // next id, its name, face flags and family read from the font) when there
    // is none yet. Values are compared exactly: 12 and 12.0001 are two styles.
    // May throw std::bad_alloc; raises no MuPDF error.
    const TextStyle* Lookup(fz_font* font, float size, std::int32_t writingMode, const float color[3]);

    struct Key {
        fz_font* font;
        float size;
        std::int32_t writingMode;
        float color[3];
        bool operator==(const Key& other) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

  private:
    fz_context* ctx_;
    TextSheet& sheet_;
    std::unordered_map<Key, const TextStyle*, KeyHash> styles_;
};

} // namespace engine
