// SPDX-License-Identifier: AGPL-3.0-or-later
// One page's captured content, as the engine hands it to the page sink:
// text in blocks, lines, spans and characters with document-wide styles, and
// the page's pictures. Coordinates are page units (1/72 inch), y downwards.
// Plain data: no MuPDF, no Qt.
#pragma once

#include "model/LinkTarget.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Reading order, used for text blocks and pictures alike: top first, then left.
inline bool ComesBefore(const Rect& a, const Rect& b)
{
    return a.y0 < b.y0 || (a.y0 == b.y0 && a.x0 < b.x0);
}

// The generic family a font belongs to, as the font program describes itself.
enum class FontFamily : std::uint8_t { SansSerif, Serif, Monospace };

// A document-wide text style. The engine gives one style to each (font
// object, exact size, writing mode, colour); ids run 0, 1, 2 ... in order of
// creation.
struct TextStyle {
    std::int32_t id = 0;
    float size = 0;               // including all scaling of the text
    std::int32_t writingMode = 0; // 0 horizontal, 1 vertical
    float color[3] = {0, 0, 0};   // r, g, b from 0 to 1; black for clip-only and invisible text

    // Read from the font when the style is made, so writers need no MuPDF.
    std::string fontName;    // MuPDF's font name, subset prefix included
    bool hasFace = false;    // the font has a FreeType face
    bool faceBold = false;   // the face's bold style flag
    bool faceItalic = false; // the face's italic style flag
    FontFamily family = FontFamily::SansSerif;
};

// The styles of one document. Owns them; a style's address stays the same
// while the sheet lives, so spans point to their style.
class TextSheet
{
  public:
    TextSheet() = default;
    TextSheet(const TextSheet&) = delete;
    TextSheet& operator=(const TextSheet&) = delete;

    // Adds the style with the next id (whatever id it carried).
    TextStyle* Add(TextStyle style);

    // In order of creation: Styles()[i]->id == i.
    const std::vector<std::unique_ptr<TextStyle>>& Styles() const { return styles_; }

  private:
    std::vector<std::unique_ptr<TextStyle>> styles_;
};

struct TextChar {
    std::int32_t c = 0; // Unicode code point
    Rect box;
};

struct TextSpan {
    Rect box;
    const TextStyle* style = nullptr; // owned by the sheet
    std::vector<TextChar> chars;
    // The document's link over these characters, when there is one: the
    // engine splits spans where a link begins or ends.
    std::optional<folvara::model::LinkTarget> link;
};

struct TextLine {
    Rect box;
    std::vector<TextSpan> spans;
};

struct TextBlock {
    Rect box;
    std::vector<TextLine> lines;
};

struct TextPage {
    Rect pageBox;
    std::vector<TextBlock> blocks; // in the order the extraction made them
};

// One captured picture: its box on the page (whole numbers) and the N of its
// file "image-N.png".
struct PageImage {
    Rect box;
    std::int32_t number = 0;
};
